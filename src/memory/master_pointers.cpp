/*
 * Master-pointer blocks (see master_pointers.h): making them, the free list
 * of records, and checking that a handle names a live record. Blocks are
 * kept in a list (searches start at the current block) and in an array
 * sorted by address, so a handle is checked by binary search.
 */
#include "memory/master_pointers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "memory/system_blocks.h"

namespace tbx {
namespace {

// Trailer written just past a block's last record: -1, then the block's total byte size as
// makeBlock computed it.
struct EndMark {
  int32_t minusOne;
  uint32_t bytes;
};

// moreMast clamped to [1, kMaxRecordsPerBlock]: a zero or negative setting still gives one-record
// blocks, and a large one keeps the block below 64 KB.
int32_t recordsPerBlock() {
  int32_t wanted = memoryState().zone.moreMast;
  return std::clamp<int32_t>(wanted, 1, kMaxRecordsPerBlock);
}

bool rememberBlock(MasterPointerBlock* block) {
  MemoryState& m = memoryState();
  if (m.blockCount == m.blockCapacity) {
    // Capacity doubles, starting at 16. When realloc fails, the old array and counts stay as they
    // were.
    uint32_t capacity = m.blockCapacity == 0 ? 16 : m.blockCapacity * 2;
    auto* grown = static_cast<MasterPointerBlock**>(
        std::realloc(m.blocksByAddress, capacity * sizeof(MasterPointerBlock*)));
    if (grown == nullptr) return false;
    m.blocksByAddress = grown;
    m.blockCapacity = capacity;
  }
  MasterPointerBlock** end = m.blocksByAddress + m.blockCount;
  // Inserting at upper_bound keeps the array sorted by address, which findBlock's binary search
  // needs. The memmove opens the slot there.
  MasterPointerBlock** at = std::upper_bound(m.blocksByAddress, end, block);
  std::memmove(at + 1, at, static_cast<size_t>(end - at) * sizeof *at);
  *at = block;
  ++m.blockCount;
  return true;
}

MasterPointerBlock* makeBlock(int32_t records) {
  int64_t bytes = static_cast<int64_t>(sizeof(MasterPointerBlock)) +
                  records * static_cast<int64_t>(sizeof(MasterPointerRecord)) + sizeof(EndMark);
  uint32_t system = systemAllocate(bytes, LMEM_MOVEABLE | LMEM_ZEROINIT);
  if (system == 0) return nullptr;
  // The block is locked so that its address stays fixed, since handles are addresses inside it. If
  // locking or rememberBlock fails, the system block is freed and no state has changed.
  auto* block = static_cast<MasterPointerBlock*>(LocalLock(asLocal(system)));
  if (block == nullptr || !rememberBlock(block)) {
    systemFree(system);
    return nullptr;
  }
  block->systemHandle = system;
  block->count = static_cast<uint16_t>(records);
  EndMark mark{-1, static_cast<uint32_t>(bytes)};
  std::memcpy(block->end(), &mark, sizeof mark);

  MemoryState& m = memoryState();
  block->next = m.firstBlock;
  m.firstBlock = block;
  // A new block goes to the front of the list and becomes current, so record searches and walks
  // start there.
  m.currentBlock = block;
  // Pushed in reverse so that the block's first record is taken first.
  for (MasterPointerRecord* r = block->end(); r != block->records();) {
    --r;
    r->master = sizeZeroMarker();
    r->nextFree = m.freeRecords;
    m.freeRecords = r;
  }
  return block;
}

}  // namespace

MasterPointerBlock* findBlock(const void* address) {
  MemoryState& m = memoryState();
  MasterPointerBlock** end = m.blocksByAddress + m.blockCount;
  MasterPointerBlock** at = std::upper_bound(
      m.blocksByAddress, end, address,
      [](const void* a, MasterPointerBlock* b) { return static_cast<const void*>(b) > a; });
  // at[-1] is the last block starting at or below `address`, and blockContains rejects its header
  // or anything past its records. Example: with blocks at 0x1000 and 0x5000, 0x5100 gives end, so
  // at[-1] is the block at 0x5000.
  if (at == m.blocksByAddress || !blockContains(at[-1], address)) return nullptr;
  // Cached so that blockHolding's inline fast path finds this block next time.
  m.lastLookup = at[-1];
  return at[-1];
}

MasterPointerRecord* takeRecordFromNewBlock() {
  // makeBlock pushes all of the new block's records onto the free list, so takeRecord then
  // succeeds from it.
  if (makeBlock(recordsPerBlock()) == nullptr) return nullptr;
  return takeRecord();
}

// Always nullptr. The report is made only when asked for and heap checking is on.
MasterPointerRecord* unknownHandle(Handle h, ReportUnknown report) {
  if (report == ReportUnknown::Yes && heapCheckEnabled()) reportHeapDamage(h);
  return nullptr;
}

bool addMasterPointerBlocks(int blocks) {
  for (int i = 0; i < blocks; ++i)
    if (makeBlock(recordsPerBlock()) == nullptr) return false;
  return true;
}

void releaseMasterPointerBlocks() {
  MemoryState& m = memoryState();
  MasterPointerBlock* block = m.firstBlock;
  while (block != nullptr) {
    MasterPointerBlock* next = block->next;
    uint32_t system = block->systemHandle;
    // Undoes makeBlock's LocalLock before the block is freed.
    LocalUnlock(asLocal(system));
    systemFree(system);
    block = next;
  }
  std::free(m.blocksByAddress);
  // All block bookkeeping is reset, so a later start-up builds its blocks afresh.
  m.firstBlock = m.currentBlock = m.lastLookup = nullptr;
  m.blocksByAddress = nullptr;
  m.blockCount = m.blockCapacity = 0;
  m.freeRecords = nullptr;
}

uint32_t handlesInUse() {
  uint32_t n = 0;
  walkRecordsInUse([&](MasterPointerRecord*) {
    ++n;
    // Returning false never stops the walk, so every record in use is counted.
    return false;
  });
  return n;
}

}  // namespace tbx
