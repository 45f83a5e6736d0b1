// Raster transfers: a table of ternary raster operations, the monochrome
// transfer rules, stretching and overlapping copies.
#include <gtest/gtest.h>

#include "gdi_test_util.h"

namespace {

// The three inputs are the bit columns of a ternary operation's truth table, so the result equals
// the index byte in bits 16 to 23 of the code. For example, SRCAND has index 0x88, which is 0xCC &
// 0xAA.
TEST(Blit, TernaryRasterOperations) {
  // Per channel: pattern 0xF0, source 0xCC, destination 0xAA, so each result
  // channel is the operation's index byte itself.
  const COLORREF pattern = RGB(0xF0, 0xF0, 0xF0), source = RGB(0xCC, 0xCC, 0xCC),
                 dest = RGB(0xAA, 0xAA, 0xAA);
  struct Case {
    const char* name;
    DWORD rop;
  };
  // Raw codes are checked exactly as the named constants are. Only the index byte sets the
  // expected channel, so 0xB8074A expects 0xB8 in each channel.
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY},       {"SRCPAINT", SRCPAINT},     {"SRCAND", SRCAND},
      {"SRCINVERT", SRCINVERT},   {"SRCERASE", SRCERASE},     {"NOTSRCCOPY", NOTSRCCOPY},
      {"NOTSRCERASE", NOTSRCERASE}, {"MERGECOPY", MERGECOPY}, {"MERGEPAINT", MERGEPAINT},
      {"PATCOPY", PATCOPY},       {"PATPAINT", PATPAINT},     {"PATINVERT", PATINVERT},
      {"DSTINVERT", DSTINVERT},   {"BLACKNESS", BLACKNESS},   {"WHITENESS", WHITENESS},
      {"pattern where source clear", 0xB8074A}, {"pattern where source set", 0xE20746}, {"inverted where source clear", 0x990066},
      {"D & ~(P ^ S)", 0x820C49}, {"P ^ (S | D)", 0x1E01A9}, {"A0 PATAND", 0xA000C9},
  };
  // The source is filled once and shared by every case, because the operations write only the
  // destination.
  Canvas src(2, 1);
  HBRUSH s = CreateSolidBrush(source);
  RECT all{0, 0, 2, 1};
  FillRect(src.dc, &all, s);
  DeleteObject(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh destination per case makes each operation start from 0xAA instead of the previous
    // result.
    Canvas dst(2, 1);
    HBRUSH d = CreateSolidBrush(dest), p = CreateSolidBrush(pattern);
    FillRect(dst.dc, &all, d);
    // BitBlt takes P from the brush selected into the destination DC. The old object is selected
    // back before the brush is deleted.
    HGDIOBJ old = SelectObject(dst.dc, p);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, c.rop));
    BYTE expected = static_cast<BYTE>(c.rop >> 16);
    EXPECT_EQ(dst.at(1, 0), RGB(expected, expected, expected));
    SelectObject(dst.dc, old);
    DeleteObject(d);
    DeleteObject(p);
  }
}

