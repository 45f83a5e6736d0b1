/*
 * The Resource Manager calls on the chain of open files: opening, choosing
 * and closing files, finding resources by type and ID, index and name,
 * loading, releasing and detaching them, and their attributes.
 * Lookups never fail loudly: nil, and ResError as each call says. 'ICON'
 * 0-2 fall back on the library's own alert icons (color/builtin_icons.h).
 */
#include <cstring>

#include "MacMemory.h"
#include "Resources.h"
#include "TBXLib.h"
#include "color/builtin_icons.h"
#include "memory/handles.h"
#include "resources/resource_file.h"
#include "session/session.h"

namespace tbx {
namespace {

// Types that GetResource treats specially: a 'PACK' that misses the cache never searches the
// chain, and an 'ICON' found in no file falls back on the built-in icons.
constexpr ResType kPackType = 0x5041434B;  // 'PACK'
constexpr ResType kIconType = 0x49434F4E;  // 'ICON'

// Looks in one file's map only. A null file, or an unknown type and ID, gives nil without setting
// ResError here. A found entry becomes its handle through resourceHandleFor, and GetResource calls
// this for each file in turn.
Handle get1Resource(ResourceFile* file, ResType type, int16_t id) {
  if (file == nullptr) return nullptr;
  ResourceEntry* entry = file->map.findById(type, id);
  if (entry == nullptr) return nullptr;
  return resourceHandleFor(*file, *entry, type, LoadMode::kFollowSwitch);
}

// Follows an entry to its handle as the indexed and named calls do.
Handle handleOf(ResourceFile* file, ResourceEntry* entry, ResType type) {
  return entry == nullptr ? nullptr : resourceHandleFor(*file, *entry, type, LoadMode::kFollowSwitch);
}

enum class SizeKind { kData, kStored };

// Backs SizeRsrc and GetResourceSizeOnDisk. It returns -1 with ResError set when the handle is no
// known resource or its length cannot be read. kData asks for the length after decompression, and
// kStored asks for the bytes the entry takes in the file.
long resourceSize(Handle theResource, SizeKind kind) {
  setResError(noErr);
  ResourceFile* file = nullptr;
  ResourceEntry* entry = nullptr;
  if (!findResourceHandle(theResource, &file, &entry, nullptr)) {
    setResError(resNotFound);
    return -1;
  }
  // Data added or changed since the file was written has no length on disk
  // yet (an added resource's offset 0 would name another resource's data).
  bool hasData = handleHasData(theResource);
  // Such an entry is measured from memory. With no data loaded the result is 0; otherwise it is
  // the handle's size, so a changed 12-byte handle gives 12 whatever its length on disk.
  if (!entry->onDisk || ((entry->attributes & kResChanged) && hasData)) return hasData ? GetHandleSize(theResource) : 0;
  uint32_t length = 0;
  // Only a compressed entry measured as kData needs its header's decompressed length; every other
  // case reads the stored length.
  OSErr err = entry->compressed && kind == SizeKind::kData ? decompressedLength(*file, *entry, &length)
                                                           : storedDataLength(*file, *entry, &length);
  if (err != noErr) {
    setResError(err);
    return -1;
  }
  return static_cast<long>(length);
}

}  // namespace
}  // namespace tbx

using namespace tbx;

TBX_EXTERN_C_BEGIN

// ---- Files and the chain --------------------------------------------------

short OpenResFile(ConstStr255Param fileName) { return OpenRFPerm(fileName, 0, 0); }

// vRefNum 0 resolves the name directly and reports bdNamErr on failure. Any other volume goes
// through resourceFilePathOnVolume, and its failure returns -1 with no error set here. Permission
// 1 opens read-only; every other value, including OpenResFile's 0, opens read-write.
short OpenRFPerm(ConstStr255Param fileName, short vRefNum, SInt8 permission) {
  setResError(noErr);
  char path[261];
  if (vRefNum != 0) {
    if (!resourceFilePathOnVolume(fileName, vRefNum, path, sizeof path)) return -1;
  } else if (!resourceFilePath(fileName, false, path, sizeof path)) {
    setResError(bdNamErr);
    return -1;
  }
  return openResourceFileAtPath(path, permission == 1 ? OpenAccess::kReadOnly : OpenAccess::kReadWrite, -1);
}

