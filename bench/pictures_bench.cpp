// Pictures: 10,000 shape opcodes drawn directly, recorded, and played back
// (playback should stay within 1.5 times the direct drawing).
#include <benchmark/benchmark.h>

#include "MacMemory.h"
#include "Quickdraw.h"
#include "port_surface.h"

namespace {

const Rect kFrame{0, 0, 240, 240};

// 10,000 small shapes of the four kinds, each with the verb it is drawn by.
void drawShapes() {
  for (int i = 0; i < 10000; ++i) {
    short x = static_cast<short>((i * 7) % 220), y = static_cast<short>((i * 13) % 220);
    Rect r{y, x, static_cast<short>(y + 12), static_cast<short>(x + 16)};
    switch (i % 4) {
      case 0: PaintRect(&r); break;
      case 1: FrameOval(&r); break;
      case 2: FrameRoundRect(&r, 6, 6); break;
      default: EraseRect(&r); break;
    }
  }
}

void BM_DrawShapesDirectly(benchmark::State& state) {
  PortSurface s;
  for (auto _ : state) drawShapes();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DrawShapesDirectly)->Unit(benchmark::kMillisecond);

void BM_RecordShapes(benchmark::State& state) {
  PortSurface s;
  for (auto _ : state) {
    PicHandle pic = OpenPicture(&kFrame);
    drawShapes();
    ClosePicture();
    KillPicture(pic);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RecordShapes)->Unit(benchmark::kMillisecond);

void BM_PlayShapes(benchmark::State& state) {
  PortSurface s;
  PicHandle pic = OpenPicture(&kFrame);
  drawShapes();
  ClosePicture();
  for (auto _ : state) DrawPicture(pic, &kFrame);
  state.SetItemsProcessed(state.iterations() * 10000);
  KillPicture(pic);
}
BENCHMARK(BM_PlayShapes)->Unit(benchmark::kMillisecond);

}  // namespace
