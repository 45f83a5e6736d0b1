// Copying a region's pixels within one surface, as moved windows and
// scrolling do: every direction, boxes sharing a band, against a copy made
// through a separate buffer.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/raster/region.h"
#include "gdi/raster/surface.h"
#include "gdi/window_dc.h"

namespace {

using win::gdi::Box;
using win::gdi::Region;
using win::gdi::RegionOp;
using win::gdi::Surface;

TEST(CopySurfaceArea, MatchesACopyThroughABuffer) {
  // An L shape and a separate box sharing its upper band.
  Region area, part;
  area.setRect(10, 10, 40, 20);
  part.setRect(50, 12, 60, 30);
  area.combine(area, part, RegionOp::Union);
  part.setRect(10, 20, 20, 40);
  area.combine(area, part, RegionOp::Union);
  const int shifts[][2] = {{3, 0}, {-3, 0}, {0, 4}, {0, -4}, {5, 5}, {-5, -5}, {7, -2}, {-2, 7}, {12, 0}};
  for (const auto& shift : shifts) {
    SCOPED_TRACE(testing::Message() << shift[0] << "," << shift[1]);
    for (int bits : {32, 8}) {
      SCOPED_TRACE(bits);
      Surface s;
      ASSERT_TRUE(win::gdi::allocateSurface(s, 80, 60, bits));
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) win::gdi::writePixel(s, x, y, static_cast<uint32_t>((y * 80 + x) & s.pixelMask()));
      std::vector<uint32_t> expected(80 * 60);
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) expected[static_cast<size_t>(y * 80 + x)] = win::gdi::readPixel(s, x, y);
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
          if (area.containsPoint(x, y) && x - shift[0] >= 0 && y - shift[1] >= 0)  // sources off the surface stay
            expected[static_cast<size_t>(y * 80 + x)] = win::gdi::readPixel(s, x - shift[0], y - shift[1]);
      win::gdi::copySurfaceArea(s, area, shift[0], shift[1]);
      int wrong = 0;
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) wrong += win::gdi::readPixel(s, x, y) != expected[static_cast<size_t>(y * 80 + x)];
      EXPECT_EQ(wrong, 0);
      win::gdi::releaseSurface(s);
    }
  }
}

}  // namespace
