// The Palette Manager: palettes, their platform palettes and entries.
#include "colour_fixture.h"

using namespace colourtest;

namespace {

using Palettes = ColourTest;

// Reads the slot index kept in pmDataFields[2] and looks it up in the shared colour state; a slot
// of 0 or less means the palette has no platform palette, so nullptr comes back instead of
// indexing slots.
HPALETTE platformPalette(PaletteHandle palette) {
  int slot = (**palette).pmDataFields[2];
  return slot > 0 ? tbx::colourState().slots[slot].palette : nullptr;
}

// The platform palette holds the Toolbox entries in reverse order: position p carries entry 255 -
// p, so entry 0 (white) lands at position 255 and entry 255 (black) at position 0.
TEST_F(Palettes, TableOf256MapsEntryZeroToTheLastPosition) {
  CTabHandle table = GetCTable(8);
  PaletteHandle palette = NewPalette(256, table, pmTolerant, 0x1000);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ((**palette).pmEntries, 256);
  EXPECT_EQ((**palette).pmInfo[5].ciUsage, pmTolerant);
  EXPECT_EQ((**palette).pmInfo[5].ciTolerance, 0x1000);
  HPALETTE hpal = platformPalette(palette);
  ASSERT_NE(hpal, nullptr);
  PALETTEENTRY e[256];
  ASSERT_EQ(GetPaletteEntries(hpal, 0, 256, e), 256u);
  EXPECT_EQ(e[255].peRed, 0xFF);  // entry 0, white
  // Entry 215 of the 8-bit table sits at position 255 - 215 = 40 and has red 0xEE.
  EXPECT_EQ(e[255 - 215].peRed, 0xEE);
  EXPECT_EQ(e[0].peRed, 0);  // entry 255, black
  DisposePalette(palette);
  DisposeCTable(table);
}

TEST_F(Palettes, EntriesUsageAndTables) {
  PaletteHandle palette = NewPalette(4, nullptr, pmCourteous, 0);
  ASSERT_NE(palette, nullptr);
  RGBColor red{0xFFFF, 0, 0}, got{1, 1, 1};
  SetEntryColor(palette, 2, &red);
  GetEntryColor(palette, 2, &got);
  EXPECT_EQ(xrgb(got), 0xFF0000u);
  // SetEntryColor is expected to set bit 0x10 in the entry's flags.
  EXPECT_EQ((**palette).pmInfo[2].ciFlags & 0x10, 0x10);
  SetEntryUsage(palette, 1, pmAnimated, -1);
  EXPECT_EQ((**palette).pmInfo[1].ciUsage, pmAnimated);
  // Within the 0x0C bits of ciFlags, pmAnimated usage is expected to show as 0x04.
  EXPECT_EQ((**palette).pmInfo[1].ciFlags & 0x0C, 0x04);
  // Out of range entries are ignored.
  SetEntryColor(palette, 4, &red);
  // Indexes 4 and -1 fall outside a 4-entry palette, so entry 2 stays red.
  SetEntryColor(palette, -1, &red);
  // Index 9 is out of range, so got keeps the red read back earlier.
  GetEntryColor(palette, 9, &got);
  EXPECT_EQ(xrgb(got), 0xFF0000u);
  CTabHandle table = reinterpret_cast<CTabHandle>(NewHandleClear(8));
  Palette2CTab(palette, table);
  // ctSize is the entry count minus one: 4 entries give 3.
  EXPECT_EQ((**table).ctSize, 3);
  // Each table entry's value holds its palette index.
  EXPECT_EQ((**table).ctTable[2].value, 2);
  EXPECT_EQ(xrgb((**table).ctTable[2].rgb), 0xFF0000u);
  CTabHandle sixteen = GetCTable(4);
  CTab2Palette(sixteen, palette, pmTolerant, 0);
  // CTab2Palette resizes the palette to the 16 entries of the 4-bit table.
  EXPECT_EQ((**palette).pmEntries, 16);
  EXPECT_EQ(xrgb((**palette).pmInfo[1].ciRGB), 0xFCF305u);
  DisposeCTable(sixteen);
  DisposeCTable(table);
  DisposePalette(palette);
}

// A 300-entry palette feeds only its first 256 entries into colour tables and the platform
// palette.
TEST_F(Palettes, PalettesLargerThan256FillOnly256Entries) {
  PaletteHandle palette = NewPalette(300, nullptr, pmCourteous, 0);
  ASSERT_NE(palette, nullptr);
  RGBColor last{0x1234, 0x5678, 0x9ABC};
  SetEntryColor(palette, 299, &last);
  CTabHandle table = reinterpret_cast<CTabHandle>(NewHandleClear(8));
  Palette2CTab(palette, table);
  // The table is cut to 256 entries, so ctSize is 255; its handle is the 8-byte header plus 256
  // entries of 8 bytes each.
  EXPECT_EQ((**table).ctSize, 255);
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(table)), 8 + 256 * 8);
  // With a null buffer, GetPaletteEntries returns the entry count: 256, not 300.
  EXPECT_EQ(GetPaletteEntries(platformPalette(palette), 0, 0, nullptr), 256u);
  DisposeCTable(table);
  DisposePalette(palette);
}

