// The allocation-failure hook: failing the Nth request of a sequence of
// calls ends each run in success or memFullErr, with nothing half-done.
#include <cstring>

#include "memory_fixture.h"

namespace {

using FaultInjectionTest = MemoryTest;

// Builds "abcabc" + "xyz" in a copy; returns the first error met.
OSErr buildString(Handle& result) {
  Handle h = NewHandle(3);
  if (h == nullptr) return MemError();
  std::memcpy(*h, "abc", 3);
  // HandToHand swaps copy for a new handle holding h's three bytes, so copy has to start out as h.
  Handle copy = h;
  OSErr err = HandToHand(&copy);
  // Appending h's data gives "abcabc"; "xyz" then makes nine bytes, and the resize asks for the
  // size the handle already has.
  if (err == noErr) err = HandAndHand(h, copy);
  if (err == noErr) err = PtrAndHand("xyz", copy, 3);
  if (err == noErr && !SetHandleSize(copy, 9)) err = MemError();
  // h goes on both paths past here, so a run that fails partway leaves no extra handle behind.
  DisposeHandle(h);
  if (err != noErr) {
    DisposeHandle(copy);
    return err;
  }
  result = copy;
  return noErr;
}

TEST_F(FaultInjectionTest, EveryRequestCanFailCleanly) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small blocks" : "system blocks");
    if (small) subAllocate(kSessionHeapCheck);
    uint32_t n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      // The handle count taken before the run must match the count after it, whichever request the
      // hook fails.
      uint32_t handlesBefore = tbx::memoryFigures().handlesInUse;
      tbx::injectAllocationFailure(n);
      Handle result = nullptr;
      OSErr err = buildString(result);
      bool fired = tbx::allocationFailureFired();
      tbx::clearAllocationFailure();
      ASSERT_TRUE(err == noErr || err == memFullErr) << err;
      // memFullErr may come only from the injected failure, and an injected failure must always
      // surface as memFullErr.
      ASSERT_EQ(err == memFullErr, fired);
      if (err == noErr) {
        ASSERT_EQ(GetHandleSize(result), 9);
        EXPECT_EQ(std::memcmp(*result, "abcabcxyz", 9), 0);
        DisposeHandle(result);
      }
      EXPECT_EQ(tbx::memoryFigures().handlesInUse, handlesBefore);
      EXPECT_EQ(TBX_MemCheck(), 1);
      // A run the hook never reached means n is past the last request, so each request has now
      // been failed once.
      if (!fired) break;
    }
    // n ends one past the request count, so n > 3 shows the sequence made at least three requests.
    EXPECT_GT(n, 3u);
  }
}

TEST_F(FaultInjectionTest, PersistentFailureFailsEveryLaterRequest) {
  tbx::injectAllocationFailure(2, tbx::FaultPersistence::Persistent);
  Handle first = NewHandle(10);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(NewHandle(10), nullptr);
  EXPECT_EQ(NewPtr(10), nullptr);
  EXPECT_FALSE(SetHandleSize(first, 20));
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_TRUE(SetHandleSize(first, 5));  // shrinking asks for nothing
  // Four requests are counted: both NewHandle calls, NewPtr and the growing SetHandleSize; the
  // shrink adds none.
  EXPECT_EQ(tbx::allocationRequests(), 4u);
  tbx::clearAllocationFailure();
  DisposeHandle(first);
}

}  // namespace
