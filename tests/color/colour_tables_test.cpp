// Colour tables, inverse tables, the Color Manager's entries and the HSV
// conversions.
#include "colour_fixture.h"

using namespace colourtest;

namespace {

using ColourTables = ColourTest;

// id is both the table's resource id and the ctSeed expected; entries is the count of colours, one
// more than ctSize.
struct TableCase {
  const char* name;
  short id;
  int entries;
  int index;
  RGBColor expected;
};

// Covers the standard tables, ids 1, 4 and 8, and the grey ramps, ids 20 and 40. Each entry's
// value field must equal its index. The full red channel is checked as well as xrgb, so that a
// colour that only looks right in its high bytes is caught.
TEST_F(ColourTables, BuiltInTablesHoldThePublishedColours) {
  const TableCase cases[] = {
      {"1-bit white", 1, 2, 0, {0xFFFF, 0xFFFF, 0xFFFF}},
      {"1-bit black", 1, 2, 1, {0, 0, 0}},
      {"4-bit yellow", 4, 16, 1, {0xFCFC, 0xF3F3, 0x0505}},
      {"4-bit light grey", 4, 16, 12, {0xC0C0, 0xC0C0, 0xC0C0}},
      {"8-bit white", 8, 256, 0, {0xFFFF, 0xFFFF, 0xFFFF}},
      {"8-bit cube blue", 8, 256, 214, {0, 0, 0x3333}},
      {"8-bit first red", 8, 256, 215, {0xEEEE, 0, 0}},
      {"8-bit first green", 8, 256, 225, {0, 0xEEEE, 0}},
      {"8-bit last grey", 8, 256, 254, {0x1111, 0x1111, 0x1111}},
      {"8-bit black", 8, 256, 255, {0, 0, 0}},
      {"16 greys", 20, 16, 15, {0, 0, 0}},
      {"256 greys", 40, 256, 1, {0xFEFE, 0xFEFE, 0xFEFE}},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTabHandle t = GetCTable(c.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ((**t).ctSeed, c.id);
    EXPECT_EQ((**t).ctSize, c.entries - 1);
    EXPECT_EQ((**t).ctTable[c.index].value, c.index);
    EXPECT_EQ(xrgb((**t).ctTable[c.index].rgb), xrgb(c.expected));
    EXPECT_EQ((**t).ctTable[c.index].rgb.red, c.expected.red);
    DisposeCTable(t);
  }
  // Neither id 3 nor id 0 has a table, and both give nil.
  EXPECT_EQ(GetCTable(3), nullptr);
  EXPECT_EQ(GetCTable(0), nullptr);
}

// Reads tables from the fixture file: resource 200 is a well-formed three-entry table.
TEST_F(ColourTables, ColourTableResourcesAreReadWithinTheirSize) {
  ASSERT_GT(openFixture(), 0);
  CTabHandle good = GetCTable(200);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ((**good).ctSeed, 200);
  EXPECT_EQ((**good).ctSize, 2);
  EXPECT_EQ(xrgb((**good).ctTable[1].rgb), 0x00FF00u);
  DisposeCTable(good);
  // Claims 300 entries and holds two: only the two are copied.
  CTabHandle damaged = GetCTable(201);
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ((**damaged).ctSize, 1);
  // The copy is sized from the entries actually held, 8 header bytes plus 2 * 8 = 24, not from the
  // 300 that the header claims.
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(damaged)), 8 + 2 * 8);
  DisposeCTable(damaged);
}

// The device's inverse table must carry the same seed as the 256-entry table it was built from, at
// 5 bits per component.
TEST_F(ColourTables, EveryDeviceEntryComesBackThroughTheInverseTable) {
  GDHandle device = GetGDevice();
  ASSERT_NE(device, nullptr);
  CTabHandle table = (**(**device).gdPMap).pmTable;
  ASSERT_EQ((**table).ctSize, 255);
  ITabHandle inverse = (**device).gdITable;
  ASSERT_EQ((**inverse).iTabSeed, (**table).ctSeed);
  EXPECT_EQ((**inverse).iTabRes, 5);
  EXPECT_TRUE(tbx::inverseTableSelfCheck(table, inverse));
  // Tables of other sizes grow boxes of their own.
  for (short id : {4, 20, 40}) {
    CTabHandle other = GetCTable(id);
    auto otherInverse = reinterpret_cast<ITabHandle>(NewHandleClear(4));
    MakeITable(other, otherInverse, 5);
    EXPECT_TRUE(tbx::inverseTableSelfCheck(other, otherInverse)) << id;
    (**other).ctSeed += 1;  // out of step
    EXPECT_FALSE(tbx::inverseTableSelfCheck(other, otherInverse)) << id;
    DisposeHandle(reinterpret_cast<Handle>(otherInverse));
    DisposeCTable(other);
  }
  // Every device entry must map back to its own index, so no two entries share a colour.
  for (int i = 0; i < 256; ++i) {
    RGBColor c;
    Index2Color(i, &c);
    EXPECT_EQ(Color2Index(&c), i) << "entry " << i;
  }
  RGBColor black{0, 0, 0}, nearWhite{0xFFF0, 0xFFF0, 0xFFF0}, beyond;
  // Black maps to the last entry, since ctSize is 255, and a near-white maps to entry 0. An index
  // past the table, such as 256, reads back as black.
  EXPECT_EQ(Color2Index(&black), (**table).ctSize);
  EXPECT_EQ(Color2Index(&nearWhite), 0);
  Index2Color(256, &beyond);
  EXPECT_EQ(xrgb(beyond), 0u);
}

