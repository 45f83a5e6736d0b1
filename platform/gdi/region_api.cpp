/*
 * Region handles: creation from rectangles, ellipses, rounded rectangles,
 * polygons and RGNDATA, CombineRgn and the queries. The arithmetic is the
 * band engine of raster/region.cpp.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "gdi/gdi_objects.h"
#include "pod_array.h"
#include "tbxregion.h"
#include "winbase.h"

using namespace win;
using namespace win::gdi;

namespace {

// Coordinates beyond this are refused: they would overflow the engine's
// arithmetic (the published limit is 2^27).
constexpr int32_t kCoordinateLimit = 1 << 27;

// Open interval, so ±2^27 themselves are refused while 2^27 - 1 is accepted.
bool validCoordinate(int32_t v) { return v > -kCoordinateLimit && v < kCoordinateLimit; }

// Creates the object and registers it in the object table. On allocation failure `out` is null and
// no handle exists, so callers test the returned handle only.
HRGN newRegion(RegionObject*& out) {
  out = new (std::nothrow) RegionObject;
  if (out == nullptr) return nullptr;
  return makeHandle<HRGN>(insertObject(out));
}

// Maps the engine's state to the GDI result codes: a broken region gives ERROR, no boxes gives
// NULLREGION, one box gives SIMPLEREGION and more gives COMPLEXREGION.
int complexity(const Region& r) {
  if (r.broken()) return ERROR;
  return r.empty() ? NULLREGION : r.count() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Every count and coordinate is checked before any handle is made, so a refusal leaves nothing to
// delete. The points are flattened into x,y pairs for the engine; counts {3, 4} give total 7 and
// 14 integers.
HRGN fromPolygons(const POINT* points, const INT* counts, int polygons, int fillMode) {
  if (points == nullptr || counts == nullptr || polygons <= 0 ||
      (fillMode != ALTERNATE && fillMode != WINDING))
    return nullptr;
  size_t total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return nullptr;
    total += static_cast<size_t>(counts[i]);
    // Checked inside the loop so the running sum stays at most 2^24, and total * 2 always fits in
    // uint32_t.
    if (total > (1u << 24)) return nullptr;
  }
  tbx::PodArray<int32_t> xy;
  if (!xy.resize(static_cast<uint32_t>(total * 2))) return nullptr;
  for (size_t i = 0; i < total; ++i) {
    if (!validCoordinate(points[i].x) || !validCoordinate(points[i].y)) return nullptr;
    xy[static_cast<uint32_t>(2 * i)] = points[i].x;
    xy[static_cast<uint32_t>(2 * i + 1)] = points[i].y;
  }
  RegionObject* r;
  HRGN handle = newRegion(r);
  if (handle == nullptr) return nullptr;
  polygonToRegion(r->region, xy.data(), counts, polygons,
                  fillMode == WINDING ? FillRule::Winding : FillRule::Alternate);
  if (r->region.broken()) {  // out of memory: no region rather than an empty one
    DeleteObject(handle);
    return nullptr;
  }
  return handle;
}

}  // namespace

extern "C" {

// The four values go to setRect in the order given.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  if (!validCoordinate(left) || !validCoordinate(top) || !validCoordinate(right) ||
      !validCoordinate(bottom))
    return nullptr;
  RegionObject* r;
  HRGN handle = newRegion(r);
  if (handle != nullptr) r->region.setRect(left, top, right, bottom);
  return handle;
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
  if (rect == nullptr) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom) {
  if (!validCoordinate(left) || !validCoordinate(top) || !validCoordinate(right) ||
      !validCoordinate(bottom))
    return nullptr;
  RegionObject* r;
  // When no handle could be made, nothing is built and null is returned.
  HRGN handle = newRegion(r);
  // Like every region, the ellipse leaves out the box's right column and
  // bottom row: it is the one Ellipse fills in the box one pixel smaller.
  if (handle != nullptr)
    ellipseToRegion(r->region, std::min(left, right), std::min(top, bottom),
                    std::max(left, right) - 1, std::max(top, bottom) - 1);
  return handle;
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect) {
  if (rect == nullptr) return nullptr;
  return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// The corner width and height fall under the same limit. The box is ordered and shrunk like the
// ellipse's: (0, 0, 10, 10) becomes 0..9 on both axes.
HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  if (!validCoordinate(left) || !validCoordinate(top) || !validCoordinate(right) ||
      !validCoordinate(bottom) || !validCoordinate(width) || !validCoordinate(height))
    return nullptr;
  RegionObject* r;
  HRGN handle = newRegion(r);
  if (handle != nullptr)
    roundRectToRegion(r->region, std::min(left, right), std::min(top, bottom),
                      std::max(left, right) - 1, std::max(top, bottom) - 1, width, height);
  return handle;
}

// A single polygon goes through the same path as a poly-polygon, with a one-element count array.
HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (count < 2) return nullptr;
  INT counts[1] = {count};
  return fromPolygons(points, counts, 1, fillMode);
}

HRGN WINAPI CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons,
                                 int fillMode) {
  return fromPolygons(points, counts, polygons, fillMode);
}

HRGN WINAPI ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data) {
  if (data == nullptr || size < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER& h = data->rdh;
  if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return nullptr;
  // The rectangles start dwSize bytes into the buffer, so at most (size - dwSize) / sizeof(RECT)
  // fit: size 80 with dwSize 32 allows three.
  if (h.nCount > (size - h.dwSize) / sizeof(RECT)) return nullptr;
  // Any scale, rotation or shear refuses the data, while a pure translation is applied.
  if (transform != nullptr &&
      (transform->eM11 != 1 || transform->eM12 != 0 || transform->eM21 != 0 || transform->eM22 != 1))
    return nullptr;  // only translations are carried out
  // The float offsets are truncated toward zero by the cast, so 2.7 moves by 2.
  int32_t dx = transform ? static_cast<int32_t>(transform->eDx) : 0;
  int32_t dy = transform ? static_cast<int32_t>(transform->eDy) : 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data) + h.dwSize;
  // memcpy reads each RECT whatever alignment dwSize leaves the array at.
  auto rectAt = [bytes](DWORD i) {
    RECT rc;
    std::memcpy(&rc, bytes + i * sizeof(RECT), sizeof rc);
    return rc;
  };
  RegionObject* r;
  HRGN handle = newRegion(r);
  if (handle == nullptr) return nullptr;
  // The rectangles go straight into the region, empty ones left out; a
  // coordinate out of range refuses the whole set.
  bool valid = true;
  bool built = r->region.assignFrom(static_cast<int>(h.nCount), [&](int i, Box& box) {
    RECT rc = rectAt(static_cast<DWORD>(i));
    if (!validCoordinate(rc.left) || !validCoordinate(rc.top) || !validCoordinate(rc.right) ||
        !validCoordinate(rc.bottom))
      valid = false;
    // Once one rectangle is out of range, every later one is skipped as well, and the whole result
    // is discarded below.
    if (!valid || rc.left >= rc.right || rc.top >= rc.bottom) return false;
    box = Box{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
    return true;
  });
  if (!built || !valid) {
    DeleteObject(handle);
    return nullptr;
  }
  return handle;
}

// Modes run from RGN_AND (1) to RGN_COPY (5). RGN_COPY needs only src1, so src2 is looked up only
// for the others.
int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  auto* d = lookup<RegionObject>(dest);
  auto* a = lookup<RegionObject>(src1);
  if (d == nullptr || a == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->region.copyFrom(a->region);
    return complexity(d->region);
  }
  auto* b = lookup<RegionObject>(src2);
  if (b == nullptr) return ERROR;
  // Indexed by mode - 1: RGN_AND maps to Intersect, RGN_OR to Union, RGN_XOR to Xor and RGN_DIFF
  // to Difference.
  static const RegionOp kOps[] = {RegionOp::Intersect, RegionOp::Union, RegionOp::Xor,
                                  RegionOp::Difference};
  d->region.combine(a->region, b->region, kOps[mode - 1]);
  return complexity(d->region);
}

// The moved extents are computed in 64 bits so the check itself cannot overflow. With x2 = 2^27 -
// 10 and dx = 20 the result would be 2^27 + 10, so ERROR is returned and the region is left
// unmoved. An empty region accepts any offset.
int WINAPI OffsetRgn(HRGN region, int dx, int dy) {
  auto* r = lookup<RegionObject>(region);
  if (r == nullptr) return ERROR;
  const Box& e = r->region.extents();
  auto inRange = [](int64_t v) { return v > -kCoordinateLimit && v < kCoordinateLimit; };
  if (!r->region.empty() && (!inRange(int64_t{e.x1} + dx) || !inRange(int64_t{e.x2} + dx) ||
                             !inRange(int64_t{e.y1} + dy) || !inRange(int64_t{e.y2} + dy)))
    return ERROR;
  r->region.offset(dx, dy);
  return complexity(r->region);
}

int WINAPI GetRgnBox(HRGN region, LPRECT box) {
  auto* r = lookup<RegionObject>(region);
  if (r == nullptr || box == nullptr) return ERROR;
  const Box& e = r->region.extents();
  *box = RECT{e.x1, e.y1, e.x2, e.y2};
  return complexity(r->region);
}

// An unknown handle gives ERROR rather than a comparison.
BOOL WINAPI EqualRgn(HRGN region1, HRGN region2) {
  auto* a = lookup<RegionObject>(region1);
  auto* b = lookup<RegionObject>(region2);
  if (a == nullptr || b == nullptr) return ERROR;
  return a->region.equals(b->region) ? TRUE : FALSE;
}

// An unknown handle is reported as not containing the point.
BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
  auto* r = lookup<RegionObject>(region);
  return r != nullptr && r->region.containsPoint(x, y);
}

// A reversed rectangle is ordered first, so (10, 10, 0, 0) tests the box 0..10 on both axes.
BOOL WINAPI RectInRegion(HRGN region, const RECT* rect) {
  auto* r = lookup<RegionObject>(region);
  if (r == nullptr || rect == nullptr) return FALSE;
  Box b{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
        std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
  return r->region.overlapsBox(b);
}

BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto* r = lookup<RegionObject>(region);
  if (r == nullptr || !validCoordinate(left) || !validCoordinate(top) ||
      !validCoordinate(right) || !validCoordinate(bottom))
    return FALSE;
  r->region.setRect(left, top, right, bottom);
  return TRUE;
}

// With null data only the size is reported, and a buffer that is too small gets 0. Three boxes
// need 32 + 3 * 16 = 80 bytes. The rectangles follow the header directly and are copied with
// memcpy whatever the buffer's alignment.
DWORD WINAPI GetRegionData(HRGN region, DWORD size, LPRGNDATA data) {
  auto* r = lookup<RegionObject>(region);
  if (r == nullptr) return 0;
  const Region& g = r->region;
  DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + sizeof(RECT) * g.count());
  if (data == nullptr) return needed;
  if (size < needed) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(g.count());
  data->rdh.nRgnSize = static_cast<DWORD>(sizeof(RECT) * g.count());
  const Box& e = g.extents();
  data->rdh.rcBound = RECT{e.x1, e.y1, e.x2, e.y2};
  auto* out = reinterpret_cast<uint8_t*>(data) + sizeof(RGNDATAHEADER);
  for (int i = 0; i < g.count(); ++i) {
    const Box& b = g.boxes()[i];
    RECT rc{b.x1, b.y1, b.x2, b.y2};
    std::memcpy(out + i * sizeof(RECT), &rc, sizeof rc);
  }
  return needed;
}

// Pages through the region's boxes. `total` is set even when `rects` is null, so a caller can ask
// for the count first. With 10 boxes, first 8 and count 5, n is 2 and boxes 8 and 9 are copied; a
// first of 10 or more copies nothing.
DWORD WINAPI TbxGetRegionRects(HRGN region, DWORD first, DWORD count, RECT* rects, DWORD* total) {
  auto* r = lookup<RegionObject>(region);
  if (total != nullptr) *total = r != nullptr ? static_cast<DWORD>(r->region.count()) : 0;
  if (r == nullptr || rects == nullptr) return 0;
  const Region& g = r->region;
  auto available = static_cast<DWORD>(g.count());
  if (first >= available) return 0;
  DWORD n = std::min(count, available - first);
  for (DWORD i = 0; i < n; ++i) {
    const Box& b = g.boxes()[first + i];
    rects[i] = RECT{b.x1, b.y1, b.x2, b.y2};
  }
  return n;
}

}  // extern "C"