short HOpenResFile(short vRefNum, long dirID, ConstStr255Param fileName, SInt8 permission) {
  setResError(noErr);
  char path[261];
  // A path that cannot be made leaves its error in ResError: reporting noErr
  // for a file that was never opened would hide why.
  OSErr err = resourceFullPath(vRefNum, static_cast<int32_t>(dirID), fileName, path, sizeof path);
  if (err != noErr) {
    setResError(err);
    return -1;
  }
  return openResourceFileAtPath(path, permission == 1 ? OpenAccess::kReadOnly : OpenAccess::kReadWrite, -1);
}

short FSpOpenResFile(const struct FSSpec* fileSpec, SInt8 permission) {
  reportUnsupported("FSpOpenResFile");
  return -1;
}

void FSpCreateResFile(const struct FSSpec* fileSpec, OSType creator, OSType fileType, ScriptCode scriptTag) {
  reportUnsupported("FSpCreateResFile");
}

// GetResource's cache holds results found by searching down from the current file, so it is
// emptied before the current file changes. It is emptied even when refNum names no open file and
// resFNotFound is returned.
void UseResFile(short refNum) {
  setResError(noErr);
  clearLookupCache();
  ResourceFile* file = resourceFileByRefNum(refNum);
  if (file == nullptr) {
    setResError(resFNotFound);
    return;
  }
  setCurrentResourceFile(file);
}

short CurResFile(void) {
  ResourceFile* file = currentResourceFile();
  return file != nullptr ? file->refNum : 0;
}

short HomeResFile(Handle theResource) {
  setResError(noErr);
  ResourceFile* file = nullptr;
  if (!findResourceHandle(theResource, &file, nullptr, nullptr)) {
    setResError(resNotFound);
    return -1;
  }
  return file->refNum;
}

// UseResFile both checks refNum and makes that file current, so an unknown refNum leaves
// resFNotFound and closes nothing. Afterwards the file that was current before is restored, unless
// it is the one just closed or there was none.
void CloseResFile(short refNum) {
  ResourceFile* current = currentResourceFile();
  UseResFile(refNum);
  if (resError() != noErr) return;
  ResourceFile* file = currentResourceFile();
  closeResourceFile(file);
  if (current != file && current != nullptr) setCurrentResourceFile(current);
}

void SetResLoad(Boolean load) { storeGlobal<uint8_t>(kSlotResLoad, load ? 1 : 0); }

void SetResPurge(Boolean install) {}

// No current file gives 0. While the map has changed, the stored attributes keep only their 0xC0
// bits and gain kFileReportedChanged; otherwise only kFileReadOnly survives. Either way the result
// is written back into the file's attributes.
short GetResFileAttrs(short refNum) {
  setResError(noErr);
  ResourceFile* file = currentResourceFile();
  if (file == nullptr) return 0;
  if (file->mapChanged) {
    file->attributes = static_cast<uint16_t>((file->attributes & 0xC0) | kFileReportedChanged);
  } else {
    file->attributes &= kFileReadOnly;
  }
  return static_cast<short>(file->attributes);
}

OSErr ResError(void) { return resError(); }

// ---- Finding and loading --------------------------------------------------

Handle Get1Resource(ResType theType, short theID) {
  setResError(noErr);
  return get1Resource(currentResourceFile(), theType, theID);
}

// Searches down the next links from the current file and stops at the first file that holds the
// type and ID. The handle is remembered, so a repeated call is answered from the cache.
Handle GetResource(ResType theType, short theID) {
  setResError(noErr);
  Handle cached;
  if (lookupCached(theType, theID, &cached)) return cached;
  // A 'PACK' not already cached yields the handle value -1 with noErr, and no file is searched.
  if (theType == kPackType) return reinterpret_cast<Handle>(static_cast<intptr_t>(-1));
  for (ResourceFile* file = currentResourceFile(); file != nullptr; file = file->next) {
    if (Handle h = get1Resource(file, theType, theID)) {
      rememberLookup(theType, theID, h);
      return h;
    }
  }
  if (theType == kIconType) {
    if (Handle icon = newBuiltInIcon(theID)) {
      // A file searched earlier may have left an error in ResError; the built-in icon counts as
      // success, so that error is cleared.
      setResError(noErr);
      return icon;
    }
  }
  // An error left by a file's load is kept; only a plain miss becomes resNotFound.
  if (resError() == noErr) setResError(resNotFound);
  return nullptr;
}