// Builds an inverse table for a two-entry table whose colours are replaced with red and blue, to
// show that only luminance decides which cell goes to which entry.
TEST_F(ColourTables, TwoEntryInverseTablesSplitByLuminance) {
  CTabHandle table = GetCTable(1);
  // Whatever the two colours are, the split is the same.
  (**table).ctTable[0].rgb = RGBColor{0xFFFF, 0, 0};
  (**table).ctTable[1].rgb = RGBColor{0, 0, 0xFFFF};
  auto inverse = reinterpret_cast<ITabHandle>(NewHandleClear(4));
  MakeITable(table, inverse, 4);
  // The request asks for 4 bits but gets 5: a 6-byte header plus 2^15 = 32768 one-byte cells.
  ASSERT_EQ(GetHandleSize(reinterpret_cast<Handle>(inverse)), 32774);
  EXPECT_EQ((**inverse).iTabRes, 5);
  // Cells are indexed by r << 10 | g << 5 | b. A cell goes to entry 0 when 30r + 59g + 11b >=
  // 1550, which is half of 100 * 31. For (15, 16, 15) that is 450 + 944 + 165 = 1559, so entry 0.
  const uint8_t* cells = reinterpret_cast<const uint8_t*>(*inverse) + 6;
  EXPECT_EQ(cells[0], 1);                        // black
  EXPECT_EQ(cells[32767], 0);                    // white
  EXPECT_EQ(cells[(31 << 10)], 1);               // pure red: 30 x 31 < 1550
  EXPECT_EQ(cells[(31 << 5)], 0);                // pure green: 59 x 31 >= 1550
  EXPECT_EQ(cells[(15 << 10) | (16 << 5) | 15], 0);
  DisposeHandle(reinterpret_cast<Handle>(inverse));
  DisposeCTable(table);
}

// A reserved entry is passed over by Color2Index even when it matches exactly, and is chosen again
// once it is released.
TEST_F(ColourTables, ReservedEntriesAreSkippedAndReleased) {
  RGBColor red{0xFFFF, 0, 0};
  long index = Color2Index(&red);
  ReserveEntry(static_cast<short>(index), true);
  EXPECT_NE(Color2Index(&red), index);
  ReserveEntry(static_cast<short>(index), false);
  EXPECT_EQ(Color2Index(&red), index);
}

// The count passed is one less than the number of entries, so SetEntries(10, 1, specs) writes
// entries 10 and 11. The table's seed must change so that inverse tables built from it count as
// stale.
TEST_F(ColourTables, SetEntriesWritesTheDeviceTableAndRefusesWildIndexes) {
  CTabHandle table = (**(**GetGDevice()).gdPMap).pmTable;
  SInt32 seed = (**table).ctSeed;
  ColorSpec specs[2] = {{0, {0x1234, 0x5678, 0x9ABC}}, {0, {0x1111, 0x2222, 0x3333}}};
  SetEntries(10, 1, specs);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ((**table).ctTable[10].rgb.green, 0x5678);
  EXPECT_EQ((**table).ctTable[11].rgb.blue, 0x3333);
  EXPECT_NE((**table).ctSeed, seed);
  // By value: entry 20 from its own value field.
  ColorSpec byValue[1] = {{20, {0xAAAA, 0, 0}}};
  // A start of -1 places each spec at the index held in its value field.
  SetEntries(-1, 0, byValue);
  EXPECT_EQ((**table).ctTable[20].rgb.red, 0xAAAA);
  // An index past a 256-entry table refuses the whole call.
  ColorSpec wild[2] = {{30, {1, 1, 1}}, {300, {2, 2, 2}}};
  // Index 300 is beyond the table, so entry 30 in the same call is not written either.
  SetEntries(-1, 1, wild);
  EXPECT_EQ(QDError(), cRangeErr);
  EXPECT_NE((**table).ctTable[30].rgb.red, 1);
  // Starting at 255 with two entries would reach 256, and the handle stays 8 + 256 * 8 bytes long.
  SetEntries(255, 1, specs);
  EXPECT_EQ(QDError(), cRangeErr);
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(table)), 8 + 256 * 8);
  // The logical palette mirrors the entry at the reversed position.
  tbx::ColourState& cs = tbx::colourState();
  ASSERT_NE(cs.currentSlot, 0);
  // Device entry 10 is mirrored in the logical palette at 255 - 10 = 245, holding the high bytes
  // of its channels: 0x12 from 0x1234 and 0x9A from 0x9ABC.
  PALETTEENTRY e = cs.slots[cs.currentSlot].entries[255 - 10];
  EXPECT_EQ(e.peRed, 0x12);
  EXPECT_EQ(e.peBlue, 0x9A);
  EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE);
}

