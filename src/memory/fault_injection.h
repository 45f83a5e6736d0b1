/*
 * Allocation-failure injection for tests. Every request for memory the
 * Memory Manager serves (a new handle or pointer, a handle that grows or gets
 * data again) counts once; the chosen one fails with memFullErr exactly as a
 * real shortage would. A test of another manager loops over N:
 *
 *   for (uint32_t n = 1;; ++n) {
 *     tbx::injectAllocationFailure(n);
 *     OSErr err = operationUnderTest();
 *     bool fired = tbx::allocationFailureFired();
 *     tbx::clearAllocationFailure();
 *     ASSERT_TRUE(err == noErr || err == memFullErr);
 *     if (!fired) break;  // the operation needed fewer than n requests
 *   }
 */
#ifndef TBX_MEMORY_FAULT_INJECTION_H
#define TBX_MEMORY_FAULT_INJECTION_H

#include <cstdint>

namespace tbx {

enum class FaultPersistence {
  Once,        // only the nth request fails
  Persistent,  // the nth and every later request fail
};

// Arms the hook: counting starts at the next request (1 = that one).
void injectAllocationFailure(uint32_t nth, FaultPersistence persistence = FaultPersistence::Once);

// Disarms the hook and resets its counters.
void clearAllocationFailure();

// True once an injected failure was served since the hook was armed.
bool allocationFailureFired();

// Requests counted since the hook was armed (also while disarmed).
uint32_t allocationRequests();

// For the manager itself: counts a request and says whether it must fail.
struct AllocationFaultHook {
  uint32_t armedAt;  // 0: disarmed
  uint32_t requests;
  FaultPersistence persistence;
  bool fired;
};
extern AllocationFaultHook allocationFaultHook;
bool armedAllocationShouldFail();
inline bool allocationShouldFail() {
  ++allocationFaultHook.requests;
  return allocationFaultHook.armedAt != 0 && armedAllocationShouldFail();
}

}  // namespace tbx

#endif
