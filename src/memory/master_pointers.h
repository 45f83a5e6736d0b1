/*
 * Master-pointer records and the blocks that hold them. A handle is the
 * address of a record whose first field is the master pointer, so **h
 * reaches the data. Free records are kept on one list, so taking a record
 * costs the same with a hundred live handles or a million.
 *
 *   block: | next | own system handle | full | count | hint | records... | -1 | bytes |
 *   record (24 bytes): | master pointer (native) | system block | state | marks | size | capacity |
 */
#ifndef TBX_MEMORY_MASTER_POINTERS_H
#define TBX_MEMORY_MASTER_POINTERS_H

#include <cstddef>
#include <cstdint>

#include "MacMemory.h"
#include "memory/memory_state.h"

namespace tbx {

// The state word of a record.
enum : uint16_t {
  kUseCountMask = 0x003F,  // 0 free, 1 in use, 2+ data locked in memory
  kTagMask = 0x0FC0,       // six bits the Resource Manager keeps here
  kTagShift = 6,
  kSubAllocatedBit = 0x1000,
  kCBit = 0x2000,
  kPurgeableBit = 0x4000,
  kResourceBit = 0x8000,
};

// The system-block field of a handle whose data lives in the sub-allocator.
constexpr uint32_t kSubAllocatedBlock = 0xFFFF;

// A block holds at most this many records so that it stays below 64 KB
// (records are 24 bytes here, with native master pointers).
constexpr int32_t kMaxRecordsPerBlock = 2729;

struct MasterPointerRecord {
  Ptr master;            // the data; 0 when empty; 0xFFFF when size 0 or unlocked
  uint32_t systemBlock;  // local-memory handle of the data, or kSubAllocatedBlock
  uint16_t state;
  uint8_t appLocked;  // HLock without HUnlock: purging leaves the handle alone
  uint8_t busy;       // being resized or copied from: purging leaves it alone
                      // (bit 7: being resized; the rest counts copies)
  union {
    struct {
      int32_t size;      // logical size, as the application asked
      int32_t capacity;  // size of the system block (0 when none)
    };
    MasterPointerRecord* nextFree;  // link while free
  };
};
static_assert(sizeof(MasterPointerRecord) == 24);
static_assert(offsetof(MasterPointerRecord, master) == 0, "**h must reach the data");

struct MasterPointerBlock {
  MasterPointerBlock* next;
  uint32_t systemHandle;
  uint8_t full;  // no free record found at the last search
  uint8_t unused;
  uint16_t count;
  uint16_t hint;  // where the next search would start
  uint16_t reserved[3];

  MasterPointerRecord* records() { return reinterpret_cast<MasterPointerRecord*>(this + 1); }
  MasterPointerRecord* end() { return records() + count; }
};
static_assert(sizeof(MasterPointerBlock) % alignof(MasterPointerRecord) == 0);
static_assert(sizeof(MasterPointerBlock) + kMaxRecordsPerBlock * sizeof(MasterPointerRecord) + 8 < 65536,
              "a master-pointer block stays below 64 KB");

inline MasterPointerRecord* recordOf(Handle h) { return reinterpret_cast<MasterPointerRecord*>(h); }
inline Handle handleOf(MasterPointerRecord* r) { return reinterpret_cast<Handle>(r); }
inline int useCount(const MasterPointerRecord* r) { return r->state & kUseCountMask; }

// Every handle call goes through these, so their usual paths are inline;
// the rest is in master_pointers.cpp.
MasterPointerRecord* takeRecordFromNewBlock();
MasterPointerBlock* findBlock(const void* address);
enum class ReportUnknown { No, Yes };
MasterPointerRecord* unknownHandle(Handle h, ReportUnknown report);

inline bool blockContains(MasterPointerBlock* block, const void* address) {
  auto* p = static_cast<const unsigned char*>(address);
  return p >= reinterpret_cast<unsigned char*>(block->records()) &&
         p < reinterpret_cast<unsigned char*>(block->end());
}

// The block whose records hold `address`, or nullptr.
inline MasterPointerBlock* blockHolding(const void* address) {
  MasterPointerBlock* last = memoryState().lastLookup;
  return last != nullptr && blockContains(last, address) ? last : findBlock(address);
}

inline void startRecord(MasterPointerRecord* r) {
  r->master = sizeZeroMarker();
  r->systemBlock = 0;
  r->state = 1;
  r->appLocked = 0;
  r->busy = 0;
  r->size = 0;
  r->capacity = 0;
}

// A free record, in use (use count 1, size 0, master 0xFFFF), or nullptr
// when no block can be made.
inline MasterPointerRecord* takeRecord() {
  MemoryState& m = memoryState();
  MasterPointerRecord* r = m.freeRecords;
  if (r == nullptr) return takeRecordFromNewBlock();
  m.freeRecords = r->nextFree;
  startRecord(r);
  return r;
}

// Returns a record to the free list; its block becomes current.
inline void giveBackRecord(MasterPointerRecord* record) {
  MemoryState& m = memoryState();
  record->master = sizeZeroMarker();
  record->systemBlock = 0;
  record->state = 0;
  record->appLocked = 0;
  record->busy = 0;
  record->nextFree = m.freeRecords;
  m.freeRecords = record;
  if (MasterPointerBlock* block = blockHolding(record)) {
    block->full = 0;
    block->hint = static_cast<uint16_t>(record - block->records());
    m.currentBlock = block;
  }
}

// The live record `h` names, or nullptr when `h` is not a handle of ours
// (reported as heap damage when the check is on and `report` asks for it).
inline MasterPointerRecord* liveRecord(Handle h, ReportUnknown report = ReportUnknown::No) {
  if (h == nullptr) return nullptr;
  MasterPointerBlock* block = blockHolding(h);
  MasterPointerRecord* r = recordOf(h);
  if (block != nullptr &&
      (reinterpret_cast<uintptr_t>(h) - reinterpret_cast<uintptr_t>(block->records())) %
              sizeof(MasterPointerRecord) == 0 &&
      useCount(r) != 0)
    return r;
  return unknownHandle(h, report);
}

// Makes `blocks` blocks of min(moreMast, 4678) records (at least 1).
bool addMasterPointerBlocks(int blocks);

// Calls visit(record) for every record in use, starting at the current
// block and wrapping round; stops early when visit returns true and returns
// that record, else nullptr. `visit` may empty handles but not dispose them.
template <class Visit>
MasterPointerRecord* walkRecordsInUse(Visit visit);

// Frees every block (session end).
void releaseMasterPointerBlocks();

// Records in use (for tests and the zone figures).
uint32_t handlesInUse();

template <class Visit>
MasterPointerRecord* walkRecordsInUse(Visit visit) {
  MemoryState& m = memoryState();
  MasterPointerBlock* start = m.currentBlock != nullptr ? m.currentBlock : m.firstBlock;
  if (start == nullptr) return nullptr;
  MasterPointerBlock* block = start;
  do {
    for (MasterPointerRecord* r = block->records(); r != block->end(); ++r)
      if (useCount(r) != 0 && visit(r)) return r;
    block = block->next != nullptr ? block->next : m.firstBlock;
  } while (block != start);
  return nullptr;
}

}  // namespace tbx

#endif
