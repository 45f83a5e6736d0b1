// Mask regions compared and drawn straight from their rows, checked against
// a region built point by point from PtInRgn.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "qd_fixture.h"
#include "quickdraw/region_internal.h"

namespace {

using MaskRegions = QuickDrawTest;
using Inside = std::function<bool(int x, int y)>;

// A mask region of width x height pixels at (left, top) through
// BitMapToRegion; it has the tight box of its pixels.
RgnHandle maskOf(int width, int height, short left, short top, const Inside& inside) {
  int rowBytes = (width + 15) / 16 * 2;
  std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (inside(x, y)) bits[static_cast<size_t>(y) * rowBytes + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
  BitMap bm{reinterpret_cast<Ptr>(bits.data()), static_cast<short>(rowBytes),
            Rect{top, left, static_cast<short>(top + height), static_cast<short>(left + width)}};
  RgnHandle rgn = NewRgn();
  EXPECT_EQ(BitMapToRegion(rgn, &bm), noErr);
  return rgn;
}

// Sets every bit of a mask region's bitmap, padding included: all inside
// (0) or all outside (1).
void fillMaskBits(RgnHandle rgn, bool inside) {
  tbx::RegionView view = tbx::viewRegion(rgn);
  ASSERT_EQ(view.form, tbx::RegionForm::Mask);
  tbx::MaskView mask = tbx::viewMask(view.mask);
  ASSERT_TRUE(mask.valid);
  std::memset(const_cast<uint8_t*>(mask.rows), inside ? 0x00 : 0xFF, static_cast<size_t>(mask.stride) * mask.height);
}

// The region's points inside its box, rebuilt as a union of row runs
// (rows joined pairwise, so that each union stays small).
RgnHandle pointByPoint(RgnHandle rgn) {
  Rect box = (**rgn).rgnBBox;
  std::vector<RgnHandle> rows;
  RgnHandle run = NewRgn();
  for (int v = box.top; v < box.bottom; ++v) {
    RgnHandle row = NewRgn();
    for (int h = box.left; h < box.right;) {
      auto in = [&](int x) { return PtInRgn(Point{static_cast<short>(v), static_cast<short>(x)}, rgn) != 0; };
      if (!in(h)) {
        ++h;
        continue;
      }
      int start = h;
      while (h < box.right && in(h)) ++h;
      SetRectRg(run, static_cast<short>(start), static_cast<short>(v), static_cast<short>(h), static_cast<short>(v + 1));
      UnionRg(row, run, row);
    }
    rows.push_back(row);
  }
  DisposeRgn(run);
  while (rows.size() > 1) {
    std::vector<RgnHandle> joined;
    for (size_t i = 0; i + 1 < rows.size(); i += 2) {
      UnionRg(rows[i], rows[i + 1], rows[i]);
      DisposeRgn(rows[i + 1]);
      joined.push_back(rows[i]);
    }
    if (rows.size() % 2 != 0) joined.push_back(rows.back());
    rows.swap(joined);
  }
  return rows.empty() ? NewRgn() : rows[0];
}

// OffsetRg by amounts past one short, in two steps.
void moveBy(RgnHandle rgn, int dh, int dv) {
  for (int i = 0; i < 2; ++i) OffsetRg(rgn, static_cast<short>(dh / 2 + (i ? dh % 2 : 0)), static_cast<short>(dv / 2 + (i ? dv % 2 : 0)));
}

struct MaskCase {
  const char* name;
  int width, height;
  short left, top;
  Inside inside;
  enum { Bits, Full, Empty, Stretched, Squeezed } kind = Bits;
};

std::vector<MaskCase> maskCases() {
  auto random = [](unsigned seed, int percent) {
    auto bits = std::make_shared<std::vector<bool>>();
    std::mt19937 r(seed);
    for (int i = 0; i < 600 * 64; ++i) bits->push_back(static_cast<int>(r() % 100) < percent);
    return [bits](int x, int y) { return (*bits)[static_cast<size_t>(y) * 600 + x]; };
  };
  auto dither = [](int x, int y) { return ((x + y) & 1) == 0; };
  return {
      {"2 x 2 dither across a word boundary", 70, 9, 3, 2, dither},
      {"lone pixels at both ends of a row", 130, 3, 1, 1, [](int x, int y) { return (x == 0 && y == 0) || (x == 129 && y == 2); }},
      {"runs crossing the 64-pixel words", 200, 12, 0, 0,
       [](int x, int y) { return (x >= 60 + y && x < 130 - y) || (x >= 190 - y && x < 199); }},
      {"random, repeated rows", 97, 20, 5, 0, [r = random(7, 40)](int x, int y) { return r(x, y / 3); }},
      {"top-left corner of the plane", 40, 6, -32768, -32768, random(11, 50)},
      {"bottom-right corner of the plane", 40, 6, 32727, 32761, random(12, 50)},
      {"every bit inside", 20, 5, 4, 4, dither, MaskCase::Full},
      {"every bit outside", 20, 5, 4, 4, dither, MaskCase::Empty},
      {"stretched over a larger box", 16, 8, 2, 2, random(13, 50), MaskCase::Stretched},
      {"squeezed into a smaller box", 90, 40, 2, 2, random(15, 50), MaskCase::Squeezed},
      // Nearly the most runs a 512-wide box holds: several bands of rows,
      // with pairs of equal rows meeting across the cuts.
      {"many bands of rows", 512, 40, 0, 0,
       [r = random(14, 5)](int x, int y) { return (((x + y / 2) & 1) == 0) != r(x, y / 2); }},
  };
}

RgnHandle buildCase(const MaskCase& c) {
  RgnHandle rgn = maskOf(c.width, c.height, c.left, c.top, c.inside);
  if (c.kind == MaskCase::Full || c.kind == MaskCase::Empty) fillMaskBits(rgn, c.kind == MaskCase::Full);
  if (c.kind == MaskCase::Stretched || c.kind == MaskCase::Squeezed) {
    Rect& box = tbx::recordOf(rgn).rgnBBox;
    bool larger = c.kind == MaskCase::Stretched;
    box.right = static_cast<short>(box.left + (larger ? 37 : 31));
    box.bottom = static_cast<short>(box.top + (larger ? 19 : 13));
  }
  return rgn;
}

TEST_F(MaskRegions, CompareAsTheirPixels) {
  for (const MaskCase& c : maskCases()) {
    SCOPED_TRACE(c.name);
    RgnHandle mask = buildCase(c);
    ASSERT_EQ(tbx::viewRegion(mask).form, tbx::RegionForm::Mask);
    RgnHandle same = pointByPoint(mask);
    EXPECT_TRUE(EqualRg(mask, same));
    EXPECT_TRUE(EqualRg(same, mask));
    RgnHandle converted = NewRgn();
    CopyRg(mask, converted);
    ASSERT_NE(TBX_RgnSetToRealRectRgn(converted), nullptr);
    EXPECT_TRUE(EqualRg(converted, same));

    // One pixel more or less, inside the box, on its edges, just outside
    // it and past the first word: neither the engine region nor a mask of
    // those pixels is equal any more.
    Rect box = (**mask).rgnBBox;
    const int probes[][2] = {{box.left, box.top},      {box.right - 1, box.bottom - 1}, {box.left + 64, box.top},
                             {box.right, box.top + 1}, {box.left, box.bottom},          {box.left, box.top - 1}};
    RgnHandle pixel = NewRgn(), changed = NewRgn();
    for (const auto& probe : probes) {
      if (probe[0] < -32768 || probe[0] > 32766 || probe[1] < -32768 || probe[1] > 32766) continue;
      Point p{static_cast<short>(probe[1]), static_cast<short>(probe[0])};
      SCOPED_TRACE(testing::Message() << "pixel " << p.h << "," << p.v);
      SetRectRg(pixel, p.h, p.v, static_cast<short>(p.h + 1), static_cast<short>(p.v + 1));
      XorRg(same, pixel, changed);
      TBX_RgnSetToRealRectRgn(changed);
      EXPECT_FALSE(EqualRg(mask, changed));
      EXPECT_FALSE(EqualRg(changed, mask));
      XorRg(mask, pixel, changed);  // a mask again, or its rectangle
      EXPECT_FALSE(EqualRg(mask, changed));
      EXPECT_FALSE(EqualRg(changed, mask));
    }
    for (RgnHandle r : {mask, same, converted, pixel, changed}) DisposeRgn(r);
  }
}

// The bytes a region keeps besides its record: an engine region's
// rectangles or a mask's bits.
size_t storedBytes(RgnHandle rgn) {
  tbx::RegionView view = tbx::viewRegion(rgn);
  switch (view.form) {
    case tbx::RegionForm::Rectangle: return 0;
    case tbx::RegionForm::Engine: return GetRegionData(view.engine, 0, nullptr);
    case tbx::RegionForm::Mask: return static_cast<size_t>(GetHandleSize(view.mask));
  }
  return 0;
}

struct SetOperation {
  const char* name;
  void (*run)(RgnHandle, RgnHandle, RgnHandle);
};
const SetOperation kOperations[] = {{"SectRgn", SectRgn}, {"UnionRg", UnionRg}, {"DiffRgn", DiffRgn}, {"XorRg", XorRg}};

// Each mask against a rectangle across its box, an engine region and the
// next mask laid over it, by every operation, into a new region and in
// place: the result equals the same operation on the operands rebuilt
// point by point, which the engine works out alone.
TEST_F(MaskRegions, CombineAsTheirPixels) {
  std::vector<MaskCase> cases = maskCases();
  for (size_t n = 0; n < cases.size(); ++n) {
    const MaskCase& c = cases[n];
    SCOPED_TRACE(c.name);
    RgnHandle mask = buildCase(c), maskPoints = pointByPoint(mask);
    Rect box = (**mask).rgnBBox;
    int width = box.right - box.left, height = box.bottom - box.top;
    auto at = [](int v) { return static_cast<short>(std::clamp(v, -32768, 32767)); };
    RgnHandle across = rectRegion(at(box.left + width / 3), at(box.top - 2), at(box.right + 5), at(box.top + height / 2 + 1));
    RgnHandle ell = rectRegion(at(box.left - 3), at(box.top + 1), at(box.left + width / 2), at(box.bottom - 1));
    RgnHandle bar = rectRegion(at(box.left + 1), at(box.top + height / 3), at(box.right + 2), at(box.top + height / 3 + 2));
    UnionRg(ell, bar, ell);
    DisposeRgn(bar);
    RgnHandle other = buildCase(cases[(n + 1) % cases.size()]);
    Rect otherBox = (**other).rgnBBox;
    moveBy(other, box.left + width / 4 - otherBox.left, box.top + height / 4 - otherBox.top);
    struct Operand {
      const char* name;
      RgnHandle rgn;
    } operands[] = {{"a rectangle across it", across}, {"an engine region", ell}, {"another mask", other}};
    for (const Operand& operand : operands) {
      SCOPED_TRACE(operand.name);
      RgnHandle operandPoints = pointByPoint(operand.rgn);
      for (const SetOperation& op : kOperations) {
        SCOPED_TRACE(op.name);
        for (bool swapped : {false, true}) {
          RgnHandle a = swapped ? operand.rgn : mask, b = swapped ? mask : operand.rgn;
          RgnHandle expected = NewRgn(), result = NewRgn(), inPlace = NewRgn();
          op.run(swapped ? operandPoints : maskPoints, swapped ? maskPoints : operandPoints, expected);
          ASSERT_NE(tbx::viewRegion(expected).form, tbx::RegionForm::Mask);
          op.run(a, b, result);
          EXPECT_TRUE(EqualRg(result, expected)) << (swapped ? "swapped" : "");
          CopyRg(a, inPlace);
          op.run(inPlace, b, inPlace);
          EXPECT_TRUE(EqualRg(inPlace, expected)) << (swapped ? "swapped, in place" : "in place");
          for (RgnHandle r : {expected, result, inPlace}) DisposeRgn(r);
        }
      }
      DisposeRgn(operandPoints);
    }
    for (RgnHandle r : {mask, maskPoints, across, ell, other}) DisposeRgn(r);
  }
}

// Masks stretched over most of the drawing plane are a few large blocks:
// every operation on them costs those blocks, and the result keeps them as
// a few rectangles, never a pixel of the box each.
TEST_F(MaskRegions, CombiningMasksOverThePlaneCostsTheirBlocks) {
  RgnHandle corners = maskOf(16, 16, 0, 0, [](int x, int y) { return (x == 0 && y == 0) || (x == 15 && y == 15); });
  tbx::recordOf(corners).rgnBBox = Rect{-990, -990, 15010, 15010};  // blocks of 1000 x 1000
  RgnHandle diagonal = maskOf(16, 16, 0, 0, [](int x, int y) { return x == y; });
  tbx::recordOf(diagonal).rgnBBox = Rect{-490, -490, 15510, 15510};
  RgnHandle cut = rectRegion(-500, -500, 12000, 12000);  // holds neither box
  struct Probe {
    short h, v;
  };
  const Probe probes[] = {{-900, -900}, {-400, -400}, {5, 5}, {600, 600}, {700, 100}, {11990, 11990}, {14500, 14500}};
  RgnHandle operands[][2] = {{corners, diagonal}, {corners, cut}, {cut, diagonal}};
  for (auto& pair : operands) {
    for (const SetOperation& op : kOperations) {
      SCOPED_TRACE(op.name);
      RgnHandle result = NewRgn();
      op.run(pair[0], pair[1], result);
      EXPECT_LT(storedBytes(result), 4096u);
      for (const Probe& p : probes) {
        Point pt{p.v, p.h};
        bool a = PtInRgn(pt, pair[0]) != 0, b = PtInRgn(pt, pair[1]) != 0;
        bool expected = op.run == SectRgn ? a && b : op.run == UnionRg ? a || b : op.run == DiffRgn ? a && !b : a != b;
        EXPECT_EQ(PtInRgn(pt, result) != 0, expected) << p.h << "," << p.v;
      }
      DisposeRgn(result);
    }
  }
  for (RgnHandle r : {corners, diagonal, cut}) DisposeRgn(r);
}

// Painting, inverting and filling a mask touch the pixels its engine
// region touches, each once, wherever the mask's rows are cut into bands.
TEST_F(MaskRegions, DrawAsTheirPixels) {
  Pattern gray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  const std::function<void(RgnHandle)> verbs[] = {
      [](RgnHandle r) { PaintRg(r); },
      [](RgnHandle r) {
        PaintRg(r);
        InvertRg(r);
        InvertRg(r);
        InvertRg(r);
      },
      [&gray](RgnHandle r) { FillRg(r, &gray); },
  };
  for (const MaskCase& c : maskCases()) {
    SCOPED_TRACE(c.name);
    RgnHandle rgn = buildCase(c), same = pointByPoint(rgn);
    Rect box = (**rgn).rgnBBox;
    // Windows of the surface's size down the mask, and across every other
    // stretch of it (the comparison above covers every pixel).
    for (int v = 0; v < box.bottom - box.top; v += kHeight - 4)
      for (int h = 0; h < box.right - box.left; h += 2 * kWidth) {
        int dh = -box.left - h, dv = -box.top - v;
        for (RgnHandle r : {rgn, same}) moveBy(r, dh, dv);
        for (const auto& draw : verbs) {
          clear();
          draw(rgn);
          std::string drawn = mask(0, 0, kWidth, kHeight);
          clear();
          draw(same);
          EXPECT_EQ(drawn, mask(0, 0, kWidth, kHeight)) << "at " << h << "," << v;
        }
        for (RgnHandle r : {rgn, same}) moveBy(r, -dh, -dv);
      }
    DisposeRgn(rgn);
    DisposeRgn(same);
  }
}

// A small mask stretched over a box of most of the drawing plane is a few
// large blocks: cutting it to the visible region and converting it for a
// clip cost those blocks, not every pixel the box holds.
TEST_F(MaskRegions, StretchedOverThePlaneClipsToItsBlocks) {
  RgnHandle rgn = maskOf(16, 16, 0, 0, [](int x, int y) { return (x == 0 && y == 0) || (x == 15 && y == 15); });
  tbx::recordOf(rgn).rgnBBox = Rect{-990, -990, 15010, 15010};  // blocks of 1000 x 1000
  RgnHandle converted = NewRgn();
  CopyRg(rgn, converted);
  HRGN engine = TBX_RgnSetToRealRectRgn(converted);
  ASSERT_NE(engine, nullptr);
  RECT box;
  EXPECT_EQ(GetRgnBox(engine, &box), COMPLEXREGION);
  EXPECT_EQ(GetRegionData(engine, 0, nullptr), sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
  SetClip(rgn);
  Rect all{0, 0, kHeight, kWidth};
  PaintRect(&all);
  EXPECT_EQ(mask(0, 0, 12, 1), "##########..");
  EXPECT_EQ(mask(0, 9, 1, 11), "#|.");
  DisposeRgn(rgn);
  DisposeRgn(converted);
}

}  // namespace
