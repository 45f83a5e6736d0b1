// A QuickDraw session over a 32-bit memory surface, and text masks of its
// pixels ('#' for any pixel that is not white, '.' for white).
#ifndef TBX_TESTS_QUICKDRAW_QD_FIXTURE_H
#define TBX_TESTS_QUICKDRAW_QD_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "Quickdraw.h"
#include "TBXLib.h"
#include "gdi/surface_access.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "session/subsystems.h"
#include "windows.h"

class QuickDrawTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 32;
  static constexpr int kHeight = 24;

  void SetUp() override {
    InitGraf(&thePort_);
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // A negative height makes the DIB top-down, so surface row y is QuickDraw's v = y, at 32 bits
    // per pixel with no palette.
    info.bmiHeader = BITMAPINFOHEADER{40, kWidth, -kHeight, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
    // Starting all white means any '#' in a mask comes from drawing the test itself did.
    PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
    ASSERT_EQ(OpenPortForHDC(&port_, dc_), 1);
    // Rect fields run top, left, bottom, right, so the port rectangle is 24 rows by 32 columns,
    // the whole surface.
    Rect bounds{0, 0, kHeight, kWidth};
    port_.portRect = bounds;
  }

  // Undoes SetUp in reverse: the original object goes back into the DC before the bitmap is
  // deleted, since GDI does not delete a bitmap that is still selected.
  void TearDown() override {
    CloseCPort(&port_);
    tbx::quickdrawRelease();
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }

  GrafPtr port() { return reinterpret_cast<GrafPtr>(&port_); }
  tbx::PortExtension* ext() { return tbx::extensionOf(port()); }

  // Only the low 24 bits are kept, so white compares as 0xFFFFFF and black as 0 whatever the top
  // byte holds.
  COLORREF pixel(int x, int y) { return win::gdi::surfacePixel(dc_, x, y) & 0xFFFFFF; }

  // Rows of the area, top to bottom, separated by '|'.
  std::string mask(int left, int top, int right, int bottom) {
    std::string out;
    for (int y = top; y < bottom; ++y) {
      if (y != top) out += '|';
      // For a 2x2 area where only (1,0) was drawn, the result is ".#|..".
      for (int x = left; x < right; ++x) out += pixel(x, y) == 0xFFFFFF ? '.' : '#';
    }
    return out;
  }

  void clear() { PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS); }

  GrafPtr thePort_ = nullptr;
  CGrafPort port_{};
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

inline RgnHandle rectRegion(short left, short top, short right, short bottom) {
  RgnHandle rgn = NewRgn();
  SetRectRg(rgn, left, top, right, bottom);
  return rgn;
}

#endif
