/*
 * Creating resource files and editing the map of the current file: adding,
 * removing, renaming and re-attributing resources, unique IDs, and the
 * exported write calls (WriteResource, UpdateResFile). Every edit first
 * makes room for what it adds, so that running out of memory leaves the
 * map and the handle as they were.
 */
#include <cstring>
#include <ctime>

#include "MacMemory.h"
#include "Resources.h"
#include "TBXLib.h"
#include "files/file_handles.h"
#include "memory/handles.h"
#include "resources/resource_file.h"
#include "resources/resource_writer.h"
#include "session/session.h"
#include "windows.h"

namespace tbx {
namespace {

constexpr uint32_t kMaxNameListOffset = 0x7FFF;

uint32_t randomSeed;  // zero until the first unique ID is drawn

// Milliseconds of a monotonic clock.
// NOT YET: the Event Manager's tick count and QuickDraw's Random(), when
// they exist.
uint32_t ticks() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Draws as the tick count plus a pseudo-random number would.
uint32_t drawNumber() {
  if (randomSeed == 0) randomSeed = ticks() | 1u;
  randomSeed ^= randomSeed << 13;
  randomSeed ^= randomSeed >> 17;
  randomSeed ^= randomSeed << 5;
  return ticks() + randomSeed;
}

bool idInUse(ResType type, int16_t id, bool wholeChain) {
  for (ResourceFile* file = currentResourceFile(); file != nullptr; file = file->next) {
    if (file->map.findById(type, id) != nullptr) return true;
    if (!wholeChain) break;
  }
  return false;
}

short uniqueId(ResType type, bool wholeChain) {
  setResError(noErr);
  for (int draw = 0; draw < 32768; ++draw) {
    auto id = static_cast<int16_t>(drawNumber() & 0x7FFF);
    if (!idInUse(type, id, wholeChain)) return id;
  }
  // Random draws can miss the last free IDs; a walk cannot.
  for (int32_t id = 0; id <= 0x7FFF; ++id)
    if (!idInUse(type, static_cast<int16_t>(id), wholeChain)) return static_cast<short>(id);
  setResError(addResFailed);
  return -1;
}

// Copies a name into the name list: over `place` when it fits there, else
// at the end. The caller has reserved room for the append.
int16_t storeName(ResourceMap& map, int16_t place, const unsigned char* name) {
  if (name == nullptr || name[0] == 0) return -1;
  if (place >= 0 && static_cast<uint32_t>(place) < map.names.size() &&
      map.names[static_cast<uint32_t>(place)] >= name[0]) {
    std::memcpy(map.names.data() + place, name, name[0] + 1u);
    return place;
  }
  auto offset = static_cast<int16_t>(map.names.size());
  (void)map.names.insert(map.names.size(), name, name[0] + 1u);
  return offset;
}

// Room for a name appended at the end of the name list.
OSErr reserveName(ResourceMap& map, const unsigned char* name) {
  if (name == nullptr || name[0] == 0) return noErr;
  if (map.names.size() > kMaxNameListOffset) return addResFailed;
  return map.names.reserve(map.names.size() + name[0] + 1u) ? static_cast<OSErr>(noErr) : static_cast<OSErr>(memFullErr);
}

ResourceFile* editableFile(Handle h, ResourceEntry** entry, ResType* type) {
  ResourceFile* file = nullptr;
  if (!findResourceHandle(h, &file, entry, type)) {
    setResError(resNotFound);
    return nullptr;
  }
  return file;
}

void mapEdited(ResourceFile& file) {
  file.mapChanged = true;
  file.map.invalidateIndex();
  clearLookupCache();
}

void writeEmptyResourceFile(int16_t refNum, OSErr* err) {
  unsigned char bytes[kMinimumForkSize] = {};
  const unsigned char header[16] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, kEmptyMapSize};
  std::memcpy(bytes, header, 16);
  unsigned char* map = bytes + kForkHeaderSize;
  std::memcpy(map, header, 16);
  map[25] = kMapHeaderSize;
  map[27] = kEmptyMapSize;
  map[28] = 0xFF;
  map[29] = 0xFF;
  if (TBX_FHLSeek(refNum, 0, 0) != 0 || TBX_FHWrite(refNum, bytes, sizeof bytes) != sizeof bytes) *err = ioErr;
}

}  // namespace

void closeResourceFile(ResourceFile* file) {
  OSErr err = updateResourceFile(*file, UpdateMode::kClose);
  dropResourceFile(file);
  setResError(err);
}

}  // namespace tbx

using namespace tbx;

TBX_EXTERN_C_BEGIN

void CreateResFile(ConstStr255Param fileName) {
  setResError(noErr);
  char path[261];
  if (!resourceFilePath(fileName, true, path, sizeof path)) {
    setResError(bdNamErr);
    return;
  }
  OSErr err = noErr;
  int16_t refNum;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      setResError(dupFNErr);
      return;
    }
    refNum = TBX_FHOpen(path, kLayerReadWrite, &err);
    if (refNum < 0) {
      setResError(err);
      return;
    }
    if (TBX_FHLSeek(refNum, 0, 2) != 0) {  // a file with content is never overwritten
      TBX_FHClose(refNum);
      setResError(dupFNErr);
      return;
    }
  } else {
    refNum = TBX_FHCreate(path, 0);
    if (refNum < 0) {
      setResError(bdNamErr);
      return;
    }
  }
  writeEmptyResourceFile(refNum, &err);
  TBX_FHClose(refNum);
  setResError(err);
}

