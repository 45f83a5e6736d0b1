// Region forms, arithmetic, tests, recording and BitMapToRegion.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "TBXLib.h"
#include "memory/fault_injection.h"
#include "memory/memory_testing.h"
#include "qd_fixture.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/region_internal.h"

namespace {

using Regions = QuickDrawTest;
using tbx::RegionForm;

// Reads the form the region currently holds, which the tests use to see when an operation switches
// representation.
RegionForm formOf(RgnHandle rgn) { return tbx::viewRegion(rgn).form; }

// Membership of the points of an area as rows of '#' and '.'.
std::string membership(RgnHandle rgn, int left, int top, int right, int bottom) {
  std::string out;
  for (int v = top; v < bottom; ++v) {
    if (v != top) out += '|';
    // Point takes v before h, so each row of the string is one v and each character one h.
    for (int h = left; h < right; ++h)
      out += PtInRgn(Point{static_cast<short>(v), static_cast<short>(h)}, rgn) ? '#' : '.';
  }
  return out;
}

// A mask region of the rows ('#' inside); under injected allocation
// failures (`mayFail`) it may come back nil or as its box.
RgnHandle maskRegion(const char* rows[], int height, short left, short top, bool mayFail = false) {
  // The width comes from the first row; the fixed buffer limits masks to 16 rows of at most 32
  // pixels.
  int width = static_cast<int>(std::strlen(rows[0]));
  uint8_t bits[16][4] = {};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (rows[y][x] == '#') bits[y][x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  // rowBytes 4 matches the buffer's row stride, and the bounds put column 0 at left and row 0 at
  // top.
  BitMap bm{reinterpret_cast<Ptr>(bits), 4,
            Rect{top, left, static_cast<short>(top + height), static_cast<short>(left + width)}};
  RgnHandle rgn = NewRgn();
  // Under injected failure a nil handle goes back to the caller, and BitMapToRegion's result is
  // checked only when no failure can be injected.
  if (rgn == nullptr && mayFail) return nullptr;
  OSErr err = BitMapToRegion(rgn, &bm);
  if (!mayFail) {
    EXPECT_EQ(err, noErr);
  }
  return rgn;
}

TEST_F(Regions, NewRgnIsAnEmptyRectangle) {
  RgnHandle rgn = NewRgn();
  // The handle is 14 bytes while rgnSize counts 10, the size field plus the box, so the record
  // holds four bytes beyond what rgnSize counts.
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
  // Each Rect is top, left, bottom, right; for the L, a covers v 0–1, h 0–1 and b covers v 1–2, h
  // 0–3, so row 0 reads "##...." and rows 1–2 read "####..".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgnHandle a = NewRgn(), b = NewRgn(), dst = NewRgn();
    RectRgn(a, &c.a);
    RectRgn(b, &c.b);
    c.op(a, b, dst);
    // A result that is one rectangle, such as the two stacked 2x2 boxes, comes back in Rectangle
    // form even from a set operation.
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
  // The OR is zero only when every coordinate is zero, so the empty intersection must carry the
  // (0,0,0,0) box.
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
    // b becomes v 1: h 1–2 and v 2: h 1–3, no longer a rectangle; against the diagonal at
    // (1,1)…(4,4) the intersection keeps only (1,1) and (2,2).
    UnionRg(b, b2, b);
    // The result goes into a, its own first operand, so each operation must read a before
    // overwriting it.
    c.op(a, b, a);
    EXPECT_EQ(membership(a, 0, 0, 5, 5), c.expected);
    for (RgnHandle r : {a, b, b2}) DisposeRgn(r);
  }
}

TEST_F(Regions, PointAndRectangleTests) {
  RgnHandle engine = NewRgn();
  RgnHandle a = rectRegion(0, 0, 10, 10), b = rectRegion(0, 0, 20, 5);
  // rectRegion takes left, top, right, bottom: the union is a 10x10 square with an arm reaching h
  // 19 across rows 0–4.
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
  // The second case covers v 6–7, h 10–11, right of the square and below the arm, so it shares no
  // pixel; the third sits on the arm at v 3, h 15.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RectInRgn(&c.r, engine), c.inside);
  }
  // (4,19) is the last pixel of the arm's bottom row; (5,19) lies one row under it.
  EXPECT_TRUE(PtInRgn(Point{4, 19}, engine));
  EXPECT_FALSE(PtInRgn(Point{5, 19}, engine));
  // A box whose left passed its right holds no pixel, though a rectangle
  // straddling both edges overlaps it by the edges alone.
  RgnHandle inverted = rectRegion(8, 0, 7, 20);
  Rect probe{5, 5, 10, 10};
  EXPECT_TRUE(EmptyRgn(inverted));
  EXPECT_FALSE(RectInRgn(&probe, inverted));
  for (RgnHandle r : {engine, a, b, inverted}) DisposeRgn(r);
}

