// QuickDraw hot paths: region drawing on a port whose state does not change
// (with the number of DC state calls made after the first call), region
// arithmetic by rectangle count, mask regions by size (drawn, compared and
// combined) and regions grown one rectangle at a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Quickdraw.h"
#include "gdi/surface_access.h"
#include "port_surface.h"
#include "session/subsystems.h"
#include "windows.h"

namespace {

constexpr int kSize = kPortSurfaceSize;
using Surface = PortSurface;

RgnHandle rectRegion(short left, short top, short right, short bottom) {
  RgnHandle rgn = NewRgn();
  SetRectRg(rgn, left, top, right, bottom);
  return rgn;
}

// 10,000 PaintRg calls per iteration; the counter reports the DC state calls
// made after the first call of the run.
void paintRun(benchmark::State& state, RgnHandle (*make)()) {
  Surface s;
  RgnHandle rgn = make();
  Pattern gray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  PenPat(&gray);
  PaintRg(rgn);
  win::gdi::resetStateCallCount(s.dc);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) PaintRg(rgn);
  }
  state.counters["state_calls_after_first"] =
      static_cast<double>(win::gdi::stateCallCount(s.dc));
  state.SetItemsProcessed(state.iterations() * 10000);
  DisposeRgn(rgn);
}

void BM_PaintRgRectangle(benchmark::State& state) {
  paintRun(state, [] { return rectRegion(10, 10, 40, 30); });
}
BENCHMARK(BM_PaintRgRectangle)->Unit(benchmark::kMillisecond);

void BM_PaintRgEngineRegion(benchmark::State& state) {
  paintRun(state, [] {
    RgnHandle a = rectRegion(10, 10, 40, 20), b = rectRegion(10, 10, 20, 40);
    UnionRg(a, b, a);
    DisposeRgn(b);
    return a;
  });
}
BENCHMARK(BM_PaintRgEngineRegion)->Unit(benchmark::kMillisecond);

// A checkerboard of `count` one-unit squares built by union, then
// intersected with a band.
void BM_UnionAndSectByRectangles(benchmark::State& state) {
  Surface s;
  int count = static_cast<int>(state.range(0));
  RgnHandle square = NewRgn(), band = rectRegion(0, 3, kSize, 9);
  for (auto _ : state) {
    RgnHandle board = NewRgn();
    for (int i = 0; i < count; ++i) {
      short h = static_cast<short>((i % 32) * 2 + ((i / 32) & 1)), v = static_cast<short>(i / 32);
      SetRectRg(square, h, v, static_cast<short>(h + 1), static_cast<short>(v + 1));
      UnionRg(board, square, board);
    }
    SectRgn(board, band, board);
    benchmark::DoNotOptimize(**board);
    DisposeRgn(board);
  }
  state.SetItemsProcessed(state.iterations() * count);
  DisposeRgn(square);
  DisposeRgn(band);
}
BENCHMARK(BM_UnionAndSectByRectangles)->Arg(8)->Arg(64)->Arg(512);

// Exclusive-or of a 64 x 64 mask region with a rectangle.
void BM_XorMaskRegion(benchmark::State& state) {
  Surface s;
  static uint8_t rows[64][8];
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 8; ++x) rows[y][x] = static_cast<uint8_t>(0x55 << (y & 1));
  BitMap bm{reinterpret_cast<Ptr>(rows), 8, Rect{0, 0, 64, 64}};
  RgnHandle mask = NewRgn(), rect = rectRegion(16, 16, 48, 48), out = NewRgn();
  BitMapToRegion(mask, &bm);
  for (auto _ : state) XorRg(mask, rect, out);
  state.SetItemsProcessed(state.iterations() * 64 * 64);
  DisposeRgn(mask);
  DisposeRgn(rect);
  DisposeRgn(out);
}
BENCHMARK(BM_XorMaskRegion);

// A 2 x 2 dither of n x n pixels as a 1-bit bitmap, for mask regions.
struct Dither {
  std::vector<uint8_t> rows;
  BitMap bits;
  explicit Dither(int n) : rows(static_cast<size_t>(n / 8) * n) {
    for (int y = 0; y < n; ++y)
      std::fill_n(rows.begin() + static_cast<long>(y) * (n / 8), n / 8, static_cast<uint8_t>(y & 1 ? 0x55 : 0xAA));
    bits = BitMap{reinterpret_cast<Ptr>(rows.data()), static_cast<short>(n / 8),
                  Rect{0, 0, static_cast<short>(n), static_cast<short>(n)}};
  }
};

// Two masks of the same n x n dither, used in turn so that every call
// reads one afresh (a conversion is kept for its own mask only).
struct DitherMasks {
  Dither dither;
  RgnHandle masks[2];
  explicit DitherMasks(int n) : dither(n) {
    for (RgnHandle& mask : masks) {
      mask = NewRgn();
      BitMapToRegion(mask, &dither.bits);
    }
  }
  ~DitherMasks() {
    for (RgnHandle mask : masks) DisposeRgn(mask);
  }
};