void HCreateResFile(short vRefNum, long dirID, ConstStr255Param fileName) {
  setResError(noErr);
  char path[261];
  OSErr err = resourceFullPath(vRefNum, static_cast<int32_t>(dirID), fileName, path, sizeof path);
  if (err != noErr) {
    setResError(err);
    return;
  }
  unsigned char name[256];
  size_t length = std::strlen(path);
  if (length > 255) {
    setResError(bdNamErr);
    return;
  }
  name[0] = static_cast<unsigned char>(length);
  std::memcpy(name + 1, path, length);
  CreateResFile(name);
}

void AddResource(Handle theData, ResType theType, short theID, ConstStr255Param name) {
  setResError(noErr);
  ResourceFile* file = currentResourceFile();
  if (theData == nullptr || file == nullptr || !isLiveHandle(theData) || (HGetState(theData) & kHandleIsResourceMask) != 0) {
    setResError(addResFailed);
    return;
  }
  ResourceMap& map = file->map;
  // A walk of the types rather than the index: a run of additions would
  // otherwise rebuild the index once per resource.
  uint32_t typeIndex = ResourceMap::kNotFound;
  for (uint32_t t = 0; t < map.types.size() && typeIndex == ResourceMap::kNotFound; ++t)
    if (map.types[t].type == theType) typeIndex = t;
  ResourceEntry* reused = nullptr;
  if (typeIndex != ResourceMap::kNotFound) {
    const ResourceTypeEntry& t = map.types[typeIndex];
    for (uint32_t e = t.first; e < t.first + t.count && reused == nullptr; ++e)
      if (map.entries[e].attributes & kResRemoved) reused = &map.entries[e];
  }
  // Make all the room first: a failure here changes nothing.
  OSErr err = reserveName(map, name);
  if (err == noErr && reused == nullptr) {
    if (!map.entries.reserve(map.entries.size() + 1) || !map.types.reserve(map.types.size() + 1)) err = memFullErr;
  }
  if (err != noErr) {
    setResError(err);
    return;
  }
  if (reused != nullptr) {
    reused->id = theID;
    reused->attributes = static_cast<uint8_t>((reused->attributes & ~kResRemoved) | kResChanged);
    reused->nameOffset = storeName(map, reused->nameOffset, name);
    reused->handle = theData;
  } else {
    if (typeIndex == ResourceMap::kNotFound) {
      (void)map.types.push({theType, map.entries.size(), 0});
      typeIndex = map.types.size() - 1;
    }
    ResourceEntry entry = {};
    entry.id = theID;
    entry.nameOffset = storeName(map, -1, name);
    entry.attributes = kResChanged;
    entry.handle = theData;
    ResourceTypeEntry& t = map.types[typeIndex];
    (void)map.entries.insert(t.first + t.count, &entry, 1);
    ++t.count;
    for (uint32_t later = typeIndex + 1; later < map.types.size(); ++later) ++map.types[later].first;
  }
  HSetRBit(theData);
  setHandleTag(theData, static_cast<uint8_t>(file->index));
  mapEdited(*file);
}

void ChangedResource(Handle theResource) {
  setResError(noErr);
  ResourceEntry* entry = nullptr;
  ResourceFile* file = editableFile(theResource, &entry, nullptr);
  if (file == nullptr) return;
  entry->attributes |= kResChanged;
  file->mapChanged = true;
}

void RemoveResource(Handle theResource) {
  setResError(noErr);
  ResourceEntry* entry = nullptr;
  ResourceFile* file = editableFile(theResource, &entry, nullptr);
  if (file == nullptr) return;
  entry->attributes |= kResRemoved;
  entry->handle = nullptr;
  HClrRBit(theResource);
  mapEdited(*file);
}

void SetResInfo(Handle theResource, short theID, ConstStr255Param name) {
  setResError(noErr);
  ResourceEntry* entry = nullptr;
  ResourceFile* file = editableFile(theResource, &entry, nullptr);
  if (file == nullptr) return;
  if (name != nullptr) {
    OSErr err = reserveName(file->map, name);
    if (err != noErr) {
      setResError(err);
      return;
    }
    entry->nameOffset = storeName(file->map, entry->nameOffset, name);
  }
  entry->id = theID;
  mapEdited(*file);
}

void SetResAttrs(Handle theResource, short attrs) {
  setResError(noErr);
  ResourceEntry* entry = nullptr;
  if (editableFile(theResource, &entry, nullptr) == nullptr) return;
  // The removed and shrunk marks are the library's own: an application's
  // attribute byte cannot hide an entry or fake a compaction.
  entry->attributes = static_cast<uint8_t>((attrs & ~kMemoryOnlyAttributes) |
                                           (entry->attributes & kMemoryOnlyAttributes));
}

void SetResFileAttrs(short refNum, short attrs) {
  setResError(noErr);
  if (ResourceFile* file = currentResourceFile()) file->attributes = static_cast<uint16_t>(attrs);
}

short Unique1ID(ResType theType) { return uniqueId(theType, false); }

short UniqueID(ResType theType) { return uniqueId(theType, true); }

void WriteResource(Handle theResource) {
  setResError(noErr);
  ResourceEntry* entry = nullptr;
  ResType type = 0;
  ResourceFile* file = editableFile(theResource, &entry, &type);
  if (file == nullptr || !(entry->attributes & kResChanged)) return;
  setResError(writeEntryData(*file, *entry, type));
}

void UpdateResFile(short refNum) {
  ResourceFile* current = currentResourceFile();
  UseResFile(refNum);
  if (resError() != noErr) return;
  ResourceFile* file = currentResourceFile();
  OSErr err = updateResourceFile(*file, UpdateMode::kUpdate);
  if (file->handleClosed) {  // written, but could not be opened again
    if (current == file) current = nullptr;
    dropResourceFile(file);
  }
  if (current != nullptr) setCurrentResourceFile(current);
  setResError(err);
}

TBX_EXTERN_C_END