TEST_F(Regions, InsetKeepsTheShape) {
  RgnHandle rgn = NewRgn();
  RgnHandle a = rectRegion(0, 0, 10, 4), b = rectRegion(0, 0, 4, 10);
  UnionRg(a, b, rgn);
  // Insetting by 1 erodes the L: the arm, rows 0–3, becomes rows 1–2 at h 1–8, and the leg keeps h
  // 1–2 down to row 8.
  InsetRg(rgn, 1, 1);
  EXPECT_EQ(membership(rgn, 0, 0, 10, 10),
            "..........|.########.|.########.|.##.......|.##.......|.##.......|.##......."
            "|.##.......|.##.......|..........");
  RgnHandle rect = rectRegion(0, 0, 10, 10);
  // dh moves left and right in by 2 and dv moves top and bottom in by 3, giving left 2, top 3,
  // right 8, bottom 7.
  InsetRg(rect, 2, 3);
  const Rect& box = (**rect).rgnBBox;
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.bottom, 7);
  // A further 5 on each side is more than the 6-by-4 box can give up, so nothing remains.
  InsetRg(rect, 5, 5);
  EXPECT_TRUE(EmptyRgn(rect));
  for (RgnHandle r : {rgn, a, b, rect}) DisposeRgn(r);
}

TEST_F(Regions, InsetOfAnEmptyRegionStaysEmpty) {
  struct Case {
    const char* name;
    Rect box;
    short dh, dv;
    bool empty;
  } cases[] = {
      {"the empty region outset", {0, 0, 0, 0}, -2, -2, true},
      {"a zero-width box outset", {3, 5, 9, 5}, -1, -1, true},
      {"an inverted box outset", {9, 9, 3, 3}, -4, -4, true},
      {"a one-pixel box outset", {3, 3, 4, 4}, -1, -1, false},
  };
  // Negative insets grow a region; an empty box, whether all zero, zero-width or inverted, must
  // stay empty, while the single pixel at (3,3) grows to a 3x3 square that still holds (3,3).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &c.box);
    InsetRg(rgn, c.dh, c.dv);
    EXPECT_EQ(EmptyRgn(rgn) != 0, c.empty);
    EXPECT_EQ(PtInRgn(Point{3, 3}, rgn) != 0, !c.empty);
    DisposeRgn(rgn);
  }
}

// Regions of every form under random operations, checked point by point
// against a plain pixel model, with the box checked as well.
class PixelModel {
 public:
  // The model covers -8..27 on both axes; at() reports false outside it, so an erosion near the
  // edge treats the outside as empty.
  static constexpr int kLow = -8, kHigh = 28;
  bool at(int h, int v) const {
    return h >= kLow && h < kHigh && v >= kLow && v < kHigh && cells_[v - kLow][h - kLow];
  }
  void set(int h, int v, bool on) { cells_[v - kLow][h - kLow] = on; }
  template <class F>
  static PixelModel from(F inside) {
    PixelModel m;
    for (int v = kLow; v < kHigh; ++v)
      for (int h = kLow; h < kHigh; ++h) m.set(h, v, inside(h, v));
    return m;
  }

 private:
  bool cells_[kHigh - kLow][kHigh - kLow] = {};
};

