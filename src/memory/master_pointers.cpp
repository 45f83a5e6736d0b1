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

struct EndMark {
  int32_t minusOne;
  uint32_t bytes;
};

int32_t recordsPerBlock() {
  int32_t wanted = memoryState().zone.moreMast;
  return std::clamp<int32_t>(wanted, 1, kMaxRecordsPerBlock);
}

bool rememberBlock(MasterPointerBlock* block) {
  MemoryState& m = memoryState();
  if (m.blockCount == m.blockCapacity) {
    uint32_t capacity = m.blockCapacity == 0 ? 16 : m.blockCapacity * 2;
    auto* grown = static_cast<MasterPointerBlock**>(
        std::realloc(m.blocksByAddress, capacity * sizeof(MasterPointerBlock*)));
    if (grown == nullptr) return false;
    m.blocksByAddress = grown;
    m.blockCapacity = capacity;
  }
  MasterPointerBlock** end = m.blocksByAddress + m.blockCount;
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

MasterPointerBlock* blockHolding(const void* address) {
  MemoryState& m = memoryState();
  auto contains = [address](MasterPointerBlock* b) {
    auto* p = static_cast<const unsigned char*>(address);
    return p >= reinterpret_cast<unsigned char*>(b->records()) &&
           p < reinterpret_cast<unsigned char*>(b->end());
  };
  if (m.lastLookup != nullptr && contains(m.lastLookup)) return m.lastLookup;
  MasterPointerBlock** end = m.blocksByAddress + m.blockCount;
  MasterPointerBlock** at = std::upper_bound(
      m.blocksByAddress, end, address,
      [](const void* a, MasterPointerBlock* b) { return static_cast<const void*>(b) > a; });
  if (at == m.blocksByAddress) return nullptr;
  MasterPointerBlock* block = at[-1];
  if (!contains(block)) return nullptr;
  m.lastLookup = block;
  return block;
}

}  // namespace

MasterPointerRecord* takeRecord() {
  MemoryState& m = memoryState();
  if (m.freeRecords == nullptr && makeBlock(recordsPerBlock()) == nullptr) return nullptr;
  MasterPointerRecord* r = m.freeRecords;
  m.freeRecords = r->nextFree;
  r->master = sizeZeroMarker();
  r->systemBlock = 0;
  r->state = 1;
  r->appLocked = 0;
  r->busy = 0;
  r->size = 0;
  return r;
}

void giveBackRecord(MasterPointerRecord* record) {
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

MasterPointerRecord* liveRecord(Handle h, ReportUnknown report) {
  if (h == nullptr) return nullptr;
  MasterPointerBlock* block = blockHolding(h);
  MasterPointerRecord* r = recordOf(h);
  bool aligned = block != nullptr &&
                 (reinterpret_cast<uintptr_t>(h) - reinterpret_cast<uintptr_t>(block->records())) %
                         sizeof(MasterPointerRecord) == 0;
  if (!aligned || useCount(r) == 0) {
    if (report == ReportUnknown::Yes && heapCheckEnabled()) reportHeapDamage(h);
    return nullptr;
  }
  return r;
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
    LocalUnlock(asLocal(system));
    systemFree(system);
    block = next;
  }
  std::free(m.blocksByAddress);
  m.firstBlock = m.currentBlock = m.lastLookup = nullptr;
  m.blocksByAddress = nullptr;
  m.blockCount = m.blockCapacity = 0;
  m.freeRecords = nullptr;
}

uint32_t handlesInUse() {
  uint32_t n = 0;
  walkRecordsInUse([&](MasterPointerRecord*) {
    ++n;
    return false;
  });
  return n;
}

}  // namespace tbx
