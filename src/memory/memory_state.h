/*
 * The Memory Manager's session state: the zone record, the master-pointer
 * blocks and their free list, the small-block segments, the accounting of
 * what is held from the system and the memory limit. One plain record,
 * zero-initialised, cleared at start-up.
 */
#ifndef TBX_MEMORY_MEMORY_STATE_H
#define TBX_MEMORY_MEMORY_STATE_H

#include <cstdint>

#include "MacMemory.h"
#include "memory/pointer_set.h"
#include "session/session.h"

namespace tbx {

struct MasterPointerRecord;
struct MasterPointerBlock;
struct Segment;
struct PointerPrefix;

// Handle data blocks kept for reuse, by 16-byte size class (block_cache.h).
constexpr int32_t kCachedBlockLimit = 4096;  // largest cached capacity
constexpr int kCacheClasses = kCachedBlockLimit / 16;
constexpr int kCacheDepth = 8;  // blocks kept per class
constexpr int64_t kCacheBytes = 256 * 1024;  // at most, over all classes

struct CachedBlock {
  Ptr data;
  uint32_t block;
};

struct BlockCache {
  CachedBlock entries[kCacheClasses][kCacheDepth];
  uint8_t count[kCacheClasses];
  int64_t bytes;
};

struct MemoryLimit {
  bool enabled;
  int64_t limit;      // bytes
  int64_t threshold;  // only requests at least this large are checked
  int32_t maxBlocks;  // 0x7FFF when given as 0
};

struct MemoryState {
  Zone zone;

  // Master-pointer blocks: a list from `firstBlock`, searched from
  // `currentBlock`; `blocksByAddress` is kept sorted so that a handle can be
  // checked in logarithmic time.
  MasterPointerBlock* firstBlock;
  MasterPointerBlock* currentBlock;
  MasterPointerBlock** blocksByAddress;
  uint32_t blockCount;
  uint32_t blockCapacity;
  MasterPointerBlock* lastLookup;  // the block the last handle check found
  MasterPointerRecord* freeRecords;

  // Small-block segments, most recently useful first.
  Segment* firstSegment;

  // Pointers in system blocks, newest first, and the set of every live
  // pointer (small blocks too) by which one from the application is checked.
  PointerPrefix* firstPointer;
  PointerSet livePointers;

  BlockCache cache;

  // What is held from the system.
  int64_t bytesHeld;
  int64_t systemBlocksHeld;
  MemoryLimit limit;

  // The application's grow-zone procedure as given, and as callable.
  GrowZoneUPP growZoneGiven;
  GrowZoneUPP growZoneCallable;
  int growZoneDepth;  // a grow-zone procedure that allocates is not re-entered

  uint32_t heapDamageReports;
  bool started;
};

// The one instance; plain data, zero-initialised, so it may be global.
extern MemoryState memoryStateStorage;
inline MemoryState& memoryState() { return memoryStateStorage; }

// Every Toolbox call of the manager ends by leaving its result here.
inline void setMemError(OSErr err) { storeGlobal<int16_t>(kSlotMemErr, err); }
inline OSErr memError() { return loadGlobal<int16_t>(kSlotMemErr); }

// Addresses that stand for "no data" in a master pointer and that BlockMove
// refuses.
inline Ptr sizeZeroMarker() { return reinterpret_cast<Ptr>(static_cast<uintptr_t>(0xFFFF)); }

// The sub-allocator's threshold from TBX_SystemValue selector 15, clamped to
// what its 16-bit size fields hold; 0 while small blocks are not wanted.
int32_t subAllocationThreshold();
bool heapCheckEnabled();

// Reports heap damage to the application (beep, message 1026 to hwndMain,
// lParam the address of an unknown master-pointer record, else 0).
void reportHeapDamage(const void* where);

}  // namespace tbx

#endif
