// Every shape with every verb and a few pens, modes and patterns on one
// surface, compared with the committed reference picture. After an intended
// change, regenerate it with:
//   TBX_UPDATE_REFERENCE=1 build/test_quickdraw_shapes --gtest_filter='Reference.*'
#include <cstdlib>
#include <vector>

#include "quickdraw/qd_fixture.h"
#include "screens.h"

namespace {

constexpr int kSamplerWidth = 320, kSamplerHeight = 216;

TEST(Reference, ShapeSampler) {
  // QuickDraw keeps the address of thePort until the next InitGraf.
  static GrafPtr thePort = nullptr;
  InitGraf(&thePort);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, kSamplerWidth, -kSamplerHeight, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, kSamplerWidth, kSamplerHeight, WHITENESS);
  CGrafPort port{};
  ASSERT_EQ(OpenPortForHDC(&port, dc), 1);
  port.portRect = Rect{0, 0, kSamplerHeight, kSamplerWidth};
  SetPort(reinterpret_cast<GrafPtr>(&port));
  drawShapeScreen();

  std::string path = std::string(TBX_SOURCE_DIR) + "/tests/quickdraw_shapes/reference/shapes.png";
  const char* update = std::getenv("TBX_UPDATE_REFERENCE");
  if (update != nullptr && update[0] == '1') {
    EXPECT_TRUE(win::gdi::saveSurfacePng(dc, path.c_str()));
  } else {
    std::vector<COLORREF> expected;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(win::gdi::loadPng(path.c_str(), expected, width, height))
        << path << " is missing; TBX_UPDATE_REFERENCE=1 writes it";
    ASSERT_EQ(width, kSamplerWidth);
    ASSERT_EQ(height, kSamplerHeight);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((win::gdi::surfacePixel(dc, x, y) & 0xFFFFFF) != (expected[y * width + x] & 0xFFFFFF)) {
          if (differing++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(differing, 0) << "first difference at " << firstX << "," << firstY
                            << "; save the new picture with TBX_UPDATE_REFERENCE=1 if intended";
  }
  CloseCPort(&port);
  tbx::quickdrawRelease();
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