TEST_F(Palettes, PaletteResourcesAreCutToTheirData) {
  ASSERT_GT(openFixture(), 0);
  PaletteHandle good = GetNewPalette(128);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ((**good).pmEntries, 3);
  EXPECT_EQ(xrgb((**good).pmInfo[1].ciRGB), 0x00FF00u);
  EXPECT_EQ((**good).pmInfo[1].ciUsage, pmTolerant);
  EXPECT_NE(platformPalette(good), nullptr);
  // Claims 500 entries and holds 2: never more than the two are used.
  PaletteHandle damaged = GetNewPalette(129);
  ASSERT_NE(damaged, nullptr);
  // The damaged resource claims 500 entries and holds 2, so the count must stay between 0 and 2.
  EXPECT_GE((**damaged).pmEntries, 0);
  EXPECT_LE((**damaged).pmEntries, 2);
  RGBColor c{7, 7, 7};
  GetEntryColor(damaged, 400, &c);  // ignored
  EXPECT_EQ(c.red, 7);
  DisposePalette(good);
  DisposePalette(damaged);
  // resFile_ is cleared after closing so it no longer names the closed file when openFixture is
  // called again.
  CloseResFile(resFile_);
  resFile_ = 0;
  ASSERT_GT(openFixture(std::string(TBX_FIXTURES_DIR) + "/rsrc/Finder.rsrc"), 0);
  // The first 'pltt' resource in the outside file is taken whatever its ID, and GetResInfo
  // recovers that ID for GetNewPalette.
  Handle res = Get1IndResource('pltt', 1);
  ASSERT_NE(res, nullptr);
  short id;
  ResType type;
  Str255 name;
  GetResInfo(res, &id, &type, name);
  PaletteHandle finder = GetNewPalette(id);
  ASSERT_NE(finder, nullptr);
  EXPECT_GT((**finder).pmEntries, 0);
  // The palette record is a 16-byte header plus 16 bytes per entry, so the entry count may not
  // exceed what the handle holds; for example, a handle of 16 + 16 * 20 bytes allows 20 entries at
  // most.
  EXPECT_LE((**finder).pmEntries, (GetHandleSize(reinterpret_cast<Handle>(finder)) - 16) / 16);
  DisposePalette(finder);
}

TEST_F(Palettes, WindowsKeepTheirPalettes) {
  GrafPtr window = port();
  // A null window asks for the screen's default palette, which a window without its own palette
  // also reports.
  PaletteHandle screenDefault = GetPalette(nullptr);
  ASSERT_NE(screenDefault, nullptr);
  EXPECT_EQ(GetPalette(window), screenDefault);
  PaletteHandle palette = NewPalette(2, nullptr, pmCourteous, 0);
  RGBColor blue{0, 0, 0xFFFF};
  SetEntryColor(palette, 1, &blue);
  SetPalette(window, palette, true);
  EXPECT_EQ(GetPalette(window), palette);
  SInt32 windowId;
  // pmDataFields[0] and [1] together hold a 32-bit window id; memcpy reads it without assuming
  // alignment.
  std::memcpy(&windowId, &(**palette).pmDataFields[0], sizeof(windowId));
  EXPECT_GT(windowId, 0);
  // PmForeColor(1) sets the foreground to palette entry 1, the blue set just above.
  PmForeColor(1);
  RGBColor fore;
  GetForeColor(&fore);
  EXPECT_EQ(xrgb(fore), 0x0000FFu);
  ActivatePalette(window);
  // Activating the window makes its palette's slot the current platform palette.
  EXPECT_EQ(tbx::colourState().currentSlot, (**palette).pmDataFields[2]);
  DisposePalette(palette);
  // Disposing the window's palette sends the window back to the screen default.
  EXPECT_EQ(GetPalette(window), screenDefault);
  // The default palette is never disposed.
  DisposePalette(screenDefault);
  EXPECT_EQ(GetPalette(nullptr), screenDefault);
}

TEST_F(Palettes, AnimationCopiesOnlyWhatFits) {
  PaletteHandle palette = NewPalette(4, nullptr, pmAnimated, 0);
  SetPalette(port(), palette, false);
  CTabHandle table = GetCTable(4);
  // Copies table entries starting at index 14 into palette entries starting at 2, asking for 10
  // entries; a 4-entry palette has room only for entries 2 and 3, so only table entries 14 and 15
  // are copied.
  AnimatePalett(port(), table, 14, 2, 10);  // two colours fit
  EXPECT_EQ(xrgb((**palette).pmInfo[2].ciRGB), 0x404040u);
  EXPECT_EQ(xrgb((**palette).pmInfo[3].ciRGB), 0x000000u);
  EXPECT_EQ((**palette).pmInfo[2].ciFlags & 0x10, 0x10);
  // Beginning animation claims an animation slot whose entries for this all-animated palette carry
  // PC_RESERVED; ending the animation resets the slot to 0.
  TBX_BeginPaletteAnimation();
  tbx::ColourState& cs = tbx::colourState();
  ASSERT_NE(cs.animationSlot, 0);
  EXPECT_EQ(cs.slots[cs.animationSlot].entries[1].peFlags & PC_RESERVED, PC_RESERVED);
  TBX_EndPaletteAnimation();
  EXPECT_EQ(cs.animationSlot, 0);
  DisposeCTable(table);
  DisposePalette(palette);
}

}  // namespace
