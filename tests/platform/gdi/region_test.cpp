// The region engine: banding, combine results, queries, RGNDATA, polygons,
// and a brute-force comparison of every operation on seeded random regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gdi/raster/region.h"
#include "tbxregion.h"
#include "windows.h"

using win::gdi::Box;
using win::gdi::Region;
using win::gdi::RegionOp;

namespace {

// Asks GetRegionData for the byte size with a null buffer, then fills a buffer of that size and
// returns the header's nCount rectangles in the order the region stores them, so callers can
// compare bands exactly. A size mismatch is recorded as a test failure but the rectangles are
// still returned.
std::vector<RECT> rectsOf(HRGN rgn) {
  DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<char> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  EXPECT_EQ(GetRegionData(rgn, size, data), size);
  const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(r, r + data->rdh.nCount);
}

// Compares field by field because RECT has no operator==. The order matters, so the same pixels
// listed in a different band order count as different.
bool sameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
        a[i].bottom != b[i].bottom)
      return false;
  return true;
}

// Checks both the result code of CombineRgn and the exact bands it leaves. For example, the union
// of (0,0,10,10) and (5,5,15,15) has three bands: y 0..5 holds x 0..10, y 5..10 merges both
// squares into x 0..15, and y 10..15 holds x 5..15.
TEST(Region, CombineResultsAndBands) {
  struct Case {
    const char* name;
    RECT a, b;
    int mode;
    int result;
    std::vector<RECT> bands;
  };
  // In the copy case the second rectangle is empty and is not read, because RGN_COPY uses only the
  // first source.
  const Case cases[] = {
      {"overlapping union", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_OR, COMPLEXREGION,
       {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {"overlapping intersection", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION,
       {{5, 5, 10, 10}}},
      {"disjoint intersection", {0, 0, 10, 10}, {20, 20, 30, 30}, RGN_AND, NULLREGION, {}},
      {"difference leaves an L", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_DIFF, COMPLEXREGION,
       {{0, 0, 10, 5}, {0, 5, 5, 10}}},
      {"xor of overlapping squares", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_XOR, COMPLEXREGION,
       {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
      {"side by side union coalesces", {0, 0, 5, 10}, {5, 0, 10, 10}, RGN_OR, SIMPLEREGION,
       {{0, 0, 10, 10}}},
      {"stacked union coalesces", {0, 0, 10, 5}, {0, 5, 10, 10}, RGN_OR, SIMPLEREGION,
       {{0, 0, 10, 10}}},
      {"difference with a covering rectangle", {2, 2, 4, 4}, {0, 0, 10, 10}, RGN_DIFF,
       NULLREGION, {}},
      {"copy", {1, 2, 3, 4}, {0, 0, 0, 0}, RGN_COPY, SIMPLEREGION, {{1, 2, 3, 4}}},
      {"xor with itself", {1, 1, 5, 5}, {1, 1, 5, 5}, RGN_XOR, NULLREGION, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // d starts empty and is only a destination, so the result depends on a and b alone.
    HRGN a = CreateRectRgnIndirect(&c.a), b = CreateRectRgnIndirect(&c.b), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.result);
    EXPECT_TRUE(sameRects(rectsOf(d), c.bands));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
}

// Modes 0 and 6 lie just outside RGN_AND..RGN_COPY (1..5), so both must be refused. A null source
// is refused for RGN_OR but allowed for RGN_COPY.
TEST(Region, RejectedArguments) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  EXPECT_EQ(CombineRgn(a, a, a, 0), ERROR);
  EXPECT_EQ(CombineRgn(a, a, a, 6), ERROR);
  EXPECT_EQ(CombineRgn(a, nullptr, a, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_COPY), SIMPLEREGION);  // copy ignores the second
  // A width of 1 << 28 is expected to be refused outright, with no region created.
  EXPECT_EQ(CreateRectRgn(0, 0, 1 << 28, 10), nullptr);
  EXPECT_EQ(CreatePolygonRgn(nullptr, 3, ALTERNATE), nullptr);
  POINT p[3] = {{0, 0}, {5, 0}, {0, 5}};
  EXPECT_EQ(CreatePolygonRgn(p, 3, 7), nullptr);
  RECT box;
  EXPECT_EQ(GetRgnBox(nullptr, &box), ERROR);
  EXPECT_TRUE(DeleteObject(a));
  // Once a handle is deleted it is stale, so the second delete fails and OffsetRgn on it returns
  // ERROR.
  EXPECT_FALSE(DeleteObject(a));  // stale handle
  EXPECT_EQ(OffsetRgn(a, 1, 1), ERROR);
}

// ring is a 10x10 square with a 4x4 hole cut out at 3..7. Right and bottom edges are exclusive, so
// (10,5) and (5,10) are outside. (3,3) is the hole's top-left pixel, so it is outside the ring,
// while (7,5) is just past the hole's right edge, so it is inside.
TEST(Region, Queries) {
  HRGN ring = CreateRectRgn(0, 0, 10, 10), hole = CreateRectRgn(3, 3, 7, 7);
  CombineRgn(ring, ring, hole, RGN_DIFF);
  struct PointCase {
    int x, y;
    bool inside;
  };
  const PointCase points[] = {{0, 0, true},  {9, 9, true},  {10, 5, false}, {5, 10, false},
                              {3, 3, false}, {6, 6, false}, {2, 5, true},   {7, 5, true},
                              {-1, 0, false}};
  for (const PointCase& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(PtInRegion(ring, p.x, p.y) != FALSE, p.inside);
  }
  // inHole lies wholly in the hole, so it is not in the region. crossing runs x 4..8 and reaches
  // the ring at column 7, so it is.
  RECT inHole{4, 4, 6, 6}, crossing{4, 4, 8, 5};
  EXPECT_FALSE(RectInRegion(ring, &inHole));
  EXPECT_TRUE(RectInRegion(ring, &crossing));
  RECT box;
  EXPECT_EQ(GetRgnBox(ring, &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 10);
  // Moving the region by (5,-5) carries pixel (0,0) to (5,-5), so the shape must survive negative
  // coordinates.
  EXPECT_EQ(OffsetRgn(ring, 5, -5), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(ring, 5, -5));
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // RGN_COPY with a null second source duplicates ring into copy.
  CombineRgn(copy, ring, nullptr, RGN_COPY);
  EXPECT_TRUE(EqualRgn(copy, ring));
  // SetRectRgn replaces the whole contents of copy, so copy no longer equals ring.
  SetRectRgn(copy, 0, 0, 1, 1);
  EXPECT_FALSE(EqualRgn(copy, ring));
  DeleteObject(ring);
  DeleteObject(hole);
  DeleteObject(copy);
}

// An ellipse gives many bands, so this tests a long rectangle list. One byte short of the reported
// size must copy nothing. When nCount claims one more rectangle than the buffer holds,
// ExtCreateRegion must refuse the data.
TEST(Region, RegionDataRoundTrip) {
  HRGN a = CreateEllipticRgn(0, 0, 40, 30);
  DWORD size = GetRegionData(a, 0, nullptr);
  std::vector<char> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  ASSERT_EQ(GetRegionData(a, size, data), size);
  EXPECT_EQ(data->rdh.iType, static_cast<DWORD>(RDH_RECTANGLES));
  EXPECT_EQ(GetRegionData(a, size - 1, data), 0u);  // too small
  HRGN b = ExtCreateRegion(nullptr, size, data);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(EqualRgn(a, b));
  // A count larger than the buffer is refused.
  data->rdh.nCount += 1;
  EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
  DeleteObject(a);
  DeleteObject(b);
}

// Windows of the rectangles read in pieces are those of GetRegionData,
// clipped to the rectangles there are.
TEST(Region, RectanglesReadInPieces) {
  // Each case reads the window [first, first+count) clipped to the list. {total-2, 10} yields only
  // 2 rectangles, a start at or past total yields none, and a count of 0 copies nothing. seen
  // always reports the full total.
  HRGN a = CreateEllipticRgn(0, 0, 40, 30);
  std::vector<RECT> all = rectsOf(a);
  ASSERT_GT(all.size(), 10u);
  auto total = static_cast<DWORD>(all.size());
  struct Case {
    DWORD first, count, copied;
  } cases[] = {{0, 4, 4}, {3, 5, 5}, {total - 2, 10, 2}, {total, 1, 0}, {total + 5, 1, 0}, {2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.first << " count " << c.count);
    // Sized count + 1 so the buffer is never empty, even when count is 0. It is pre-filled with -1
    // so rectangles that were never written cannot match by accident.
    std::vector<RECT> piece(c.count + 1, RECT{-1, -1, -1, -1});
    DWORD seen = 0;
    ASSERT_EQ(TbxGetRegionRects(a, c.first, c.count, piece.data(), &seen), c.copied);
    EXPECT_EQ(seen, total);
    piece.resize(c.copied);
    // The start is clamped to total so the expected slice stays within all when first is past the
    // end.
    EXPECT_TRUE(sameRects(piece, std::vector<RECT>(all.begin() + std::min(c.first, total),
                                                   all.begin() + std::min(c.first, total) + c.copied)));
  }
  // seen is preset to a nonzero value so the check below shows that a null region resets it to 0.
  DWORD seen = 7;
  RECT one;
  EXPECT_EQ(TbxGetRegionRects(nullptr, 0, 1, &one, &seen), 0u);
  EXPECT_EQ(seen, 0u);
  // A null output buffer copies nothing, and a null seen pointer is accepted.
  EXPECT_EQ(TbxGetRegionRects(a, 0, 1, nullptr, nullptr), 0u);
  DeleteObject(a);
}

// Each pixel must match its mirror across the vertical centre of the bounding box. For a box
// spanning x 0..30, x = 0 pairs with 29 and x = 1 with 28. Odd and even widths are both covered.
TEST(Region, ShapesAreBandedAndSymmetric) {
  HRGN shapes[] = {CreateEllipticRgn(0, 0, 31, 21), CreateRoundRectRgn(0, 0, 30, 20, 10, 8),
                   CreateRectRgn(0, 0, 30, 20)};
  for (HRGN s : shapes) {
    RECT box;
    GetRgnBox(s, &box);
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x)
        EXPECT_EQ(PtInRegion(s, x, y), PtInRegion(s, box.right - 1 - (x - box.left), y));
    DeleteObject(s);
  }
}

// Brute force: a region as a pixel grid.
struct Grid {
  // Random coordinates run from 0 to kSize inclusive, but boxes are half-open, so add never writes
  // past index kSize - 1.
  static constexpr int kSize = 64;
  bool cells[kSize][kSize] = {};
  // Marks the half-open box: the x1 and y1 cells are set, the x2 and y2 cells are not. It relies
  // on the box lying within 0..kSize.
  void add(const Box& b) {
    for (int y = b.y1; y < b.y2; ++y)
      for (int x = b.x1; x < b.x2; ++x) cells[y][x] = true;
  }
};

TEST(Region, RandomOperationsMatchBruteForce) {
  // The fixed seed makes every round reproducible, so a failing round number in the message can be
  // rerun.
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> coordinate(0, Grid::kSize);
  for (int round = 0; round < 200; ++round) {
    Region a, b, one;
    Grid ga, gb;
    // Even i adds to a and odd i adds to b, so each region gets up to three rectangles. A
    // rectangle with zero width or height is skipped in both the region and the grid.
    for (int i = 0; i < 6; ++i) {
      int x1 = coordinate(random), x2 = coordinate(random), y1 = coordinate(random),
          y2 = coordinate(random);
      one.setRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
      if (one.empty()) continue;
      ((i & 1) ? b : a).combine((i & 1) ? b : a, one, RegionOp::Union);
      ((i & 1) ? gb : ga).add(one.extents());
    }
    // Every operation is checked against the grid pixel by pixel. selfCheck runs first, so a
    // broken band structure is reported even when the covered pixels happen to be right.
    for (RegionOp op : {RegionOp::Union, RegionOp::Intersect, RegionOp::Difference, RegionOp::Xor}) {
      Region r;
      r.combine(a, b, op);
      ASSERT_TRUE(r.selfCheck());
      for (int y = 0; y < Grid::kSize; ++y)
        for (int x = 0; x < Grid::kSize; ++x) {
          bool p = ga.cells[y][x], q = gb.cells[y][x];
          bool expected = op == RegionOp::Union       ? (p || q)
                          : op == RegionOp::Intersect ? (p && q)
                          : op == RegionOp::Difference ? (p && !q)
                                                       : (p != q);
          ASSERT_EQ(r.containsPoint(x, y), expected) << "round " << round << " op " << int(op);
        }
    }
    // In place: the destination may be an operand.
    Region c(a);
    // Using c as both destination and operand tests aliasing. XOR with b twice must restore a
    // exactly.
    c.combine(c, b, RegionOp::Xor);
    c.combine(c, b, RegionOp::Xor);
    EXPECT_TRUE(c.equals(a));
  }
}

// Adding one rectangle to a region in place splices the bands it touches;
// the seams above and below must coalesce as a full rebuild would.
TEST(Region, GrowingByOneRectangleInPlace) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int> coordinate(0, Grid::kSize);
  std::uniform_int_distribution<int> extent(1, 6);
  for (int round = 0; round < 40; ++round) {
    Region grown, rebuilt, one;
    Grid grid;
    for (int i = 0; i < 30; ++i) {
      int x = coordinate(random), y = coordinate(random);
      // The far corner is clamped to kSize. A start of 64 therefore gives zero width or height and
      // is skipped below.
      one.setRect(x, y, std::min(x + extent(random), int{Grid::kSize}), std::min(y + extent(random), int{Grid::kSize}));
      if (one.empty()) continue;
      // before is a separate copy, so rebuilt combines from operands that are not its destination.
      // grown takes the in-place path.
      Region before(grown);
      grown.combine(grown, one, RegionOp::Union);
      rebuilt.combine(before, one, RegionOp::Union);  // through the band walker
      grid.add(one.extents());
      ASSERT_TRUE(grown.selfCheck()) << "round " << round << " step " << i;
      ASSERT_TRUE(grown.equals(rebuilt)) << "round " << round << " step " << i;
      // count() must also match, not just the covered pixels, so the in-place path must give the
      // same result as a full rebuild.
      ASSERT_EQ(grown.count(), rebuilt.count());
    }
    for (int py = 0; py < Grid::kSize; ++py)
      for (int px = 0; px < Grid::kSize; ++px) ASSERT_EQ(grown.containsPoint(px, py), grid.cells[py][px]);
  }
}

TEST(Region, PolygonFillRules) {
  // Two overlapping squares drawn in the same direction: the overlap is a
  // hole with ALTERNATE and filled with WINDING.
  POINT points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
  // Two polygons of four points each, taken in order from points.
  INT counts[] = {4, 4};
  HRGN alternate = CreatePolyPolygonRgn(points, counts, 2, ALTERNATE);
  HRGN winding = CreatePolyPolygonRgn(points, counts, 2, WINDING);
  EXPECT_FALSE(PtInRegion(alternate, 7, 7));
  EXPECT_TRUE(PtInRegion(winding, 7, 7));
  EXPECT_TRUE(PtInRegion(alternate, 2, 2));
  // x = 10 is the first square's right edge. At y = 2 the second square does not reach it, so the
  // pixel is outside.
  EXPECT_FALSE(PtInRegion(alternate, 10, 2));  // right edge left out
  RECT box;
  EXPECT_EQ(GetRgnBox(winding, &box), COMPLEXREGION);
  // The bounding box spans both squares, reaching 15 on the right and bottom.
  EXPECT_EQ(box.right, 15);
  EXPECT_EQ(box.bottom, 15);
  DeleteObject(alternate);
  DeleteObject(winding);
}

}  // namespace
