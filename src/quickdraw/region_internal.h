/*
 * The layout of a region handle and the helpers the region files share.
 *
 *   Offset  Size          Meaning
 *   0       2             rgnSize: 10 rectangle or engine region, 14 mask
 *   2       8             rgnBBox (top, left, bottom, right)
 *   10      4             reference: the rectangle marker (or 0), an engine
 *                         region handle owned by this region, or the mask marker
 *   14      pointer       mask regions only: handle of the 1-bit mask
 *
 * The mask is a packed bottom-up 1-bit DIB (40-byte header, black then
 * white, rows padded to 4 bytes) covering its own width and height; a 0 bit
 * is inside. When the region's box no longer matches the mask's size (after
 * an inset of the box), the mask is read stretched over the box.
 *
 * A handle whose size, rgnSize or reference fits none of the three forms is
 * read as the rectangle of its box and its reference is never used.
 */
#ifndef TBX_QUICKDRAW_REGION_INTERNAL_H
#define TBX_QUICKDRAW_REGION_INTERNAL_H

#include <cstdint>

#include "quickdraw/port_extension.h"
#include "tbxregion.h"

namespace tbx {

#pragma pack(push, 2)
struct RegionRecord {
  UInt16 rgnSize;
  Rect rgnBBox;
  UInt32 reference;
};
#pragma pack(pop)
static_assert(sizeof(RegionRecord) == 14, "region record is 14 bytes");

constexpr Size kPlainRegionSize = 14;
constexpr Size kMaskRegionSize = 14 + sizeof(Handle);
constexpr int kMaskHeaderSize = 40 + 8;

// Read-only view of a mask handle; `valid` false when the handle does not
// hold a whole 1-bit bitmap.
struct MaskView {
  bool valid;
  int width, height, stride;
  const uint8_t* rows;  // bottom row first

  bool inside(int x, int y) const {
    const uint8_t* row = rows + static_cast<long>(height - 1 - y) * stride;
    return (row[x >> 3] & (0x80 >> (x & 7))) == 0;
  }
};
MaskView viewMask(Handle mask);

// The set operations on regions.
enum class SetOp { Sect, Union, Xor, Diff };
// Makes `dst` the result of `op` on two regions, read row by row as runs
// over the rows of `area` (which holds every row of the result); stores it
// in its smaller form (rectangle, engine region or mask over its tight
// box). False, with `dst` unchanged, when memory ran out. `dst` may be
// either operand.
bool combineByRuns(const RegionView& a, const RegionView& b, RgnHandle dst, SetOp op, const Rect& area);

// Coverage of an area, one byte per pixel (1 inside).
struct Coverage {
  Rect area;
  int width, height;
  uint8_t* cells;  // malloc'd; nullptr when the area is empty or memory ran out
};
bool allocateCoverage(Coverage& c, const Rect& area);
void freeCoverage(Coverage& c);
// Bytes of a mask row `width` pixels wide (rows padded to 4 bytes).
inline size_t maskStride(int width) { return static_cast<size_t>((width + 31) / 32) * 4; }
// A new mask handle of `width` x `height` pixels, every one outside;
// nullptr when memory ran out.
Handle newOutsideMask(int width, int height);
// Makes `dst` the region of the covered pixels, in its normal form: empty
// rectangle, rectangle, or mask over the tight box. False when memory ran
// out (dst is then the rectangle of the tight box).
bool storeCoverage(RgnHandle dst, const Coverage& c);

// Stores an engine region or a mask in a region record of the right size
// and records `rgn` as its owner; false (nothing stored, the caller still
// owns it) when the owner cannot be recorded.
bool attachEngine(RgnHandle rgn, HRGN engine);
bool attachMask(RgnHandle rgn, Handle mask);

// An engine region of a mask's pixels; the caller deletes it.
HRGN maskToEngine(const RegionView& view);
// The cached engine region of this mask when it has been converted, else
// nullptr (nothing is converted).
HRGN convertedMask(const RegionView& view);
// True when the mask holds exactly the pixels of `engine`.
bool maskEqualsEngine(const RegionView& view, HRGN engine);

// The mask row box row `y` shows when the mask is stretched over a box
// `boxHeight` rows high.
int maskRowOf(int y, const MaskView& mask, int boxHeight);
// One run of inside pixels of a row, [left, right).
struct MaskRun {
  int32_t left, right;
};
// The runs of mask row `maskRow` stretched over a box `boxWidth` wide
// whose left edge is `left`, left to right; `runs` has room for
// (boxWidth + 1) / 2 of them, the most a row holds. Returns their count.
uint32_t maskRowRuns(const MaskView& mask, int maskRow, int boxWidth, int32_t left, MaskRun* runs);

// An engine region's rectangles read a window at a time into a small
// buffer, so that walking a large region never copies all of it.
class RectWindow {
 public:
  RectWindow(HRGN engine, RECT* buffer, DWORD capacity) : engine_(engine), buffer_(buffer), capacity_(capacity) {
    TbxGetRegionRects(engine, 0, 0, nullptr, &total_);
  }
  DWORD total() const { return total_; }
  // Rectangle i (below total()); a region changed under the walk reads as
  // rectangles that match nothing.
  const RECT& at(DWORD i) {
    if (i - first_ >= count_) {
      first_ = i;
      count_ = TbxGetRegionRects(engine_, i, capacity_, buffer_, nullptr);
      if (count_ == 0) return kNothing;
    }
    return buffer_[i - first_];
  }

 private:
  static constexpr RECT kNothing{0, 0, 0, 0};
  HRGN engine_;
  RECT* buffer_;
  DWORD capacity_, total_ = 0, first_ = 0, count_ = 0;
};

// A mask's pixels as engine regions of a band of rows at a time, top to
// bottom, each of a bounded number of boxes, so that drawing a large mask
// never builds all of its boxes at once.
class MaskBands {
 public:
  explicit MaskBands(const RegionView& view);
  // The next band (the caller deletes it); nullptr after the last one, or
  // when memory ran out.
  HRGN next();

 private:
  RegionView view_;
  int row_;
  bool done_;
};
// Makes `rgn` an engine region holding `engine` (owned from now on), then
// normalises it back to a rectangle when it is one.
void adoptEngine(RgnHandle rgn, HRGN engine);
// Turns an engine region equal to its box into a rectangle.
void normaliseEngine(RgnHandle rgn);

// The owner table (region_owners.cpp): keys are engine region handles and
// mask handles as integers. setRegionOwner fails only when memory runs out.
bool setRegionOwner(uintptr_t key, RgnHandle owner);
RgnHandle regionOwner(uintptr_t key);
void forgetRegionOwner(uintptr_t key);
void releaseRegionOwners();
// Engine keys are odd, mask keys (aligned addresses) even, so they never meet.
inline uintptr_t ownerKey(HRGN engine) { return (static_cast<uintptr_t>(handleBits(engine)) << 1) | 1; }
inline uintptr_t ownerKey(Handle mask) { return reinterpret_cast<uintptr_t>(mask); }

inline char* regionBytes(RgnHandle rgn) { return reinterpret_cast<char*>(*rgn); }
inline RegionRecord& recordOf(RgnHandle rgn) { return *reinterpret_cast<RegionRecord*>(*rgn); }
Rect emptyRect();

}  // namespace tbx

#endif
