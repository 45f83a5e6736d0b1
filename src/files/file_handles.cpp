/*
 * The file-handle layer: 64 file control blocks, each naming a host path, the
 * access and sharing it was opened with and its host handle, with temporary
 * close and transparent reopen (TBX_FH... calls, the open sequence and
 * make-writable). Everything below it is the host's CreateFileA family.
 */
#include "files/file_handles.h"

#include <cctype>
#include <cstring>
#include <new>

#include "MacErrors.h"
#include "files/directories.h"
#include "files/volumes.h"
#include "TBXLib.h"
#include "session/subsystems.h"
#include "windows.h"

namespace tbx {
namespace {

// Slots are indexed by reference number itself; `preferred` is the slot the next takeSlot tries
// first, -1 for none; `ready` stays false until fileHandlesReset has run.
struct HandleTable {
  FileControlBlock slots[kFileControlBlocks];
  SInt16 preferred;
  bool ready;
};

// Being a zero-initialised static, `ready` starts false with no constructor to run.
HandleTable state;  // zero-initialised; made ready on first use

// Every table access goes through here, so the first use of any call resets the table and, with
// it, the directory and volume tables.
HandleTable& table() {
  if (!state.ready) fileHandlesReset();
  return state;
}

// Host handles are stored in 32 bits; TBX_FHUnMap refuses handles wider than that.
HANDLE asHandle(uint32_t value) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)); }
uint32_t asValue(HANDLE handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }

// kSlotFree and kSlotClosed are markers in `host`; every other value is a host handle.
bool isLive(const FileControlBlock& b) { return b.host != kSlotFree && b.host != kSlotClosed; }

// savedPosition -1 means no position is kept.
void freeSlot(FileControlBlock& b) {
  delete b.record;
  b.record = nullptr;
  b.host = kSlotFree;
  b.savedPosition = -1;
}

// Host errors not listed are answered as file not found.
OSErr openError(DWORD hostError) {
  switch (hostError) {
    case ERROR_FILE_NOT_FOUND:
      return fnfErr;
    case ERROR_PATH_NOT_FOUND:
      return dirNFErr;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tmfoErr;
    case ERROR_ACCESS_DENIED:
      return permErr;
    case ERROR_WRITE_PROTECT:
      return wPrErr;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return opWrErr;
    default:
      return fnfErr;
  }
}

// Opens with the recorded access, sharing and attributes, so a reopen matches the first open.
HANDLE openRecorded(const FilePathRecord& r) {
  return CreateFileA(r.path, r.access, r.share, nullptr, OPEN_EXISTING, r.attributes, nullptr);
}

// Closes a live slot for the time being, keeping its position.
bool closeTemporarily(FileControlBlock& b) {
  if (!isLive(b)) return false;
  HANDLE h = asHandle(b.host);
  DWORD at = SetFilePointer(h, 0, nullptr, FILE_CURRENT);
  // A position that cannot be read is saved as 0, the start of the file.
  b.savedPosition = at == INVALID_SET_FILE_POINTER ? 0 : static_cast<int32_t>(at);
  CloseHandle(h);
  b.host = kSlotClosed;
  return true;
}

// Reopens a temporarily closed slot at its saved position; frees it when
// the file can no longer be opened.
bool reopen(FileControlBlock& b) {
  if (b.host != kSlotClosed || b.record == nullptr) return false;
  HANDLE h = openRecorded(*b.record);
  if (h == INVALID_HANDLE_VALUE) {
    freeSlot(b);
    return false;
  }
  b.host = asValue(h);
  // A position of 0 needs no seek, since a fresh open starts there.
  if (b.savedPosition > 0) SetFilePointer(h, b.savedPosition, nullptr, FILE_BEGIN);
  b.savedPosition = -1;
  return true;
}

// The preferred slot is cleared before it is tested, so it applies to one call only; otherwise the
// lowest free slot is taken, or -1 when none is left.
int takeSlot() {
  HandleTable& t = table();
  SInt16 preferred = t.preferred;
  t.preferred = -1;
  if (preferred >= kFirstFileRefNum && preferred <= kLastFileRefNum && t.slots[preferred].host == kSlotFree)
    return preferred;
  for (int i = kFirstFileRefNum; i <= kLastFileRefNum; ++i)
    if (t.slots[i].host == kSlotFree) return i;
  return -1;
}