RgnHandle randomRegion(std::mt19937& random, PixelModel& model) {
  RgnHandle rgn = NewRgn();
  model = PixelModel();
  // Each box starts at 0–13 on both axes with sides of minSide plus 0–5, so every pixel stays
  // below 19, and a minSide of 0 can give an empty rectangle.
  auto box = [&](int minSide) {
    short l = random() % 14, t = random() % 14;
    short r = l + minSide + random() % 6, b = t + minSide + random() % 6;
    for (int v = t; v < b; ++v)
      for (int h = l; h < r; ++h) model.set(h, v, true);
    return Rect{t, l, b, r};
  };
  // Case 0 gives a plain rectangle, case 1 a union of three boxes, and the default a 12x12 bitmap
  // with roughly a third of its pixels set, offset by 0–3.
  switch (random() % 3) {
    case 0: {
      Rect r = box(0);
      RectRgn(rgn, &r);
      break;
    }
    case 1:
      for (int k = 0; k < 3; ++k) {
        Rect r = box(1);
        RgnHandle piece = NewRgn();
        RectRgn(piece, &r);
        UnionRg(rgn, piece, rgn);
        DisposeRgn(piece);
      }
      break;
    default: {
      uint8_t bits[12][2] = {};
      short l = random() % 4, t = random() % 4;
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
          if (random() % 3 == 0) {
            bits[y][x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            model.set(l + x, t + y, true);
          }
      // rowBytes of 2 matches the 12-pixel rows padded to two bytes.
      BitMap bm{reinterpret_cast<Ptr>(bits), 2,
                Rect{t, l, static_cast<short>(t + 12), static_cast<short>(l + 12)}};
      EXPECT_EQ(BitMapToRegion(rgn, &bm), noErr);
    }
  }
  return rgn;
}

TEST_F(Regions, RandomOperationsAcrossFormsMatchPixels) {
  std::mt19937 random(2024);
  for (int round = 0; round < 1500; ++round) {
    PixelModel a, b, expected;
    RgnHandle ra = randomRegion(random, a), rb = randomRegion(random, b);
    int op = random() % 6;
    // Set operations write into a fresh region half the time and otherwise into ra itself; inset
    // and offset always work in place on ra.
    RgnHandle dst = op < 4 && random() % 2 ? NewRgn() : ra;
    // Insets reach far enough to take the wider steps of the inset.
    int reach = op == 4 ? 6 : 2;
    // With reach 6, random() % 13 - 6 gives amounts from -6 to 6; with reach 2, from -2 to 2.
    short dh = static_cast<short>(static_cast<int>(random() % (2 * reach + 1)) - reach);
    short dv = static_cast<short>(static_cast<int>(random() % (2 * reach + 1)) - reach);
    switch (op) {
      case 0: SectRgn(ra, rb, dst); break;
      case 1: UnionRg(ra, rb, dst); break;
      case 2: DiffRgn(ra, rb, dst); break;
      case 3: XorRg(ra, rb, dst); break;
      case 4: InsetRg(ra, dh, dv); break;
      default: OffsetRg(ra, dh, dv); break;
    }
    const char* names[] = {"sect", "union", "diff", "xor", "inset", "offset"};
    SCOPED_TRACE(testing::Message() << "round " << round << " " << names[op] << " " << dh << ","
                                    << dv);
    // An inset is an erosion (a dilation when negative) along each axis.
    auto along = [](const PixelModel& m, int amount, bool horizontal) {
      return PixelModel::from([&](int h, int v) {
        bool all = true, any = false;
        // For amount 2 a cell survives only if the five cells h-2..h+2 are all set, so a run of 5
        // shrinks to 1; for -2 any set cell among them turns it on.
        for (int k = -std::abs(amount); k <= std::abs(amount); ++k) {
          bool p = horizontal ? m.at(h + k, v) : m.at(h, v + k);
          all = all && p;
          any = any || p;
        }
        return amount >= 0 ? all : any;
      });
    };
    switch (op) {
      case 0: expected = PixelModel::from([&](int h, int v) { return a.at(h, v) && b.at(h, v); }); break;
      case 1: expected = PixelModel::from([&](int h, int v) { return a.at(h, v) || b.at(h, v); }); break;
      case 2: expected = PixelModel::from([&](int h, int v) { return a.at(h, v) && !b.at(h, v); }); break;
      case 3: expected = PixelModel::from([&](int h, int v) { return a.at(h, v) != b.at(h, v); }); break;
      // The horizontal pass runs first and the vertical pass works on its result.
      case 4: expected = along(along(a, dh, true), dv, false); break;
      // An offset moves each pixel by (dh, dv), so the expected cell reads a at (h-dh, v-dv).
      default: expected = PixelModel::from([&](int h, int v) { return a.at(h - dh, v - dv); }); break;
    }
    // The box starts inverted at the 16-bit extremes, so the first inside point sets all four
    // sides.
    Rect tight{32767, 32767, -32768, -32768};
    bool any = false, same = true;
    // Points from -6 to 25 are compared on both axes.
    for (int v = PixelModel::kLow + 2; v < PixelModel::kHigh - 2; ++v)
      for (int h = PixelModel::kLow + 2; h < PixelModel::kHigh - 2; ++h) {
        bool in = PtInRgn(Point{static_cast<short>(v), static_cast<short>(h)}, dst);
        same = same && in == expected.at(h, v);
        if (!in) continue;
        any = true;
        tight = Rect{std::min<short>(tight.top, v), std::min<short>(tight.left, h),
                     std::max<short>(tight.bottom, v + 1), std::max<short>(tight.right, h + 1)};
      }
    EXPECT_TRUE(same);
    EXPECT_EQ(EmptyRgn(dst) != 0, !any);
    if (any) {
      // The box must equal the tightest box of the inside points exactly; a box left larger than
      // the pixels fails here.
      EXPECT_EQ(0, std::memcmp(&(**dst).rgnBBox, &tight, sizeof(Rect)));
    }
    if (dst != ra) DisposeRgn(dst);
    DisposeRgn(ra);
    DisposeRgn(rb);
    // Stopping at the first failing round keeps one mismatch from being reported hundreds of
    // times.
    if (HasFailure()) break;
  }
}

TEST_F(Regions, MapRgnOnlyMovesBetweenEqualSizes) {
  RgnHandle rgn = rectRegion(0, 0, 4, 4);
  Rect src{0, 0, 10, 10}, same{5, 5, 15, 15}, bigger{0, 0, 20, 20};
  // From a 10x10 to a 20x20 rectangle nothing moves; between equal sizes the region is offset by
  // the difference, here 5 each way.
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
  // The mask plus and the union of a vertical bar at h 1 with a horizontal bar at v 1 cover the
  // same five points, so equality compares shapes across forms.
  EXPECT_TRUE(EqualRg(mask, engine));
  RgnHandle copy = NewRgn();
  // CopyRg gives the destination the source's form, whatever form the destination held before.
  CopyRg(mask, copy);
  EXPECT_EQ(formOf(copy), RegionForm::Mask);
  EXPECT_TRUE(EqualRg(copy, mask));
  CopyRg(engine, copy);
  EXPECT_EQ(formOf(copy), RegionForm::Engine);
  EXPECT_TRUE(EqualRg(copy, engine));
  EXPECT_FALSE(EqualRg(copy, a));
  for (RgnHandle r : {mask, engine, a, b, copy}) DisposeRgn(r);
}

// A region handle copied by the Memory Manager is a region of its own.
TEST_F(Regions, HandToHandCopiesOwnTheirShape) {
  const char* plus[] = {".#.", "###", ".#."};
  RgnHandle mask = maskRegion(plus, 3, 0, 0);
  RgnHandle engine = NewRgn();
  RgnHandle a = rectRegion(1, 0, 2, 3), b = rectRegion(0, 1, 3, 2);
  UnionRg(a, b, engine);
  for (RgnHandle original : {engine, mask}) {
    SCOPED_TRACE(original == mask ? "mask" : "engine");
    RegionForm form = formOf(original);
    std::string shape = membership(original, 0, 0, 3, 3);
    Handle copied = reinterpret_cast<Handle>(original);
    // HandToHand duplicates the raw handle; offsetting the copy must not move the original, and
    // disposing the copy must leave the original's form and shape.
    ASSERT_EQ(HandToHand(&copied), noErr);
    auto copy = reinterpret_cast<RgnHandle>(copied);
    OffsetRg(copy, 5, 5);
    EXPECT_EQ(membership(copy, 5, 5, 8, 8), shape);
    EXPECT_EQ(membership(original, 0, 0, 3, 3), shape);
    DisposeRgn(copy);
    EXPECT_EQ(formOf(original), form);
    EXPECT_EQ(membership(original, 0, 0, 3, 3), shape);
    // A copy left behind by its disposed original keeps at least its box.
    copied = reinterpret_cast<Handle>(original);
    ASSERT_EQ(HandToHand(&copied), noErr);
    RgnHandle twin = NewRgn();
    // The twin, made by CopyRg before the original goes, is what an intact copy should equal;
    // (1,1) is the plus's centre, inside either way.
    CopyRg(original, twin);
    DisposeRgn(original);
    copy = reinterpret_cast<RgnHandle>(copied);
    EXPECT_TRUE(PtInRgn(Point{1, 1}, copy));
    EXPECT_TRUE(EqualRg(copy, twin) || formOf(copy) == RegionForm::Rectangle);
    DisposeRgn(copy);
    DisposeRgn(twin);
  }
  DisposeRgn(a);
  DisposeRgn(b);
}

// Region coordinates stay in the 16-bit plane of their box: what moves or
// grows past it is cut off, rectangles saturate, and the box, the point test
// and emptiness agree.
TEST_F(Regions, RegionsStayInTheSixteenBitPlane) {
  struct Case {
    const char* name;
    bool oval;
    Rect start;
    short dh, dv;  // offset
    short inset;   // applied after the offset
    Point in;      // a point that must be inside afterwards
    Rect box;
  } cases[] = {
      {"engine offset past the right edge", false, {0, 32700, 20, 32760}, 40, 0, 0, {5, 32750}, {0, 32740, 20, 32767}},
      {"engine outset past both edges", false, {-100, -100, 100, 100}, 0, 0, -32700, {0, 0},
       {-32768, -32768, 32767, 32767}},
      {"oval offset far left", true, {0, -32700, 40, -32640}, -80, 0, 0, {20, -32740},
       {0, -32768, 40, -32720}},
  };
  // In the first case a 60-wide rectangle at h 32700 moves right by 40, so its right side would
  // reach 32800 and is cut to 32767 while left becomes 32740; an outset of 32700 carries every
  // side past the limits to -32768 and 32767.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgnHandle rgn = NewRgn();
    if (c.oval) {
      OpenRgn();
      FrameOval(&c.start);
      CloseRgn(rgn);
    } else {
      // An L of two rectangles, so that the region is an engine region.
      RgnHandle a = rectRegion(c.start.left, c.start.top, c.start.right, c.start.bottom);
      RgnHandle b = rectRegion(c.start.left, c.start.top, static_cast<short>(c.start.left + 2),
                               static_cast<short>(c.start.bottom + 1));
      UnionRg(a, b, rgn);
      DisposeRgn(a);
      DisposeRgn(b);
      // The L's foot is cut back so that the box is the rectangle's.
      RgnHandle keep = rectRegion(c.start.left, c.start.top, c.start.right, c.start.bottom);
      SectRgn(rgn, keep, rgn);
      RgnHandle notch = rectRegion(static_cast<short>(c.start.right - 1), c.start.top, c.start.right,
                                   static_cast<short>(c.start.top + 1));
      // Removing the single top-right pixel keeps the region from collapsing back to a rectangle,
      // while the rest of the top row and right column hold the box where it was.
      DiffRgn(rgn, notch, rgn);
      DisposeRgn(keep);
      DisposeRgn(notch);
      ASSERT_EQ(formOf(rgn), RegionForm::Engine);
    }
    OffsetRg(rgn, c.dh, c.dv);
    if (c.inset != 0) InsetRg(rgn, c.inset, c.inset);
    const Rect& box = (**rgn).rgnBBox;
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_FALSE(EmptyRgn(rgn));
    EXPECT_TRUE(PtInRgn(c.in, rgn));
    DisposeRgn(rgn);
  }
  // Rectangles saturate instead of wrapping round to the other side.
  RgnHandle rect = rectRegion(32000, -32000, 32100, -31900);
  // The offset would put left and right at 33000 and 33100 and top and bottom at -33000 and
  // -32900; each clamps, giving zero width and height.
  OffsetRg(rect, 1000, -1000);
  const Rect& box = (**rect).rgnBBox;
  EXPECT_EQ(box.left, 32767);
  EXPECT_EQ(box.right, 32767);
  EXPECT_EQ(box.top, -32768);
  EXPECT_EQ(box.bottom, -32768);
  EXPECT_TRUE(EmptyRgn(rect));
  SetRectRg(rect, -10, -10, 10, 10);
  // The outset would reach ±32770 and clamps to -32768 and 32767, still holding the origin.
  InsetRg(rect, -32760, -32760);
  EXPECT_EQ((**rect).rgnBBox.left, -32768);
  EXPECT_EQ((**rect).rgnBBox.right, 32767);
  EXPECT_TRUE(PtInRgn(Point{0, 0}, rect));
  DisposeRgn(rect);
}