TEST(Blit, PatBltRefusesSourceOperations) {
  Canvas canvas(2, 2);
  // PatBlt has no source, so a code that reads S is refused. DSTINVERT turns the white canvas
  // black.
  EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 2, 2, DSTINVERT));
  EXPECT_EQ(canvas.at(0, 0), RGB(0, 0, 0));
  // A null source DC fails when the operation reads the source.
  EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(Blit, MonochromeToColourUsesTextAndBackgroundColours) {
  // Row of bits 1010 0000: 1 bits take the background colour, 0 bits the text colour.
  const BYTE bits[2] = {0xA0, 0x00};
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  Canvas canvas(4, 1);
  SetTextColor(canvas.dc, RGB(255, 0, 0));
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  // In a monochrome-to-colour transfer the colours come from the destination DC: blue for set bits
  // and red for clear ones.
  BitBlt(canvas.dc, 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(canvas.at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(canvas.at(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(canvas.at(3, 0), RGB(255, 0, 0));

  // Colour to monochrome: the background colour becomes 1 (white), all else 0.
  SetPixel(canvas.dc, 0, 0, RGB(10, 20, 30));
  // The colour matched is monoDc's own background colour. Pixel 0, at (10,20,30), becomes white,
  // while red pixel 1 and blue pixel 2 both become black.
  SetBkColor(monoDc, RGB(10, 20, 30));
  BitBlt(monoDc, 0, 0, 4, 1, canvas.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(win::gdi::bitmapPixel(mono, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(win::gdi::bitmapPixel(mono, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(win::gdi::bitmapPixel(mono, 2, 0), RGB(0, 0, 0));
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  DeleteObject(mono);
}

TEST(Blit, MonochromePatternBrush) {
  // Bits 0 paint in the text colour, 1 in the background colour.
  const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pattern);
  Canvas canvas(4, 2);
  SetTextColor(canvas.dc, RGB(0, 128, 0));
  SetBkColor(canvas.dc, RGB(255, 255, 0));
  RECT r{0, 0, 4, 2};
  FillRect(canvas.dc, &r, brush);
  EXPECT_EQ(canvas.at(0, 0), RGB(0, 128, 0));     // bit 7 of 0x55 is 0
  EXPECT_EQ(canvas.at(1, 0), RGB(255, 255, 0));
  EXPECT_EQ(canvas.at(0, 1), RGB(255, 255, 0));
  // The brush origin shifts the pattern.
  SetBrushOrgEx(canvas.dc, 1, 0, nullptr);
  FillRect(canvas.dc, &r, brush);
  EXPECT_EQ(canvas.at(1, 0), RGB(0, 128, 0));
  DeleteObject(brush);
  DeleteObject(pattern);
}

TEST(Blit, StretchAndMirror) {
  Canvas src(2, 1), dst(4, 2);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
  // Doubling 2 pixels to 4 gives each source pixel two destination columns.
  StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.at(3, 0), RGB(0, 0, 255));
  // A negative destination width mirrors the copy, so source pixel 0 lands at x = 3 and pixel 1 at
  // x = 0.
  StretchBlt(dst.dc, 4, 1, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);  // mirrored: x 0..3
  EXPECT_EQ(dst.at(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(dst.at(3, 1), RGB(255, 0, 0));
}

TEST(Blit, OverlappingCopyWithinOneSurface) {
  Canvas canvas(6, 1);
  for (int x = 0; x < 4; ++x) SetPixel(canvas.dc, x, 0, RGB(x * 10, 0, 0));
  // Source x 0..3 overlaps destination x 2..5. A plain left-to-right copy would put 0 and 10 at x
  // 4 and 5 instead of 20 and 30, so the check shows the copy reads the source as it was before
  // the transfer.
  BitBlt(canvas.dc, 2, 0, 4, 1, canvas.dc, 0, 0, SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.at(x + 2, 0), RGB(x * 10, 0, 0));
}

TEST(Blit, PixelsAndClip) {
  Canvas canvas(4, 4);
  // SetPixel returns the colour it set. Coordinates off the 4x4 surface, such as x = 4 or x = -1,
  // give CLR_INVALID.
  EXPECT_EQ(SetPixel(canvas.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(canvas.dc, 4, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(canvas.dc, -1, 0, 0), CLR_INVALID);
  HRGN clip = CreateRectRgn(0, 0, 1, 1);
  SelectClipRgn(canvas.dc, clip);
  // Once the clip is reduced to (0,0)-(1,1), pixel (1,1) reads as CLR_INVALID and the clip box
  // ends at x = 1. Selecting a null region brings back the full 4-pixel width.
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), CLR_INVALID);
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 1);
  SelectClipRgn(canvas.dc, nullptr);
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 4);
  DeleteObject(clip);
}

TEST(Blit, RegionPaintCalls) {
  Canvas canvas(6, 6);
  HRGN r = CreateRectRgn(1, 1, 5, 5);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // A 1x1 frame marks the region's inner edge. InvertRgn then swaps it with the 2x2 interior, and
  // R2_NOT with PaintRgn inverts the region again, bringing back the frame.
  FrameRgn(canvas.dc, r, black, 1, 1);
  EXPECT_EQ(canvas.mask(), rows({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
  InvertRgn(canvas.dc, r);
  EXPECT_EQ(canvas.mask(), rows({"......", "......", "..##..", "..##..", "......", "......"}));
  SetROP2(canvas.dc, R2_NOT);
  PaintRgn(canvas.dc, r);
  EXPECT_EQ(canvas.mask(), rows({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
  DeleteObject(r);
}

}  // namespace
