/*
 * The banded rectangle engine behind regions and clips: set operations,
 * point and box tests, and scan conversion of polygons, ellipses and
 * rounded rectangles into regions.
 *
 * Invariant. A region is an array of boxes (right and bottom exclusive)
 * grouped into bands:
 *   - every box of a band has the same y1 and y2; bands are sorted by y1
 *     and do not overlap (a band's y1 >= the previous band's y2);
 *   - boxes of a band are sorted by x1, have x1 < x2, and neither overlap
 *     nor touch (x2 < the next box's x1);
 *   - two bands that touch vertically never have the same x spans (they
 *     would have been coalesced into one band);
 *   - extents is the bounding box, all zero when the region is empty.
 *
 *      y1 +-----+   +--+    band 1: two boxes
 *         +-----+---+--+
 *         |            |    band 2: one box
 *      y2 +------------+
 *
 * Set operations handle the trivial cases first, then one band walker
 * (walkBands) splits the two inputs into matching y-intervals and hands each
 * pair of overlapping bands to a per-operation callback that emits the x
 * spans; the walker appends non-overlapping parts where the operation keeps
 * them and coalesces bands as it goes.
 */
#include "gdi/raster/region.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "pod_array.h"

namespace win::gdi {

// Debug builds check the invariant on entry to and exit from every change.
class InvariantGuard {
 public:
#ifndef NDEBUG
  explicit InvariantGuard(const Region& region, bool onEntry = true) : region_(region) {
    assert((!onEntry || region_.selfCheck()) && "region invariant broken on entry");
  }
  ~InvariantGuard() { assert(region_.selfCheck() && "region invariant broken on exit"); }

 private:
  const Region& region_;
#else
  explicit InvariantGuard(const Region&, bool = true) {}
#endif
};

// ---- Storage ---------------------------------------------------------------

Region::~Region() { std::free(boxes_); }

void Region::clear() {
  InvariantGuard guard(*this, false);
  count_ = 0;
  extents_ = Box{0, 0, 0, 0};
  broken_ = false;
}

void Region::markBroken() {
  std::free(boxes_);
  boxes_ = nullptr;
  count_ = capacity_ = 0;
  extents_ = Box{0, 0, 0, 0};
  broken_ = true;
}

bool Region::reserve(int capacity) {
  if (capacity <= capacity_) return true;
  int grown = std::max(capacity, capacity_ * 2);
  grown = std::max(grown, 8);
  auto* p = static_cast<Box*>(std::realloc(boxes_, sizeof(Box) * static_cast<size_t>(grown)));
  if (p == nullptr) {
    markBroken();
    return false;
  }
  boxes_ = p;
  capacity_ = grown;
  return true;
}

void Region::appendBoxGrowing(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (broken_) return;
  if (count_ == capacity_ && !reserve(count_ + 1)) return;
  boxes_[count_++] = Box{x1, y1, x2, y2};
}

void Region::swapWith(Region& other) {
  std::swap(boxes_, other.boxes_);
  std::swap(count_, other.count_);
  std::swap(capacity_, other.capacity_);
  std::swap(extents_, other.extents_);
  std::swap(broken_, other.broken_);
}

void Region::setRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  InvariantGuard guard(*this);
  clear();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  if (!reserve(1)) return;
  boxes_[0] = Box{x1, y1, x2, y2};
  count_ = 1;
  extents_ = boxes_[0];
}

void Region::copyFrom(const Region& other) {
  InvariantGuard guard(*this);
  if (this == &other) return;
  clear();
  if (other.broken_) {
    markBroken();
    return;
  }
  if (!reserve(other.count_)) return;
  if (other.count_ > 0) std::memcpy(boxes_, other.boxes_, sizeof(Box) * other.count_);
  count_ = other.count_;
  extents_ = other.extents_;
}

void Region::offset(int32_t dx, int32_t dy) {
  InvariantGuard guard(*this);
  if (count_ == 0) return;
  for (int i = 0; i < count_; ++i) {
    boxes_[i].x1 += dx;
    boxes_[i].x2 += dx;
    boxes_[i].y1 += dy;
    boxes_[i].y2 += dy;
  }
  extents_.x1 += dx;
  extents_.x2 += dx;
  extents_.y1 += dy;
  extents_.y2 += dy;
}

