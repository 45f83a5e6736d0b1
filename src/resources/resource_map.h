/*
 * The resource fork format and the in-memory resource map: the map of one
 * open resource file in host order, checked entry by entry when it is read,
 * with an index for lookups by type and ID. Opening, loading and writing
 * build on it (resource_file.h).
 *
 * Resource fork (all fields big-endian; offsets from the start of the fork):
 *
 *   OFFSET      SIZE         DESCRIPTION
 *   0           4            data offset: start of the data section (always 256)
 *   4           4            map offset
 *   8           4            data length
 *   12          4            map length
 *   16          240          not interpreted; kept when the file is rewritten
 *   256         data length  resource data: each a 4-byte length, then the bytes
 *   map offset  map length   resource map
 *
 * Resource map (offsets from the start of the map):
 *
 *   OFFSET      SIZE         DESCRIPTION
 *   0           16           copy of the fork header's first 16 bytes
 *   16          4            next-map handle (kept, not interpreted)
 *   20          2            file reference number (kept, not interpreted)
 *   22          2            file attributes (kept)
 *   24          2            type list offset from the start of the map (28)
 *   26          2            name list offset from the start of the map
 *   T           2            number of types - 1 (-1: none), T = type list offset
 *   T + 2       8 per type   type (4), resources of the type - 1 (2), offset of
 *                            its reference list from T (2; -1: no entries)
 *   reference   12 per       ID (2), name offset from the name list or -1 (2),
 *   lists       resource     attributes (1), data offset from the data section
 *                            (3), handle (4; 0 on disk)
 *   name list                Pascal strings up to the end of the map
 */
#ifndef TBX_RESOURCES_RESOURCE_MAP_H
#define TBX_RESOURCES_RESOURCE_MAP_H

#include <cstdint>

#include "MacTypes.h"
#include "resources/pod_array.h"

namespace tbx {

constexpr uint32_t kForkHeaderSize = 256;
constexpr uint32_t kMinimumForkSize = 286;  // a header and an empty map
constexpr uint32_t kMapHeaderSize = 28;
constexpr uint32_t kEmptyMapSize = 30;
constexpr uint32_t kTypeEntrySize = 8;
constexpr uint32_t kReferenceEntrySize = 12;
constexpr uint32_t kMaxDataOffset = 0xFFFFFF;

// Entry attribute bits. kResRemoved and kResShrunk live only in memory; on
// disk bit 0 marks compressed data (kResCompressedOnDisk), kept apart in
// ResourceEntry::compressed.
enum : uint8_t {
  kResRemoved = 0x01,
  kResChanged = 0x02,
  kResPreload = 0x04,
  kResProtectedBit = 0x08,
  kResLockedBit = 0x10,
  kResPurgeableBit = 0x20,
  kResSysHeapBit = 0x40,
  kResShrunk = 0x80,
};
constexpr uint8_t kMemoryOnlyAttributes = kResRemoved | kResShrunk;
constexpr uint8_t kResCompressedOnDisk = 0x01;

struct ForkHeader {
  uint32_t dataOffset;
  uint32_t mapOffset;
  uint32_t dataLength;
  uint32_t mapLength;
};

// Reads the four header values from `bytes` (16 bytes, big-endian).
ForkHeader readForkHeader(const unsigned char* bytes);

// The header checks made before the map is read: the data section at 256,
// the map after it (with at most 16 bytes between), the map inside the fork.
bool forkHeaderIsValid(const ForkHeader& header, uint64_t forkLength);

struct ResourceEntry {
  int16_t id;
  int16_t nameOffset;  // from the start of the name list; -1: no name
  uint8_t attributes;
  bool onDisk;          // the file holds data for it at dataOffset
  bool compressed;      // what the file holds is compressed (bit 0 on disk)
  bool leftUnconverted; // loaded data did not fit its type's layout
  bool menuMarked;      // a 'MENU' whose procedure word was marked on loading
  uint8_t menuProcedure[2];  // the two bytes the mark replaced
  uint32_t dataOffset;  // from the start of the data section (24 bits)
  Handle handle;        // nil until the resource is first asked for
};

struct ResourceTypeEntry {
  ResType type;
  uint32_t first;  // index of its first entry in ResourceMap::entries
  uint32_t count;
};

class ResourceMap {
 public:
  // What the file's map said about itself, kept for writing it back.
  unsigned char headerCopy[16] = {};
  unsigned char prefix[8] = {};  // next-map handle, reference number, attributes
  uint16_t typeListOffset = 28;

  // Types in map order; entries grouped by type in map order; the name list.
  PodArray<ResourceTypeEntry> types;
  PodArray<ResourceEntry> entries;
  PodArray<unsigned char> names;

  static constexpr uint32_t kNotFound = 0xFFFFFFFF;

  // The index of the first type entry for `type`, or kNotFound.
  uint32_t findType(ResType type);
  // The first entry of the type with this ID that is not removed, or nil.
  ResourceEntry* findById(ResType type, int16_t id);
  // The first entry of the type with this name (byte comparison), or nil.
  ResourceEntry* findByName(ResType type, const unsigned char* name);
  // The entry that holds `h`, or nil; its type through `typeOut`.
  ResourceEntry* findByHandle(Handle h, ResType* typeOut);
  // The index-th (from 1) entry of the type that is not removed, or nil.
  ResourceEntry* findByIndex(ResType type, int32_t index);
  // Entries of the type that are not removed.
  int32_t countLive(ResType type);

  // The Pascal name of an entry, or nil.
  const unsigned char* nameOf(const ResourceEntry& entry) const;
  ResType typeOf(const ResourceEntry& entry) const;

  // Call after anything changes types, IDs or entry positions.
  void invalidateIndex() { indexValid_ = false; }
  // Builds the lookup index now rather than at the first lookup.
  void prepareIndex() { buildIndex(); }

 private:
  bool buildIndex();

  PodArray<uint64_t> typeIndex_;  // type << 32 | type position, sorted
  PodArray<uint64_t> idIndex_;    // type position << 48 | biased ID << 32 | entry, sorted
  bool indexValid_ = false;
  uint32_t handleHint_ = 0;
};

// Why a map was refused; the offset is from the start of the map.
struct MapProblem {
  const char* what;
  uint32_t offset;
};

// Reads and checks a whole map (`length` bytes, big-endian) into `map`:
// every offset and count is checked against the map before it is used,
// entry attributes lose their memory-only bits, handles start nil.
// Returns noErr, mapReadErr (with `problem` filled) or memFullErr.
OSErr parseResourceMap(const unsigned char* bytes, uint32_t length, ResourceMap* map, MapProblem* problem);

}  // namespace tbx

#endif
