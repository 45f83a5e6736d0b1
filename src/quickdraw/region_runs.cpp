/*
 * Set operations with a mask operand, worked out on runs: each operand
 * gives the runs of inside pixels of a row and the row at which they may
 * next change, so the rows are walked a span at a time (a stretched mask
 * row, an engine band, a rectangle's height) and each span's runs are
 * combined once. Cost and memory follow the runs, never the box's area.
 *
 *   operand a   |..####....##..|   runs [2,6) [10,12)
 *   operand b   |....#####.....|   runs [4,9)
 *   union       |..#######.##..|   one sweep over the sorted edges
 *
 * A first walk counts the result's banded rectangles and finds its tight
 * box; a second writes the smaller form, an engine region of those
 * rectangles or a 1-bit mask of the box. Consecutive spans with equal runs
 * are one band, as the engine keeps them.
 */
#include <algorithm>
#include <climits>
#include <cstring>

#include "pod_array.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/region_internal.h"

namespace tbx {
namespace {

using Run = MaskRun;
constexpr int kNoChange = INT_MAX;

// One operand's rows, asked for in increasing order.
class RowSource {
 public:
  // False when memory for a row's runs ran out.
  bool start(const RegionView& view) {
    view_ = view;
    box_ = rectEmpty(view.box) ? emptyRect() : view.box;
    form_ = view.form;
    if (form_ == RegionForm::Mask) {
      mask_ = viewMask(view.mask);
      if (!mask_.valid) form_ = RegionForm::Rectangle;
    }
    uint32_t most = 1;
    if (form_ == RegionForm::Engine) {
      window_ = RectWindow(view.engine, buffer_, kWindowRects);
      RECT bounds{};
      GetRgnBox(view.engine, &bounds);
      most = static_cast<uint32_t>(std::max<LONG>(bounds.right - bounds.left, 0) / 2 + 1);
    } else if (form_ == RegionForm::Mask) {
      most = static_cast<uint32_t>((box_.right - box_.left + 1) / 2);
    }
    return runs_.resize(std::max<uint32_t>(most, 1));
  }

  // Loads the runs of row `y`; returns the first row after it whose runs
  // may differ.
  int load(int y) {
    switch (form_) {
      case RegionForm::Rectangle: return loadRectangle(y);
      case RegionForm::Mask: return loadMask(y);
      case RegionForm::Engine: return loadEngine(y);
    }
    return kNoChange;
  }

  const Run* runs() const { return runs_.data(); }
  uint32_t count() const { return count_; }

 private:
  static constexpr DWORD kWindowRects = 256;
  static constexpr DWORD kNoBand = ~DWORD{0};

  int loadRectangle(int y) {
    count_ = 0;
    if (rectEmpty(box_) || y >= box_.bottom) return kNoChange;
    if (y < box_.top) return box_.top;
    runs_[0] = Run{box_.left, box_.right};
    count_ = 1;
    return box_.bottom;
  }

  int loadMask(int y) {
    if (y < box_.top || y >= box_.bottom) {
      count_ = 0;
      loadedRow_ = -1;
      return y < box_.top ? box_.top : kNoChange;
    }
    long boxHeight = box_.bottom - box_.top;
    int maskRow = maskRowOf(y - box_.top, mask_, static_cast<int>(boxHeight));
    if (maskRow != loadedRow_)
      count_ = maskRowRuns(mask_, maskRow, box_.right - box_.left, box_.left, runs_.data());
    loadedRow_ = maskRow;
    // The first box row that shows the next mask row.
    long next = ((maskRow + 1L) * boxHeight + mask_.height - 1) / mask_.height;
    return static_cast<int>(box_.top + next);
  }

  int loadEngine(int y) {
    const DWORD end = window_.total();
    while (band_ != end && window_.at(band_).bottom <= y) band_ = bandEnd(band_);
    if (band_ == end) {
      count_ = 0;
      loadedBand_ = kNoBand;
      return kNoChange;
    }
    const RECT first = window_.at(band_);
    if (first.top > y) {
      count_ = 0;
      loadedBand_ = kNoBand;
      return static_cast<int>(first.top);
    }
    if (band_ != loadedBand_) {
      count_ = 0;
      for (DWORD i = band_; i != end && count_ < runs_.size(); ++i) {
        const RECT& r = window_.at(i);
        if (r.top != first.top) break;
        runs_[count_++] = Run{r.left, r.right};
      }
      loadedBand_ = band_;
    }
    return static_cast<int>(first.bottom);
  }