void Region::recomputeExtents() {
  if (count_ == 0) {
    extents_ = Box{0, 0, 0, 0};
    return;
  }
  int32_t x1 = INT32_MAX, x2 = INT32_MIN;
  // The first box of each band holds its smallest x1 and the last its largest x2.
  for (int i = 0; i < count_; ++i) {
    x1 = std::min(x1, boxes_[i].x1);
    x2 = std::max(x2, boxes_[i].x2);
  }
  extents_ = Box{x1, boxes_[0].y1, x2, boxes_[count_ - 1].y2};
}

// ---- The band walker ------------------------------------------------------

namespace {

// Each callback (Region::OverlapFn) writes the spans of one pair of
// overlapping bands at dst and returns the new end. The walker leaves room
// for (r1End - r1) + (r2End - r2) boxes: no operation emits more, since
// every span it starts begins at an edge of a distinct input box.

// Merges the band [current, count) into the one starting at `previous` when
// they touch and have the same spans. Returns the start of the last band.
int coalesceBands(Box* b, int& count, int previous, int current) {
  int prevCount = current - previous;
  if (prevCount <= 0 || prevCount != count - current) return current;
  if (b[previous].y2 != b[current].y1) return current;
  for (int i = 0; i < prevCount; ++i)
    if (b[previous + i].x1 != b[current + i].x1 || b[previous + i].x2 != b[current + i].x2)
      return current;
  int32_t y2 = b[current].y2;
  for (int i = 0; i < prevCount; ++i) b[previous + i].y2 = y2;
  count = current;
  return previous;
}

const Box* bandEnd(const Box* r, const Box* end) {
  int32_t y1 = r->y1;
  while (r != end && r->y1 == y1) ++r;
  return r;
}

}  // namespace

// The output side of the walker. It keeps the count and the x bounds in
// locals rather than in the region: box stores could otherwise alias them
// and force a reload per box. The bounds come from the first and last box
// of each band, so they cost one comparison per band, not per box.
class BandWriter {
 public:
  explicit BandWriter(Region& out) : out_(out) {}

  // Room for n more boxes, or null once allocation has failed.
  Box* room(int n) {
    if (!out_.reserve(count_ + n)) return nullptr;
    return out_.boxes_ + count_;
  }

  // Ends the band written up to `end` (a pointer from room()).
  void closeBand(Box* end) {
    Box* b = out_.boxes_;
    int current = count_;
    count_ = static_cast<int>(end - b);
    if (count_ == current) return;
    x1_ = std::min(x1_, b[current].x1);
    x2_ = std::max(x2_, b[count_ - 1].x2);
    previous_ = coalesceBands(b, count_, previous_, current);
  }

  void copyBand(const Box* r, const Box* end, int32_t y1, int32_t y2) {
    Box* dst = room(static_cast<int>(end - r));
    if (dst == nullptr) return;
    for (; r != end; ++r) *dst++ = Box{r->x1, y1, r->x2, y2};
    closeBand(dst);
  }

  // Appends what is left of one input after the other ran out; only its
  // first band can need clipping or coalescing.
  void copyRest(const Box* r, const Box* end, int32_t ybot) {
    if (r == end) return;
    const Box* first = bandEnd(r, end);
    copyBand(r, first, std::max(r->y1, ybot), r->y2);
    if (first == end) return;
    Box* dst = room(static_cast<int>(end - first));
    if (dst == nullptr) return;
    for (r = first; r != end; ++r) {
      x1_ = std::min(x1_, r->x1);
      x2_ = std::max(x2_, r->x2);
      *dst++ = *r;
    }
    count_ = static_cast<int>(dst - out_.boxes_);
  }

  void finish() {
    if (out_.broken()) return;
    out_.count_ = count_;
    if (count_ == 0) {
      out_.extents_ = Box{0, 0, 0, 0};
      return;
    }
    const Box* b = out_.boxes_;
    out_.extents_ = Box{x1_, b[0].y1, x2_, b[count_ - 1].y2};
  }

 private:
  Region& out_;
  int count_ = 0;
  int previous_ = 0;
  int32_t x1_ = INT32_MAX, x2_ = INT32_MIN;
};