Handle RGetResource(ResType theType, short theID) { return GetResource(theType, theID); }

// Searches the current file only. A nil name, no current file or an unknown name returns nil
// without this function setting resNotFound.
Handle Get1NamedResource(ResType theType, ConstStr255Param name) {
  setResError(noErr);
  ResourceFile* file = currentResourceFile();
  if (file == nullptr || name == nullptr) return nullptr;
  return handleOf(file, file->map.findByName(theType, name), theType);
}

// The first file whose map has the name decides the result: if its handle cannot be made, nil is
// returned without looking further down the chain.
Handle GetNamedResource(ResType theType, ConstStr255Param name) {
  setResError(noErr);
  if (name == nullptr) return nullptr;
  for (ResourceFile* file = currentResourceFile(); file != nullptr; file = file->next)
    if (ResourceEntry* entry = file->map.findByName(theType, name)) return handleOf(file, entry, theType);
  return nullptr;
}

Handle Get1IndResource(ResType theType, short index) {
  setResError(noErr);
  ResourceFile* file = currentResourceFile();
  if (file == nullptr) return nullptr;
  return handleOf(file, file->map.findByIndex(theType, index), theType);
}

// The index counts live resources of the type across every file from the newest, not from the
// current file. With 3 in the newest file and 5 in the next, index 5 skips the first file
// (remaining 2) and returns the second file's index 2. Index 0, or any index above 8, gives nil.
Handle GetIndResource(ResType theType, short index) {
  setResError(noErr);
  int32_t remaining = index;
  if (remaining < 1) return nullptr;
  for (ResourceFile* file = newestResourceFile(); file != nullptr; file = file->next) {
    int32_t count = file->map.countLive(theType);
    if (remaining <= count) return handleOf(file, file->map.findByIndex(theType, remaining), theType);
    remaining -= count;
  }
  return nullptr;
}

short Count1Resources(ResType theType) {
  setResError(noErr);
  ResourceFile* file = currentResourceFile();
  return file == nullptr ? 0 : static_cast<short>(file->map.countLive(theType));
}

// NOT YET: 'FONT' and 'sfnt' count the available fonts once the Font
// Manager provides them.
short CountResources(ResType theType) {
  // Counts every file from the newest, not only those from the current file down; the sum is
  // truncated to short.
  setResError(noErr);
  int32_t total = 0;
  for (ResourceFile* file = newestResourceFile(); file != nullptr; file = file->next)
    total += file->map.countLive(theType);
  return static_cast<short>(total);
}

short Count1Types(void) {
  setResError(noErr);
  ResourceFile* file = currentResourceFile();
  return file == nullptr ? 0 : static_cast<short>(file->map.types.size());
}

short CountTypes(void) {
  setResError(noErr);
  int32_t total = 0;
  for (ResourceFile* file = newestResourceFile(); file != nullptr; file = file->next)
    total += static_cast<int32_t>(file->map.types.size());
  return static_cast<short>(total);
}

// *theType is zeroed first, so an index outside 1 to the number of types leaves 0.
void Get1IndType(ResType* theType, short index) {
  setResError(noErr);
  if (theType == nullptr) return;
  *theType = 0;
  ResourceFile* file = currentResourceFile();
  if (file != nullptr && index >= 1 && static_cast<uint32_t>(index) <= file->map.types.size())
    *theType = file->map.types[static_cast<uint32_t>(index - 1)].type;
}

// Walks the chain like GetIndResource, but over each file's type list, newest first, so a type
// found in two files is counted in both. With 2 types in the newest file, index 3 returns the next
// file's first type.
void GetIndType(ResType* theType, short index) {
  setResError(noErr);
  if (theType == nullptr) return;
  *theType = 0;
  if (index < 1) return;
  auto remaining = static_cast<uint32_t>(index);
  for (ResourceFile* file = newestResourceFile(); file != nullptr; file = file->next) {
    if (remaining <= file->map.types.size()) {
      *theType = file->map.types[remaining - 1].type;
      return;
    }
    remaining -= file->map.types.size();
  }
}