// A mask whose rows repeat becomes bands of several rows; the pixels are
// those of the mask whatever is converted.
TEST_F(Regions, MaskRowsBecomeBands) {
  const char* rows[] = {"##..#", "##..#", "..##.", "..##.", ".....", "##..#"};
  // The mask sits at left 2, top 3, so the membership area starts there.
  RgnHandle mask = maskRegion(rows, 6, 2, 3);
  EXPECT_EQ(membership(mask, 2, 3, 7, 9), "##..#|##..#|..##.|..##.|.....|##..#");
  HRGN engine = TBX_RgnSetToRealRectRgn(mask);
  ASSERT_NE(engine, nullptr);
  // Conversion leaves the region's own pixels as they were.
  EXPECT_EQ(membership(mask, 2, 3, 7, 9), "##..#|##..#|..##.|..##.|.....|##..#");
  RECT boxes[16];
  // A first call with no buffer returns the size needed, which is checked to fit before the data
  // is read.
  DWORD size = GetRegionData(engine, 0, nullptr);
  ASSERT_LE(size, sizeof(RGNDATAHEADER) + sizeof boxes);
  alignas(RGNDATA) char data[sizeof(RGNDATAHEADER) + sizeof boxes];
  ASSERT_EQ(GetRegionData(engine, size, reinterpret_cast<RGNDATA*>(data)), size);
  // Without merging repeated rows there would be 2+2+1+1+2 = 8 rectangles; the empty row adds
  // none.
  EXPECT_EQ(reinterpret_cast<RGNDATA*>(data)->rdh.nCount, 5u);  // bands of 2, 1 and 2 rectangles
  DisposeRgn(mask);
}

