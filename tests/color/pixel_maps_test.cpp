// Pixel maps, pixel patterns, devices, colour icons and cursors.
#include "colour_fixture.h"

using namespace colourtest;

namespace {

using PixelMaps = ColourTest;

TEST_F(PixelMaps, NewPixMapCoversTheWholeScreen) {
  PixMapHandle pm = NewPixMap();
  ASSERT_NE(pm, nullptr);
  const Rect& screen = tbx::qdState().screenBounds;
  EXPECT_EQ((**pm).bounds.bottom, screen.bottom - screen.top);
  EXPECT_EQ((**pm).bounds.right, screen.right - screen.left);
  int depth = (**pm).pixelSize;
  int width = screen.right - screen.left;
  // rowBytes is the bytes per row rounded up to an even count, kept within 0x3FFE, with 0x8000 set
  // to mark a pixel map; for example, 32 bits over 1024 columns gives 4096 bytes, stored as 4096 |
  // 0x8000.
  EXPECT_EQ((**pm).rowBytes, static_cast<short>(((((depth * width + 7) / 8) + 1) & 0x3FFE) | 0x8000));
  EXPECT_EQ(reinterpret_cast<uintptr_t>((**pm).baseAddr), 0x7FFFu);
  EXPECT_EQ(static_cast<uint16_t>((**pm).pmVersion), 0xC000);
  EXPECT_EQ((**pm).pmLibFlags, 16);
  CTabHandle table = (**pm).pmTable;  // copied out: the field is unaligned
  EXPECT_NE(table, nullptr);
  if (depth > 8) {
    EXPECT_EQ((**pm).pixelType, RGBDirect);
    // Direct pixels use 5-bit components at 16 bits and 8-bit components at 32 bits.
    EXPECT_EQ((**pm).cmpSize, depth == 16 ? 5 : 8);
  }
  // The pixel data size is rows times rowBytes with the flag bits masked off.
  EXPECT_EQ(TBX_GetPixMapSize(pm), static_cast<SInt32>((**pm).bounds.bottom) * ((**pm).rowBytes & 0x3FFF));
  DisposePixMap(pm);
}

TEST_F(PixelMaps, RowsTooWideForTheFieldAreRefused) {
  tbx::QuickDrawState& qd = tbx::qdState();
  Rect saved = qd.screenBounds;
  qd.screenBounds.right = static_cast<short>(saved.left + 4100);  // 32 bits x 4100 = 16400 bytes
  uint8_t savedDepth = ext()->deviceDepth;
  ext()->deviceDepth = 32;
  // 16400 bytes exceeds the 0x3FFE limit, so no map is made and QDError reports pixMapTooDeepErr.
  EXPECT_EQ(NewPixMap(), nullptr);
  EXPECT_EQ(QDError(), pixMapTooDeepErr);
  qd.screenBounds.right = static_cast<short>(saved.left + 4094);  // 16376 bytes: fits
  PixMapHandle pm = NewPixMap();
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ((**pm).rowBytes & 0x3FFF, 16376);
  DisposePixMap(pm);
  // The screen bounds and device depth are shared state, so both are restored for the tests that
  // follow.
  qd.screenBounds = saved;
  ext()->deviceDepth = savedDepth;
}

TEST_F(PixelMaps, CopyPixMapKeepsTheDestinationsOwnTable) {
  PixMapHandle a = NewPixMap(), b = NewPixMap();
  CTabHandle eight = GetCTable(8);
  CTabHandle bTable = (**b).pmTable;
  // a's own table is disposed before the 8-bit table takes its place, leaving it no holder.
  DisposeCTable((**a).pmTable);
  (**a).pmTable = eight;
  (**a).pixelSize = 8;
  CopyPixMap(a, b);
  EXPECT_EQ((**b).pixelSize, 8);
  CTabHandle after = (**b).pmTable;
  // CopyPixMap copies a's table contents into the table b already owns instead of sharing a's
  // handle, so b keeps bTable, which now holds 256 entries, and a and b never hold the same table.
  EXPECT_EQ(after, bTable);
  EXPECT_EQ((**bTable).ctSize, 255);
  EXPECT_EQ(xrgb((**bTable).ctTable[215].rgb), 0xEE0000u);
  DisposePixMap(a);
  DisposePixMap(b);
}

TEST_F(PixelMaps, PixelPatterns) {
  PixPatHandle pp = NewPixPat();
  ASSERT_NE(pp, nullptr);
  EXPECT_EQ((**pp).patType, 0);
  EXPECT_EQ((**pp).patXValid, -1);
  EXPECT_EQ((**pp).pat1Data.pat[0], 0xAA);
  RGBColor green{0, 0xFFFF, 0};
  MakeRGBPat(pp, &green);
  // MakeRGBPat turns the pattern into type 2, keeps the colour in patRGB and fills pat1Data with
  // 0xFF.
  EXPECT_EQ((**pp).patType, 2);
  EXPECT_EQ((**pp).pat1Data.pat[3], 0xFF);
  EXPECT_EQ((**pp).patRGB.green, 0xFFFF);
  PixPatHandle copy = NewPixPat();
  CopyPixPat(pp, copy);
  EXPECT_EQ((**copy).patType, 2);
  EXPECT_EQ((**copy).patRGB.green, 0xFFFF);
  DisposePixPat(pp);
  DisposePixPat(copy);
}

TEST_F(PixelMaps, PixelPatternResourcesAreCheckedBeforeUse) {
  ASSERT_GT(openFixture(), 0);
  PixPatHandle pp = GetPixPat(128);
  ASSERT_NE(pp, nullptr);
  EXPECT_EQ((**pp).patType, 1);
  EXPECT_EQ((**pp).pat1Data.pat[1], 0x55);
  PixMapHandle map = (**pp).patMap;
  EXPECT_EQ((**map).pixelSize, 8);
  EXPECT_EQ((**map).bounds.right, 8);
  CTabHandle table = (**map).pmTable;
  // ctSize 2 means three entries, so index 2 is the last one.
  EXPECT_EQ((**table).ctSize, 2);
  EXPECT_EQ(xrgb((**table).ctTable[2].rgb), 0x0000FFu);
  // 8 rows of 8 one-byte pixels make 64 bytes of pattern data.
  EXPECT_EQ(GetHandleSize((**pp).patData), 64);
  EXPECT_EQ((*(**pp).patData)[9], 2);
  DisposePixPat(pp);
  EXPECT_EQ(GetPixPat(129), nullptr);  // table offset past the end
  EXPECT_EQ(GetPixPat(999), nullptr);
}

TEST_F(PixelMaps, NewDevicesAreReachableFromTheList) {
  GDHandle main = GetMainDevice();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(GetDeviceList(), main);
  EXPECT_EQ(GetMaxDevice(nullptr), main);
  EXPECT_TRUE(TestDeviceAttribute(main, mainScreen));
  // The device with reference number 0x8001 is expected to get a memory DC in gdReserved; the one
  // with 5 is not.
  GDHandle second = NewGDevice(static_cast<short>(0x8001), 0);
  GDHandle third = NewGDevice(5, 0);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  // New devices are appended after the main device in creation order.
  EXPECT_EQ(GetNextDevice(main), second);
  EXPECT_EQ(GetNextDevice(second), third);
  EXPECT_EQ(GetNextDevice(third), nullptr);
  UInt32 secondDC = (**second).gdReserved, thirdDC = (**third).gdReserved;
  EXPECT_NE(secondDC, 0u);  // its own memory DC
  EXPECT_EQ(thirdDC, 0u);
  EXPECT_EQ(GetGDevice(), main);
  SetGDevice(third);
  EXPECT_EQ(GetGDevice(), third);
  SetDeviceAttribute(third, ramInit, true);
  EXPECT_TRUE(TestDeviceAttribute(third, ramInit));
  SetDeviceAttribute(third, ramInit, false);
  EXPECT_FALSE(TestDeviceAttribute(third, ramInit));
  DisposeGDevice(second);
  EXPECT_EQ(GetNextDevice(main), third);
  // Disposing the current device sends GetGDevice back to the main device.
  DisposeGDevice(third);
  EXPECT_EQ(GetNextDevice(main), nullptr);
  EXPECT_EQ(GetGDevice(), main);
}

TEST_F(PixelMaps, ColourCursorsFromResources) {
  ASSERT_GT(openFixture(), 0);
  CCrsrHandle cursor = GetCCursor(128);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(static_cast<uint16_t>((**cursor).crsrType), 0x8001);
  EXPECT_EQ((**cursor).crsrHotSpot.v, 7);
  EXPECT_EQ((**cursor).crsrHotSpot.h, 9);
  EXPECT_EQ((**cursor).crsr1Data[0], 0x0F0F);
  EXPECT_EQ((**cursor).crsrID, 128);
  PixMapHandle map = (**cursor).crsrMap;
  EXPECT_EQ((**map).pixelSize, 2);
  EXPECT_EQ((**map).bounds.bottom, 16);
  EXPECT_EQ((**(**map).pmTable).ctSize, 3);
  EXPECT_EQ(xrgb((**(**map).pmTable).ctTable[1].rgb), 0xFF0000u);
  // 16 rows at 2 bits per pixel over 16 columns give 4 bytes per row, 64 bytes in all.
  EXPECT_EQ(GetHandleSize((**cursor).crsrData), 64);
  DisposeCCursor(cursor);
  EXPECT_EQ(GetCCursor(129), nullptr);  // cut inside its pixel map
}

TEST_F(PixelMaps, ColourIconsFromAnOutsideFile) {
  ASSERT_GT(openFixture(std::string(TBX_FIXTURES_DIR) + "/rsrc/Finder.rsrc"), 0);
  short count = Count1Resources('cicn');
  ASSERT_GT(count, 0);
  // Every 'cicn' in the outside file is loaded by the ID that GetResInfo reports.
  for (short i = 1; i <= count; ++i) {
    Handle res = Get1IndResource('cicn', i);
    ASSERT_NE(res, nullptr);
    short id;
    ResType type;
    Str255 name;
    GetResInfo(res, &id, &type, name);
    SCOPED_TRACE(id);
    CIconHandle icon = GetCIcon(id);
    ASSERT_NE(icon, nullptr);
    const CIcon& c = **icon;
    int height = c.iconPMap.bounds.bottom - c.iconPMap.bounds.top;
    EXPECT_GT(height, 0);
    EXPECT_EQ(c.iconMask.bounds.bottom - c.iconMask.bounds.top, height);
      Handle data = c.iconData;
    CTabHandle table = c.iconPMap.pmTable;
    // The image data must cover at least rowBytes (flags masked) times the height.
    EXPECT_GE(GetHandleSize(data), (c.iconPMap.rowBytes & 0x3FFF) * height);
    EXPECT_GE((**table).ctSize, 0);
    // The mask's base address points at the icon's own mask data.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(c.iconMask.baseAddr), reinterpret_cast<const uint8_t*>(c.iconMaskData));
    DisposeCIcon(icon);
  }
  CloseResFile(resFile_);
  resFile_ = 0;
  // The default fixture is reopened because resource 130 lives there.
  ASSERT_GT(openFixture(), 0);
  EXPECT_EQ(GetCIcon(130), nullptr);  // its colour table runs past the end
}

}  // namespace
