/*
 * The y-x banded rectangle set behind every GDI region and every clip.
 * See region.cpp for the invariant; the engine knows nothing of handles.
 */
#ifndef TBXWIN_GDI_RASTER_REGION_H
#define TBXWIN_GDI_RASTER_REGION_H

#include <cstdint>
#include <climits>
#include <vector>

namespace win::gdi {

class BandWriter;

struct Box {
  int32_t x1, y1, x2, y2;  // right and bottom exclusive
};

enum class RegionOp : uint8_t { Intersect, Union, Xor, Difference };
enum class FillRule : uint8_t { Alternate, Winding };

class Region {
 public:
  Region() = default;
  Region(const Region& other) { copyFrom(other); }
  Region& operator=(const Region& other) {
    if (this != &other) copyFrom(other);
    return *this;
  }
  ~Region();

  // Empty, one rectangle or many; a broken region (allocation failed) reads
  // as empty and every operation on it stays broken until reset.
  bool empty() const { return count_ == 0; }
  // Frees the boxes and leaves the broken state (allocation failed).
  void markBroken();
  bool broken() const { return broken_; }
  int count() const { return count_; }
  const Box* boxes() const { return boxes_; }
  const Box& extents() const { return extents_; }

  void clear();
  void setRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void copyFrom(const Region& other);
  void offset(int32_t dx, int32_t dy);

  // this = a op b; a or b may be this.
  void combine(const Region& a, const Region& b, RegionOp op);
  void intersectRect(const Box& box);

  bool containsPoint(int32_t x, int32_t y) const;
  // True when any pixel of the box lies in the region.
  bool overlapsBox(const Box& box) const;
  bool equals(const Region& other) const;

  // Build from sorted spans: call beginRows, then addSpan in y-then-x order
  // with non-overlapping spans per row, then endRows.
  void beginRows();
  void addSpan(int32_t y, int32_t x1, int32_t x2);
  void endRows();

  // Takes rectangles given in band order (as from GetRegionData); any other
  // set of rectangles is rebuilt by union. False when memory ran out (the
  // region is then broken).
  bool assignBoxes(const Box* boxes, int count);
  // The same, with the boxes written in place by `next(i, box)` for i in
  // 0..count-1, which returns false to leave a box out.
  template <class Source>
  bool assignFrom(int count, Source next) {
    clear();
    if (count <= 0) return true;
    if (!reserve(count)) return false;
    // The invariant is checked as the boxes land, while they are at hand.
    BandCheck check;
    int n = 0;
    for (int i = 0; i < count; ++i) {
      if (!next(i, boxes_[n])) continue;
      if (check.ok) check.next(boxes_, n);
      ++n;
    }
    count_ = n;
    return finishAssign(check);
  }

  // Verifies the banding invariant; tests call it, and debug builds call it
  // on entry to and exit from every change.
  bool selfCheck() const;

 private:
  // The helpers below can leave the invariant broken between calls; only
  // the region's own code and its band walker (region.cpp) use them.
  friend class BandWriter;
  using OverlapFn = Box* (*)(Box* dst, const Box* r1, const Box* r1End, const Box* r2, const Box* r2End,
                             int32_t y1, int32_t y2);
  static void walkBands(Region& result, const Region& a, const Region& b, OverlapFn overlap, bool keepA,
                        bool keepB);
  int coalesceFrom(int previous, int current);
  bool reserve(int capacity);
  void appendBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (count_ < capacity_) {  // a broken region has no capacity
      boxes_[count_++] = Box{x1, y1, x2, y2};
      return;
    }
    appendBoxGrowing(x1, y1, x2, y2);
  }
  void appendBoxGrowing(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void swapWith(Region& other);
  void recomputeExtents();

  void unionBoxInPlace(const Box& box);
  void coalesceSeam(int at);
  struct BandCheck {
    Box ext{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    int bandStart = 0, prevBandStart = -1;
    bool ok = true;
    void next(const Box* boxes, int i);
    void bandEnded(const Box* boxes, int end);
    bool finish(const Box* boxes, int count, Box& extents);
  };
  bool finishAssign(BandCheck& check);
  bool checkBands(Box& extents) const;

  Box* boxes_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  Box extents_{0, 0, 0, 0};
  bool broken_ = false;
  // Row building state.
  int32_t rowY_ = 0;
  int rowStart_ = 0;
  int prevBand_ = -1;
};

// Scan-converts polygons whose vertices name pixels: pixel (x, y) is inside
// when the point (x, y) is, by the fill rule, left and top edges counting as
// inside; so an axis-aligned polygon covers left..right-1, top..bottom-1.
void polygonToRegion(Region& out, const int32_t* xy, const int* counts, int polygons,
                     FillRule rule);
void polygonToRegion(Region& out, const double* xy, const int* counts, int polygons,
                     FillRule rule);
// The one-pixel outline of the ellipse inscribed in a w x h box at the
// origin (both at least 3), each pixel once as an x, y pair.
void ellipseOutline(int32_t w, int32_t h, std::vector<int32_t>& xy);
// The ellipse inscribed in the box (right/bottom exclusive), as spans.
void ellipseToRegion(Region& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A rectangle whose corners are quarter ellipses of the given full size.
void roundRectToRegion(Region& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int32_t ellipseWidth, int32_t ellipseHeight);

}  // namespace win::gdi

#endif
