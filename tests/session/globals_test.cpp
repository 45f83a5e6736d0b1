// Binding the Toolbox globals: the application's storage receives the
// values of TBX_InitGlobals, and every slot left null gets storage of its
// own as large as its global.
#include <cstring>
#include <set>

#include "session/session_fixture.h"

namespace {

using tbx::globalSlot;
using tbx::loadGlobal;

int slotOffset(int index) { return (index + 1) * 4; }

TEST_F(SessionTest, GlobalsReceiveTheirValues) {
  win::setSystemMetric(SM_CYMENU, 20);
  SetCaretBlinkTime(400);
  SetDoubleClickTime(480);
  win::advanceManualClock(16 * 1000);
  startSession();
  alignas(16) unsigned char storage[kTBXGlobalSlots][80];
  std::memset(storage, 0xAA, sizeof storage);
  TBX_GlobalsBlock block = {};
  block.size = sizeof block;
  for (int i = 0; i < kTBXGlobalSlots; ++i) block.slot[i] = storage[i];
  EXPECT_EQ(TBX_InitGlobals(&block), 0);

  struct Expected {
    int slot;
    size_t bytes;
    uint32_t value;
  };
  const Expected expected[] = {
      {tbx::kSlotMenuBarHeight, 2, 22},   {tbx::kSlotMemErr, 2, 0},         {tbx::kSlotPrintErr, 2, 0},
      {tbx::kSlotTicks, 4, (1600 + 16000) / 16}, {tbx::kSlotCaretTime, 4, 400}, {tbx::kSlotHiliteMode, 1, 128},
      {tbx::kSlotResErr, 2, 0},           {tbx::kSlotFlag132, 1, 0},        {tbx::kSlotTheMenu, 2, 0},
      {tbx::kSlotSysEvtMask, 2, 0xFFEF},  {tbx::kSlotDoubleTime, 4, 30},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.slot);
    uint32_t value = 0;
    std::memcpy(&value, storage[e.slot / 4 - 1], e.bytes);
    EXPECT_EQ(value, e.value);
    EXPECT_EQ(globalSlot(e.slot), storage[e.slot / 4 - 1]);
  }
  for (int pointerSlot : {tbx::kSlotGrayRgn, tbx::kSlotCurActivate, tbx::kSlotCurDeactive})
    EXPECT_EQ(loadGlobal<void*>(pointerSlot), nullptr);
  UInt16 rgb[3];
  std::memcpy(rgb, storage[tbx::kSlotHiliteRGB / 4 - 1], sizeof rgb);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[2], 0x8000);  // the highlight colour is navy: 128 << 8
  const unsigned char* queue = storage[tbx::kSlotEventQueue / 4 - 1];
  for (size_t i = 0; i < sizeof(QHdr); ++i) EXPECT_EQ(queue[i], 0) << i;

  tbx::ScrapInfoLayout scrap;
  std::memcpy(&scrap, storage[tbx::kSlotScrapInfo / 4 - 1], sizeof scrap);
  EXPECT_EQ(scrap.scrapSize, 0);
  EXPECT_EQ(scrap.scrapCount, 1);
  StringPtr name = scrap.scrapName;  // a packed field: read by value
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "scrapfile");

  // The reserved slot is never bound, and slots no one sets keep the bytes
  // the application left there.
  EXPECT_NE(globalSlot(216), storage[216 / 4 - 1]);
  EXPECT_EQ(storage[tbx::kSlotWindowList / 4 - 1][0], 0xAA);
}

TEST_F(SessionTest, GlobalsThatDoNotStartAtZeroReadTheirToolboxValue) {
  // Read before the globals are bound, through slots the application left
  // null, and through zeroed storage of the application's.
  struct Expected {
    const char* name;
    int slot;
    size_t bytes;
    uint32_t value;
  };
  const Expected expected[] = {
      {"ResLoad", tbx::kSlotResLoad, 1, 1},         {"MBState (button up)", tbx::kSlotMBState, 1, 1},
      {"HiliteMode", tbx::kSlotHiliteMode, 1, 128}, {"SysEvtMask", tbx::kSlotSysEvtMask, 2, 0xFFEF},
  };
  alignas(16) unsigned char storage[kTBXGlobalSlots][80] = {};
  TBX_GlobalsBlock bound = {};
  bound.size = sizeof bound;
  for (int i = 0; i < kTBXGlobalSlots; ++i) bound.slot[i] = storage[i];
  TBX_GlobalsBlock unbound = {};
  unbound.size = sizeof unbound;
  struct Stage {
    const char* name;
    TBX_GlobalsBlock* block;
  } stages[] = {{"before TBX_InitGlobals", nullptr}, {"null slots", &unbound}, {"bound slots", &bound}};
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    startSession();
    if (stage.block != nullptr) {
      ASSERT_EQ(TBX_InitGlobals(stage.block), 0);
    }
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.name);
      uint32_t value = 0;
      std::memcpy(&value, globalSlot(e.slot), e.bytes);
      EXPECT_EQ(value, e.value);
    }
    TBX_ExitSession();
  }
}

