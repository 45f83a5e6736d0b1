// The zone, master-pointer blocks and the memory figures.
#include <vector>

#include "memory_fixture.h"
#include "session/session.h"

namespace {

using ZoneTest = MemoryTest;

// The application zone, the zone of a null handle and the low-memory zone slot must all be the
// same single zone, with moreMast at 64 and no block limit.
TEST_F(ZoneTest, OneZoneWithMoreMastersSixtyFour) {
  THz zone = GetZone();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(ApplicationZone(), zone);
  EXPECT_EQ(HandleZone(nullptr), zone);
  EXPECT_EQ(zone->moreMast, 64);
  EXPECT_EQ(zone->bkLim, nullptr);
  EXPECT_EQ(tbx::loadGlobal<THz>(tbx::kSlotTheZone), zone);
}

TEST_F(ZoneTest, MasterPointerBlocksFollowMoreMasters) {
  struct Case {
    const char* name;
    int16_t moreMast;
    int64_t records;  // made by MoreMasters
    int64_t blocks;
  };
  const Case cases[] = {
      {"default", 64, 64, 1},
      {"large", 10000, 10000, 4},
      {"zero still gives a record", 0, 0, 0},
      {"negative still gives a record", -3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbx::memoryShutDown();
    tbx::memoryStartUp();
    // moreMast is set right after the restart, so the single MoreMasters call below is sized by
    // it.
    GetZone()->moreMast = c.moreMast;
    int64_t before = tbx::memoryFigures().bytesHeld;
    MoreMasters();
    EXPECT_EQ(MemError(), noErr);
    int64_t grown = tbx::memoryFigures().bytesHeld - before;
    // Each block stays below 64 KB.
    EXPECT_GE(grown, c.records * 14);
    EXPECT_LT(grown, 65536 * c.blocks + 1);
    // Handles can be had whatever moreMast says.
    std::vector<Handle> handles;
    for (int i = 0; i < 100; ++i) {
      Handle h = NewHandle(0);
      ASSERT_NE(h, nullptr);
      handles.push_back(h);
    }
    EXPECT_EQ(tbx::memoryFigures().handlesInUse, 100u);
    // With moreMast at zero or below, MoreMasters makes no records, yet 100 handles still come,
    // each record in a system block of its own.
    if (c.moreMast <= 0) {
      EXPECT_GE(tbx::memoryFigures().systemBlocksHeld, 100);  // a block per record
    }
    for (Handle h : handles) DisposeHandle(h);
    EXPECT_EQ(tbx::memoryFigures().handlesInUse, 0u);
  }
}

TEST_F(ZoneTest, FiguresAndDoNothingCalls) {
  EXPECT_GE(FreeMem(), 0);
  EXPECT_EQ(MaxBlock(), FreeMem());
  SInt32 total = -1, contig = -1;
  PurgeSpace(&total, &contig);
  EXPECT_GE(total, 0);
  // The contiguous figure is the total capped at 65536.
  EXPECT_EQ(contig, std::min<SInt32>(total, 65536));
  Size grow = 1234;
  EXPECT_EQ(MaxMem(&grow), 0x7F000000);
  EXPECT_EQ(grow, 1234);
  EXPECT_EQ(CompactMem(5000), 5000);
  EXPECT_EQ(StackSpace(), 2048);
  EXPECT_EQ(xInitMemManDLL(), 0);
  EXPECT_EQ(HoldMemory(nullptr, 10), noErr);
  EXPECT_EQ(UnholdMemory(nullptr, 10), noErr);
  EXPECT_EQ(TBX_GetFreeSystemResources(0), 100);
  MaxApplZone();
  EXPECT_EQ(MemError(), noErr);

  // With a 2,000,000-byte limit, FreeMem is the limit less the bytes held, and the application
  // limit lies that many bytes past the zone's address.
  TBX_SetMemoryLimits(true, 2000000, 0, 0);
  Handle h = NewHandle(1000);
  int64_t held = tbx::memoryFigures().bytesHeld;
  EXPECT_EQ(FreeMem(), 2000000 - held);
  EXPECT_EQ(GetApplLimit(), reinterpret_cast<Ptr>(GetZone()) + 2000000);
  unsigned long figures[5] = {};
  TBX_ComputeMemorySize(&figures[0], &figures[1], &figures[2], &figures[3], &figures[4]);
  EXPECT_GE(figures[0], figures[2]);
  EXPECT_GT(figures[2], 0u);
  // The fifth figure TBX_ComputeMemorySize fills in equals the bytes held.
  EXPECT_EQ(static_cast<int64_t>(figures[4]), held);
  // Null for every output must be accepted without writing anything.
  TBX_ComputeMemorySize(nullptr, nullptr, nullptr, nullptr, nullptr);
  DisposeHandle(h);
}

TEST_F(ZoneTest, ShutdownFreesWhatTheApplicationLeft) {
  subAllocate();
  // Handles and pointers on both sides of the threshold are left allocated, so shutdown must
  // release both the sub-allocated blocks and the system ones.
  NewHandle(100);
  NewHandle(100000);
  NewPtr(10);
  NewPtr(100000);
  EXPECT_GT(tbx::memoryFigures().bytesHeld, 200000);
  tbx::memoryShutDown();
  EXPECT_EQ(tbx::memoryFigures().bytesHeld, 0);
  EXPECT_EQ(tbx::memoryFigures().systemBlocksHeld, 0);
  tbx::memoryStartUp();
}

}  // namespace
