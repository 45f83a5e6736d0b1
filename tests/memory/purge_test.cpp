// Purging, the memory limit and the grow-zone procedure: what gets emptied,
// what is left alone, and when a request is refused.
#include <vector>

#include "kernel/local_heap.h"
#include "memory_fixture.h"

namespace {

using PurgeTest = MemoryTest;

TEST_F(PurgeTest, PurgeMemEmptiesPurgeableHandlesUntilEnoughIsFree) {
  Handle kept = NewHandle(500);
  Handle first = NewHandle(60);
  Handle second = NewHandle(60);
  Handle third = NewHandle(60);
  for (Handle h : {first, second, third}) HPurge(h);

  PurgeMem(100000);  // too large to try
  for (Handle h : {first, second, third}) EXPECT_NE(*h, nullptr);

  PurgeMem(100);  // two 60-byte blocks cover it
  int emptied = 0;
  for (Handle h : {first, second, third}) emptied += *h == nullptr ? 1 : 0;
  EXPECT_EQ(emptied, 2);
  EXPECT_NE(*kept, nullptr);
  for (Handle h : {kept, first, second, third}) DisposeHandle(h);
}

// A handle the application locked stays, whatever HGetState says.
TEST_F(PurgeTest, LockedHandlesAreNeverPurged) {
  Handle locked = NewHandle(200);
  Handle unlocked = NewHandle(200);
  Handle relocked = NewHandle(200);
  for (Handle h : {locked, unlocked, relocked}) {
    HPurge(h);
    HLock(h);
  }
  HUnlock(unlocked);
  HSetState(relocked, HGetState(relocked));  // a saved state put back stays locked
  PurgeMem(60000);
  EXPECT_NE(*locked, nullptr);
  EXPECT_NE(*relocked, nullptr);
  EXPECT_EQ(*unlocked, nullptr);
  EXPECT_EQ(static_cast<uint8_t>(HGetState(locked)), 0xC0);

  HSetState(relocked, static_cast<SInt8>(0x40));  // purgeable, unlocked
  PurgeMem(100);
  EXPECT_EQ(*relocked, nullptr);
  for (Handle h : {locked, unlocked, relocked}) DisposeHandle(h);
}

// The usual save, lock, restore idiom leaves the handle exactly as it was:
// purgeable again, and locked only when it was locked before.
TEST_F(PurgeTest, SavedStatePutBackRestoresPurgeability) {
  Handle free = NewHandle(200);
  Handle held = NewHandle(200);
  for (Handle h : {free, held}) HPurge(h);
  HLock(held);
  for (Handle h : {free, held}) {
    SInt8 saved = HGetState(h);
    HLock(h);
    PurgeMem(60000);
    EXPECT_NE(*h, nullptr);  // locked meanwhile: never purged
    HSetState(h, saved);
  }
  EXPECT_EQ(static_cast<uint8_t>(HGetState(free)), 0x40);
  EXPECT_EQ(static_cast<uint8_t>(HGetState(held)), 0xC0);
  PurgeMem(100);
  EXPECT_EQ(*free, nullptr);
  EXPECT_NE(*held, nullptr);
  for (Handle h : {free, held}) DisposeHandle(h);
}

// PurgeMem purges the purgeable handle whatever happened to it before, and
// blocks the manager kept for reuse do not count for it.
TEST_F(PurgeTest, PurgeMemPurgesAfterEveryKindOfResize) {
  struct Case {
    const char* name;
    void (*before)(Handle);
  };
  const Case cases[] = {
      {"a neighbour just disposed of", [](Handle) { DisposeHandle(NewHandle(300)); }},
      {"emptied and reallocated", [](Handle h) { EmptyHandle(h); ReallocateHandle(h, 200); }},
      {"shrunk", [](Handle h) { SetHandleSize(h, 40); }},
      {"grown", [](Handle h) { SetHandleSize(h, 3000); }},
      {"locked and unlocked", [](Handle h) { HLock(h); HUnlock(h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = NewHandle(200);
    HPurge(h);
    c.before(h);
    ASSERT_NE(*h, nullptr);
    PurgeMem(30);
    EXPECT_EQ(*h, nullptr);
    EXPECT_EQ(MemError(), noErr);
    DisposeHandle(h);
  }
}

// Growing a purgeable handle under pressure purges others, never itself.
TEST_F(PurgeTest, AHandleBeingResizedIsNotPurged) {
  win::setLocalHeapCeiling(win::localHeapBytesInUse() + 300000);
  Handle growing = NewHandle(100000);
  Handle victim = NewHandle(150000);
  ASSERT_NE(growing, nullptr);
  ASSERT_NE(victim, nullptr);
  (*growing)[0] = 7;
  HPurge(growing);
  HPurge(victim);
  EXPECT_TRUE(SetHandleSize(growing, 200000));
  EXPECT_EQ(*victim, nullptr);
  ASSERT_NE(*growing, nullptr);
  EXPECT_EQ((*growing)[0], 7);
  win::setLocalHeapCeiling(0);
  DisposeHandle(growing);
  DisposeHandle(victim);
}

struct GrowZoneProbe {
  static inline Size asked;
  static inline long answer;
  static inline Handle toFree;
  static long proc(Size needed) {
    asked = needed;
    if (toFree != nullptr) {
      DisposeHandle(toFree);
      toFree = nullptr;
    }
    return answer;
  }
};

TEST_F(PurgeTest, LimitPurgesThenAsksTheGrowZoneProcedure) {
  struct Case {
    const char* name;
    long answer;
    bool freesMemory;
    bool succeeds;
  };
  const Case cases[] = {
      {"procedure gives up", 0, false, false},
      {"procedure claims enough but frees nothing", 200 * 1024, false, false},
      {"procedure frees a handle", 200 * 1024, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbx::memoryShutDown();
    tbx::memoryStartUp();
    Handle held = NewHandle(900 * 1024 - 4096);
    Handle purgeable = NewHandle(4096);
    ASSERT_NE(purgeable, nullptr);
    HPurge(purgeable);
    // 100 KB of headroom: a 200 KB request is 100 KB over.
    int64_t heldNow = tbx::memoryFigures().bytesHeld;
    TBX_SetMemoryLimits(true, static_cast<long>(heldNow + 100 * 1024), 1024, 0);
    GrowZoneProbe::asked = 0;
    GrowZoneProbe::answer = c.answer;
    GrowZoneProbe::toFree = c.freesMemory ? held : nullptr;
    SetGrowZone(GrowZoneProbe::proc);

    Handle big = NewHandle(200 * 1024);
    EXPECT_EQ(*purgeable, nullptr);  // purged first
    EXPECT_GT(GrowZoneProbe::asked, 90 * 1024);
    EXPECT_LT(GrowZoneProbe::asked, 100 * 1024);
    EXPECT_EQ(big != nullptr, c.succeeds);
    EXPECT_EQ(MemError(), c.succeeds ? OSErr{noErr} : OSErr{memFullErr});
    SetGrowZone(nullptr);
    TBX_SetMemoryLimits(false, 0, 0, 0);
  }
}

TEST_F(PurgeTest, RequestsBelowTheLimitThresholdAreNotChecked) {
  TBX_SetMemoryLimits(true, 1, 64 * 1024, 0);
  Handle small = NewHandle(1000);
  EXPECT_NE(small, nullptr);
  Handle large = NewHandle(64 * 1024);
  EXPECT_EQ(large, nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(FreeMem(), 0);
  TBX_SetMemoryLimits(false, 0, 0, 0);
  EXPECT_GT(FreeMem(), 0);
  DisposeHandle(small);
}

TEST_F(PurgeTest, SystemShortageRetriesAfterPurgingAndGrowZone) {
  win::setLocalHeapCeiling(win::localHeapBytesInUse() + 100000);
  Handle purgeable = NewHandle(60000);
  HPurge(purgeable);
  Handle h = NewHandle(60000);  // only fits once the other is purged
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(*purgeable, nullptr);

  GrowZoneProbe::answer = 0;
  GrowZoneProbe::toFree = nullptr;
  SetGrowZone(GrowZoneProbe::proc);
  Handle refused = NewHandle(60000);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(GrowZoneProbe::asked, 60000);
  SetGrowZone(nullptr);
  win::setLocalHeapCeiling(0);
  DisposeHandle(h);
  DisposeHandle(purgeable);
}

TEST_F(PurgeTest, FailedResizeLeavesTheHandleAsItWas) {
  win::setLocalHeapCeiling(win::localHeapBytesInUse() + 100000);
  Handle h = NewHandle(1000);
  Ptr before = *h;
  (*h)[999] = 9;
  EXPECT_FALSE(SetHandleSize(h, 500000));
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(GetHandleSize(h), 1000);
  EXPECT_EQ(*h, before);
  EXPECT_EQ((*h)[999], 9);
  win::setLocalHeapCeiling(0);
  DisposeHandle(h);
}

}  // namespace

namespace {

struct MeddlingGrowZone {
  static inline Handle target;
  static inline OSErr disposeErr;
  static inline Boolean resized;
  static long proc(Size) {
    resized = SetHandleSize(target, 10);
    DisposeHandle(target);
    disposeErr = MemError();
    return 0;
  }
};

// A grow-zone procedure may not dispose of or resize the handle whose
// growth called it; the handle comes out as it was.
TEST_F(PurgeTest, GrowZoneCannotPullTheResizedHandleAway) {
  win::setLocalHeapCeiling(win::localHeapBytesInUse() + 100000);
  Handle h = NewHandle(5000);
  (*h)[0] = 42;
  MeddlingGrowZone::target = h;
  SetGrowZone(MeddlingGrowZone::proc);
  EXPECT_FALSE(SetHandleSize(h, 500000));
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_FALSE(MeddlingGrowZone::resized);
  EXPECT_EQ(MeddlingGrowZone::disposeErr, memLockedErr);
  EXPECT_EQ(GetHandleSize(h), 5000);
  EXPECT_EQ((*h)[0], 42);
  SetGrowZone(nullptr);
  win::setLocalHeapCeiling(0);
  DisposeHandle(h);
}

}  // namespace
