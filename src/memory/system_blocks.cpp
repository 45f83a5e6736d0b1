/*
 * System blocks (see system_blocks.h): the limit check, the retries when the
 * local heap refuses, purging, the grow-zone call, and the counters of bytes
 * and blocks held. Also the allocation-failure hook of fault_injection.h.
 */
#include "memory/system_blocks.h"

#include "memory/block_cache.h"
#include "memory/fault_injection.h"
#include "memory/handles.h"
#include "memory/master_pointers.h"
#include "memory/memory_state.h"

namespace tbx {
namespace {

// A block counts as one, plus one for each full 64 KB it spans.
int64_t blockWeight(int64_t bytes) { return 1 + bytes / 65536; }

void account(int64_t bytes, int sign) {
  MemoryState& m = memoryState();
  m.bytesHeld += sign * bytes;
  m.systemBlocksHeld += sign * blockWeight(bytes);
}

// How far `request` takes the library past its limit (<= 0: not past it).
int64_t limitNeed(int64_t request) {
  const MemoryState& m = memoryState();
  int64_t headroom = m.limit.limit - m.bytesHeld;
  return m.systemBlocksHeld < m.limit.maxBlocks ? request - headroom : request;
}

// Purges and asks the grow-zone procedure until `request` fits under the
// limit. The need is measured again after each step, so memory that the
// grow-zone procedure frees by disposing handles is counted too.
bool limitAllows(int64_t request) {
  const MemoryState& m = memoryState();
  if (!m.limit.enabled || request < m.limit.threshold) return true;
  int64_t need = limitNeed(request);
  if (need <= 0) return true;
  purgeFor(need);
  if ((need = limitNeed(request)) <= 0) return true;
  if (m.growZoneCallable != nullptr && callGrowZone(need) < need) return false;
  if ((need = limitNeed(request)) <= 0) return true;
  purgeFor(need);
  return limitNeed(request) <= 0;
}

AllocationFaultHook& faults = allocationFaultHook;

}  // namespace

// ---- Fault injection ---------------------------------------------------------

AllocationFaultHook allocationFaultHook;  // zero-initialised: disarmed

void injectAllocationFailure(uint32_t nth, FaultPersistence persistence) {
  faults = AllocationFaultHook{nth, 0, persistence, false};
}

void clearAllocationFailure() { faults = AllocationFaultHook{}; }

bool allocationFailureFired() { return faults.fired; }

uint32_t allocationRequests() { return faults.requests; }

bool armedAllocationShouldFail() {
  bool fail = faults.persistence == FaultPersistence::Once ? faults.requests == faults.armedAt
                                                           : faults.requests >= faults.armedAt;
  if (fail) faults.fired = true;
  return fail;
}

// ---- System blocks -----------------------------------------------------------

int64_t callGrowZone(int64_t bytes) {
  MemoryState& m = memoryState();
  if (m.growZoneCallable == nullptr || m.growZoneDepth > 0) return -1;
  ++m.growZoneDepth;
  Size asked = bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<Size>(bytes);
  long result = m.growZoneCallable(asked);
  --m.growZoneDepth;
  return result;
}

int64_t purgeFor(int64_t bytes) {
  int64_t freed = drainBlockCache();
  if (freed >= bytes) return freed;
  return freed + purgeHandles(bytes - freed);
}

int64_t purgeHandles(int64_t bytes) {
  int64_t freed = 0;
  walkRecordsInUse([&](MasterPointerRecord* r) {
    if ((r->state & kPurgeableBit) == 0 || r->appLocked != 0 || r->busy != 0) return false;
    if (r->systemBlock == 0 && (r->state & kSubAllocatedBit) == 0) return false;  // no data
    bool subAllocated = (r->state & kSubAllocatedBit) != 0;
    int64_t size = r->size;
    emptyRecord(r, CacheUse::Forbidden);
    if (!subAllocated) freed += size;
    return freed >= bytes;
  });
  return freed;
}

uint32_t systemAllocate(int64_t bytes, UINT flags) {
  if (bytes < 0) return 0;
  if (!limitAllows(bytes)) return 0;
  auto size = static_cast<SIZE_T>(bytes);
  HLOCAL block = LocalAlloc(flags, size);
  if (block == nullptr) {
    purgeFor(bytes);
    block = LocalAlloc(flags, size);
  }
  if (block == nullptr) {
    LocalCompact(bytes > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<UINT>(bytes));
    block = LocalAlloc(flags, size);
  }
  if (block == nullptr && callGrowZone(bytes) >= bytes) {
    purgeFor(bytes);
    block = LocalAlloc(flags, size);
  }
  if (block == nullptr) return 0;
  account(bytes, +1);  // the local heap gives exactly what is asked
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
}

bool systemReallocate(uint32_t block, int64_t old, int64_t bytes, UINT flags) {
  if (bytes < 0) return false;
  HLOCAL local = asLocal(block);
  if (bytes > old && !limitAllows(bytes - old)) return false;
  auto size = static_cast<SIZE_T>(bytes);
  bool done = LocalReAlloc(local, size, flags) != nullptr;
  if (!done && bytes > old) {
    purgeFor(bytes - old);
    done = LocalReAlloc(local, size, flags) != nullptr;
    if (!done) {
      LocalCompact(static_cast<UINT>(bytes - old > 0xFFFFFFFF ? 0xFFFFFFFF : bytes - old));
      done = LocalReAlloc(local, size, flags) != nullptr;
    }
    if (!done && callGrowZone(bytes - old) >= bytes - old) {
      purgeFor(bytes - old);
      done = LocalReAlloc(local, size, flags) != nullptr;
    }
  }
  if (!done) return false;
  account(old, -1);
  account(bytes, +1);
  return true;
}

void systemFree(uint32_t block, int64_t bytes) {
  account(bytes, -1);
  LocalFree(asLocal(block));
}

void systemFree(uint32_t block) { systemFree(block, static_cast<int64_t>(LocalSize(asLocal(block)))); }

}  // namespace tbx
