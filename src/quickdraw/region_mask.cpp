/*
 * Mask regions read row by row: the runs of inside pixels of each row, the
 * banded rectangles an engine region is built from (the whole mask for the
 * conversion cache, or a band of rows at a time for drawing), and the
 * comparison of a mask with an engine region straight from its rows.
 *
 * Each row's runs come out left to right; a row whose runs equal those of
 * the band above grows that band, so the rectangles are already in the
 * engine's coalesced band order and ExtCreateRegion takes them as they are.
 */
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "quickdraw/region_internal.h"
#include "tbxregion.h"

namespace tbx {
namespace {

// Boxes in one band of rows handed to the drawing code: enough to keep the
// per-band cost small, few enough to stay in cache with the pixels.
constexpr size_t kBandBoxes = 4096;
// Rectangles of an engine region read at a time for a comparison: a
// window that stays in the first-level cache.
constexpr DWORD kWindowRects = 512;

// Pixels x..x+63 of a row of `rowBytes` bytes (x a multiple of 8) as a
// word, pixel x in the top bit and a 1 for each inside pixel; bytes past
// the row read as outside.
uint64_t insideBits(const uint8_t* bits, int rowBytes, int x) {
  int first = x >> 3;
  uint64_t word;
  if (first + 8 <= rowBytes) {
    std::memcpy(&word, bits + first, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  } else {
    word = 0;
    for (int i = 0; i < 8; ++i) word = (word << 8) | (first + i < rowBytes ? bits[first + i] : 0xFFu);
  }
  return ~word;
}

// The runs of inside pixels of one row of a mask `width` pixels wide,
// left to right. The row is read 64 pixels at a time: the 1 bits of
// `edges` are where a pixel differs from the one before it, each the start
// or the end of a run, so long runs and empty stretches cost little.
template <class Run>
void bitRuns(const uint8_t* bits, int width, Run run) {
  int rowBytes = (width + 7) / 8;
  bool inRun = false;
  int start = 0;
  for (int base = 0; base < width; base += 64) {
    uint64_t inside = insideBits(bits, rowBytes, base);
    if (width - base < 64) inside &= ~uint64_t{0} << (64 - (width - base));  // padding is outside
    if (inside == (inRun ? ~uint64_t{0} : 0)) continue;
    uint64_t edges = inside ^ ((inside >> 1) | (inRun ? uint64_t{1} << 63 : 0));
    while (edges != 0) {
      int i = std::countl_zero(edges);
      edges ^= (uint64_t{1} << 63) >> i;
      if (inRun)
        run(start, base + i);
      else
        start = base + i;
      inRun = !inRun;
    }
  }
  if (inRun) run(start, width);
}

// One row of a mask stretched over a box `boxWidth` wide: calls run(x0, x1)
// for each run of inside pixels, left to right. Box pixel x shows mask
// pixel x * width / boxWidth, so the mask's run [m0, m1) covers the box
// pixels from ceil(m0 * boxWidth / width) up to ceil(m1 * boxWidth / width);
// runs that shrink to nothing are dropped and runs brought together joined.
template <class Run>
void rowRuns(const MaskView& mask, int maskRow, int boxWidth, Run run) {
  const uint8_t* bits = mask.rows + static_cast<long>(mask.height - 1 - maskRow) * mask.stride;
  if (boxWidth == mask.width) return bitRuns(bits, boxWidth, run);
  auto boxStart = [&](int m) {
    long scaled = static_cast<long>(m) * boxWidth;
    return static_cast<int>((scaled + mask.width - 1) / mask.width);
  };
  int pendingStart = 0, pendingEnd = -1;
  bitRuns(bits, mask.width, [&](int m0, int m1) {
    int x0 = boxStart(m0), x1 = boxStart(m1);
    if (x0 >= x1) return;
    if (x0 == pendingEnd) {
      pendingEnd = x1;
      return;
    }
    if (pendingEnd >= 0) run(pendingStart, pendingEnd);
    pendingStart = x0;
    pendingEnd = x1;
  });
  if (pendingEnd >= 0) run(pendingStart, pendingEnd);
}


// The session's scratch buffer, grown to `size` bytes; nullptr when memory
// ran out. It is kept for the next mask so that a large one does not map
// fresh memory every time. Growing keeps what the buffer holds.
void* scratch(size_t size) {
  QuickDrawState& qd = qdState();
  if (qd.maskRectsSize < size) {
    void* grown = std::realloc(qd.maskRects, size);
    if (grown == nullptr) return nullptr;
    qd.maskRects = grown;
    qd.maskRectsSize = size;
  }
  return qd.maskRects;
}

// Most runs a row of the box can hold.
size_t rowCapacity(const Rect& box) { return static_cast<size_t>((box.right - box.left + 1) / 2); }

// The rectangles written so far and the last band among them.
struct BandsWritten {
  size_t count = 0, bandStart = 0, bandCount = 0;
  int maskRow = -1;  // the mask row the last row written showed
};

// Writes the banded rectangles of the box's rows from `y` on after those
// already written, while the runs of one more row still fit in `capacity`;
// leaves `y` at the first row not written.
void writeBands(const Rect& box, const MaskView& mask, int& y, RECT* rects, size_t capacity, BandsWritten& w) {
  int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
  size_t perRow = rowCapacity(box);
  size_t& count = w.count;
  size_t &bandStart = w.bandStart, &bandCount = w.bandCount;
  for (; y < boxHeight && count + perRow <= capacity; ++y) {
    LONG top = box.top + y;
    // A mask row shown again (the mask stretched downwards) grows its band.
    int maskRow = maskRowOf(y, mask, boxHeight);
    if (maskRow == w.maskRow && (bandCount == 0 || rects[bandStart].bottom == top)) {
      for (size_t i = 0; i < bandCount; ++i) ++rects[bandStart + i].bottom;
      continue;
    }
    w.maskRow = maskRow;
    size_t rowStart = count;
    rowRuns(mask, maskRow, boxWidth,
            [&](int x0, int x1) { rects[count++] = RECT{box.left + x0, top, box.left + x1, top + 1}; });
    size_t rowCount = count - rowStart;
    if (rowCount == 0) {
      bandCount = 0;
      continue;
    }
    bool same = bandCount == rowCount && rects[bandStart].bottom == top;
    for (size_t i = 0; i < rowCount && same; ++i)
      same = rects[bandStart + i].left == rects[rowStart + i].left &&
             rects[bandStart + i].right == rects[rowStart + i].right;
    if (same) {
      for (size_t i = 0; i < bandCount; ++i) ++rects[bandStart + i].bottom;
      count = rowStart;
      continue;
    }
    bandStart = rowStart;
    bandCount = rowCount;
  }
}

HRGN engineOfRects(RGNDATA* data, size_t count, const Rect& box) {
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(count),
                            static_cast<DWORD>(count * sizeof(RECT)), RECT{box.left, box.top, box.right, box.bottom}};
  return ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof(RGNDATAHEADER) + count * sizeof(RECT)), data);
}