TEST_F(SessionTest, NullSlotsGetStorageAsLargeAsTheirGlobal) {
  startSession();
  TBX_GlobalsBlock block = {};
  block.size = sizeof block;
  ASSERT_EQ(TBX_InitGlobals(&block), 0);
  // Fill every global to its full size with its own pattern, then check none
  // of them overlaps another.
  for (int i = 0; i < kTBXGlobalSlots; ++i) {
    int slot = slotOffset(i);
    EXPECT_GE(tbx::globalSize(slot), 1u);
    std::memset(globalSlot(slot), i + 1, tbx::globalSize(slot));
  }
  std::set<void*> distinct;
  for (int i = 0; i < kTBXGlobalSlots; ++i) {
    int slot = slotOffset(i);
    distinct.insert(globalSlot(slot));
    const unsigned char* bytes = static_cast<const unsigned char*>(globalSlot(slot));
    for (size_t b = 0; b < tbx::globalSize(slot); ++b) ASSERT_EQ(bytes[b], i + 1) << "slot " << slot;
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kTBXGlobalSlots));

  struct Width {
    int slot;
    size_t bytes;
  };
  const Width widths[] = {
      {tbx::kSlotArrow, 68},
      {tbx::kSlotScrapInfo, sizeof(tbx::ScrapInfoLayout)},
      {tbx::kSlotEventQueue, sizeof(QHdr)},
      {tbx::kSlotHiliteRGB, 6},
      {tbx::kSlotThePort, sizeof(void*)},
      {tbx::kSlotMemErr, 2},
  };
  for (const Width& w : widths) EXPECT_EQ(tbx::globalSize(w.slot), w.bytes) << w.slot;
}

TEST_F(SessionTest, GlobalsBlockIsReadByItsSize) {
  startSession();
  SInt16 memErr = 5, resErr = 5;
  TBX_GlobalsBlock block = {};
  block.slot[tbx::kSlotMemErr / 4 - 1] = &memErr;
  block.slot[tbx::kSlotResErr / 4 - 1] = &resErr;
  // Up to the memory error slot, not as far as the resource error slot.
  block.size = static_cast<SInt16>(offsetof(TBX_GlobalsBlock, slot) + sizeof(void*) * (tbx::kSlotMemErr / 4));
  TBX_InitGlobals(&block);
  EXPECT_EQ(globalSlot(tbx::kSlotMemErr), &memErr);
  EXPECT_EQ(memErr, 0);
  EXPECT_NE(globalSlot(tbx::kSlotResErr), &resErr);
  EXPECT_EQ(resErr, 5);

  block.size = -1;  // the whole block
  TBX_InitGlobals(&block);
  EXPECT_EQ(globalSlot(tbx::kSlotResErr), &resErr);
  EXPECT_EQ(resErr, 0);

  TBX_ExitSession();  // the application's storage is let go
  EXPECT_NE(globalSlot(tbx::kSlotMemErr), &memErr);
}

TEST_F(SessionTest, SizeEndingInsideASlotTakesOnlyWholeSlots) {
  startSession();
  alignas(16) unsigned char storage[kTBXGlobalSlots][80];
  TBX_GlobalsBlock block = {};
  for (int i = 0; i < kTBXGlobalSlots; ++i) block.slot[i] = storage[i];
  block.size = 240;  // 4 + 59 four-byte slots, as older applications count it
  TBX_InitGlobals(&block);
  const int whole = (240 - 4) / static_cast<int>(sizeof(void*));
  EXPECT_EQ(globalSlot(slotOffset(whole - 1)), storage[whole - 1]);
  for (int i = whole; i < kTBXGlobalSlots; ++i) {
    SCOPED_TRACE(i);
    void* bound = globalSlot(slotOffset(i));
    EXPECT_NE(bound, storage[i]);
    // The library's own storage, whole and writable.
    std::memset(bound, 0x5A, tbx::globalSize(slotOffset(i)));
  }
}

TEST_F(SessionTest, MemoryErrorWordIsTheLibrarysUntilGlobalsAreBound) {
  tbx::storeGlobal<SInt16>(tbx::kSlotMemErr, -108);
  startSession();
  EXPECT_EQ(loadGlobal<SInt16>(tbx::kSlotMemErr), 0);  // cleared by start-up
}

TEST_F(SessionTest, OldSystemIsReportedByInitGlobals) {
  const struct {
    DWORD version;
    SInt32 result;
  } cases[] = {{0x00000004, 0}, {0x80000A03, 0}, {0x00000002, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    win::setVersion(c.version);
    startSession();
    TBX_GlobalsBlock block = {};
    block.size = sizeof block;
    EXPECT_EQ(TBX_InitGlobals(&block), c.result);
    TBX_ExitSession();
  }
}

}  // namespace
