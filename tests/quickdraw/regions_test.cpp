// Region forms, arithmetic, tests, recording and BitMapToRegion.
#include <cstring>
#include <string>

#include "qd_fixture.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/region_internal.h"

namespace {

using Regions = QuickDrawTest;
using tbx::RegionForm;

RegionForm formOf(RgnHandle rgn) { return tbx::viewRegion(rgn).form; }

// Membership of the points of an area as rows of '#' and '.'.
std::string membership(RgnHandle rgn, int left, int top, int right, int bottom) {
  std::string out;
  for (int v = top; v < bottom; ++v) {
    if (v != top) out += '|';
    for (int h = left; h < right; ++h)
      out += PtInRgn(Point{static_cast<short>(v), static_cast<short>(h)}, rgn) ? '#' : '.';
  }
  return out;
}

RgnHandle maskRegion(const char* rows[], int height, short left, short top) {
  int width = static_cast<int>(std::strlen(rows[0]));
  uint8_t bits[16][4] = {};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (rows[y][x] == '#') bits[y][x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  BitMap bm{reinterpret_cast<Ptr>(bits), 4,
            Rect{top, left, static_cast<short>(top + height), static_cast<short>(left + width)}};
  RgnHandle rgn = NewRgn();
  EXPECT_EQ(BitMapToRegion(rgn, &bm), noErr);
  return rgn;
}

TEST_F(Regions, NewRgnIsAnEmptyRectangle) {
  RgnHandle rgn = NewRgn();
  EXPECT_EQ(tbx::qdHandleSize(reinterpret_cast<Handle>(rgn)), 14);
  EXPECT_EQ((**rgn).rgnSize, 10);
  EXPECT_TRUE(EmptyRgn(rgn));
  EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
  DisposeRgn(rgn);
}

TEST_F(Regions, SetOperationsOnRectangles) {
  struct Case {
    const char* name;
    void (*op)(RgnHandle, RgnHandle, RgnHandle);
    Rect a, b;
    RegionForm form;
    const char* expected;  // points (0..6, 0..4)
  } cases[] = {
      {"union into an L", UnionRg, {0, 0, 2, 2}, {1, 0, 3, 4}, RegionForm::Engine,
       "##....|####..|####..|......"},
      {"union into a rectangle", UnionRg, {0, 0, 2, 2}, {2, 0, 4, 2}, RegionForm::Rectangle,
       "##....|##....|##....|##...."},
      {"disjoint intersection", SectRgn, {0, 0, 1, 1}, {2, 2, 3, 3}, RegionForm::Rectangle,
       "......|......|......|......"},
      {"difference with a notch", DiffRgn, {0, 0, 3, 4}, {1, 1, 2, 2}, RegionForm::Engine,
       "####..|#.##..|####..|......"},
      {"exclusive-or", XorRg, {0, 0, 2, 4}, {1, 2, 3, 6}, RegionForm::Engine,
       "####..|##..##|..####|......"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgnHandle a = NewRgn(), b = NewRgn(), dst = NewRgn();
    RectRgn(a, &c.a);
    RectRgn(b, &c.b);
    c.op(a, b, dst);
    EXPECT_EQ(formOf(dst), c.form);
    EXPECT_EQ(membership(dst, 0, 0, 6, 4), c.expected);
    DisposeRgn(a);
    DisposeRgn(b);
    DisposeRgn(dst);
  }
}

TEST_F(Regions, DisjointIntersectionIsTheEmptyRectangle) {
  RgnHandle a = rectRegion(0, 0, 5, 5), b = rectRegion(10, 10, 20, 20);
  SectRgn(a, b, a);
  const Rect& box = (**a).rgnBBox;
  EXPECT_EQ(box.top | box.left | box.bottom | box.right, 0);
  EXPECT_TRUE(EmptyRgn(a));
  DisposeRgn(a);
  DisposeRgn(b);
}

TEST_F(Regions, MaskOperandsGiveExactResults) {
  const char* diagonal[] = {"#...", ".#..", "..#.", "...#"};
  const char* square[] = {"##", "##"};
  struct Case {
    const char* name;
    void (*op)(RgnHandle, RgnHandle, RgnHandle);
    const char* expected;  // points (0..5, 0..5)
  } cases[] = {
      {"intersection", SectRgn, ".....|.#...|..#..|.....|....."},
      {"exclusive-or", XorRg, ".....|..#..|.#.#.|...#.|....#"},
      {"union", UnionRg, ".....|.##..|.###.|...#.|....#"},
      {"difference", DiffRgn, ".....|.....|.....|...#.|....#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgnHandle a = maskRegion(diagonal, 4, 1, 1);
    RgnHandle b = maskRegion(square, 2, 1, 1);  // all set: a rectangle (1,1,3,3)
    RgnHandle b2 = maskRegion(diagonal, 2, 2, 1);  // rows "#...", ".#.." at (2,1)
    UnionRg(b, b2, b);
    c.op(a, b, a);
    EXPECT_EQ(membership(a, 0, 0, 5, 5), c.expected);
    for (RgnHandle r : {a, b, b2}) DisposeRgn(r);
  }
}

TEST_F(Regions, PointAndRectangleTests) {
  RgnHandle engine = NewRgn();
  RgnHandle a = rectRegion(0, 0, 10, 10), b = rectRegion(0, 0, 20, 5);
  UnionRg(a, b, engine);
  ASSERT_EQ(formOf(engine), RegionForm::Engine);
  struct Case {
    const char* name;
    Rect r;
    Boolean inside;
  } cases[] = {
      {"one pixel inside", {2, 2, 3, 3}, 1},
      {"touching the right edge", {6, 10, 8, 12}, 0},
      {"overlapping the arm", {3, 15, 4, 16}, 1},
      {"empty rectangle", {2, 2, 2, 3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RectInRgn(&c.r, engine), c.inside);
  }
  EXPECT_TRUE(PtInRgn(Point{4, 19}, engine));
  EXPECT_FALSE(PtInRgn(Point{5, 19}, engine));
  for (RgnHandle r : {engine, a, b}) DisposeRgn(r);
}

TEST_F(Regions, InsetKeepsTheShape) {
  RgnHandle rgn = NewRgn();
  RgnHandle a = rectRegion(0, 0, 10, 4), b = rectRegion(0, 0, 4, 10);
  UnionRg(a, b, rgn);
  InsetRg(rgn, 1, 1);
  EXPECT_EQ(membership(rgn, 0, 0, 10, 10),
            "..........|.########.|.########.|.##.......|.##.......|.##.......|.##......."
            "|.##.......|.##.......|..........");
  RgnHandle rect = rectRegion(0, 0, 10, 10);
  InsetRg(rect, 2, 3);
  const Rect& box = (**rect).rgnBBox;
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.bottom, 7);
  InsetRg(rect, 5, 5);
  EXPECT_TRUE(EmptyRgn(rect));
  for (RgnHandle r : {rgn, a, b, rect}) DisposeRgn(r);
}

TEST_F(Regions, MapRgnOnlyMovesBetweenEqualSizes) {
  RgnHandle rgn = rectRegion(0, 0, 4, 4);
  Rect src{0, 0, 10, 10}, same{5, 5, 15, 15}, bigger{0, 0, 20, 20};
  MapRgn(rgn, &src, &bigger);
  EXPECT_EQ((**rgn).rgnBBox.left, 0);
  MapRgn(rgn, &src, &same);
  EXPECT_EQ((**rgn).rgnBBox.left, 5);
  EXPECT_EQ((**rgn).rgnBBox.top, 5);
  DisposeRgn(rgn);
}

TEST_F(Regions, CopyAndEqualityAcrossForms) {
  const char* plus[] = {".#.", "###", ".#."};
  RgnHandle mask = maskRegion(plus, 3, 0, 0);
  ASSERT_EQ(formOf(mask), RegionForm::Mask);
  RgnHandle engine = NewRgn();
  RgnHandle a = rectRegion(1, 0, 2, 3), b = rectRegion(0, 1, 3, 2);
  UnionRg(a, b, engine);
  EXPECT_TRUE(EqualRg(mask, engine));
  RgnHandle copy = NewRgn();
  CopyRg(mask, copy);
  EXPECT_EQ(formOf(copy), RegionForm::Mask);
  EXPECT_TRUE(EqualRg(copy, mask));
  CopyRg(engine, copy);
  EXPECT_EQ(formOf(copy), RegionForm::Engine);
  EXPECT_TRUE(EqualRg(copy, engine));
  EXPECT_FALSE(EqualRg(copy, a));
  for (RgnHandle r : {mask, engine, a, b, copy}) DisposeRgn(r);
}

TEST_F(Regions, HandlesOfNoKnownFormAreTheirBox) {
  struct Case {
    const char* name;
    Size size;
    UInt16 rgnSize;
    UInt32 reference;
  } cases[] = {
      {"classic scan lines", 28, 28, 0x00070007},
      {"rgnSize of a mask without a mask", 14, 14, 0},
      {"forged reference", 14, 10, 0x12345678},
      {"mask size with a rectangle's rgnSize", tbx::kMaskRegionSize, 10, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rgn = reinterpret_cast<RgnHandle>(tbx::qdNewHandle(c.size));
    tbx::RegionRecord& rec = tbx::recordOf(rgn);
    rec.rgnSize = c.rgnSize;
    rec.rgnBBox = Rect{2, 2, 6, 6};
    rec.reference = c.reference;
    EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
    EXPECT_TRUE(PtInRgn(Point{3, 3}, rgn));
    EXPECT_FALSE(PtInRgn(Point{7, 3}, rgn));
    Rect r{0, 0, 3, 3};
    EXPECT_TRUE(RectInRgn(&r, rgn));
    PaintRg(rgn);
    EXPECT_EQ(pixel(2, 2), 0u);
    RgnHandle other = rectRegion(4, 4, 10, 10);
    UnionRg(rgn, other, other);
    EXPECT_TRUE(PtInRgn(Point{2, 2}, other));
    DisposeRgn(other);
    DisposeRgn(rgn);
  }
}

TEST_F(Regions, RecordingExclusiveOrsFramesAndLines) {
  GrafPtr p = port();
  OpenRgn();
  ASSERT_NE(p->rgnSave, nullptr);
  EXPECT_LT(p->pnVis, 0);
  // Two framed rectangles, the second inside the first.
  tbx::recordRegionShape(p, CreateRectRgn(0, 0, 6, 6));
  tbx::recordRegionShape(p, CreateRectRgn(2, 2, 4, 4));
  RgnHandle framed = NewRgn();
  CloseRgn(framed);
  EXPECT_EQ(p->pnVis, 0);
  EXPECT_EQ(p->rgnSave, nullptr);
  EXPECT_EQ(membership(framed, 0, 0, 6, 6), "######|######|##..##|##..##|######|######");

  // A closed triangle of lines, recorded as pen moves.
  OpenRgn();
  Point path[] = {{0, 0}, {0, 8}, {8, 0}, {0, 0}};
  for (size_t i = 0; i < 4; ++i) tbx::recordPenMove(p, path[i], i == 0);
  RgnHandle triangle = NewRgn();
  CloseRgn(triangle);
  EXPECT_TRUE(PtInRgn(Point{1, 1}, triangle));
  EXPECT_TRUE(PtInRgn(Point{2, 4}, triangle));
  EXPECT_FALSE(PtInRgn(Point{6, 6}, triangle));
  EXPECT_FALSE(PtInRgn(Point{7, 7}, triangle));
  DisposeRgn(framed);
  DisposeRgn(triangle);
}

TEST_F(Regions, BitMapToRegionAcceptsOneBitOnly) {
  PixMap deep{};
  deep.rowBytes = static_cast<short>(0x8000 | 8);
  deep.bounds = Rect{0, 0, 4, 4};
  deep.pixelSize = 8;
  uint8_t pixels[32] = {};
  deep.baseAddr = reinterpret_cast<Ptr>(pixels);
  RgnHandle rgn = rectRegion(1, 2, 3, 4);
  EXPECT_EQ(BitMapToRegion(rgn, reinterpret_cast<const BitMap*>(&deep)), pixMapTooDeepErr);
  EXPECT_EQ((**rgn).rgnBBox.left, 1);  // unchanged
  uint8_t rows[2][2] = {{0xC0, 0}, {0x40, 0}};
  BitMap bm{reinterpret_cast<Ptr>(rows), 2, Rect{10, 10, 12, 12}};
  EXPECT_EQ(BitMapToRegionGlue(rgn, &bm), noErr);
  EXPECT_EQ(formOf(rgn), RegionForm::Mask);
  EXPECT_EQ(membership(rgn, 10, 10, 12, 12), "##|.#");
  BitMap wide{reinterpret_cast<Ptr>(rows), 2, Rect{0, 0, 1, 2}};  // every pixel set
  EXPECT_EQ(BitMapToRegion(rgn, &wide), noErr);
  EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
  DisposeRgn(rgn);
}

TEST_F(Regions, EmptyMaskBecomesTheEmptyRectangle) {
  const char* dots[] = {"#.", ".#"};
  RgnHandle rgn = maskRegion(dots, 2, 3, 3);
  ASSERT_EQ(formOf(rgn), RegionForm::Mask);
  RgnHandle cover = rectRegion(0, 0, 10, 10);
  DiffRgn(rgn, cover, rgn);
  EXPECT_TRUE(EmptyRgn(rgn));
  EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
  DisposeRgn(rgn);
  DisposeRgn(cover);
}

TEST_F(Regions, LibraryCallsConvertForms) {
  RgnHandle rgn = rectRegion(1, 2, 5, 6);
  RECT box;
  TBX_RgnGetBBoxRECTFromRgn(rgn, &box);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(box.bottom, 6);
  HRGN engine = TBX_RgnSetToRealRectRgn(rgn);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(formOf(rgn), RegionForm::Engine);
  EXPECT_TRUE(TBX_IsRectRgn(rgn));
  EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
  TBX_RgnSetToRealRectRgn(rgn);
  EXPECT_NE(TBX_RgnSetToFakeRectRgn(rgn), nullptr);
  EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
  EXPECT_EQ(TBX_SelectClipRgn(dc_, rgn), 2);
  DisposeRgn(rgn);
}

}  // namespace