// Copies `path` with runs of backslashes collapsed (a leading pair kept) and
// letters folded, for comparing paths of open files.
void canonical(const char* path, char* out, size_t size) {
  size_t n = 0;
  for (size_t i = 0; path[i] != '\0' && n + 1 < size; ++i) {
    // The `i > 1` test keeps the second backslash of a leading pair, so "\\srv\x" keeps its share
    // form; output stops at size - 1 characters.
    if (path[i] == '\\' && i > 1 && path[i - 1] == '\\') continue;
    out[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[i])));
  }
  out[n] = '\0';
}

}  // namespace

// Slots are closed and their records deleted only once the table is ready; on the first call they
// hold zeros.
void fileHandlesReset() {
  for (FileControlBlock& b : state.slots) {
    // Files still open from before are closed, not leaked.
    if (state.ready && isLive(b)) CloseHandle(asHandle(b.host));
    if (state.ready) delete b.record;
    b = FileControlBlock{nullptr, kSlotFree, -1};
  }
  state.preferred = -1;
  state.ready = true;
  // A session starts with no directories or shares known either.
  directoriesReset();
  volumesReset();
}

void fileHandlesCloseAll() {
  HandleTable& t = table();
  for (int i = kFirstFileRefNum; i <= kLastFileRefNum; ++i)
    if (t.slots[i].host != kSlotFree) TBX_FHClose(static_cast<SInt16>(i));
}

FileControlBlock* fileControlBlock(int refNum) {
  if (refNum < kFirstFileRefNum || refNum > kLastFileRefNum) return nullptr;
  // Gives a slot in range even when it is free; callers check `host` and `record`.
  return &table().slots[refNum];
}

HANDLE fileHostHandle(int refNum) {
  FileControlBlock* b = fileControlBlock(refNum);
  if (b == nullptr || b->host == kSlotFree) return nullptr;
  // A temporarily closed slot is reopened on demand; if that fails the slot has been freed and
  // null comes back.
  if (b->host == kSlotClosed && !reopen(*b)) return nullptr;
  return asHandle(b->host);
}

// Both paths go through 256-byte buffers, so longer paths are compared on their first 255
// characters.
bool fileSamePath(const char* a, const char* b) {
  char ca[256];
  char cb[256];
  canonical(a, ca, sizeof ca);
  canonical(b, cb, sizeof cb);
  return std::strcmp(ca, cb) == 0;
}

SInt16 fileFindOpenPath(const char* path, bool includeClosed) {
  HandleTable& t = table();
  for (int i = kFirstFileRefNum; i <= kLastFileRefNum; ++i) {
    const FileControlBlock& b = t.slots[i];
    if (b.record == nullptr || (!includeClosed && !isLive(b))) continue;
    if (fileSamePath(b.record->path, path)) return static_cast<SInt16>(i);
  }
  return 0;
}

SInt16 fileOpenSequence(const char* path, int flags, bool readOnlyFallback, OSErr& error) {
  // Critical-error dialogs are turned off for the attempts and the earlier mode is restored
  // afterwards.
  UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  bool allPermission = true;
  auto attempt = [&](int f) {
    SInt16 ref = TBX_FHOpen(path, static_cast<SInt16>(f), &error);
    // Any failure other than permErr, such as a missing file, rules out the read-only fallback.
    if (ref < 0 && error != permErr) allPermission = false;
    return ref;
  };
  // The first attempt carries kLayerFirstTry; write opens get two more plain attempts, and the
  // fallback up to three read-only ones, six in all.
  SInt16 ref = attempt(flags | kLayerFirstTry);
  // Opens for writing are tried again: a share conflict may be passing.
  if (ref < 0 && (flags & (kLayerWrite | kLayerReadWrite))) {
    ref = attempt(flags);
    if (ref < 0) ref = attempt(flags);
  }
  if (ref < 0 && allPermission && readOnlyFallback) {
    ref = attempt(kLayerFirstTry);
    if (ref < 0) ref = attempt(kLayerReadOnly);
    if (ref < 0) ref = attempt(kLayerReadOnly);
  }
  SetErrorMode(previousMode);
  // Success clears `error` even after earlier failed attempts.
  if (ref >= 0) error = noErr;
  return ref;
}