  DWORD bandEnd(DWORD b) {
    const DWORD end = window_.total();
    LONG top = window_.at(b).top;
    while (b != end && window_.at(b).top == top) ++b;
    return b;
  }

  RegionView view_{};
  RegionForm form_ = RegionForm::Rectangle;
  Rect box_{};
  MaskView mask_{};
  RECT buffer_[kWindowRects];
  RectWindow window_{nullptr, nullptr, 0};
  DWORD band_ = 0, loadedBand_ = kNoBand;
  int loadedRow_ = -1;
  PodArray<Run> runs_;
  uint32_t count_ = 0;
};

bool insideAfter(SetOp op, bool a, bool b) {
  switch (op) {
    case SetOp::Sect: return a && b;
    case SetOp::Union: return a || b;
    case SetOp::Xor: return a != b;
    case SetOp::Diff: return a && !b;
  }
  return false;
}

// Combines two rows of sorted, disjoint runs by sweeping their edges in
// order; adjacent result runs are joined. `out` has room for na + nb runs,
// the most a combination makes.
uint32_t combineRuns(const Run* a, uint32_t na, const Run* b, uint32_t nb, SetOp op, Run* out) {
  uint32_t i = 0, j = 0, count = 0;
  bool inA = false, inB = false, inside = false;
  int32_t start = 0;
  for (;;) {
    int32_t xa = i < na ? (inA ? a[i].right : a[i].left) : INT32_MAX;
    int32_t xb = j < nb ? (inB ? b[j].right : b[j].left) : INT32_MAX;
    int32_t x = std::min(xa, xb);
    if (x == INT32_MAX) break;
    if (xa == x) {
      if (inA) ++i;
      inA = !inA;
    }
    if (xb == x) {
      if (inB) ++j;
      inB = !inB;
    }
    bool now = insideAfter(op, inA, inB);
    if (now == inside) continue;
    inside = now;
    if (now) {
      start = x;
    } else if (x > start) {
      if (count > 0 && out[count - 1].right == start)
        out[count - 1].right = x;
      else
        out[count++] = Run{start, x};
    }
  }
  return count;
}

bool sameRuns(const Run* a, uint32_t na, const Run* b, uint32_t nb) {
  return na == nb && std::memcmp(a, b, na * sizeof(Run)) == 0;
}

// Walks the area's rows a span at a time, calling span(top, bottom, runs,
// count, sameAsAbove) for each span whose result is not empty; sameAsAbove
// says the span continues the band of the span just above it.
template <class Span>
bool walkSpans(const RegionView& va, const RegionView& vb, SetOp op, const Rect& area, Span span) {
  RowSource a, b;
  if (!a.start(va) || !b.start(vb)) return false;
  PodArray<Run> row, above;
  uint32_t aboveCount = 0;
  int aboveBottom = INT_MIN;
  for (int y = area.top; y < area.bottom;) {
    int next = std::min({a.load(y), b.load(y), static_cast<int>(area.bottom)});
    next = std::max(next, y + 1);
    uint32_t room = a.count() + b.count() + 1;
    if (row.size() < room && !row.resize(room)) return false;
    uint32_t count = combineRuns(a.runs(), a.count(), b.runs(), b.count(), op, row.data());
    if (count > 0) {
      bool same = aboveBottom == y && sameRuns(row.data(), count, above.data(), aboveCount);
      span(y, next, row.data(), count, same);
      if (!same) {
        if (above.size() < count && !above.resize(count)) return false;
        std::memcpy(above.data(), row.data(), count * sizeof(Run));
        aboveCount = count;
      }
      aboveBottom = next;
    }
    y = next;
  }
  return true;
}

struct Measure {
  uint64_t rects = 0;
  Rect box{0, 0, 0, 0};  // empty until a span is found
  bool found = false;
};

HRGN engineOfResult(const RegionView& va, const RegionView& vb, SetOp op, const Rect& area,
                    const Measure& m) {
  size_t bytes = sizeof(RGNDATAHEADER) + m.rects * sizeof(RECT);
  PodArray<uint8_t> buffer;
  if (bytes > UINT32_MAX || !buffer.resize(static_cast<uint32_t>(bytes))) return nullptr;
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  RECT* rects = reinterpret_cast<RECT*>(data->Buffer);
  size_t count = 0, bandStart = 0;
  bool ok = walkSpans(va, vb, op, area, [&](int top, int bottom, const Run* runs, uint32_t n, bool same) {
    if (same) {
      for (size_t i = bandStart; i < count; ++i) rects[i].bottom = bottom;
      return;
    }
    bandStart = count;
    for (uint32_t i = 0; i < n && count < m.rects; ++i) rects[count++] = RECT{runs[i].left, top, runs[i].right, bottom};
  });
  if (!ok) return nullptr;
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(count),
                            static_cast<DWORD>(count * sizeof(RECT)),
                            RECT{m.box.left, m.box.top, m.box.right, m.box.bottom}};
  return ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof(RGNDATAHEADER) + count * sizeof(RECT)), data);
}