// Bytes of a buffer of a header and `count` rectangles.
size_t rectsBytes(size_t count) { return sizeof(RGNDATAHEADER) + count * sizeof(RECT); }

}  // namespace

int maskRowOf(int y, const MaskView& mask, int boxHeight) {
  return static_cast<int>(static_cast<long>(y) * mask.height / boxHeight);
}

uint32_t maskRowRuns(const MaskView& mask, int maskRow, int boxWidth, int32_t left, MaskRun* runs) {
  uint32_t count = 0;
  rowRuns(mask, maskRow, boxWidth, [&](int x0, int x1) { runs[count++] = MaskRun{left + x0, left + x1}; });
  return count;
}

HRGN maskToEngine(const RegionView& view) {
  Rect box = rectEmpty(view.box) ? emptyRect() : view.box;
  MaskView mask = viewMask(view.mask);
  if (!mask.valid || rectEmpty(box)) return CreateRectRgn(box.left, box.top, box.right, box.bottom);
  // The buffer starts at a band's worth and doubles while rows are left,
  // so a sparse mask never asks for room for every pixel.
  // One RGNDATA describes at most kMostRects rectangles.
  constexpr size_t kMostRects = (0xFFFFFFFFu - sizeof(RGNDATAHEADER)) / sizeof(RECT);
  size_t most = std::min(kMostRects, static_cast<size_t>(box.bottom - box.top) * rowCapacity(box));
  size_t capacity = std::min(most, kBandBoxes + rowCapacity(box));
  BandsWritten written;
  for (int y = 0;;) {
    auto* data = static_cast<RGNDATA*>(scratch(rectsBytes(capacity)));
    if (data == nullptr) return nullptr;
    writeBands(box, mask, y, reinterpret_cast<RECT*>(data->Buffer), capacity, written);
    if (y >= box.bottom - box.top) return engineOfRects(data, written.count, box);
    if (capacity == most) return nullptr;
    capacity = std::min(most, 2 * capacity);
  }
}