// SaveFore must record the foreground as an RGB value, so RestoreFore brings red back after
// ForeColor has set black.
TEST_F(ColourTables, GrayAndColourSaving) {
  RGBColor gray;
  EXPECT_TRUE(GetGray(GetGDevice(), nullptr, &gray));
  EXPECT_EQ(xrgb(gray), 0x777777u);
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  ColorSpec saved;
  SaveFore(&saved);
  EXPECT_EQ(saved.value, 0);
  ForeColor(blackColor);
  RestoreFore(&saved);
  RGBColor now;
  GetForeColor(&now);
  EXPECT_EQ(now.red, 0xFFFF);
  EXPECT_EQ(now.green, 0);
}

// While no answer is scripted, GetColor returns false and leaves the output as it was.
TEST_F(ColourTables, GetColorAnswersTheScriptedColour) {
  RGBColor in{0, 0, 0}, out{1, 2, 3};
  Point where{0, 0};
  EXPECT_FALSE(GetColor(where, nullptr, &in, &out));  // no dialog, no answer: cancelled
  EXPECT_EQ(out.red, 1);
  RGBColor answer{0x12FF, 0x3400, 0xFFFF};
  TBX_SetColorPickerAnswer(true, &answer, true);
  EXPECT_TRUE(GetColor(where, nullptr, &in, &out));
  // The scripted answer keeps only the high byte of each channel and widens it by 257, so 0x12FF
  // comes back as 0x1212.
  EXPECT_EQ(out.red, 0x1212);  // 8-bit channels widened
  EXPECT_EQ(out.green, 0x3434);
  EXPECT_EQ(out.blue, 0xFFFF);
  // A scripted answer with its last flag false counts as a cancel.
  TBX_SetColorPickerAnswer(true, &answer, false);
  EXPECT_FALSE(GetColor(where, nullptr, &in, &out));
  TBX_SetColorPickerAnswer(false, nullptr, false);
}

struct HsvCase {
  const char* name;
  RGBColor rgb;
  HSVColor hsv;
};

// Hue runs over 65536 to the full turn: green at a third is 21845, blue at two thirds is 43690,
// and magenta at five sixths, 54613.3, rounds to 54614. A grey has zero saturation and hue.
// Converting back may be off by 2 from rounding.
TEST_F(ColourTables, HsvConversions) {
  const HsvCase cases[] = {
      {"red", {0xFFFF, 0, 0}, {0, 65535, 0xFFFF}},
      {"green", {0, 0xFFFF, 0}, {21845, 65535, 0xFFFF}},
      {"blue", {0, 0, 0xFFFF}, {43690, 65535, 0xFFFF}},
      {"grey", {0x8000, 0x8000, 0x8000}, {0, 0, 0x8000}},
      {"dark magenta", {0x8000, 0, 0x8000}, {54614, 65535, 0x8000}},
  };
  for (const HsvCase& c : cases) {
    SCOPED_TRACE(c.name);
    HSVColor hsv;
    RGB2HSV(&c.rgb, &hsv);
    EXPECT_EQ(hsv.hue, c.hsv.hue);
    EXPECT_EQ(hsv.saturation, c.hsv.saturation);
    EXPECT_EQ(hsv.value, c.hsv.value);
    RGBColor back;
    HSV2RGB(&hsv, &back);
    EXPECT_NEAR(back.red, c.rgb.red, 2);
    EXPECT_NEAR(back.green, c.rgb.green, 2);
    EXPECT_NEAR(back.blue, c.rgb.blue, 2);
  }
  // Round trips through the wheel stay close.
  for (int hue = 0; hue < 65536; hue += 4099) {
    HSVColor hsv{static_cast<UInt16>(hue), 50000, 60000}, again;
    RGBColor rgbColour;
    HSV2RGB(&hsv, &rgbColour);
    RGB2HSV(&rgbColour, &again);
    EXPECT_NEAR(again.hue, hue, 8) << hue;
    EXPECT_NEAR(again.saturation, 50000, 8) << hue;
  }
}

}  // namespace

// With no main window the application rectangle is the screen. With a 200 x 100 window at (30, 40)
// it is that window's client area, left 30, top 40, right 230, bottom 140.
TEST_F(ColourTables, AppWindowRectIsTheMainWindowsClientArea) {
  Rect r;
  tbx::qdState().mainWindow = nullptr;
  TBX_GetAppWinRect(&r);
  EXPECT_EQ(r.top, tbx::qdState().screenBounds.top);
  EXPECT_EQ(r.right, tbx::qdState().screenBounds.right);

  HWND window = CreateWindowExA(0, "static", "main", WS_POPUP | WS_VISIBLE, 30, 40, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  tbx::qdState().mainWindow = window;
  TBX_GetAppWinRect(&r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 230);
  EXPECT_EQ(r.bottom, 140);
  // Clears the window from the shared state before destroying it, so that no later call finds a
  // destroyed window.
  tbx::qdState().mainWindow = nullptr;
  DestroyWindow(window);
}
