/*
 * Rectangle and point arithmetic: SetRec, OffsetRec, InsetRec, SectRect,
 * UnionRec, PtInRec, Pt2Rect, EqualRec, EmptyRect, the point calls, and
 * ScalePt, MapPt and MapRect, whose rounding holds for negative values too.
 */
#include <cstdint>
#include <cstring>

#include "quickdraw/port_extension.h"

namespace tbx {
namespace {

// For example, 40000 becomes 32767 and -40000 becomes -32768.
int16_t clamp16(int64_t value) {
  return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// dstStart + (dstExtent * (value - srcStart)) / srcExtent, halves rounded
// away from zero; 0 for an empty source extent.
int16_t mapCoordinate(int value, int srcStart, int srcEnd, int dstStart, int dstEnd) {
  // 64-bit arithmetic keeps the product of an extent and an offset within range.
  int64_t srcExtent = srcEnd - srcStart, dstExtent = dstEnd - dstStart;
  if (srcExtent == 0) return 0;
  int64_t numerator = dstExtent * (value - srcStart);
  // The sign is worked out separately and the division done on magnitudes, because C++ division
  // truncates toward zero. For example, value 5, source 0..10 and destination 0..3 give 15/10,
  // which rounds to 2; value -5 gives -2.
  bool negative = (numerator < 0) != (srcExtent < 0);
  int64_t half = (srcExtent < 0 ? -srcExtent : srcExtent) / 2;
  int64_t absNumerator = numerator < 0 ? -numerator : numerator;
  int64_t absExtent = srcExtent < 0 ? -srcExtent : srcExtent;
  int64_t quotient = (absNumerator + half) / absExtent;
  return clamp16(dstStart + (negative ? -quotient : quotient));
}

// value * dstExtent / srcExtent rounded to the nearest, halves away from
// zero, as the platform's MulDiv does; 0 for an empty source extent.
int16_t scaleLength(int value, int srcExtent, int dstExtent) {
  if (srcExtent == 0) return 0;
  int64_t numerator = static_cast<int64_t>(value) * dstExtent;
  int64_t extent = srcExtent < 0 ? -static_cast<int64_t>(srcExtent) : srcExtent;
  if (srcExtent < 0) numerator = -numerator;
  int64_t magnitude = ((numerator < 0 ? -numerator : numerator) + extent / 2) / extent;
  return clamp16(numerator < 0 ? -magnitude : magnitude);
}

}  // namespace

// Each axis is mapped on its own, horizontally from left/right and vertically from top/bottom.
void mapPoint(Point& pt, const Rect& src, const Rect& dst) {
  pt.h = mapCoordinate(pt.h, src.left, src.right, dst.left, dst.right);
  pt.v = mapCoordinate(pt.v, src.top, src.bottom, dst.top, dst.bottom);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// The arguments come as left, top, right, bottom, while Rect stores top, left, bottom, right.
TBXAPI void SetRec(Rect* r, short left, short top, short right, short bottom) {
  if (r == nullptr) return;
  *r = Rect{top, left, bottom, right};
}

// Sums past 16 bits wrap through the cast.
TBXAPI void OffsetRec(Rect* r, short dh, short dv) {
  if (r == nullptr) return;
  r->left = static_cast<short>(r->left + dh);
  r->right = static_cast<short>(r->right + dh);
  r->top = static_cast<short>(r->top + dv);
  r->bottom = static_cast<short>(r->bottom + dv);
}

// A negative dh or dv grows the rectangle.
TBXAPI void InsetRec(Rect* r, short dh, short dv) {
  if (r == nullptr) return;
  r->left = static_cast<short>(r->left + dh);
  r->right = static_cast<short>(r->right - dh);
  r->top = static_cast<short>(r->top + dv);
  r->bottom = static_cast<short>(r->bottom - dv);
  // As the Toolbox's: a rectangle inset to nothing becomes (0,0,0,0).
  if (rectEmpty(*r)) *r = Rect{0, 0, 0, 0};
}

// The result goes into a local first, so out may alias a or b. out is written even without
// overlap, receiving (0,0,0,0).
TBXAPI Boolean SectRect(const Rect* a, const Rect* b, Rect* out) {
  if (a == nullptr || b == nullptr || out == nullptr) return false;
  Rect result;
  bool overlap = sectRect(*a, *b, result);
  *out = result;
  return overlap;
}

TBXAPI void UnionRec(const Rect* a, const Rect* b, Rect* out) {
  if (a == nullptr || b == nullptr || out == nullptr) return;
  *out = unionRect(*a, *b);
}

// Right and bottom edges are outside the rectangle.
TBXAPI Boolean PtInRec(Point pt, const Rect* r) {
  if (r == nullptr) return false;
  return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}

// For example, (h 10, v 20) and (h 5, v 30) give top 20, left 5, bottom 30, right 10.
TBXAPI void Pt2Rect(Point a, Point b, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{a.v < b.v ? a.v : b.v, a.h < b.h ? a.h : b.h, a.v < b.v ? b.v : a.v, a.h < b.h ? b.h : a.h};
}

// Compares bytewise, so two empty rectangles with different coordinates are unequal.
TBXAPI Boolean EqualRec(const Rect* a, const Rect* b) {
  if (a == nullptr || b == nullptr) return false;
  return std::memcmp(a, b, sizeof(Rect)) == 0;
}

// A null rectangle counts as empty.
TBXAPI Boolean EmptyRect(const Rect* r) { return r == nullptr || rectEmpty(*r); }

TBXAPI void SetPt(Point* pt, short h, short v) {
  if (pt == nullptr) return;
  pt->h = h;
  pt->v = v;
}

TBXAPI void AddPt(Point src, Point* dst) {
  if (dst == nullptr) return;
  dst->h = static_cast<short>(dst->h + src.h);
  dst->v = static_cast<short>(dst->v + src.v);
}

TBXAPI void SubPt(Point src, Point* dst) {
  if (dst == nullptr) return;
  dst->h = static_cast<short>(dst->h - src.h);
  dst->v = static_cast<short>(dst->v - src.v);
}

TBXAPI Boolean EqualPt(Point a, Point b) { return a.h == b.h && a.v == b.v; }

// The point is scaled as a length: no origin offsets are applied.
TBXAPI void ScalePt(Point* pt, const Rect* src, const Rect* dst) {
  if (pt == nullptr || src == nullptr || dst == nullptr) return;
  pt->h = scaleLength(pt->h, src->right - src->left, dst->right - dst->left);
  pt->v = scaleLength(pt->v, src->bottom - src->top, dst->bottom - dst->top);
}

TBXAPI void MapPt(Point* pt, const Rect* src, const Rect* dst) {
  if (pt == nullptr || src == nullptr || dst == nullptr) return;
  mapPoint(*pt, *src, *dst);
}

TBXAPI void MapRect(Rect* r, const Rect* src, const Rect* dst) {
  if (r == nullptr || src == nullptr || dst == nullptr) return;
  // Point stores v before h, so topLeft is {top, left}.
  Point topLeft{r->top, r->left}, bottomRight{r->bottom, r->right};
  mapPoint(topLeft, *src, *dst);
  mapPoint(bottomRight, *src, *dst);
  *r = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

}  // extern "C"