MaskBands::MaskBands(const RegionView& view) : view_(view), row_(0), done_(false) {}

HRGN MaskBands::next() {
  if (done_) return nullptr;
  Rect box = rectEmpty(view_.box) ? emptyRect() : view_.box;
  MaskView mask = viewMask(view_.mask);
  if (!mask.valid || rectEmpty(box)) {
    done_ = true;
    return CreateRectRgn(box.left, box.top, box.right, box.bottom);
  }
  size_t capacity = kBandBoxes + rowCapacity(box);
  auto* data = static_cast<RGNDATA*>(scratch(rectsBytes(capacity)));
  if (data == nullptr) {
    done_ = true;
    return nullptr;
  }
  BandsWritten written;
  writeBands(box, mask, row_, reinterpret_cast<RECT*>(data->Buffer), capacity, written);
  done_ = row_ >= box.bottom - box.top;
  return engineOfRects(data, written.count, box);
}

// Walks the engine's bands beside the mask's rows: each row's runs must be
// the boxes of the band holding that row, rows no band holds must be empty,
// and no band may lie outside the box. Neither side's boxes are copied
// whole: the engine's are read a window at a time, the mask's never built.
bool maskEqualsEngine(const RegionView& view, HRGN engine) {
  RECT buffer[kWindowRects];
  RectWindow rects(engine, buffer, kWindowRects);
  const DWORD end = rects.total();
  DWORD b = 0;  // the first rectangle of the band at or below the row
  Rect box = rectEmpty(view.box) ? emptyRect() : view.box;
  MaskView mask = viewMask(view.mask);
  if (rectEmpty(box)) return end == 0;
  if (!mask.valid) {
    if (end != 1) return false;
    const RECT& r = rects.at(0);
    return r.left == box.left && r.top == box.top && r.right == box.right && r.bottom == box.bottom;
  }
  if (b != end && rects.at(b).top < box.top) return false;
  // The end of band b, known once a row has matched it.
  DWORD bandEnd = 0;
  bool bandEndKnown = false;
  auto nextBand = [&] {
    if (!bandEndKnown) {
      LONG bandTop = rects.at(b).top;
      for (bandEnd = b; bandEnd != end && rects.at(bandEnd).top == bandTop;) ++bandEnd;
    }
    b = bandEnd;
    bandEndKnown = false;
  };
  int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
  long matchedBand = -2;  // the band the last row matched (-1 none), with
  int matchedRow = -1;    // the mask row it was read from
  for (int y = 0; y < boxHeight; ++y) {
    LONG top = box.top + y;
    while (b != end && rects.at(b).bottom <= top) nextBand();
    bool holds = b != end && rects.at(b).top <= top;
    long band = holds ? static_cast<long>(b) : -1;
    int maskRow = maskRowOf(y, mask, boxHeight);
    if (band == matchedBand && maskRow == matchedRow) continue;  // a stretched row again
    LONG bandTop = holds ? rects.at(b).top : 0;
    DWORD k = holds ? b : end;
    bool same = true;
    rowRuns(mask, maskRow, boxWidth, [&](int x0, int x1) {
      if (!same) return;
      if (k == end) {
        same = false;
        return;
      }
      const RECT& r = rects.at(k);
      if (r.top != bandTop || r.left != box.left + x0 || r.right != box.left + x1)
        same = false;
      else
        ++k;
    });
    if (!same) return false;
    if (holds) {
      if (k != end && rects.at(k).top == bandTop) return false;  // boxes left over in the band
      bandEnd = k;
      bandEndKnown = true;
    }
    matchedBand = band;
    matchedRow = maskRow;
  }
  while (b != end && rects.at(b).bottom <= box.bottom) nextBand();
  return b == end;
}

}  // namespace tbx
