/*
 * Region arithmetic: intersection, union, difference and exclusive-or, and
 * insets. Rectangles are handled without the engine where the result is a
 * rectangle; engine regions go through CombineRgn; any mask operand sends
 * the operation to the run walker (region_runs.cpp), which gives the exact
 * result whatever the forms. The pixel coverage here serves BitMapToRegion.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "quickdraw/memory_glue.h"
#include "quickdraw/region_internal.h"

namespace tbx {
namespace {

bool contains(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Union of two non-empty rectangles when it is itself a rectangle.
bool rectangularUnion(const Rect& a, const Rect& b, Rect& out) {
  if (contains(a, b)) return out = a, true;
  if (contains(b, a)) return out = b, true;
  bool columns = a.left == b.left && a.right == b.right && a.top <= b.bottom && b.top <= a.bottom;
  bool rows = a.top == b.top && a.bottom == b.bottom && a.left <= b.right && b.left <= a.right;
  if (!columns && !rows) return false;
  out = unionRect(a, b);
  return true;
}

// Rectangle operands whose result is known without the engine.
bool combineRectangles(const Rect& a, const Rect& b, SetOp op, Rect& out) {
  bool ea = rectEmpty(a), eb = rectEmpty(b);
  switch (op) {
    case SetOp::Sect:
      sectRect(a, b, out);
      return true;
    case SetOp::Union:
      if (ea) return out = eb ? emptyRect() : b, true;
      if (eb) return out = a, true;
      return rectangularUnion(a, b, out);
    case SetOp::Diff: {
      if (ea) return out = emptyRect(), true;
      Rect overlap;
      if (eb || !sectRect(a, b, overlap)) return out = a, true;
      if (contains(b, a)) return out = emptyRect(), true;
      return false;
    }
    case SetOp::Xor: {
      if (ea) return out = eb ? emptyRect() : b, true;
      if (eb) return out = a, true;
      if (a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right)
        return out = emptyRect(), true;
      return false;
    }
  }
  return false;
}

void combineWithMask(const RegionView& va, const RegionView& vb, RgnHandle a, RgnHandle b, RgnHandle dst,
                     SetOp op) {
  bool ea = rectEmpty(va.box), eb = rectEmpty(vb.box);
  if (ea) {
    if (op == SetOp::Union || op == SetOp::Xor)
      CopyRg(b, dst);
    else
      setRegionRect(dst, emptyRect());
    return;
  }
  if (eb) {
    if (op == SetOp::Sect)
      setRegionRect(dst, emptyRect());
    else
      CopyRg(a, dst);
    return;
  }
  Rect area;
  switch (op) {
    case SetOp::Sect:
      if (!sectRect(va.box, vb.box, area)) return setRegionRect(dst, emptyRect());
      break;
    case SetOp::Union:
      if (va.form == RegionForm::Rectangle && contains(va.box, vb.box)) return setRegionRect(dst, va.box);
      if (vb.form == RegionForm::Rectangle && contains(vb.box, va.box)) return setRegionRect(dst, vb.box);
      area = unionRect(va.box, vb.box);
      break;
    case SetOp::Xor: area = unionRect(va.box, vb.box); break;
    case SetOp::Diff: area = va.box; break;
  }
  if (!combineByRuns(va, vb, dst, op, area)) {
    // Out of memory: the area holds the result, the nearest defined state.
    qdState().qdError = rgnOverflowErr;
    setRegionRect(dst, area);
  }
}

const int kEngineModes[4] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF};

void combine(RgnHandle a, RgnHandle b, RgnHandle dst, SetOp op) {
  if (a == nullptr || b == nullptr || dst == nullptr || *a == nullptr || *b == nullptr || *dst == nullptr)
    return;
  RegionView va = viewRegion(a), vb = viewRegion(b);
  if (va.form == RegionForm::Rectangle && vb.form == RegionForm::Rectangle) {
    Rect out;
    if (combineRectangles(va.box, vb.box, op, out)) return setRegionRect(dst, out);
  }
  // A mask cut by a rectangle holding its box (a clip cut by the visible
  // region) is itself, whatever the size of its box.
  if (op == SetOp::Sect && va.form == RegionForm::Mask && vb.form == RegionForm::Rectangle &&
      contains(vb.box, va.box))
    return CopyRg(a, dst);
  if (op == SetOp::Sect && vb.form == RegionForm::Mask && va.form == RegionForm::Rectangle &&
      contains(va.box, vb.box))
    return CopyRg(b, dst);
  if (va.form == RegionForm::Mask || vb.form == RegionForm::Mask)
    return combineWithMask(va, vb, a, b, dst, op);
  // Growing an engine region by a rectangle: the rectangle goes through
  // the shared scratch region and the engine adds it in place.
  if (op == SetOp::Union && va.form == RegionForm::Engine && vb.form == RegionForm::Rectangle && dst == a &&
      !rectEmpty(vb.box)) {
    HRGN scratch = qdState().clipScratch;
    SetRectRgn(scratch, vb.box.left, vb.box.top, vb.box.right, vb.box.bottom);
    CombineRgn(va.engine, va.engine, scratch, RGN_OR);
    normaliseEngine(dst);
    return;
  }
  RegionView vd = viewRegion(dst);
  if (vd.form == RegionForm::Mask) setRegionRect(dst, vd.box);
  HRGN ea = engineRegionOf(a), eb = engineRegionOf(b), ed = engineRegionOf(dst);
  if (ea == nullptr || eb == nullptr || ed == nullptr) return;
  CombineRgn(ed, ea, eb, kEngineModes[static_cast<int>(op)]);
  normaliseEngine(dst);
}

// Moves every boundary point `amount` inwards along one axis (outwards when
// negative): the intersection (or union) of the region's translates by
// -amount..amount. Once the region is eroded over [-c, c], combining it
// with its own translates by +s and -s covers [-(c+s), c+s] without a gap
// for any s <= 2c + 1, so the reach triples per step and a large inset
// costs a few operations, not one per pixel.
bool morph(HRGN region, int amount, bool horizontal) {
  if (amount == 0) return true;
  HRGN original = CreateRectRgn(0, 0, 0, 0), shifted = CreateRectRgn(0, 0, 0, 0);
  bool ok = original != nullptr && shifted != nullptr;
  if (ok) {
    int mode = amount > 0 ? RGN_AND : RGN_OR;
    int reach = 0, target = std::abs(amount);
    while (reach < target) {
      int step = std::min(2 * reach + 1, target - reach);
      CombineRgn(original, region, region, RGN_COPY);
      for (int sign : {1, -1}) {
        CombineRgn(shifted, original, original, RGN_COPY);
        OffsetRgn(shifted, horizontal ? sign * step : 0, horizontal ? 0 : sign * step);
        CombineRgn(region, region, shifted, mode);
      }
      reach += step;
    }
  }
  if (original != nullptr) DeleteObject(original);
  if (shifted != nullptr) DeleteObject(shifted);
  return ok;
}

}  // namespace

bool allocateCoverage(Coverage& c, const Rect& area) {
  c.area = area;
  c.width = rectEmpty(area) ? 0 : area.right - area.left;
  c.height = rectEmpty(area) ? 0 : area.bottom - area.top;
  c.cells = nullptr;
  if (c.width == 0 || c.height == 0) return false;
  c.cells = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(c.width) * c.height, 1));
  return c.cells != nullptr;
}

void freeCoverage(Coverage& c) {
  std::free(c.cells);
  c.cells = nullptr;
}

Handle newOutsideMask(int width, int height) {
  size_t stride = maskStride(width);
  Handle mask = qdNewHandle(static_cast<Size>(kMaskHeaderSize + stride * height));
  if (mask == nullptr) return nullptr;
  BITMAPINFOHEADER header{40, width, height, 1, 1, BI_RGB, static_cast<DWORD>(stride * height), 2800, 2800, 2, 0};
  std::memcpy(*mask, &header, sizeof(header));
  const RGBQUAD colours[2] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
  std::memcpy(*mask + 40, colours, sizeof(colours));
  std::memset(*mask + kMaskHeaderSize, 0xFF, stride * height);
  return mask;
}

bool storeCoverage(RgnHandle dst, const Coverage& c) {
  int top = c.height, bottom = -1, left = c.width, right = -1;
  long count = 0;
  for (int y = 0; y < c.height; ++y) {
    const uint8_t* row = c.cells + static_cast<long>(y) * c.width;
    for (int x = 0; x < c.width; ++x) {
      if (!row[x]) continue;
      ++count;
      top = std::min(top, y), bottom = std::max(bottom, y);
      left = std::min(left, x), right = std::max(right, x);
    }
  }
  if (count == 0) {
    setRegionRect(dst, emptyRect());
    return true;
  }
  Rect tight{static_cast<short>(c.area.top + top), static_cast<short>(c.area.left + left),
             static_cast<short>(c.area.top + bottom + 1), static_cast<short>(c.area.left + right + 1)};
  int width = right - left + 1, height = bottom - top + 1;
  setRegionRect(dst, tight);
  if (count == static_cast<long>(width) * height) return true;

  Handle mask = newOutsideMask(width, height);
  if (mask == nullptr) return false;
  size_t stride = maskStride(width);
  auto* rows = reinterpret_cast<uint8_t*>(*mask + kMaskHeaderSize);
  for (int y = 0; y < height; ++y) {
    const uint8_t* cells = c.cells + static_cast<long>(top + y) * c.width + left;
    uint8_t* row = rows + static_cast<long>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x)
      if (cells[x]) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] & ~(0x80 >> (x & 7)));
  }
  if (!attachMask(dst, mask)) {
    qdDisposeHandle(mask);
    return false;
  }
  return true;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { combine(a, b, dst, SetOp::Sect); }
TBXAPI void UnionRg(RgnHandle a, RgnHandle b, RgnHandle dst) { combine(a, b, dst, SetOp::Union); }
TBXAPI void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { combine(a, b, dst, SetOp::Diff); }
TBXAPI void XorRg(RgnHandle a, RgnHandle b, RgnHandle dst) { combine(a, b, dst, SetOp::Xor); }

TBXAPI void InsetRg(RgnHandle rgn, short dh, short dv) {
  if (rgn == nullptr || *rgn == nullptr) return;
  RegionView view = viewRegion(rgn);
  if (view.form == RegionForm::Rectangle) {
    // Outsetting must not grow pixels out of nothing.
    if (rectEmpty(view.box)) return setRegionRect(rgn, emptyRect());
    // Outsets saturate at the edges of the 16-bit plane.
    auto edge = [](int value) { return static_cast<short>(std::clamp(value, -32768, 32767)); };
    Rect r{edge(view.box.top + dv), edge(view.box.left + dh), edge(view.box.bottom - dv), edge(view.box.right - dh)};
    setRegionRect(rgn, rectEmpty(r) ? emptyRect() : r);
    return;
  }
  // Insetting keeps the shape: every boundary point moves, as for a rectangle.
  HRGN engine = engineRegionOf(rgn);
  if (engine == nullptr) return;
  morph(engine, dh, true);
  morph(engine, dv, false);
  normaliseEngine(rgn);
}

}  // extern "C"