// Upgrades an open to write access in place, keeping its slot number and position; when the
// writable open fails the record is restored, the old open reopened and wrPermErr returned.
OSErr fileMakeWritable(SInt16 refNum) {
  FileControlBlock* b = fileControlBlock(refNum);
  if (b == nullptr || b->host == kSlotFree || b->record == nullptr) return rfNumErr;
  FilePathRecord& r = *b->record;
  if (r.access & kFileAccessWrite) return noErr;
  FilePathRecord before = r;
  bool wasLive = isLive(*b);
  if (wasLive) closeTemporarily(*b);
  r.access |= kFileAccessWrite;
  r.share |= FILE_SHARE_WRITE;
  // The read-only attribute used for read opens is replaced so the new open can write.
  r.attributes = FILE_ATTRIBUTE_NORMAL;
  HANDLE h = openRecorded(r);
  if (h == INVALID_HANDLE_VALUE) {
    r = before;
    if (wasLive) reopen(*b);
    return wrPermErr;
  }
  b->host = asValue(h);
  // The position comes from closeTemporarily.
  if (b->savedPosition > 0) SetFilePointer(h, b->savedPosition, nullptr, FILE_BEGIN);
  b->savedPosition = -1;
  return noErr;
}

// Sets the slot the next open tries first.
void fileSetPreferredSlot(SInt16 refNum) { table().preferred = refNum; }

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI SInt16 TBX_FHOpen(const char* path, SInt16 flags, OSErr* error) {
  OSErr ignored;
  OSErr& result = error != nullptr ? *error : ignored;
  if (path == nullptr || std::strlen(path) > 255) {
    result = bdNamErr;
    return -1;
  }
  int ref = takeSlot();
  if (ref < 0) {
    result = tmfoErr;
    return -1;
  }
  FileControlBlock& b = table().slots[ref];
  // If allocation fails the slot stays free, since takeSlot marks nothing.
  b.record = new (std::nothrow) FilePathRecord();
  if (b.record == nullptr) {
    result = memFullErr;
    return -1;
  }
  FilePathRecord& r = *b.record;
  std::strcpy(r.path, path);
  bool write = (flags & (kLayerWrite | kLayerReadWrite)) != 0;
  r.access = write ? kFileAccessRead | kFileAccessWrite : kFileAccessRead;
  r.share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // Deny-read removes shared reading; deny-all removes shared reading and writing.
  if (flags & (kLayerDenyRead | kLayerDenyAll)) r.share &= ~FILE_SHARE_READ;
  if (flags & kLayerDenyAll) r.share &= ~FILE_SHARE_WRITE;
  r.attributes = write ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  // The slot is marked closed before the host open so that freeSlot can release the record on
  // failure.
  b.host = kSlotClosed;
  b.savedPosition = -1;
  HANDLE h = openRecorded(r);
  if (h == INVALID_HANDLE_VALUE) {
    result = openError(GetLastError());
    freeSlot(b);
    return -1;
  }
  b.host = asValue(h);
  result = noErr;
  return static_cast<SInt16>(ref);
}

TBXAPI SInt16 TBX_FHCreate(const char* path, SInt16 flag) {
  if (path == nullptr) return -1;
  // CREATE_NEW fails on an existing file, giving -1; the new file is then opened through the
  // layer, read-only when bit 0 of `flag` is set.
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  CloseHandle(h);
  OSErr error;
  return TBX_FHOpen(path, (flag & 1) ? kLayerReadOnly : kLayerReadWrite, &error);
}

TBXAPI SInt32 TBX_FHClose(SInt16 refNum) {
  FileControlBlock* b = fileControlBlock(refNum);
  if (b == nullptr || b->host == kSlotFree) return -1;
  // A temporarily closed slot holds no handle: it is freed and -1 returned.
  bool live = isLive(*b);
  // A host close that fails is reported (data may not have reached the disk).
  bool closed = live && CloseHandle(asHandle(b->host));
  freeSlot(*b);
  return closed ? 0 : -1;
}

TBXAPI SInt32 TBX_FHRead(SInt16 refNum, void* buffer, SInt32 count) {
  HANDLE h = fileHostHandle(refNum);
  // A zero count with a null buffer is allowed; the slot is reopened first if it was temporarily
  // closed.
  if (h == nullptr || count < 0 || (buffer == nullptr && count > 0)) return -1;
  DWORD read = 0;
  if (!ReadFile(h, buffer, static_cast<DWORD>(count), &read, nullptr)) return -1;
  return static_cast<SInt32>(read);
}