// Reads the entry's data only when the handle has none, so a loaded or changed resource is left as
// it is.
void LoadResourc(Handle theResource) {
  setResError(noErr);
  ResourceFile* file = nullptr;
  ResourceEntry* entry = nullptr;
  ResType type = 0;
  if (!findResourceHandle(theResource, &file, &entry, &type)) {
    setResError(resNotFound);
    return;
  }
  if (!handleHasData(theResource)) loadEntryData(*file, *entry, type, false);
}

void ReleaseResource(Handle theResource) {
  setResError(noErr);
  // Only a live handle with its resource bit set is accepted; anything else, nil included, gets
  // resAttrErr.
  if (theResource == nullptr || !isLiveHandle(theResource) || (HGetState(theResource) & kHandleIsResourceMask) == 0) {
    setResError(resAttrErr);
    return;
  }
  // The handle is purged from the cache before disposal, so GetResource cannot return it
  // afterwards.
  forgetLookupOf(theResource);
  ResourceEntry* entry = nullptr;
  ResType type = 0;
  // The entry drops both the handle and any unsaved change, so it no longer refers to the disposed
  // handle. A handle that matches no entry is still disposed of, with type left 0.
  if (findResourceHandle(theResource, nullptr, &entry, &type)) {
    entry->attributes &= static_cast<uint8_t>(~kResChanged);
    entry->handle = nullptr;
  }
  // A cursor registered for a 'CURS' record goes with it ('crsr' data is
  // not a record; GetCCursor's records are disposed of by DisposeCCursor).
  if (type == 'CURS' && GetHandleSize(theResource) >= static_cast<Size>(sizeof(Cursor)))
    TBX_TranzitCursor(0, 0, *theResource, 0, 0);
  disposeResourceHandle(theResource);
}

// The entry drops the handle and the handle loses its resource bit, so it is no longer tied to the
// file. The whole lookup cache is cleared because it may still map to this handle.
void DetachResource(Handle theResource) {
  setResError(noErr);
  ResourceEntry* entry = nullptr;
  if (!findResourceHandle(theResource, nullptr, &entry, nullptr)) {
    setResError(resNotFound);
    return;
  }
  entry->handle = nullptr;
  HClrRBit(theResource);
  clearLookupCache();
}

void GetResInfo(Handle theResource, short* theID, ResType* theType, Str255 name) {
  setResError(noErr);
  ResourceFile* file = nullptr;
  ResourceEntry* entry = nullptr;
  ResType type = 0;
  if (!findResourceHandle(theResource, &file, &entry, &type)) {
    setResError(resNotFound);
    return;
  }
  if (theID != nullptr) *theID = entry->id;
  if (theType != nullptr) *theType = type;
  // An unnamed resource gives an empty Pascal string. A name copies its length byte plus that many
  // bytes, up to the 256 bytes of a Str255.
  if (name != nullptr) {
    const unsigned char* own = file->map.nameOf(*entry);
    name[0] = 0;
    if (own != nullptr) std::memcpy(name, own, own[0] + 1u);
  }
}

short GetResAttrs(Handle theResource) {
  setResError(noErr);
  ResourceEntry* entry = nullptr;
  if (!findResourceHandle(theResource, nullptr, &entry, nullptr)) {
    setResError(resNotFound);
    return -1;
  }
  // Attributes that exist only in memory are masked out; an unknown handle gives -1 with
  // resNotFound.
  return static_cast<short>(entry->attributes & ~kMemoryOnlyAttributes);
}

// For a compressed resource this is the decompressed length; -1 on error.
long SizeRsrc(Handle theResource) { return resourceSize(theResource, SizeKind::kData); }

// A compressed resource takes less room on disk than in memory.
long GetResourceSizeOnDisk(Handle theResource) { return resourceSize(theResource, SizeKind::kStored); }

long GetMaxResourceSize(Handle theResource) { return SizeRsrc(theResource); }

void ReadPartialResource(Handle theResource, long offset, void* buffer, long count) {
  reportUnsupported("ReadPartialResource");
}

void WritePartialResource(Handle theResource, long offset, const void* buffer, long count) {
  reportUnsupported("WritePartialResource");
}

void SetResourceSize(Handle theResource, long newSize) { reportUnsupported("SetResourceSize"); }

TBX_EXTERN_C_END