// Union, difference and exclusive-or of two n x n dither masks laid a
// quarter across each other: every row holds n / 2 runs.
void BM_CombineDitherMasks(benchmark::State& state) {
  Surface s;
  int n = static_cast<int>(state.range(0));
  DitherMasks d(n);
  OffsetRg(d.masks[1], static_cast<short>(n / 4), static_cast<short>(n / 4 + 1));
  RgnHandle out = NewRgn();
  for (auto _ : state) {
    UnionRg(d.masks[0], d.masks[1], out);
    DiffRgn(d.masks[0], d.masks[1], out);
    XorRg(d.masks[0], d.masks[1], out);
  }
  state.SetItemsProcessed(state.iterations() * 3 * static_cast<int64_t>(n) * n);
  DisposeRgn(out);
}
BENCHMARK(BM_CombineDitherMasks)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// A 16 x 16 mask stretched over an n x n box, cut by a rectangle that does
// not hold it and joined with a second stretched mask: a few large blocks.
void BM_CombineStretchedMasks(benchmark::State& state) {
  Surface s;
  int n = static_cast<int>(state.range(0));
  static uint8_t rows[16][2];
  for (int y = 0; y < 16; ++y) {
    rows[y][0] = static_cast<uint8_t>(y < 8 ? 0x80 >> y : 0);
    rows[y][1] = static_cast<uint8_t>(y >= 8 ? 0x80 >> (y - 8) : 0);
  }
  BitMap bm{reinterpret_cast<Ptr>(rows), 2, Rect{0, 0, 16, 16}};
  RgnHandle masks[2] = {NewRgn(), NewRgn()};
  for (int i = 0; i < 2; ++i) {
    BitMapToRegion(masks[i], &bm);
    short edge = static_cast<short>(n + i * n / 32);
    (**masks[i]).rgnBBox = Rect{static_cast<short>(i * n / 32), static_cast<short>(i * n / 32), edge, edge};
  }
  RgnHandle cut = rectRegion(0, 0, static_cast<short>(n / 2), static_cast<short>(n / 2)), out = NewRgn();
  for (auto _ : state) {
    SectRgn(masks[0], cut, out);
    UnionRg(masks[0], masks[1], out);
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n) * n);
  for (RgnHandle r : {masks[0], masks[1], cut, out}) DisposeRgn(r);
}
BENCHMARK(BM_CombineStretchedMasks)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Painting an n x n dither mask: its rows read a band at a time, and the
// fill.
void BM_PaintDitherMask(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Surface s(n, n);
  DitherMasks d(n);
  int turn = 0;
  for (auto _ : state) PaintRg(d.masks[turn++ & 1]);
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_PaintDitherMask)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// Comparing an n x n dither mask with the same pixels as an engine region:
// the mask's rows read against the region's rectangles.
void BM_EqualDitherMask(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Surface s;
  DitherMasks d(n);
  RgnHandle engine = NewRgn();
  BitMapToRegion(engine, &d.dither.bits);
  TBX_RgnSetToRealRectRgn(engine);
  int turn = 0;
  for (auto _ : state) benchmark::DoNotOptimize(EqualRg(d.masks[turn++ & 1], engine));
  state.SetItemsProcessed(state.iterations() * n * n);
  DisposeRgn(engine);
}
BENCHMARK(BM_EqualDitherMask)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// Clipping to an n x n dither mask: the mask's whole conversion, which the
// clip keeps.
void BM_ClipToDitherMask(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Surface s(n, n);
  DitherMasks d(n);
  int turn = 0;
  for (auto _ : state) SetClip(d.masks[turn++ & 1]);
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_ClipToDitherMask)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// A region grown by `count` UnionRg calls, each adding one small square in
// reading order (100 to a row, none touching), as a scan builds a region.
void BM_GrowRegionByUnion(benchmark::State& state) {
  Surface s;
  int count = static_cast<int>(state.range(0));
  RgnHandle square = NewRgn();
  for (auto _ : state) {
    RgnHandle grown = NewRgn();
    for (int i = 0; i < count; ++i) {
      short h = static_cast<short>((i % 100) * 3), v = static_cast<short>((i / 100) * 3);
      SetRectRg(square, h, v, static_cast<short>(h + 2), static_cast<short>(v + 2));
      UnionRg(grown, square, grown);
    }
    benchmark::DoNotOptimize(**grown);
    DisposeRgn(grown);
  }
  state.SetItemsProcessed(state.iterations() * count);
  DisposeRgn(square);
}
BENCHMARK(BM_GrowRegionByUnion)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
