// TBX_SystemValue's widths, read-only and unused selectors, the hook that
// answers for selector 44; TBX_SetFlags' flags and switches; TBX_Set_MacWin.
#include "session/session_fixture.h"

namespace {

// Reads each selector twice with a value argument of 12345, once with operation 0 and once with
// operation 7. Both reads must return the load value, so a read ignores the value it is passed.
// The selectors 0, 57 and -3 read as 0, the same as 25, 42 and 43.
TEST_F(SessionTest, SystemValuesAtLoad) {
  const struct {
    SInt16 selector;
    intptr_t value;
  } cases[] = {
      {1, 0},    {5, 32},  {6, 64},  {8, -1},  {12, 1},   {13, 1},  {15, 4096}, {16, 1}, {18, 1},
      {24, 1},   {26, 1},  {29, 1},  {33, -1}, {36, 0x3F3F3F3F}, {47, 0x220}, {54, 1}, {56, 0},
      {3, 16},   {4, 16},  {25, 0},  {42, 0},  {43, 0},   {0, 0},   {57, 0},    {-3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    EXPECT_EQ(TBX_SystemValue(0, c.selector, 12345), c.value);
    EXPECT_EQ(TBX_SystemValue(7, c.selector, 12345), c.value);  // any operation but 1 only reads
  }
}

// Each row stores a value with operation 1 and reads it back, and the selector's width decides
// what comes back. For example, selector 5 keeps only the low 16 bits of 0x12345, giving 0x2345.
// It sign-extends 0xFFFF to -1. Selector 31 zero-extends 0xFFFF instead, and the read-only and
// unused selectors ignore the store.
TEST_F(SessionTest, SystemValueStoresByWidth) {
  struct Case {
    SInt16 selector;
    intptr_t stored;
    intptr_t readBack;
  };
  const Case cases[] = {
      {5, 0x12345, 0x2345},          // 16 bits kept
      {5, 0xFFFF, -1},               // returned sign-extended
      {31, 0xFFFF, 0xFFFF},          // zero-extended
      {47, 0x18000, 0x8000},
      {1, 0xFFFF, 0xFFFF},           // stored zero-extended into 32 bits
      {2, -1, 0xFFFF},
      {32, 0x1FFFE, 0xFFFE},
      {7, 0xFFFF, -1},               // stored sign-extended
      {33, 0x8001, -32767},
      {15, 0x7FFFFFFF, 0x7FFFFFFF},  // 32 bits
      {9, -2, -2},
      {3, 99, 16},                   // read only
      {21, 99, 0},
      {27, 99, 0},
      {25, 99, 0},                   // unused
      {42, 99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    intptr_t before = TBX_SystemValue(0, c.selector, 0);
    // Operation 1 returns the value held before the store, which must equal what operation 0 read
    // a moment earlier.
    EXPECT_EQ(TBX_SystemValue(1, c.selector, c.stored), before);
    EXPECT_EQ(TBX_SystemValue(0, c.selector, 0), c.readBack);
    // The library's own int32_t view must agree with the readback through the exported call.
    EXPECT_EQ(tbx::systemValue(c.selector), static_cast<int32_t>(c.readBack));
  }
}

// Selectors 34, 39 and 44 hold whole pointers, so the full intptr_t must survive rather than 16 or
// 32 bits of it.
TEST_F(SessionTest, PointerSettingsKeepWholePointers) {
  int menu, hook, printerDC;
  TBX_SystemValue(1, 34, reinterpret_cast<intptr_t>(&menu));
  EXPECT_EQ(tbx::systemValuePointer(34), &menu);

  // Selector 39 keeps the hook, then reads and sets selector 44.
  TBX_SystemValue(1, 44, reinterpret_cast<intptr_t>(&printerDC));
  EXPECT_EQ(TBX_SystemValue(0, 39, 0), reinterpret_cast<intptr_t>(&printerDC));
  // Storing into selector 39 returns 44's previous value. It then replaces the value of 44 as
  // well, as the next two checks show.
  EXPECT_EQ(TBX_SystemValue(1, 39, reinterpret_cast<intptr_t>(&hook)), reinterpret_cast<intptr_t>(&printerDC));
  EXPECT_EQ(tbx::systemValuePointer(39), &hook);
  EXPECT_EQ(tbx::systemValuePointer(44), &hook);
  // Selector 15 holds a number, so asking for it as a pointer gives nullptr.
  EXPECT_EQ(tbx::systemValuePointer(15), nullptr);  // not a pointer setting
}

// Stores 5 in six selectors, then resets them. Five of them return to 0, but selector 33 returns
// to -1, which is also its value at load in SystemValuesAtLoad.
TEST_F(SessionTest, OneShotWindowSettingsReset) {
  for (SInt16 selector : {2, 31, 32, 33, 48, 53}) TBX_SystemValue(1, selector, 5);
  tbx::setSystemValue(22, 77);  // the library may set read-only ones
  // A value set inside the library is what the exported read returns.
  EXPECT_EQ(TBX_SystemValue(0, 22, 0), 77);
  tbx::resetOneShotWindowSettings();
  for (SInt16 selector : {2, 31, 32, 48, 53}) EXPECT_EQ(TBX_SystemValue(0, selector, 0), 0) << selector;
  EXPECT_EQ(TBX_SystemValue(0, 33, 0), -1);
}

// Storing selector 6 (64 at load) also restarts the yield countdown at the new interval, while a
// read passing 99 leaves the countdown alone.
TEST_F(SessionTest, YieldIntervalSetRestartsTheCountdown) {
  // Starts the countdown at 3 so that a restart at 20 can be told apart from an untouched
  // countdown.
  tbx::yieldCountdown() = 3;
  TBX_SystemValue(1, 6, 20);
  EXPECT_EQ(tbx::yieldCountdown(), 20);
  TBX_SystemValue(0, 6, 99);
  EXPECT_EQ(tbx::yieldCountdown(), 20);
}

// TBX_SetFlags returns the flags held before the call and changes only the bits inside the mask.
// For example, mask 0x40 with value 0xFFFFFFFF adds just 0x40. The rows build on each other,
// starting from the MDI and quiet flags the session began with.
TEST_F(SessionTest, SetFlagsMasksFlags) {
  startSession(kSessionMDI | kSessionQuiet);
  const UInt32 start = kSessionMDI | kSessionQuiet;
  struct Case {
    const char* name;
    UInt32 mask, value, flagsAfter;
  };
  const Case cases[] = {
      {"nothing", 0, 0, start},
      {"set scaling", 0x40, 0x40, start | 0x40},
      {"value outside the mask is ignored", 0x40, 0xFFFFFFFF, start | 0x40},
      {"clear MDI", kSessionMDI, 0, kSessionQuiet | 0x40},
  };
  // Carries each row's flagsAfter forward, because the next call must return it.
  UInt32 before = start;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TBX_SetFlags(c.mask, c.value, 0, 0), before);
    EXPECT_EQ(tbx::sessionFlags(), c.flagsAfter);
    before = c.flagsAfter;
  }
}

// The third argument selects switches and the fourth sets them, and state carries over from row to
// row. Switch 0x0001 is inverted: a set bit turns it off and a clear bit turns it on. In the row
// with 0x8084, the set bits 0x8004 turn those switches on and the clear bit 0x0080 turns its
// switch off, while 0x0001 stays on from before. Bit 0x0800 never reads as on.
TEST_F(SessionTest, SetFlagsSwitches) {
  struct Case {
    const char* name;
    UInt16 selector, bits;
    UInt16 on, off;
  };
  const Case cases[] = {
      {"first switch: a set bit turns it off", 0x0001, 0x0001, 0, 0x0001},
      {"first switch: a clear bit turns it on", 0x0001, 0x0000, 0x0001, 0},
      {"bits not selected keep their switches", 0x0000, 0xFFFF, 0x0001, 0},
      {"several at once", 0x8084, 0x8004, 0x8004 | 0x0001, 0x0080},
      {"unknown bit 0x0800 is no switch", 0x0800, 0x0800, 0, 0x0800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A flag mask of 0 leaves the flags alone, so only the switches can change.
    TBX_SetFlags(0, 0, c.selector, c.bits);
    // Checks only the bits the row names in on or off and leaves every other bit unchecked.
    for (int bit = 0; bit < 16; ++bit) {
      UInt16 b = static_cast<UInt16>(1u << bit);
      if (c.on & b) {
        EXPECT_TRUE(tbx::sessionSwitch(b)) << std::hex << b;
      }
      if (c.off & b) {
        EXPECT_FALSE(tbx::sessionSwitch(b)) << std::hex << b;
      }
    }
  }
}

// TBX_Set_MacWin returns its first argument and keeps both pointers as given, so the getters hand
// back the very addresses passed in.
TEST_F(SessionTest, MacWinTablesAreKeptByPointer) {
  int fileTypes, menus;
  EXPECT_EQ(TBX_Set_MacWin(&fileTypes, &menus), &fileTypes);
  EXPECT_EQ(tbx::fileTypeTable(), &fileTypes);
  EXPECT_EQ(tbx::menuTable(), &menus);
  // Clears the stored pointers, which otherwise point at this test's stack variables after it
  // returns.
  TBX_Set_MacWin(nullptr, nullptr);
}

}  // namespace
