// Shapes: curves and polygons of 200 x 200 by calls per second, 10,000 small
// PaintRect calls beside the same number of bare pattern blits, and 10,000
// LineT calls on a port whose state does not change (with the DC state calls
// made after the first call).
#include <benchmark/benchmark.h>

#include <cmath>

#include "Quickdraw.h"
#include "gdi/surface_access.h"
#include "port_surface.h"
#include "session/subsystems.h"
#include "windows.h"

namespace {

constexpr int kSize = kPortSurfaceSize;
using Surface = PortSurface;

const Rect kBig{20, 20, 220, 220};

void BM_PaintOval(benchmark::State& state) {
  Surface s;
  for (auto _ : state) PaintOval(&kBig);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintOval);

void BM_FrameRoundRect(benchmark::State& state) {
  Surface s;
  PenSize(static_cast<short>(state.range(0)), static_cast<short>(state.range(0)));
  for (auto _ : state) FrameRoundRect(&kBig, 40, 30);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameRoundRect)->Arg(1)->Arg(4);

void BM_PaintPoly20(benchmark::State& state) {
  Surface s;
  PolyHandle poly = OpenPoly();
  // A 20-point star inside the 200 x 200 square.
  for (int i = 0; i <= 20; ++i) {
    double a = (i % 20) * 3.14159265358979 / 10.0, radius = i % 2 ? 50.0 : 100.0;
    short h = static_cast<short>(120 + radius * std::sin(a)), v = static_cast<short>(120 - radius * std::cos(a));
    if (i == 0)
      MoveT(h, v);
    else
      LineT(h, v);
  }
  ClosePoly();
  for (auto _ : state) PaintPoly(poly);
  state.SetItemsProcessed(state.iterations());
  KillPoly(poly);
}
BENCHMARK(BM_PaintPoly20);

// 10,000 PaintRect calls of 10 x 10 per iteration.
void BM_PaintSmallRects(benchmark::State& state) {
  Surface s;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      short x = static_cast<short>((i * 13) % 240), y = static_cast<short>((i * 7) % 240);
      Rect r{y, x, static_cast<short>(y + 10), static_cast<short>(x + 10)};
      PaintRect(&r);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PaintSmallRects);

// The same rectangles as bare pattern blits on the stand-in.
void BM_PatBltSmallRects(benchmark::State& state) {
  Surface s;
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      int x = (i * 13) % 240, y = (i * 7) % 240;
      PatBlt(s.dc, x, y, 10, 10, PATCOPY);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PatBltSmallRects);

// 10,000 LineT calls per iteration, straight and diagonal, with a 1 x 1 or a
// thicker pen.
void BM_LineT(benchmark::State& state) {
  Surface s;
  PenSize(static_cast<short>(state.range(0)), static_cast<short>(state.range(0)));
  MoveT(0, 0);
  LineT(100, 0);
  LineT(150, 50);
  win::gdi::resetStateCallCount(s.dc);
  for (auto _ : state) {
    for (int i = 0; i < 10000; i += 2) {
      LineT(static_cast<short>(i % 200), 30);
      LineT(static_cast<short>((i * 3) % 200), 200);
    }
  }
  state.counters["state_calls_after_first"] = static_cast<double>(win::gdi::stateCallCount(s.dc));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LineT)->Arg(1)->Arg(3);

}  // namespace
