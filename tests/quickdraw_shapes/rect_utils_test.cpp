// Rectangle and point arithmetic, PtToAngle, and polygons whose handles
// come from outside.
#include <cstring>

#include "memory/handles.h"
#include "quickdraw/qd_fixture.h"

namespace {

// Compares through the toolbox's EqualRec, so each expectation also exercises it. Rect braces
// throughout are in top, left, bottom, right order.
bool same(const Rect& a, const Rect& b) { return EqualRec(&a, &b); }

TEST(RectUtils, SectAndUnion) {
  struct Case {
    const char* name;
    Rect a, b;
    bool overlap;
    Rect sect, onion;
  };
  // In the "touching edges" case, a ends at bottom 10 and b starts at top 10, so a shared edge is
  // not an overlap. The empty-rectangle case shows that UnionRec takes in the empty rectangle's
  // corner at 0,0 rather than ignoring it.
  const Case cases[] = {
      {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}, {0, 0, 20, 20}},
      {"touching edges do not overlap", {0, 0, 10, 10}, {0, 10, 10, 20}, false, {0, 0, 0, 0}, {0, 0, 10, 20}},
      {"disjoint", {0, 0, 5, 5}, {10, 10, 20, 20}, false, {0, 0, 0, 0}, {0, 0, 20, 20}},
      {"empty is not special for union", {0, 0, 0, 0}, {10, 10, 20, 20}, false, {0, 0, 0, 0}, {0, 0, 20, 20}},
      {"negative", {-20, -20, -5, -5}, {-10, -30, 0, -8}, true, {-10, -20, -5, -8}, {-20, -30, 0, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Out starts with junk values. The cases without overlap therefore prove that SectRect still
    // writes the empty rectangle 0,0,0,0 into it.
    Rect out{1, 2, 3, 4};
    EXPECT_EQ(SectRect(&c.a, &c.b, &out), c.overlap);
    EXPECT_TRUE(same(out, c.sect));
    // Reuses out as the destination, overwriting the intersection just checked.
    UnionRec(&c.a, &c.b, &out);
    EXPECT_TRUE(same(out, c.onion));
  }
}

TEST(RectUtils, PointsAndSmallCalls) {
  Rect r;
  SetRec(&r, 10, 20, 30, 40);  // left, top, right, bottom
  // SetRec(10, 20, 30, 40) gives left 10, top 20, right 30, bottom 40. In brace order that is 20,
  // 10, 40, 30.
  EXPECT_TRUE(same(r, Rect{20, 10, 40, 30}));
  // dh moves left and right by -5, to 5 and 25. dv moves top and bottom by 5, to 25 and 45.
  OffsetRec(&r, -5, 5);
  EXPECT_TRUE(same(r, Rect{25, 5, 45, 25}));
  // Left goes from 5 to 7 and right from 25 to 23. Top goes from 25 to 28 and bottom from 45 to
  // 42.
  InsetRec(&r, 2, 3);
  EXPECT_TRUE(same(r, Rect{28, 7, 42, 23}));
  struct Inset {
    const char* name;
    Rect r;
    short dh, dv;
    Rect result;
  };
  // Negative deltas grow the rectangle. Insetting 10..20 by 5 leaves left and right both at 15,
  // and an inset that empties the rectangle yields 0,0,0,0 rather than the collapsed coordinates.
  // An already empty rectangle is not zeroed first, so outsetting 10,10,10,10 gives 9,9,11,11.
  const Inset insets[] = {
      {"outset", {10, 10, 20, 20}, -2, -3, {7, 8, 23, 22}},
      {"to a single pixel", {10, 10, 20, 20}, 4, 4, {14, 14, 16, 16}},
      {"to nothing: the empty rectangle", {10, 10, 20, 20}, 5, 0, {0, 0, 0, 0}},
      {"past nothing", {10, 10, 20, 20}, 0, 8, {0, 0, 0, 0}},
      {"an empty one outset", {10, 10, 10, 10}, -1, -1, {9, 9, 11, 11}},
  };
  for (const Inset& c : insets) {
    SCOPED_TRACE(c.name);
    Rect out = c.r;
    InsetRec(&out, c.dh, c.dv);
    EXPECT_TRUE(same(out, c.result)) << out.top << "," << out.left << "," << out.bottom << "," << out.right;
  }
  // A rectangle with zero height (top and bottom both 5) counts as empty, and so does one whose
  // right edge is left of its left edge (left 9, right 5).
  EXPECT_TRUE(EmptyRect(&(const Rect&)Rect{5, 5, 5, 9}));
  EXPECT_TRUE(EmptyRect(&(const Rect&)Rect{5, 9, 9, 5}));
  EXPECT_FALSE(EmptyRect(&r));

  const Rect box{0, 0, 10, 10};
  struct In {
    Point pt;
    bool inside;
  };
  // Point braces are v, h. The top and left edges are inside. Points with v equal to bottom (10,5)
  // or h equal to right (5,10) are outside.
  for (const In& c : {In{{0, 0}, true}, In{{9, 9}, true}, In{{10, 5}, false}, In{{5, 10}, false}, In{{-1, 0}, false}})
    EXPECT_EQ(PtInRec(c.pt, &box), c.inside) << c.pt.v << "," << c.pt.h;

  // Pt2Rect orders the coordinates itself. v values 30 and 10 give top 10 and bottom 30, and h
  // values 5 and 25 give left 5 and right 25.
  Pt2Rect(Point{30, 5}, Point{10, 25}, &r);
  EXPECT_TRUE(same(r, Rect{10, 5, 30, 25}));
  Point p;
  // SetPt takes h then v, so (3, 4) is Point{4, 3} in v, h braces.
  SetPt(&p, 3, 4);
  EXPECT_TRUE(EqualPt(p, Point{4, 3}));
  AddPt(Point{1, 2}, &p);
  EXPECT_TRUE(EqualPt(p, Point{5, 5}));
  // SubPt subtracts its first argument from the second: 5,5 minus 10,10 leaves -5,-5.
  SubPt(Point{10, 10}, &p);
  EXPECT_TRUE(EqualPt(p, Point{-5, -5}));
}

TEST(RectUtils, MapAndScale) {
  struct Case {
    const char* name;
    Point pt;
    Rect src, dst;
    Point mapped;
  };
  // MapPt scales each coordinate's offset from src by the dst-to-src size ratio, then adds dst's
  // corner. For example, 15,25 in a 10 by 10 source at 10,20 maps into 20 by 20 at 100,200 as 100
  // + 5*2 and 200 + 5*2. The value 3 * 5 / 10 = 1.5 becomes 2, and -1.5 becomes -2. With a src
  // width of 0 the h coordinate comes out 0. The product 100 * 1000 is clamped to 32767.
  const Case cases[] = {
      {"halving rounds halves away from zero", {3, 3}, {0, 0, 10, 10}, {0, 0, 5, 5}, {2, 2}},
      {"negative values round away from zero too", {-3, -3}, {0, 0, 10, 10}, {0, 0, 5, 5}, {-2, -2}},
      {"offset rectangles", {15, 25}, {10, 20, 20, 30}, {100, 200, 120, 220}, {110, 210}},
      {"zero-width source maps to zero", {5, 5}, {0, 0, 10, 0}, {0, 0, 10, 10}, {5, 0}},
      {"clamped to 16 bits", {100, 100}, {0, 0, 1, 1}, {0, 0, 1000, 1000}, {32767, 32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point p = c.pt;
    MapPt(&p, &c.src, &c.dst);
    EXPECT_EQ(p.v, c.mapped.v);
    EXPECT_EQ(p.h, c.mapped.h);
  }
  Rect r{0, 0, 10, 10};
  const Rect src{0, 0, 10, 10}, dst{0, 0, 20, 40};
  // MapRect maps both corners, so the 10 by 10 square becomes 20 tall and 40 wide.
  MapRect(&r, &src, &dst);
  EXPECT_TRUE(same(r, Rect{0, 0, 20, 40}));
  struct Scale {
    const char* name;
    Point pt;
    Rect src, dst;
    Point scaled;
  };
  // ScalePt uses only the sizes, not the corners. 5,5 scaled from height 10 to 20 and width 10 to
  // 40 gives 10,20. 3,5 halved is 1.5,2.5, which become 2,3, while 1/3 becomes 0. A zero-sized
  // source gives 0,0.
  const Scale scales[] = {
      {"doubling", {5, 5}, {0, 0, 10, 10}, {0, 0, 20, 40}, {10, 20}},
      {"halves round away from zero", {3, 5}, {0, 0, 2, 2}, {0, 0, 1, 1}, {2, 3}},
      {"negative halves too", {-3, -5}, {0, 0, 2, 2}, {0, 0, 1, 1}, {-2, -3}},
      {"below a half rounds down", {1, 1}, {0, 0, 3, 3}, {0, 0, 1, 1}, {0, 0}},
      {"zero-width source", {7, 7}, {0, 0, 0, 0}, {0, 0, 5, 5}, {0, 0}},
  };
  for (const Scale& c : scales) {
    SCOPED_TRACE(c.name);
    Point p = c.pt;
    ScalePt(&p, &c.src, &c.dst);
    EXPECT_EQ(p.v, c.scaled.v);
    EXPECT_EQ(p.h, c.scaled.h);
  }
}

TEST(RectUtils, PtToAngle) {
  const Rect square{0, 0, 100, 100}, wide{0, 0, 100, 300};
  struct Case {
    const char* name;
    const Rect* r;
    Point pt;
    short angle;
  };
  // Angles run clockwise from 12 o'clock around the centre. The wide rectangle's corner still
  // reads 45, so the angle follows the rectangle's proportions rather than the true direction. The
  // centre itself reads 270. A point 1050 above and 10 right of the centre reads 1.
  const Case cases[] = {
      {"above", &square, {0, 50}, 0},           {"right", &square, {50, 100}, 90},
      {"below", &square, {100, 50}, 180},       {"left", &square, {50, 0}, 270},
      {"at the centre", &square, {50, 50}, 270},  {"top right corner", &square, {0, 100}, 45},
      {"bottom left corner", &square, {100, 0}, 225}, {"wide rectangle corner", &wide, {0, 300}, 45},
      {"far outside", &square, {-1000, 60}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // -1 is not any expected angle, so a call that leaves the output unwritten fails.
    short angle = -1;
    PtToAngle(c.r, c.pt, &angle);
    EXPECT_EQ(angle, c.angle);
  }
}

using Polygons = QuickDrawTest;

TEST_F(Polygons, OutsideHandleDrawsOnlyTheHeldPoints) {
  // A 'POLY' whose polySize claims more points than its handle holds.
  struct Case {
    const char* name;
    short polySize;
    Size handleSize;
  };
  // The header is 10 bytes (polySize and polyBBox), followed by 4 bytes per point, so 10 + 4 * 4
  // holds four points. The cases claim far more points than that, a size smaller than the header,
  // or a negative size. The last case gives a 6-byte handle that cannot hold the header at all.
  const Case cases[] = {
      {"size claims 1000 points", static_cast<short>(10 + 4 * 1000), 10 + 4 * 4},
      {"size below the header", 4, 10 + 4 * 4},
      {"negative size", -200, 10 + 4 * 4},
      {"handle shorter than the header", 30, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    Handle h = NewHandleClear(c.handleSize);
    ASSERT_NE(h, nullptr);
    auto poly = reinterpret_cast<PolyHandle>(h);
    // The header fields are written only when the handle holds them. Otherwise only the 2-byte
    // size is stored at the handle's start.
    if (c.handleSize >= 10) {
      (**poly).polySize = c.polySize;
      const Point pts[4] = {{1, 1}, {1, 7}, {5, 7}, {5, 1}};
      // Copies no more point bytes than the handle has room for after the header.
      std::memcpy((**poly).polyPoints, pts, std::min<Size>(sizeof(pts), c.handleSize - 10));
    } else {
      std::memcpy(*h, &c.polySize, 2);
    }
    // No pixel is checked here. Each case paints, frames, offsets and maps with the mismatched
    // sizes, then disposes the handle.
    PaintPoly(poly);
    FramePoly(poly);
    OffsetPoly(poly, 1, 1);
    Rect src{0, 0, 10, 10}, dst{0, 0, 20, 20};
    MapPoly(poly, &src, &dst);
    DisposeHandle(h);
  }
}

TEST_F(Polygons, RecordingStopsBeforeThePolygonSizeWraps) {
  PolyHandle poly = OpenPoly();
  ASSERT_NE(poly, nullptr);
  MoveT(0, 0);
  // Each LineT appends a 4-byte point. 8300 lines would need 10 + 4 * 8301 = 33214 bytes, more
  // than polySize, a short, can count.
  for (int i = 0; i < 8300; ++i) LineT(static_cast<short>(i % 30), static_cast<short>(i % 20));
  ClosePoly();
  EXPECT_GT((**poly).polySize, 32700);
  EXPECT_LE((**poly).polySize, 32767);
  EXPECT_GE(GetHandleSize(reinterpret_cast<Handle>(poly)), (**poly).polySize);
  PaintPoly(poly);  // reads only what it holds
  KillPoly(poly);
}

TEST_F(Polygons, KillingTheRecordedPolygonEndsTheRecording) {
  PolyHandle poly = OpenPoly();
  ASSERT_NE(poly, nullptr);
  MoveT(1, 1);
  // Killing the polygon still being recorded clears the port's polySave and lets the pen show
  // again.
  KillPoly(poly);
  EXPECT_EQ(port()->polySave, nullptr);
  EXPECT_GE(port()->pnVis, 0) << "the pen shows again";
  LineT(6, 1);  // draws, and touches no disposed handle
  // The line from 1,1 to 6,1 covers columns 1 to 6 of row 1.
  EXPECT_EQ(mask(0, 0, 8, 2), "........|.######.");
  PolyHandle next = OpenPoly();
  EXPECT_NE(next, nullptr);
  ClosePoly();
  KillPoly(next);
}

TEST_F(Polygons, OffsetAndMapMoveEveryPointAndTheBox) {
  PolyHandle poly = OpenPoly();
  MoveT(0, 0);
  LineT(10, 0);
  LineT(10, 20);
  ClosePoly();
  // The recorded points in v,h are 0,0, then 0,10, then 20,10. Offsetting by h 5 and v -5 moves
  // the box from 0,0,20,10 to -5,5,15,15, and point 2 to 15,15.
  OffsetPoly(poly, 5, -5);
  EXPECT_TRUE(same((**poly).polyBBox, Rect{-5, 5, 15, 15}));
  EXPECT_TRUE(EqualPt((**poly).polyPoints[2], Point{15, 15}));
  Rect src{-5, 5, 15, 15}, dst{0, 0, 40, 20};
  // The source is 20 tall and 10 wide; the destination is 40 tall and 20 wide. Point 1 at -5,15
  // therefore maps to (-5+5)*2 = 0 and (15-5)*2 = 20.
  MapPoly(poly, &src, &dst);
  EXPECT_TRUE(same((**poly).polyBBox, Rect{0, 0, 40, 20}));
  EXPECT_TRUE(EqualPt((**poly).polyPoints[1], Point{0, 20}));
  KillPoly(poly);
}

}  // namespace