namespace {


Box* unionBands(Box* dst, const Box* r1, const Box* r1End, const Box* r2, const Box* r2End,
                int32_t y1, int32_t y2) {
  int32_t x1, x2;
  // Extends the current span by r, or emits it and starts a new one at r.
  auto merge = [&](const Box* r) {
    if (r->x1 <= x2) {
      if (r->x2 > x2) x2 = r->x2;
    } else {
      *dst++ = Box{x1, y1, x2, y2};
      x1 = r->x1;
      x2 = r->x2;
    }
  };
  if (r1->x1 < r2->x1) {
    x1 = r1->x1;
    x2 = r1->x2;
    ++r1;
  } else {
    x1 = r2->x1;
    x2 = r2->x2;
    ++r2;
  }
  while (r1 != r1End && r2 != r2End) {
    if (r1->x1 < r2->x1)
      merge(r1++);
    else
      merge(r2++);
  }
  for (; r1 != r1End; ++r1) merge(r1);
  for (; r2 != r2End; ++r2) merge(r2);
  *dst++ = Box{x1, y1, x2, y2};
  return dst;
}

Box* intersectBands(Box* dst, const Box* r1, const Box* r1End, const Box* r2,
                    const Box* r2End, int32_t y1, int32_t y2) {
  while (r1 != r1End && r2 != r2End) {
    int32_t x1 = std::max(r1->x1, r2->x1), x2 = std::min(r1->x2, r2->x2);
    if (x1 < x2) *dst++ = Box{x1, y1, x2, y2};
    if (r1->x2 < r2->x2) {
      ++r1;
    } else if (r2->x2 < r1->x2) {
      ++r2;
    } else {
      ++r1;
      ++r2;
    }
  }
  return dst;
}

Box* subtractBands(Box* dst, const Box* r1, const Box* r1End, const Box* r2,
                   const Box* r2End, int32_t y1, int32_t y2) {
  int32_t x1 = r1->x1;
  while (r1 != r1End && r2 != r2End) {
    if (r2->x2 <= x1) {
      ++r2;  // subtrahend wholly left of what remains
    } else if (r2->x1 <= x1) {
      x1 = r2->x2;  // covers the left part
      if (x1 >= r1->x2) {
        if (++r1 != r1End) x1 = r1->x1;
      } else {
        ++r2;
      }
    } else if (r2->x1 < r1->x2) {
      *dst++ = Box{x1, y1, r2->x1, y2};  // splits the minuend
      x1 = r2->x2;
      if (x1 >= r1->x2) {
        if (++r1 != r1End) x1 = r1->x1;
      } else {
        ++r2;
      }
    } else {
      if (r1->x2 > x1) *dst++ = Box{x1, y1, r1->x2, y2};
      if (++r1 != r1End) x1 = r1->x1;
    }
  }
  while (r1 != r1End) {
    if (r1->x2 > x1) *dst++ = Box{x1, y1, r1->x2, y2};
    if (++r1 != r1End) x1 = r1->x1;
  }
  return dst;
}

// Sweeps the edges of both bands at once: inside the result where exactly
// one input is inside. Edges at the same x are taken together, so touching
// spans come out merged.
Box* xorBands(Box* dst, const Box* r1, const Box* r1End, const Box* r2, const Box* r2End,
              int32_t y1, int32_t y2) {
  bool inA = false, inB = false, inside = false;
  int32_t start = 0;
  while (r1 != r1End || r2 != r2End) {
    int32_t ea = r1 != r1End ? (inA ? r1->x2 : r1->x1) : INT32_MAX;
    int32_t eb = r2 != r2End ? (inB ? r2->x2 : r2->x1) : INT32_MAX;
    int32_t x = std::min(ea, eb);
    if (ea == x) {
      inA = !inA;
      if (!inA) ++r1;
    }
    if (eb == x) {
      inB = !inB;
      if (!inB) ++r2;
    }
    bool now = inA != inB;
    if (now != inside) {
      if (now)
        start = x;
      else
        *dst++ = Box{start, y1, x, y2};
      inside = now;
    }
  }
  return dst;
}

bool boxesOverlap(const Box& a, const Box& b) {
  return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

bool boxContains(const Box& outer, const Box& inner) {
  return outer.x1 <= inner.x1 && outer.x2 >= inner.x2 && outer.y1 <= inner.y1 &&
         outer.y2 >= inner.y2;
}

}  // namespace

// ---- Set operations --------------------------------------------------------

void Region::walkBands(Region& result, const Region& a, const Region& b, OverlapFn overlap, bool keepA,
                       bool keepB) {
  Region out;
  // Write into the result's own storage unless it is an operand.
  if (&result != &a && &result != &b) {
    out.swapWith(result);
    out.clear();
  }
  if (!out.reserve(std::max(2 * (a.count() + b.count()), 8))) {
    result.markBroken();
    return;
  }
  BandWriter writer(out);
  const Box* r1 = a.boxes();
  const Box* r1End = r1 + a.count();
  const Box* r2 = b.boxes();
  const Box* r2End = r2 + b.count();
  int32_t ybot = std::min(r1->y1, r2->y1);
  // A band end is found again only when its band changes.
  const Box *r1Band = bandEnd(r1, r1End), *r2Band = bandEnd(r2, r2End);
  const Box *r1Seen = r1, *r2Seen = r2;
  do {
    if (r1 != r1Seen) {
      r1Band = bandEnd(r1, r1End);
      r1Seen = r1;
    }
    if (r2 != r2Seen) {
      r2Band = bandEnd(r2, r2End);
      r2Seen = r2;
    }
    int32_t ytop;
    if (r1->y1 < r2->y1) {
      if (keepA) {
        int32_t top = std::max(r1->y1, ybot), bot = std::min(r1->y2, r2->y1);
        if (top < bot) writer.copyBand(r1, r1Band, top, bot);
      }
      ytop = r2->y1;
    } else if (r2->y1 < r1->y1) {
      if (keepB) {
        int32_t top = std::max(r2->y1, ybot), bot = std::min(r2->y2, r1->y1);
        if (top < bot) writer.copyBand(r2, r2Band, top, bot);
      }
      ytop = r1->y1;
    } else {
      ytop = r1->y1;
    }
    ybot = std::min(r1->y2, r2->y2);
    if (ybot > ytop) {
      Box* dst = writer.room(static_cast<int>((r1Band - r1) + (r2Band - r2)));
      if (dst != nullptr) writer.closeBand(overlap(dst, r1, r1Band, r2, r2Band, ytop, ybot));
    }
    if (r1->y2 == ybot) r1 = r1Band;
    if (r2->y2 == ybot) r2 = r2Band;
  } while (r1 != r1End && r2 != r2End);
  if (keepA) writer.copyRest(r1, r1End, ybot);
  if (keepB) writer.copyRest(r2, r2End, ybot);
  if (out.broken()) {
    result.markBroken();
    return;
  }
  writer.finish();
  result.swapWith(out);
}

// Merges the band starting at box `at` into the band above it when the two
// touch and have the same spans, moving the bands below up.
void Region::coalesceSeam(int at) {
  if (at <= 0 || at >= count_) return;
  int previous = at - 1;
  while (previous > 0 && boxes_[previous - 1].y1 == boxes_[at - 1].y1) --previous;
  int bandEndIndex = at;
  while (bandEndIndex < count_ && boxes_[bandEndIndex].y1 == boxes_[at].y1) ++bandEndIndex;
  int tail = count_ - bandEndIndex, n = bandEndIndex;
  if (coalesceBands(boxes_, n, previous, at) != previous) return;
  std::memmove(boxes_ + n, boxes_ + bandEndIndex, sizeof(Box) * static_cast<size_t>(tail));
  count_ = n + tail;
}

// Adds one box to this region in place: only the bands the box's rows
// touch are rebuilt and spliced back, and the seams coalesced, so that a
// region grown one rectangle at a time costs time in the bands it touches
// (plus moving the bands below, none when the region grows downwards).
void Region::unionBoxInPlace(const Box& box) {
  // The first band reaching below box.y1 and the first starting at or
  // below box.y2 (bands are sorted by y1 and by y2 alike).
  const Box* begin = boxes_;
  const Box* end = boxes_ + count_;
  const Box* first = std::upper_bound(begin, end, box.y1, [](int32_t y, const Box& b) { return y < b.y2; });
  const Box* last = std::lower_bound(first, end, box.y2, [](const Box& b, int32_t y) { return b.y1 < y; });
  int from = static_cast<int>(first - begin), to = static_cast<int>(last - begin);
  Region touched, one, merged;
  if (!touched.assignBoxes(first, to - from)) return markBroken();
  one.setRect(box.x1, box.y1, box.x2, box.y2);
  merged.combine(touched, one, RegionOp::Union);
  if (merged.broken_ || one.broken_) return markBroken();
  int grow = merged.count_ - (to - from);
  if (!reserve(count_ + grow)) return;
  std::memmove(boxes_ + to + grow, boxes_ + to, sizeof(Box) * static_cast<size_t>(count_ - to));
  std::memcpy(boxes_ + from, merged.boxes_, sizeof(Box) * static_cast<size_t>(merged.count_));
  count_ += grow;
  // Coalesce the seam after the new bands, then the one before them.
  coalesceSeam(from + merged.count_);
  coalesceSeam(from);
  extents_ = Box{std::min(extents_.x1, box.x1), boxes_[0].y1, std::max(extents_.x2, box.x2), boxes_[count_ - 1].y2};
}

void Region::combine(const Region& a, const Region& b, RegionOp op) {
  InvariantGuard guard(*this);
  if (a.broken_ || b.broken_) {
    markBroken();
    return;
  }
  // Growing a region by one rectangle in place.
  if (op == RegionOp::Union && &a == this && b.count_ == 1 && count_ > 1) {
    unionBoxInPlace(b.boxes_[0]);
    return;
  }
  if (op == RegionOp::Union && &b == this && a.count_ == 1 && count_ > 1) {
    unionBoxInPlace(a.boxes_[0]);
    return;
  }
  switch (op) {
    case RegionOp::Intersect:
      if (a.empty() || b.empty() || !boxesOverlap(a.extents_, b.extents_)) {
        clear();
        return;
      }
      if (a.count_ == 1 && b.count_ == 1) {  // the most common clip case
        Box r{std::max(a.extents_.x1, b.extents_.x1), std::max(a.extents_.y1, b.extents_.y1),
              std::min(a.extents_.x2, b.extents_.x2), std::min(a.extents_.y2, b.extents_.y2)};
        setRect(r.x1, r.y1, r.x2, r.y2);
        return;
      }
      if (a.count_ == 1 && boxContains(a.extents_, b.extents_)) {
        copyFrom(b);
        return;
      }
      if (b.count_ == 1 && boxContains(b.extents_, a.extents_)) {
        copyFrom(a);
        return;
      }
      walkBands(*this, a, b, intersectBands, false, false);
      return;
    case RegionOp::Union:
      if (a.empty()) {
        copyFrom(b);
        return;
      }
      if (b.empty()) {
        copyFrom(a);
        return;
      }
      if (a.count_ == 1 && boxContains(a.extents_, b.extents_)) {
        copyFrom(a);
        return;
      }
      if (b.count_ == 1 && boxContains(b.extents_, a.extents_)) {
        copyFrom(b);
        return;
      }
      walkBands(*this, a, b, unionBands, true, true);
      return;
    case RegionOp::Difference:
      if (a.empty() || b.empty() || !boxesOverlap(a.extents_, b.extents_)) {
        copyFrom(a);
        return;
      }
      if (b.count_ == 1 && boxContains(b.extents_, a.extents_)) {
        clear();
        return;
      }
      walkBands(*this, a, b, subtractBands, true, false);
      return;
    case RegionOp::Xor:
      if (a.empty()) {
        copyFrom(b);
        return;
      }
      if (b.empty()) {
        copyFrom(a);
        return;
      }
      walkBands(*this, a, b, xorBands, true, true);
      return;
  }
}

void Region::intersectRect(const Box& box) {
  InvariantGuard guard(*this);
  Region r;
  r.setRect(box.x1, box.y1, box.x2, box.y2);
  combine(*this, r, RegionOp::Intersect);
}

// ---- Queries ---------------------------------------------------------------

bool Region::containsPoint(int32_t x, int32_t y) const {
  if (count_ == 0 || x < extents_.x1 || x >= extents_.x2 || y < extents_.y1 ||
      y >= extents_.y2)
    return false;
  if (count_ == 1) return true;
  // y2 never decreases along the array, so the first box with y2 > y is in
  // the band holding y, if any; then search that band by x2.
  const Box* end = boxes_ + count_;
  const Box* band =
      std::partition_point(static_cast<const Box*>(boxes_), end, [y](const Box& b) { return b.y2 <= y; });
  if (band == end || band->y1 > y) return false;
  int32_t bandY = band->y1;
  const Box* hit = std::partition_point(
      band, end, [bandY, x](const Box& b) { return b.y1 == bandY && b.x2 <= x; });
  return hit != end && hit->y1 == bandY && hit->x1 <= x;
}

bool Region::overlapsBox(const Box& box) const {
  if (count_ == 0 || box.x1 >= box.x2 || box.y1 >= box.y2 || !boxesOverlap(extents_, box))
    return false;
  const Box* end = boxes_ + count_;
  const Box* b =
      std::partition_point(static_cast<const Box*>(boxes_), end, [&box](const Box& r) { return r.y2 <= box.y1; });
  for (; b != end && b->y1 < box.y2; ++b)
    if (b->x1 < box.x2 && box.x1 < b->x2) return true;
  return false;
}

bool Region::equals(const Region& other) const {
  if (count_ != other.count_) return false;
  for (int i = 0; i < count_; ++i) {
    const Box &p = boxes_[i], &q = other.boxes_[i];
    if (p.x1 != q.x1 || p.x2 != q.x2 || p.y1 != q.y1 || p.y2 != q.y2) return false;
  }
  return true;
}

bool Region::selfCheck() const {
  if (broken_) return count_ == 0;
  Box ext;
  return checkBands(ext) && ext.x1 == extents_.x1 && ext.y1 == extents_.y1 && ext.x2 == extents_.x2 &&
         ext.y2 == extents_.y2;
}

// The invariant checked box by box, as boxes are laid down or read back:
// `next` takes box i of `boxes` once boxes 0..i are in place.
void Region::BandCheck::next(const Box* boxes, int i) {
  const Box& b = boxes[i];
  if (b.x1 >= b.x2 || b.y1 >= b.y2) ok = false;
  ext.x1 = std::min(ext.x1, b.x1);
  ext.y1 = std::min(ext.y1, b.y1);
  ext.x2 = std::max(ext.x2, b.x2);
  ext.y2 = std::max(ext.y2, b.y2);
  if (i == 0) return;
  const Box& p = boxes[i - 1];
  if (b.y1 == p.y1) {
    if (b.y2 != p.y2 || b.x1 <= p.x2) ok = false;
    return;
  }
  if (b.y1 < p.y2) ok = false;
  bandEnded(boxes, i);
}

// The band [bandStart, end) is complete: it must not repeat the band
// above it that it touches, or the two would have been coalesced.
void Region::BandCheck::bandEnded(const Box* boxes, int end) {
  if (prevBandStart >= 0 && boxes[prevBandStart].y2 == boxes[bandStart].y1 &&
      bandStart - prevBandStart == end - bandStart) {
    bool same = true;
    for (int k = 0; k < end - bandStart && same; ++k)
      same = boxes[prevBandStart + k].x1 == boxes[bandStart + k].x1 &&
             boxes[prevBandStart + k].x2 == boxes[bandStart + k].x2;
    if (same) ok = false;
  }
  prevBandStart = bandStart;
  bandStart = end;
}

bool Region::BandCheck::finish(const Box* boxes, int count, Box& extents) {
  extents = Box{0, 0, 0, 0};
  if (count == 0) return ok;
  bandEnded(boxes, count);
  if (ok) extents = ext;
  return ok;
}

bool Region::checkBands(Box& extents) const {
  BandCheck check;
  for (int i = 0; i < count_ && check.ok; ++i) check.next(boxes_, i);
  return check.finish(boxes_, count_, extents);
}

// ---- Building from rows ----------------------------------------------------

int Region::coalesceFrom(int previous, int current) {
  return coalesceBands(boxes_, count_, previous, current);
}

void Region::beginRows() {
  InvariantGuard guard(*this, false);
  clear();
  rowStart_ = 0;
  prevBand_ = -1;
  rowY_ = INT32_MIN;
}

void Region::addSpan(int32_t y, int32_t x1, int32_t x2) {
  if (x1 >= x2 || broken_) return;
  if (y != rowY_) {
    if (count_ > rowStart_) prevBand_ = prevBand_ < 0 ? rowStart_ : coalesceFrom(prevBand_, rowStart_);
    rowStart_ = count_;
    rowY_ = y;
  } else if (count_ > rowStart_ && x1 <= boxes_[count_ - 1].x2) {
    boxes_[count_ - 1].x2 = std::max(boxes_[count_ - 1].x2, x2);
    return;
  }
  appendBox(x1, y, x2, y + 1);
}

void Region::endRows() {
  InvariantGuard guard(*this, false);
  if (broken_) return;
  if (count_ > rowStart_ && prevBand_ >= 0) coalesceFrom(prevBand_, rowStart_);
  recomputeExtents();
}

bool Region::assignBoxes(const Box* boxes, int count) {
  return assignFrom(count, [boxes](int i, Box& box) {
    box = boxes[i];
    return true;
  });
}

bool Region::finishAssign(BandCheck& check) {
  Box extents;
  if (check.finish(boxes_, count_, extents)) {
    extents_ = extents;
    return true;
  }
  // Accept any set of rectangles by rebuilding it through union.
  Region given;
  given.swapWith(*this);
  clear();
  Region one;
  for (int i = 0; i < given.count_; ++i) {
    const Box& b = given.boxes_[i];
    if (b.x1 >= b.x2 || b.y1 >= b.y2) continue;
    one.setRect(b.x1, b.y1, b.x2, b.y2);
    combine(*this, one, RegionOp::Union);
  }
  return !broken_;
}

// ---- Scan conversion -------------------------------------------------------

namespace {

// Polygon vertices name pixels, so rows and columns are sampled at whole
// coordinates: pixel (x, y) is inside when the point (x, y) is, an edge
// counting for the rows y0 <= y < y1 and a crossing at xa..xb covering
// xa <= x < xb. Whole-number vertices are converted exactly, so a pixel
// exactly on a left edge is always in and one on a right edge always out.
struct Edge {
  double x0, y0, x1, y1;
  int direction;  // +1 downwards, -1 upwards
};

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The first pixel column at or right of the edge's crossing of row y.
int32_t firstColumn(const Edge& e, int32_t y, bool exact) {
  if (exact) {
    auto x0 = static_cast<int64_t>(e.x0), y0 = static_cast<int64_t>(e.y0);
    auto dx = static_cast<int64_t>(e.x1) - x0, dy = static_cast<int64_t>(e.y1) - y0;
    int64_t num = x0 * dy + (y - y0) * dx;
    return static_cast<int32_t>(-floorDiv(-num, dy));
  }
  double x = e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
  return static_cast<int32_t>(std::ceil(x - 1e-9));
}

template <class T>
void polygonScan(Region& out, const T* xy, const int* counts, int polygons, FillRule rule) {
  constexpr bool kExact = std::is_integral_v<T>;
  out.clear();
  // Every array has room for all edges from the start, so the scan never
  // grows one; when that room cannot be had the region is broken.
  int64_t total = 0;
  for (int poly = 0; poly < polygons; ++poly) total += std::max(counts[poly], 0);
  if (total > INT32_MAX) return out.markBroken();
  tbx::PodArray<Edge> edges;
  tbx::PodArray<const Edge*> active;
  struct Crossing {
    int32_t x;
    int direction;
  };
  tbx::PodArray<Crossing> crossings;
  auto room = static_cast<uint32_t>(total);
  if (!edges.reserve(room) || !active.reserve(room) || !crossings.reserve(room)) return out.markBroken();
  double minYd = 1e300, maxYd = -1e300;
  const T* p = xy;
  for (int poly = 0; poly < polygons; ++poly) {
    int n = counts[poly];
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      double ax = p[2 * i], ay = p[2 * i + 1], bx = p[2 * j], by = p[2 * j + 1];
      minYd = std::min(minYd, ay);
      maxYd = std::max(maxYd, ay);
      if (ay == by) continue;
      bool pushed = ay < by ? edges.push(Edge{ax, ay, bx, by, 1}) : edges.push(Edge{bx, by, ax, ay, -1});
      if (!pushed) return out.markBroken();
    }
    p += 2 * std::max(n, 0);
  }
  if (edges.empty()) return;
  auto minY = static_cast<int32_t>(std::ceil(minYd - 1e-9));
  auto maxY = static_cast<int32_t>(std::ceil(maxYd - 1e-9));
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  uint32_t nextEdge = 0;
  out.beginRows();
  for (int32_t y = minY; y < maxY; ++y) {
    double yd = y + (kExact ? 0.0 : 1e-9);
    while (nextEdge < edges.size() && edges[nextEdge].y0 <= yd)
      if (!active.push(&edges[nextEdge++])) return out.markBroken();
    crossings.erase(0, crossings.size());
    uint32_t keep = 0;
    for (const Edge* e : active) {
      if (e->y1 <= yd) continue;  // finished
      active[keep++] = e;
      if (e->y0 > yd) continue;
      if (!crossings.push(Crossing{firstColumn(*e, y, kExact), e->direction})) return out.markBroken();
    }
    active.erase(keep, active.size() - keep);
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    for (uint32_t i = 0; i + 1 < crossings.size(); ++i) {
      if (rule == FillRule::Alternate)
        winding ^= 1;
      else
        winding += crossings[i].direction;
      if (winding != 0) out.addSpan(y, crossings[i].x, crossings[i + 1].x);
    }
  }
  out.endRows();
}

}  // namespace

