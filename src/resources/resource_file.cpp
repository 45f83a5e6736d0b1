/*
 * Open resource files: the file table and chain, the naming rule for host
 * paths, opening a file and reading its map through the file-handle layer,
 * and dropping a file again. Everything read from a file is checked before
 * use; a map that fails is never kept.
 */
#include "resources/resource_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "MacMemory.h"
#include "TBXLib.h"
#include "files/file_handles.h"
#include "memory/handles.h"
#include "session/session.h"
#include "windows.h"

namespace tbx {
namespace {

// One remembered GetResource answer. A null handle means the cache is empty, which is the state
// clearLookupCache leaves it in.
struct LookupCache {
  ResType type;
  int16_t id;
  Handle handle;
};

// `table` is indexed by file slot, the number kept in each resource handle's tag. `newest` heads
// the chain, whose `next` links lead toward older files.
struct ResourceState {
  ResourceFile* table[kMaxResourceFiles];
  ResourceFile* newest;
  ResourceFile* current;
  LookupCache cache;
};

// As a namespace-scope object it starts zeroed: no files open, no current file and an empty cache.
ResourceState state;  // zero-initialised; no constructor runs

// Prints only in builds without NDEBUG; otherwise the arguments are discarded.
void logProblem(const char* path, const char* what, uint32_t offset) {
#ifndef NDEBUG
  std::fprintf(stderr, "resources: %s: %s (map offset %u)\n", path, what, offset);
#else
  (void)path;
  (void)what;
  (void)offset;
#endif
}

// Accepts a drive letter, a colon and a separator, such as "C:\x". "x.rsr" and "\x" are relative.
// Short-circuiting stops the reads at the string's terminator.
bool isFullPath(const char* path) {
  return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

// Reads the header and the map of `file` from its fork and checks them.
OSErr readMap(ResourceFile& file) {
  // A standalone file learns its length by seeking to the end (whence 2). A container fork cannot
  // know its length until its header is read; it is then derived from the map's offset plus its
  // length.
  if (!file.inContainer) {
    int32_t end = TBX_FHLSeek(file.refNum, 0, 2);
    if (end < 0) return ioErr;
    file.forkLength = static_cast<uint64_t>(end);
    if (file.forkLength < kMinimumForkSize) return mapReadErr;
  }
  if (!readFork(file, 0, file.header, kForkHeaderSize)) return ioErr;
  file.fork = readForkHeader(file.header);
  if (file.inContainer) file.forkLength = uint64_t{file.fork.mapOffset} + file.fork.mapLength;
  if (file.forkLength < kMinimumForkSize || !forkHeaderIsValid(file.fork, file.forkLength)) {
    logProblem(file.path, "fork header out of range", 0);
    return mapReadErr;
  }
  // The raw map lives only for the parse and is freed on every path. parseResourceMap fills
  // `file.map` from it.
  auto* bytes = static_cast<unsigned char*>(std::malloc(file.fork.mapLength));
  if (bytes == nullptr) return memFullErr;
  OSErr err = noErr;
  if (!readFork(file, file.fork.mapOffset, bytes, file.fork.mapLength)) {
    err = mapReadErr;
  } else {
    MapProblem problem = {};
    err = parseResourceMap(bytes, file.fork.mapLength, &file.map, &problem);
    // Only a malformed map is logged; other errors, such as running out of memory, return
    // silently.
    if (err == mapReadErr) logProblem(file.path, problem.what, problem.offset);
  }
  std::free(bytes);
  if (err != noErr) return err;
  file.dataEnd = file.fork.mapOffset;
  // For example, a 1000-byte fork with a 100-byte map gives 900.
  file.dataLimit = static_cast<uint32_t>(file.forkLength - file.fork.mapLength);
  return noErr;
}

// The new file becomes the newest. Its `next` is the previous head, so chain walks go from newest
// to oldest.
void linkAtHead(ResourceFile* file) {
  file->previous = nullptr;
  file->next = state.newest;
  if (state.newest != nullptr) state.newest->previous = file;
  state.newest = file;
}

// Repairs both neighbours and the head, then clears the file's own links.
void unlink(ResourceFile* file) {
  if (file->previous != nullptr) file->previous->next = file->next;
  if (file->next != nullptr) file->next->previous = file->previous;
  if (state.newest == file) state.newest = file->next;
  file->next = file->previous = nullptr;
}

// Opening an open file again gives the open file: current, writable when
// asked for, its reference number returned.
int16_t openAgain(ResourceFile* f, OpenAccess access) {
  // The file becomes current even when making it writable fails. In that case ResError is set but
  // the reference number is still returned. Container files are never made writable.
  setCurrentResourceFile(f);
  if ((f->attributes & kFileReadOnly) && access == OpenAccess::kReadWrite && !f->inContainer) {
    OSErr err = fileMakeWritable(f->refNum);
    if (err != noErr) {
      setResError(err);
    } else {
      f->attributes &= static_cast<uint16_t>(~kFileReadOnly);
    }
  }
  return f->refNum;
}

// Returns the lowest empty slot, or -1 when all 63 are taken.
int freeIndex() {
  for (int i = 0; i < kMaxResourceFiles; ++i)
    if (state.table[i] == nullptr) return i;
  return -1;
}

// Reads the map of a file whose handle is open, then puts it at the head of
// the chain as the current file and makes its preloaded resources.
int16_t finishOpen(ResourceFile* file) {
  // A file whose map fails never reaches the table or the chain. Its handle is closed unless it
  // belongs to the container.
  OSErr err = readMap(*file);
  if (err != noErr) {
    if (!file->inContainer) TBX_FHClose(file->refNum);
    delete file;
    setResError(err);
    return -1;
  }
  file->map.prepareIndex();
  state.table[file->index] = file;
  linkAtHead(file);
  setCurrentResourceFile(file);
  // Preloaded entries get handles here. With kFollowSwitch, the ResLoad switch decides whether
  // their data is read now.
  for (const ResourceTypeEntry& type : file->map.types)
    for (uint32_t e = type.first; e < type.first + type.count; ++e)
      if (file->map.entries[e].attributes & kResPreload)
        resourceHandleFor(*file, file->map.entries[e], type.type, LoadMode::kFollowSwitch);
  return file->refNum;
}

}  // namespace

// ---- The open files -------------------------------------------------------

ResourceFile* newestResourceFile() { return state.newest; }
ResourceFile* currentResourceFile() { return state.current; }

void setCurrentResourceFile(ResourceFile* file) {
  // The cache answers for the current chain, so any change of current file empties it.
  state.current = file;
  clearLookupCache();
}

ResourceFile* resourceFileByRefNum(int16_t refNum) {
  // Reference number 0 always means slot 0. Any other number is found by walking the chain, newest
  // first.
  if (refNum == 0) return state.table[0];
  for (ResourceFile* f = state.newest; f != nullptr; f = f->next)
    if (f->refNum == refNum) return f;
  return nullptr;
}

ResourceFile* resourceFileByIndex(int index) {
  return index >= 0 && index < kMaxResourceFiles ? state.table[index] : nullptr;
}

bool findResourceHandle(Handle h, ResourceFile** fileOut, ResourceEntry** entryOut, ResType* typeOut) {
  // The handle must be live and carry the resource bit. Its tag names the file slot, and that
  // file's map must still hold the handle.
  if (h == nullptr || !isLiveHandle(h) || (HGetState(h) & kHandleIsResourceMask) == 0) return false;
  ResourceFile* file = resourceFileByIndex(handleTag(h));
  if (file == nullptr) return false;
  ResType type = 0;
  ResourceEntry* entry = file->map.findByHandle(h, &type);
  if (entry == nullptr) return false;
  if (fileOut != nullptr) *fileOut = file;
  if (entryOut != nullptr) *entryOut = entry;
  if (typeOut != nullptr) *typeOut = type;
  return true;
}

void clearLookupCache() { state.cache = {}; }

bool lookupCached(ResType type, int16_t id, Handle* out) {
  // It hits only for the same type and ID, and only while the handle still holds data; a purged
  // handle is a miss.
  if (state.cache.handle == nullptr || state.cache.type != type || state.cache.id != id) return false;
  if (!handleHasData(state.cache.handle)) return false;
  *out = state.cache.handle;
  return true;
}

// One entry only: each new answer replaces the last.
void rememberLookup(ResType type, int16_t id, Handle h) { state.cache = {type, id, h}; }

// Called before a handle is disposed, so the cache never keeps a freed handle.
void forgetLookupOf(Handle h) {
  if (state.cache.handle == h) clearLookupCache();
}

// ---- Errors and switches --------------------------------------------------

void setResError(OSErr err) { storeGlobal<int16_t>(kSlotResErr, err); }
OSErr resError() { return loadGlobal<int16_t>(kSlotResErr); }
bool resourceLoadingOn() { return loadGlobal<uint8_t>(kSlotResLoad) != 0; }

// ---- File access ----------------------------------------------------------

bool readFork(const ResourceFile& file, uint64_t position, void* buffer, uint32_t count) {
  // Positions are relative to the fork, so `forkBase` shifts them into a container file. Anything
  // past 0x7FFFFFFF is refused because the seek takes a signed 32-bit offset. A read of zero bytes
  // succeeds once the seek lands.
  uint64_t at = uint64_t{file.forkBase} + position;
  if (at > 0x7FFFFFFF || count > 0x7FFFFFFF) return false;
  if (TBX_FHLSeek(file.refNum, static_cast<SInt32>(at), 0) != static_cast<SInt32>(at)) return false;
  return count == 0 || TBX_FHRead(file.refNum, buffer, static_cast<SInt32>(count)) == static_cast<SInt32>(count);
}

bool resourceFilePath(const unsigned char* name, bool forCreate, char* out, size_t outSize) {
  if (name == nullptr || outSize == 0) return false;
  char text[261];
  // A Pascal name holds at most 255 characters, so it fits `text` with room for ".rsr".
  std::memcpy(text, name + 1, name[0]);
  text[name[0]] = 0;
  size_t length = name[0];
  if (isFullPath(text)) return std::snprintf(out, outSize, "%s", text) < static_cast<int>(outSize);
  // An extension counts only if a dot falls in the last four characters. "my.file.txt" keeps its
  // name. "archive.data" is cut at its first dot and becomes "archive.rsr". "longname" becomes
  // "longname.rsr".
  bool shortExtension = false;
  for (size_t i = length >= 4 ? length - 4 : 0; i < length; ++i)
    if (text[i] == '.') shortExtension = true;
  if (length > 250 || !shortExtension) {
    if (char* dot = std::strchr(text, '.')) *dot = 0;
    std::strcat(text, ".rsr");
  } else if (forCreate && length > 0 && text[length - 1] == '.') {
    text[length - 1] = 0;
  }
  // Relative names are made absolute now, so that the same file reached
  // from another current directory is still recognised as open.
  char directory[MAX_PATH];
  // GetCurrentDirectoryA returns 0 on failure, or the needed size when the buffer is too small.
  // Either way the relative name is used as it stands.
  DWORD got = GetCurrentDirectoryA(sizeof directory, directory);
  if (got == 0 || got >= sizeof directory) return std::snprintf(out, outSize, "%s", text) < static_cast<int>(outSize);
  size_t dirLength = std::strlen(directory);
  bool separated = dirLength > 0 && (directory[dirLength - 1] == '\\' || directory[dirLength - 1] == '/');
  // No separator is added when the directory already ends in one, as a root like "C:\" does. The
  // result is false when the output was truncated.
  return std::snprintf(out, outSize, "%s%s%s", directory, separated ? "" : "\\", text) < static_cast<int>(outSize);
}

// The volume and file index of an open file, or 0 when the host cannot say.
uint64_t resourceFileIdentity(int16_t refNum) {
  HANDLE host = TBX_FHMap(refNum);
  BY_HANDLE_FILE_INFORMATION information;
  if (host == INVALID_HANDLE_VALUE || host == nullptr || !GetFileInformationByHandle(host, &information)) return 0;
  uint64_t index = uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow;
  // The file index is multiplied by a constant and XORed with the volume serial number. The result
  // is 0 when no host handle is available.
  return index * 0x9E3779B97F4A7C15ull ^ information.dwVolumeSerialNumber;
}

// ---- Opening and closing ----------------------------------------------------

int16_t openResourceFileAtPath(const char* path, OpenAccess access, int forcedIndex) {
  // The first match is by path spelling; the identity check below catches other spellings.
  for (ResourceFile* f = state.newest; f != nullptr; f = f->next)
    if (fileSamePath(f->path, path)) return openAgain(f, access);
  // A forced index claims that exact slot. The open fails with tmfoErr if the slot is taken.
  int index = forcedIndex >= 0 ? forcedIndex : freeIndex();
  if (index < 0 || index >= kMaxResourceFiles || state.table[index] != nullptr) {
    setResError(tmfoErr);
    return -1;
  }
  auto* file = new (std::nothrow) ResourceFile();
  if (file == nullptr) {
    setResError(memFullErr);
    return -1;
  }
  std::snprintf(file->path, sizeof file->path, "%s", path);
  file->index = index;
  OSErr err = noErr;
  int16_t refNum = fileOpenSequence(path, access == OpenAccess::kReadOnly ? kLayerReadOnly : kLayerReadWrite,
                                    true, err);
  if (refNum < 0) {
    delete file;
    setResError(err != noErr ? err : static_cast<OSErr>(fnfErr));
    return -1;
  }
  // The same file under another spelling of its path ("..", another case
  // on a disk that ignores case, a link) is the file already open.
  file->identity = resourceFileIdentity(refNum);
  // An identity of 0 skips the comparison. Container files share the container's handle, so they
  // are never matched by identity.
  for (ResourceFile* f = state.newest; f != nullptr && file->identity != 0; f = f->next) {
    if (f->inContainer || f->identity != file->identity) continue;
    TBX_FHClose(refNum);
    delete file;
    return openAgain(f, access);
  }
  file->refNum = refNum;
  const FileControlBlock* block = fileControlBlock(refNum);
  // The file is read-only when asked for, or when its file control block does not grant write
  // access.
  if (access == OpenAccess::kReadOnly || block == nullptr || block->record == nullptr ||
      (block->record->access & kFileAccessWrite) == 0)
    file->attributes |= kFileReadOnly;
  return finishOpen(file);
}

// Nothing is opened here: the container's handle is borrowed and the file is always read-only.
int16_t openResourceFileInContainer(int16_t containerRefNum, uint32_t forkBase, int index) {
  if (index < 0 || index >= kMaxResourceFiles || state.table[index] != nullptr) {
    setResError(tmfoErr);
    return -1;
  }
  auto* file = new (std::nothrow) ResourceFile();
  if (file == nullptr) {
    setResError(memFullErr);
    return -1;
  }
  file->index = index;
  file->refNum = containerRefNum;
  file->forkBase = forkBase;
  file->inContainer = true;
  file->attributes = kFileReadOnly;
  return finishOpen(file);
}

void dropResourceFile(ResourceFile* file) {
  // Every handle the map owns is forgotten by the cache and disposed before the record goes.
  for (ResourceEntry& entry : file->map.entries) {
    if (entry.handle == nullptr) continue;
    forgetLookupOf(entry.handle);
    disposeResourceHandle(entry.handle);
    entry.handle = nullptr;
  }
  // The current file moves to the next older file, or else to the newer one, or to none.
  if (state.current == file) state.current = file->next != nullptr ? file->next : file->previous;
  unlink(file);
  state.table[file->index] = nullptr;
  // The handle is closed only if this file owns it and a compacting close has not already closed
  // it.
  if (!file->inContainer && !file->handleClosed) TBX_FHClose(file->refNum);
  clearLookupCache();
  delete file;
}

}  // namespace tbx