// Failing the Nth Memory Manager request of a run of region calls leaves
// every region readable and releases everything: the run that sees no
// failure gives the exact result.
TEST_F(Regions, EveryAllocationCanFailDuringRegionCalls) {
  const char* plus[] = {".#.", "###", ".#."};
  // Each run builds the same regions and makes the same calls, and it records the two final shapes
  // only when every region was created.
  auto run = [&](std::string& shape) {
    RgnHandle mask = maskRegion(plus, 3, 0, 0, true);
    RgnHandle a = rectRegion(0, 0, 4, 2), b = rectRegion(1, 1, 3, 5), both = NewRgn();
    if (mask == nullptr || a == nullptr || b == nullptr || both == nullptr) {
      for (RgnHandle r : {mask, a, b, both}) DisposeRgn(r);
      return;
    }
    UnionRg(a, b, both);   // an engine region
    XorRg(both, mask, a);  // through the mask coverage
    Handle copied = reinterpret_cast<Handle>(a);
    if (HandToHand(&copied) == noErr) {
      auto copy = reinterpret_cast<RgnHandle>(copied);
      OffsetRg(copy, 1, 0);  // the copy takes its own mask
      DiffRgn(copy, b, copy);
      CopyRg(copy, both);
      DisposeRgn(copy);
    }
    shape = membership(a, 0, 0, 5, 6) + "/" + membership(both, 0, 0, 5, 6);
    for (RgnHandle r : {mask, a, b, both}) DisposeRgn(r);
  };
  std::string exact;
  run(exact);
  ASSERT_FALSE(exact.empty());
  uint32_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE(n);
    // Failure n hits the nth allocation of the run; n climbs until a run makes fewer than n
    // requests, so the injection never fires and that run must reproduce the exact shapes.
    uint32_t handlesBefore = tbx::memoryFigures().handlesInUse;
    tbx::injectAllocationFailure(n);
    std::string shape;
    run(shape);
    bool fired = tbx::allocationFailureFired();
    tbx::clearAllocationFailure();
    // Whatever failed, the run must release every handle it took and leave the heap consistent.
    EXPECT_EQ(tbx::memoryFigures().handlesInUse, handlesBefore);
    EXPECT_EQ(TBX_MemCheck(), 1);
    if (!fired) {
      EXPECT_EQ(shape, exact);
      break;
    }
  }
  // Ending past 5 shows that each of the first five allocations was failed once.
  EXPECT_GT(n, 5u);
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
  // Each case forges a handle whose size, rgnSize and reference match no known form; every region
  // call must then treat it as its box, top 2, left 2, bottom 6, right 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rgn = reinterpret_cast<RgnHandle>(tbx::qdNewHandle(c.size));
    tbx::RegionRecord& rec = tbx::recordOf(rgn);
    rec.rgnSize = c.rgnSize;
    rec.rgnBBox = Rect{2, 2, 6, 6};
    rec.reference = c.reference;
    EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
    EXPECT_TRUE(PtInRgn(Point{3, 3}, rgn));
    // Point{7,3} is v 7, below the box's bottom of 6.
    EXPECT_FALSE(PtInRgn(Point{7, 3}, rgn));
    Rect r{0, 0, 3, 3};
    // (0,0,3,3) overlaps the box only at (2,2).
    EXPECT_TRUE(RectInRgn(&r, rgn));
    PaintRg(rgn);
    // PaintRg fills the box in black on the fixture surface, so pixel (2,2) reads 0.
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
  // OpenRgn starts recording into rgnSave and hides the pen, so pnVis stays below zero until
  // CloseRgn.
  ASSERT_NE(p->rgnSave, nullptr);
  EXPECT_LT(p->pnVis, 0);
  // Two framed rectangles, the second inside the first.
  tbx::recordRegionShape(p, CreateRectRgn(0, 0, 6, 6));
  // Recorded frames combine by exclusive-or, so the inner 2x2 frame punches a hole at rows and
  // columns 2–3 of the outer 6x6.
  tbx::recordRegionShape(p, CreateRectRgn(2, 2, 4, 4));
  RgnHandle framed = NewRgn();
  CloseRgn(framed);
  EXPECT_EQ(p->pnVis, 0);
  EXPECT_EQ(p->rgnSave, nullptr);
  EXPECT_EQ(membership(framed, 0, 0, 6, 6), "######|######|##..##|##..##|######|######");

  // A closed triangle of lines, recorded as pen moves.
  OpenRgn();
  // Points are v then h: the path runs from the origin to h 8 on the top row, to v 8 on the left
  // column and back, so (1,1) and (2,4) lie inside while (6,6) and (7,7) fall beyond the long
  // side.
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
  // The high bit of rowBytes marks the record as a PixMap; at 8 bits per pixel it is refused and
  // the region keeps its old box.
  deep.rowBytes = static_cast<short>(0x8000 | 8);
  deep.bounds = Rect{0, 0, 4, 4};
  deep.pixelSize = 8;
  uint8_t pixels[32] = {};
  deep.baseAddr = reinterpret_cast<Ptr>(pixels);
  RgnHandle rgn = rectRegion(1, 2, 3, 4);
  EXPECT_EQ(BitMapToRegion(rgn, reinterpret_cast<const BitMap*>(&deep)), pixMapTooDeepErr);
  EXPECT_EQ((**rgn).rgnBBox.left, 1);  // unchanged
  // Rows 0xC0 and 0x40 set pixels 0–1 of row 0 and pixel 1 of row 1, placed at (10,10).
  uint8_t rows[2][2] = {{0xC0, 0}, {0x40, 0}};
  BitMap bm{reinterpret_cast<Ptr>(rows), 2, Rect{10, 10, 12, 12}};
  EXPECT_EQ(BitMapToRegionGlue(rgn, &bm), noErr);
  EXPECT_EQ(formOf(rgn), RegionForm::Mask);
  EXPECT_EQ(membership(rgn, 10, 10, 12, 12), "##|.#");
  // Bounds one row high take only the 0xC0 row, both of whose pixels are set, so the result is a
  // Rectangle rather than a Mask.
  BitMap wide{reinterpret_cast<Ptr>(rows), 2, Rect{0, 0, 1, 2}};  // every pixel set
  EXPECT_EQ(BitMapToRegion(rgn, &wide), noErr);
  EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
  DisposeRgn(rgn);
}