void polygonToRegion(Region& out, const int32_t* xy, const int* counts, int polygons,
                     FillRule rule) {
  polygonScan(out, xy, counts, polygons, rule);
}

void polygonToRegion(Region& out, const double* xy, const int* counts, int polygons,
                     FillRule rule) {
  polygonScan(out, xy, counts, polygons, rule);
}

namespace {

// The ellipse whose extreme pixels touch the sides of a w x h box (at the
// origin, w and h at least 3) passes through the centres of those pixels.
// Every row takes, at each side, whichever of the two pixels around the
// curve leaves the smaller residual x^2/a^2 + y^2/b^2 - 1 (the nearer one
// going outwards on the left and top, mirrored on the other sides), and
// every column likewise at top and bottom; a row covers everything between
// the outermost pixels so found. first/last receive each row's span.
template <class Visit>
void traceEllipse(int32_t w, int32_t h, Visit&& visit) {
  double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  auto residual = [&](double x, double y) {
    double u = (x - cx) / cx, v = (y - cy) / cy;
    return std::abs(u * u + v * v - 1.0);
  };
  for (int32_t row = 0; row < h; ++row) {
    double dy = row - cy;
    double e = cx * std::sqrt(std::max(0.0, 1.0 - dy * dy / (cy * cy)));
    auto x = static_cast<int32_t>(std::floor(cx - e));
    if (residual(x + 1, row) < residual(x, row)) ++x;
    x = std::clamp(x, 0, w - 1);
    visit(x, row);
    visit(w - 1 - x, row);
  }
  for (int32_t column = 0; column < w; ++column) {
    double dx = column - cx;
    double e = cy * std::sqrt(std::max(0.0, 1.0 - dx * dx / (cx * cx)));
    auto y = static_cast<int32_t>(std::floor(cy - e));
    if (residual(column, y + 1) < residual(column, y)) ++y;
    y = std::clamp(y, 0, h - 1);
    visit(column, y);
    visit(column, h - 1 - y);
  }
}

// The first and last pixel of each row; false when memory ran out.
bool ellipseRows(int32_t w, int32_t h, tbx::PodArray<int32_t>& first, tbx::PodArray<int32_t>& last) {
  auto rows = static_cast<uint32_t>(h);
  if (!first.resize(rows) || !last.resize(rows)) return false;
  std::fill(first.begin(), first.end(), INT32_MAX);
  std::fill(last.begin(), last.end(), INT32_MIN);
  traceEllipse(w, h, [&](int32_t x, int32_t row) {
    auto r = static_cast<uint32_t>(row);
    first[r] = std::min(first[r], x);
    last[r] = std::max(last[r], x);
  });
  return true;
}

}  // namespace

