/*
 * Reading and checking a resource map, and the lookups on the map in memory.
 * Every offset and count read from the file is checked against the map's
 * length before use; a map that fails is never used.
 */
#include "resources/resource_map.h"

#include <algorithm>
#include <cstring>

#include "TBXLib.h"

namespace tbx {
namespace {

// Big-endian: bytes 0x01 0x02 give 0x0102.
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t get32(const unsigned char* p) { return TBX_GetByteSwapLONG(p); }

// Fills problem, when one is given, with what failed and its offset, then returns mapReadErr so
// callers can return the call directly.
OSErr refuse(MapProblem* problem, const char* what, uint32_t offset) {
  if (problem != nullptr) *problem = {what, offset};
  return mapReadErr;
}

}  // namespace

ForkHeader readForkHeader(const unsigned char* bytes) {
  return {get32(bytes), get32(bytes + 4), get32(bytes + 8), get32(bytes + 12)};
}

bool forkHeaderIsValid(const ForkHeader& h, uint64_t forkLength) {
  // 64-bit sums keep huge lengths from wrapping. Example: dataLength 1000 gives dataEnd 1256, so
  // mapOffset must lie in 1256..1272 and mapOffset + mapLength must fit the fork.
  uint64_t dataEnd = uint64_t{h.dataLength} + kForkHeaderSize;
  return h.dataOffset == kForkHeaderSize && h.mapOffset >= dataEnd && h.mapOffset <= dataEnd + 16 &&
         h.mapLength >= kEmptyMapSize && uint64_t{h.mapOffset} + h.mapLength <= forkLength;
}

OSErr parseResourceMap(const unsigned char* bytes, uint32_t length, ResourceMap* map, MapProblem* problem) {
  if (length < kEmptyMapSize) return refuse(problem, "map shorter than an empty map", 0);
  uint32_t typeList = get16(bytes + 24);
  auto nameList = static_cast<int16_t>(get16(bytes + 26));
  // The type list needs room for its 2-byte count. The name list offset is read as signed, so
  // stored values of 0x8000 and up fail the lower bound.
  if (typeList < kMapHeaderSize || typeList + 2 > length) return refuse(problem, "type list offset", 24);
  if (nameList < static_cast<int32_t>(kMapHeaderSize) || static_cast<uint32_t>(nameList) > length)
    return refuse(problem, "name list offset", 26);
  // The stored value is the count minus one: -1 gives 0 types and anything lower is refused.
  // Example: a stored 2 gives 3 types, needing 2 + 24 bytes from the type list.
  auto lastType = static_cast<int16_t>(get16(bytes + typeList));
  if (lastType < -1) return refuse(problem, "type count", typeList);
  uint32_t typeCount = static_cast<uint32_t>(lastType + 1);
  if (uint64_t{typeList} + 2 + uint64_t{kTypeEntrySize} * typeCount > length)
    return refuse(problem, "type list runs past the map", typeList);

  // The name list runs from its offset to the end of the map. nameList <= length was checked
  // above, so this cannot underflow; a list starting at the end gives 0 bytes.
  uint32_t nameBytes = length - static_cast<uint32_t>(nameList);
  ResourceMap parsed;
  std::memcpy(parsed.headerCopy, bytes, 16);
  std::memcpy(parsed.prefix, bytes + 16, 8);
  parsed.typeListOffset = static_cast<uint16_t>(typeList);
  if (!parsed.types.reserve(typeCount) || !parsed.names.resize(nameBytes)) return memFullErr;
  if (nameBytes != 0) std::memcpy(parsed.names.data(), bytes + nameList, nameBytes);

  for (uint32_t t = 0; t < typeCount; ++t) {
    uint32_t at = typeList + 2 + kTypeEntrySize * t;
    // first is the entry count so far, so each type's entries form one contiguous run in entries,
    // in map order.
    ResourceTypeEntry type = {get32(bytes + at), parsed.entries.size(), 0};
    auto lastEntry = static_cast<int16_t>(get16(bytes + at + 4));
    auto references = static_cast<int16_t>(get16(bytes + at + 6));
    // An offset of -1 means no entries: the type is kept with count 0, and its stored resource
    // count is not checked.
    if (references != -1) {
      if (references < 0) return refuse(problem, "negative reference list offset", at + 6);
      if (lastEntry < -1) return refuse(problem, "resource count", at + 4);
      type.count = static_cast<uint32_t>(lastEntry + 1);
      // Reference list offsets count from the type list, not from the start of the map.
      uint64_t start = uint64_t{typeList} + static_cast<uint32_t>(references);
      if (start + uint64_t{kReferenceEntrySize} * type.count > length)
        return refuse(problem, "reference list runs past the map", at);
      if (!parsed.entries.reserve(parsed.entries.size() + type.count)) return memFullErr;
      for (uint32_t r = 0; r < type.count; ++r) {
        const unsigned char* e = bytes + start + kReferenceEntrySize * r;
        auto entryOffset = static_cast<uint32_t>(start + kReferenceEntrySize * r);
        ResourceEntry entry = {};
        entry.id = static_cast<int16_t>(get16(e));
        entry.nameOffset = static_cast<int16_t>(get16(e + 2));
        uint32_t attributesAndOffset = get32(e + 4);
        auto stored = static_cast<uint8_t>(attributesAndOffset >> 24);
        // Bit 0 on disk means compressed. It is copied into compressed and cleared from attributes
        // along with kResShrunk, so on-disk bits never read as kResRemoved.
        entry.attributes = static_cast<uint8_t>(stored & ~kMemoryOnlyAttributes);
        entry.compressed = (stored & kResCompressedOnDisk) != 0;
        entry.dataOffset = attributesAndOffset & kMaxDataOffset;
        entry.handle = nullptr;
        entry.onDisk = true;
        if (entry.nameOffset != -1) {
          if (entry.nameOffset < 0 || static_cast<uint32_t>(entry.nameOffset) >= nameBytes)
            return refuse(problem, "name offset past the name list", entryOffset + 2);
          uint32_t nameAt = static_cast<uint32_t>(entry.nameOffset);
          // The length byte and its text must both fit. Example: nameAt 10 with a length byte of 5
          // needs nameBytes >= 16.
          if (nameAt + 1 + parsed.names[nameAt] > nameBytes)
            return refuse(problem, "name runs past the name list", entryOffset + 2);
        }
        if (!parsed.entries.push(entry)) return memFullErr;
      }
    }
    if (!parsed.types.push(type)) return memFullErr;
  }
  *map = std::move(parsed);
  return noErr;
}

// ---- Lookups -------------------------------------------------------------

bool ResourceMap::buildIndex() {
  // On allocation failure the index is marked invalid, and findType and findById fall back to
  // linear scans.
  if (!typeIndex_.resize(types.size()) || !idIndex_.resize(entries.size())) {
    indexValid_ = false;
    return false;
  }
  for (uint32_t t = 0; t < types.size(); ++t) {
    // The type sits in the high 32 bits and its position in the low 32. For a repeated type, the
    // earliest position sorts first.
    typeIndex_[t] = uint64_t{types[t].type} << 32 | t;
    for (uint32_t e = types[t].first; e < types[t].first + types[t].count; ++e) {
      // XOR 0x8000 puts signed IDs in numeric order: -32768 becomes 0, -1 becomes 0x7FFF and 0
      // becomes 0x8000. Equal IDs within a type then sort by entry index.
      uint64_t biasedId = static_cast<uint16_t>(entries[e].id) ^ 0x8000u;
      idIndex_[e] = uint64_t{t} << 48 | biasedId << 32 | e;
    }
  }
  std::sort(typeIndex_.begin(), typeIndex_.end());
  std::sort(idIndex_.begin(), idIndex_.end());
  indexValid_ = true;
  return true;
}

uint32_t ResourceMap::findType(ResType type) {
  // The index is built at the first lookup after invalidation. If it cannot be built, a linear
  // scan returns the earliest matching type.
  if (!indexValid_ && !buildIndex()) {
    for (uint32_t t = 0; t < types.size(); ++t)
      if (types[t].type == type) return t;
    return kNotFound;
  }
  // A key with zero low bits finds the first index entry of the type. Its low 32 bits are the
  // type's position.
  const uint64_t* it = std::lower_bound(typeIndex_.begin(), typeIndex_.end(), uint64_t{type} << 32);
  if (it == typeIndex_.end() || (*it >> 32) != type) return kNotFound;
  return static_cast<uint32_t>(*it);
}

ResourceEntry* ResourceMap::findById(ResType type, int16_t id) {
  uint32_t t = findType(type);
  if (t == kNotFound) return nullptr;
  if (!indexValid_) {  // no memory for the index: walk the type's entries
    for (uint32_t e = types[t].first; e < types[t].first + types[t].count; ++e)
      if (entries[e].id == id && !(entries[e].attributes & kResRemoved)) return &entries[e];
    return nullptr;
  }
  uint64_t key = uint64_t{t} << 48 | uint64_t{static_cast<uint16_t>(id) ^ 0x8000u} << 32;
  // Walks every key with the same type position and ID (the bits above 32), so a removed entry
  // does not hide a live duplicate.
  for (const uint64_t* it = std::lower_bound(idIndex_.begin(), idIndex_.end(), key);
       it != idIndex_.end() && (*it >> 32) == (key >> 32); ++it) {
    ResourceEntry& entry = entries[static_cast<uint32_t>(*it)];
    if (!(entry.attributes & kResRemoved)) return &entry;
  }
  return nullptr;
}

ResourceEntry* ResourceMap::findByName(ResType type, const unsigned char* name) {
  for (const ResourceTypeEntry& t : types) {
    if (t.type != type) continue;
    for (uint32_t e = t.first; e < t.first + t.count; ++e) {
      // nameOf gives nil for unnamed entries. The length byte is compared first, then name[0]
      // bytes of text.
      const unsigned char* own = nameOf(entries[e]);
      if (own != nullptr && !(entries[e].attributes & kResRemoved) && own[0] == name[0] &&
          std::memcmp(own + 1, name + 1, name[0]) == 0)
        return &entries[e];
    }
  }
  return nullptr;
}

ResourceEntry* ResourceMap::findByHandle(Handle h, ResType* typeOut) {
  if (h == nullptr) return nullptr;
  uint32_t count = entries.size();
  // Callers often walk resources in map order: start where the last one was.
  for (uint32_t n = 0; n < count; ++n) {
    // Starts at the last hit and wraps, checking each entry once: with count 5 and hint 3 the
    // order is 3, 4, 0, 1, 2. With count 0 the loop never runs, so there is no modulo by zero.
    uint32_t e = (handleHint_ + n) % count;
    if (entries[e].handle == h) {
      handleHint_ = e;
      if (typeOut != nullptr) *typeOut = typeOf(entries[e]);
      return &entries[e];
    }
  }
  return nullptr;
}

ResourceEntry* ResourceMap::findByIndex(ResType type, int32_t index) {
  // Indexes count from 1 over live entries only. Example: index 2 returns the second entry that is
  // not removed.
  if (index < 1) return nullptr;
  for (const ResourceTypeEntry& t : types) {
    if (t.type != type) continue;
    for (uint32_t e = t.first; e < t.first + t.count; ++e) {
      if (entries[e].attributes & kResRemoved) continue;
      if (--index == 0) return &entries[e];
    }
  }
  return nullptr;
}

int32_t ResourceMap::countLive(ResType type) {
  int32_t count = 0;
  for (const ResourceTypeEntry& t : types) {
    if (t.type != type) continue;
    for (uint32_t e = t.first; e < t.first + t.count; ++e)
      if (!(entries[e].attributes & kResRemoved)) ++count;
  }
  return count;
}

const unsigned char* ResourceMap::nameOf(const ResourceEntry& entry) const {
  // An offset of -1, or one at or past the end of the name list, gives nil.
  if (entry.nameOffset < 0 || static_cast<uint32_t>(entry.nameOffset) >= names.size()) return nullptr;
  return names.data() + entry.nameOffset;
}

ResType ResourceMap::typeOf(const ResourceEntry& entry) const {
  // entry must lie inside this map's entries array. Its position is matched against each type's
  // run, and 0 is returned when no run covers it.
  auto position = static_cast<uint32_t>(&entry - entries.data());
  for (const ResourceTypeEntry& t : types)
    if (position >= t.first && position < t.first + t.count) return t.type;
  return 0;
}

}  // namespace tbx
