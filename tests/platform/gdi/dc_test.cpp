// Device contexts and objects: selection, deletion rules, stock objects,
// saved states, device capabilities and the state-call counter.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gdi_test_util.h"

namespace {

TEST(DeviceContext, SelectionAndDeletion) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  // A new memory DC starts with the stock black pen selected.
  HGDIOBJ previous = SelectObject(dc, pen);
  EXPECT_EQ(previous, GetStockObject(BLACK_PEN));
  // While the pen is selected, DeleteObject refuses it. Selecting the stock pen back returns the
  // pen's handle.
  EXPECT_FALSE(DeleteObject(pen));  // in use
  EXPECT_EQ(SelectObject(dc, previous), pen);
  EXPECT_TRUE(DeleteObject(pen));
  // After deletion the handle is stale, so a second delete fails and selecting it returns null.
  EXPECT_FALSE(DeleteObject(pen));  // stale
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  // Deleting a stock object reports success, but the object stays valid, as GetObjectType shows.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // stock objects stay
  EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);

  // A bitmap is selected into one DC at a time.
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  // The first selection returns the DC's initial bitmap, which must be selected back before the
  // bitmap can be deleted.
  HGDIOBJ initial = SelectObject(dc, bitmap);
  ASSERT_NE(initial, nullptr);
  // While the bitmap is selected into dc, selecting it into other fails.
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  SelectObject(dc, initial);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteDC(other));
  // Deleting an already deleted DC fails.
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(DeviceContext, StockObjectsAndGetObject) {
  const int indices[] = {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN,
                         SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT, DEFAULT_PALETTE};
  for (int i : indices) {
    SCOPED_TRACE(i);
    EXPECT_NE(GetStockObject(i), nullptr);
    // Each stock index yields the same handle on every call.
    EXPECT_EQ(GetStockObject(i), GetStockObject(i));
  }
  // Indices outside the listed set return null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
  LOGBRUSH lb;
  // GetObjectA returns the number of bytes written, here the whole structure.
  EXPECT_EQ(GetObjectA(GetStockObject(NULL_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));
  LOGPEN lp;
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(9, 9, 9));
  GetObjectA(dotted, sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnColor, RGB(9, 9, 9));
  DeleteObject(dotted);
  BITMAP bm;
  HBITMAP b = CreateBitmap(10, 3, 1, 1, nullptr);
  ASSERT_EQ(GetObjectA(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 10);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Ten 1-bit pixels take two bytes per row.
  EXPECT_EQ(bm.bmWidthBytes, 2);
  DeleteObject(b);
}

TEST(DeviceContext, SaveAndRestore) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetROP2(dc, R2_XORPEN);
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  // SaveDC returns the new depth, 1 for the first save. The saved state holds R2_XORPEN, the
  // initial brush and the default text colour.
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SelectObject(dc, brush);
  SetROP2(dc, R2_NOT);
  SetTextColor(dc, RGB(5, 5, 5));
  // Level 2 was never saved, so restoring it fails. -1 restores the latest save and undoes the
  // brush, mode and colour changes made after it.
  EXPECT_FALSE(RestoreDC(dc, 2));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  // Restoring deselected the brush, so it can now be deleted.
  EXPECT_TRUE(DeleteObject(brush));  // no longer selected
  // Modes outside 1 to 16 return 0.
  EXPECT_EQ(SetROP2(dc, 0), 0);      // rejected
  EXPECT_EQ(SetROP2(dc, 17), 0);
  DeleteDC(dc);
}

TEST(DeviceContext, SavingWithoutRestoringRunsOutOfLevels) {
  HDC dc = CreateCompatibleDC(nullptr);
  int level = 0;
  // The loop stops when SaveDC returns 0 because the save stack is full. The 5000 cap ends the
  // loop if no limit is reached, and then the check that level is 0 fails.
  for (int i = 0; i < 5000 && (level = SaveDC(dc)) != 0; ++i) {
  }
  EXPECT_EQ(level, 0);
  // Restoring to level 1 removes every save, so the next save is level 1 again.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(SaveDC(dc), 1);
  DeleteDC(dc);
}

TEST(DeviceContext, ScreenAndCapabilities) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
  // The 1024x768 size is checked only when TBX_SCREEN is unset.
  if (std::getenv("TBX_SCREEN") == nullptr) {
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
  }
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 0);
  EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_STRETCHDIB, 0);
  PatBlt(screen, 10, 10, 1, 1, BLACKNESS);
  // Drawing through GetDC shows up when read through a DISPLAY DC.
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetPixel(display, 10, 10), RGB(0, 0, 0));  // the same framebuffer
  // Printer DCs cannot be created.
  EXPECT_EQ(CreateDCA("WINSPOOL", "Printer", nullptr, nullptr), nullptr);
  EXPECT_TRUE(DeleteDC(display));
  // ReleaseDC returns 1 the first time and 0 for a DC already released.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

TEST(DeviceContext, StateCallCounter) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The counter is reset first, so only the seven setters below count. Calls that set a value the
  // DC already holds still count, such as black text, the default seen in SaveAndRestore.
  win::gdi::resetStateCallCount(dc);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SetROP2(dc, R2_COPYPEN);
  SetBkColor(dc, 0);
  SetTextColor(dc, 0);
  SetBkMode(dc, TRANSPARENT);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(win::gdi::stateCallCount(dc), 7u);
  MoveToEx(dc, 1, 1, nullptr);
  PatBlt(dc, 0, 0, 1, 1, PATCOPY);
  GetROP2(dc);
  EXPECT_EQ(win::gdi::stateCallCount(dc), 7u);  // drawing and queries are not state calls
  DeleteDC(dc);
}

TEST(DeviceContext, Palettes) {
  // This is a LOGPALETTE with room for two entries. The version 0x300 is required, as the 0x200
  // case at the end shows.
  struct {
    WORD version, count;
    PALETTEENTRY entries[2];
  } logical = {0x300, 2, {{255, 0, 0, 0}, {0, 0, 255, 0}}};
  HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
  ASSERT_NE(palette, nullptr);
  // (0,0,200) is closest to the blue entry at index 1.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0, 0, 200)), 1u);
  Canvas canvas(2, 1);
  HPALETTE old = SelectPalette(canvas.dc, palette, FALSE);
  // RealizePalette returns the number of entries mapped, here both of them.
  EXPECT_EQ(RealizePalette(canvas.dc), 2u);
  // PALETTEINDEX(1) picks entry 1 of the selected palette, which is blue.
  SetPixel(canvas.dc, 0, 0, PALETTEINDEX(1));
  EXPECT_EQ(canvas.at(0, 0), RGB(0, 0, 255));
  // A palette selected into a DC cannot be deleted until the old one is selected back.
  EXPECT_FALSE(DeleteObject(palette));
  SelectPalette(canvas.dc, old, FALSE);
  EXPECT_TRUE(DeleteObject(palette));
  logical.version = 0x200;
  EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical)), nullptr);
}

}  // namespace