// The 1-bit mask of the result over its tight box (the layout of
// region_internal.h); nullptr when memory ran out.
Handle maskOfResult(const RegionView& va, const RegionView& vb, SetOp op, const Rect& area, const Measure& m) {
  int width = m.box.right - m.box.left, height = m.box.bottom - m.box.top;
  Handle mask = newOutsideMask(width, height);
  if (mask == nullptr) return nullptr;
  size_t stride = maskStride(width);
  // The operands are read after the allocation, which may move their masks.
  bool ok = walkSpans(va, vb, op, area, [&](int top, int bottom, const Run* runs, uint32_t n, bool) {
    auto* rows = reinterpret_cast<uint8_t*>(*mask + kMaskHeaderSize);
    // Rows are stored bottom up: row `top` is the highest of the span.
    uint8_t* first = rows + static_cast<size_t>(m.box.bottom - 1 - top) * stride;
    for (uint32_t i = 0; i < n; ++i) {
      for (int x = runs[i].left - m.box.left, end = runs[i].right - m.box.left; x < end;) {
        if ((x & 7) == 0 && end - x >= 8) {
          int bytes = (end - x) / 8;
          std::memset(first + x / 8, 0, static_cast<size_t>(bytes));
          x += bytes * 8;
        } else {
          first[x >> 3] = static_cast<uint8_t>(first[x >> 3] & ~(0x80 >> (x & 7)));
          ++x;
        }
      }
    }
    for (int y = top + 1; y < bottom; ++y)
      std::memcpy(rows + static_cast<size_t>(m.box.bottom - 1 - y) * stride, first, stride);
  });
  if (!ok) {
    qdDisposeHandle(mask);
    return nullptr;
  }
  return mask;
}

}  // namespace

bool combineByRuns(const RegionView& va, const RegionView& vb, RgnHandle dst, SetOp op, const Rect& area) {
  Measure m;
  bool ok = walkSpans(va, vb, op, area, [&](int top, int bottom, const Run* runs, uint32_t n, bool same) {
    if (!same) m.rects += n;
    Rect span{static_cast<short>(top), static_cast<short>(runs[0].left), static_cast<short>(bottom),
              static_cast<short>(runs[n - 1].right)};
    m.box = m.found ? unionRect(m.box, span) : span;
    m.found = true;
  });
  if (!ok) return false;
  if (!m.found) {
    setRegionRect(dst, emptyRect());
    return true;
  }
  if (m.rects == 1) {
    setRegionRect(dst, m.box);
    return true;
  }
  // The smaller form: the engine's rectangles, or a bit per pixel of the box.
  uint64_t engineBytes = sizeof(RGNDATAHEADER) + m.rects * sizeof(RECT);
  uint64_t maskBytes = kMaskHeaderSize + maskStride(m.box.right - m.box.left) * (m.box.bottom - m.box.top);
  if (engineBytes <= maskBytes) {
    HRGN engine = engineOfResult(va, vb, op, area, m);
    if (engine == nullptr) return false;
    adoptEngine(dst, engine);
    return true;
  }
  Handle mask = maskOfResult(va, vb, op, area, m);
  if (mask == nullptr) return false;
  setRegionRect(dst, m.box);
  if (!attachMask(dst, mask)) {
    qdDisposeHandle(mask);
    return false;
  }
  return true;
}

}  // namespace tbx