void ellipseOutline(int32_t w, int32_t h, std::vector<int32_t>& xy) {
  xy.clear();
  if (w < 3 || h < 3) return;
  // Both passes find most pixels; keep each once.
  std::vector<std::pair<int32_t, int32_t>> pixels;
  pixels.reserve(2 * (static_cast<size_t>(w) + static_cast<size_t>(h)));
  traceEllipse(w, h, [&](int32_t x, int32_t y) { pixels.emplace_back(y, x); });
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  xy.reserve(pixels.size() * 2);
  for (const auto& [y, x] : pixels) {
    xy.push_back(x);
    xy.push_back(y);
  }
}

void ellipseToRegion(Region& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  out.clear();
  int32_t w = x2 - x1, h = y2 - y1;
  if (w <= 0 || h <= 0) return;
  if (w < 3 || h < 3) {  // too small to bend
    out.setRect(x1, y1, x2, y2);
    return;
  }
  tbx::PodArray<int32_t> first, last;
  if (!ellipseRows(w, h, first, last)) return out.markBroken();
  out.beginRows();
  for (int32_t row = 0; row < h; ++row) {
    auto r = static_cast<uint32_t>(row);
    if (first[r] <= last[r]) out.addSpan(y1 + row, x1 + first[r], x1 + last[r] + 1);
  }
  out.endRows();
}