TBXAPI SInt32 TBX_FHWrite(SInt16 refNum, const void* buffer, SInt32 count) {
  HANDLE h = fileHostHandle(refNum);
  if (h == nullptr || count < 0 || (buffer == nullptr && count > 0)) return -1;
  DWORD written = 0;
  if (!WriteFile(h, buffer, static_cast<DWORD>(count), &written, nullptr)) return -1;
  return static_cast<SInt32>(written);
}

TBXAPI SInt32 TBX_FHLSeek(SInt16 refNum, SInt32 distance, SInt16 method) {
  HANDLE h = fileHostHandle(refNum);
  if (h == nullptr || method < FILE_BEGIN || method > FILE_END) return -1;
  // `high` is the sign extension of `distance`, so negative distances seek backwards in the 64-bit
  // form.
  LONG high = distance < 0 ? -1 : 0;
  DWORD low = SetFilePointer(h, distance, &high, static_cast<DWORD>(method));
  // A low part equal to INVALID_SET_FILE_POINTER can be a real position, so only a set error marks
  // failure.
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return -1;
  // Marks beyond 2 GB cannot be expressed in the 32-bit results.
  if (high != 0 || low > 0x7FFFFFFFu) return -1;
  return static_cast<SInt32>(low);
}

TBXAPI HANDLE TBX_FHMap(SInt16 refNum) {
  FileControlBlock* b = fileControlBlock(refNum);
  // Only live slots give a handle; temporarily closed ones are not reopened here.
  if (b == nullptr || !isLive(*b)) return INVALID_HANDLE_VALUE;
  return asHandle(b->host);
}

TBXAPI SInt16 TBX_FHUnMap(HANDLE file) {
  uint32_t value = asValue(file);
  // Marker values and handles wider than 32 bits never match a slot.
  if (value == kSlotFree || value == kSlotClosed || reinterpret_cast<uintptr_t>(file) > 0xFFFFFFFFu) return -1;
  HandleTable& t = table();
  for (int i = kFirstFileRefNum; i <= kLastFileRefNum; ++i)
    if (t.slots[i].host == value) return static_cast<SInt16>(i);
  return -1;
}

TBXAPI SInt32 TBX_FHGetAttr(SInt16 refNum) {
  FileControlBlock* b = fileControlBlock(refNum);
  if (b == nullptr || b->record == nullptr) return -1;
  // Attributes are read by path, so they work for temporarily closed slots too.
  DWORD attributes = GetFileAttributesA(b->record->path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  return static_cast<SInt32>(attributes & 0x37);
}

TBXAPI OSErr TBX_FHSetEOF0(SInt16 refNum) {
  FileControlBlock* b = fileControlBlock(refNum);
  if (b == nullptr || !isLive(*b) || b->record == nullptr) return ioErr;
  SInt32 attributes = TBX_FHGetAttr(refNum);
  if (attributes < 0) return ioErr;
  // An open without write access must not empty the file either.
  if ((attributes & FILE_ATTRIBUTE_READONLY) || !(b->record->access & kFileAccessWrite)) return wrPermErr;
  // Cut in place rather than close and re-create: the slot and its handle
  // survive a failure.
  HANDLE h = asHandle(b->host);
  // Any saved position is dropped, since the file is being emptied.
  b->savedPosition = -1;
  if (SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(h)) return ioErr;
  return noErr;
}

TBXAPI SInt16 TBX_FHReOpen(SInt16 flag, SInt16 refNum) {
  FileControlBlock* b = fileControlBlock(refNum);
  if (b == nullptr) return 0;
  // Flag 0 closes temporarily, flag 1 reopens; each answers 1 on success and any other flag
  // answers 0.
  if (flag == 0) return closeTemporarily(*b) ? 1 : 0;
  if (flag == 1) return reopen(*b) ? 1 : 0;
  return 0;
}

TBXAPI SInt16 TBX_FHReOpenAll(SInt16 flag) {
  SInt16 done = 0;
  // Answers 1 when at least one slot changed.
  for (int i = kFirstFileRefNum; i <= kLastFileRefNum; ++i)
    if (TBX_FHReOpen(flag, static_cast<SInt16>(i))) done = 1;
  return done;
}

}  // extern "C"