TEST_F(Regions, BitMapToRegionReadsThePixelsOfAPort) {
  GrafPort p{};
  ASSERT_EQ(OpenPort(&p), 1);
  // The port is pointed at the fixture's DC, so painting lands on the surface that BitMapToRegion
  // reads.
  HDC previous = TBX_SwaphDC(dc_, 2);
  RgnHandle shape = rectRegion(1, 1, 3, 4), bar = rectRegion(1, 3, 6, 4);
  // The shape covers h 1–2 over rows 1–2 and h 1–5 on row 3.
  UnionRg(shape, bar, shape);
  PaintRg(shape);
  RgnHandle light = rectRegion(6, 0, 8, 2);
  ForeColor(yellowColor);  // light enough to read as white
  PaintRg(light);
  struct Case {
    const char* name;
    uintptr_t base;
    OSErr result;
    const char* expected;  // membership of (0..8, 0..5) when accepted
  } cases[] = {
      {"the port's own tag", reinterpret_cast<uintptr_t>(p.portBits.baseAddr), noErr,
       "........|.##.....|.##.....|.#####..|........"},
      {"no pixels", 0x7FFF, cNoMemErr, nullptr},
      {"the tag of a closed slot", 0x80FF, cNoMemErr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitMap bm = p.portBits;
    bm.baseAddr = reinterpret_cast<Ptr>(c.base);
    bm.bounds = Rect{0, 0, 5, 8};
    // The starting region at (20,20) lies outside the scanned 8x5 area, so a refused bitmap shows
    // as an all-'.' membership.
    RgnHandle rgn = rectRegion(20, 20, 21, 21);
    EXPECT_EQ(BitMapToRegion(rgn, &bm), c.result);
    EXPECT_EQ(membership(rgn, 0, 0, 8, 5),
              c.expected != nullptr ? c.expected : "........|........|........|........|........");
    DisposeRgn(rgn);
  }
  TBX_SwaphDC(previous, 0);
  ClosePort(&p);
  for (RgnHandle r : {shape, bar, light}) DisposeRgn(r);
}

TEST_F(Regions, EmptyMaskBecomesTheEmptyRectangle) {
  const char* dots[] = {"#.", ".#"};
  RgnHandle rgn = maskRegion(dots, 2, 3, 3);
  ASSERT_EQ(formOf(rgn), RegionForm::Mask);
  RgnHandle cover = rectRegion(0, 0, 10, 10);
  // Subtracting a covering rectangle empties the mask, and the empty result comes back in
  // Rectangle form.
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
  // TBX_RgnSetToRealRectRgn switches the region to Engine form; TBX_IsRectRgn then finds one
  // rectangle and the form returns to Rectangle.
  HRGN engine = TBX_RgnSetToRealRectRgn(rgn);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(formOf(rgn), RegionForm::Engine);
  EXPECT_TRUE(TBX_IsRectRgn(rgn));
  EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
  TBX_RgnSetToRealRectRgn(rgn);
  // The fake-rectangle call also leaves Rectangle form, after the previous line made the region
  // Engine again.
  EXPECT_NE(TBX_RgnSetToFakeRectRgn(rgn), nullptr);
  EXPECT_EQ(formOf(rgn), RegionForm::Rectangle);
  EXPECT_EQ(TBX_SelectClipRgn(dc_, rgn), 2);
  DisposeRgn(rgn);
}

}  // namespace