void roundRectToRegion(Region& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int32_t ellipseWidth, int32_t ellipseHeight) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  out.clear();
  int32_t w = x2 - x1, h = y2 - y1;
  if (w <= 0 || h <= 0) return;
  int32_t ew = std::min(std::abs(ellipseWidth), w), eh = std::min(std::abs(ellipseHeight), h);
  if (ew < 3 || eh < 3) {
    out.setRect(x1, y1, x2, y2);
    return;
  }
  tbx::PodArray<int32_t> first, last;
  if (!ellipseRows(ew, eh, first, last)) return out.markBroken();
  out.beginRows();
  int32_t topRows = eh / 2, bottomStart = h - (eh - eh / 2);
  for (int32_t row = 0; row < h; ++row) {
    int32_t ellipseRow;
    if (row < topRows)
      ellipseRow = row;
    else if (row >= bottomStart)
      ellipseRow = row - (h - eh);
    else {
      out.addSpan(y1 + row, x1, x2);
      continue;
    }
    // The left half of the ellipse row goes to the left edge, the right half
    // to the right edge; the middle is filled.
    auto r = static_cast<uint32_t>(ellipseRow);
    if (first[r] <= last[r]) out.addSpan(y1 + row, x1 + first[r], x2 - (ew - 1 - last[r]));
  }
  out.endRows();
}

}  // namespace win::gdi
