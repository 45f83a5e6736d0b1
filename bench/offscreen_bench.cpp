// Offscreen drawing: 1,000 small shapes drawn into a 640 x 480 32-bit
// graphics world and copied to the port, beside the same shapes drawn
// straight into the port; PlotIconID of a 32 x 32 eight-bit icon beside a
// CopyBits of the same pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Icons.h"
#include "MacMemory.h"
#include "QDOffscreen.h"
#include "Resources.h"
#include "kernel/drives.h"
#include "port_surface.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kShapes = 1000;

void drawShapes() {
  for (int i = 0; i < kShapes; ++i) {
    // Taking positions modulo 628 and 468 keeps each 12 x 10 shape inside the surface. For
    // example, i = 20 gives h = 740 % 628 = 112 and v = 1060 % 468 = 124.
    short h = static_cast<short>((i * 37) % (kWidth - 12)), v = static_cast<short>((i * 53) % (kHeight - 12));
    Rect r{v, h, static_cast<short>(v + 10), static_cast<short>(h + 12)};
    // Colours cycle red, blue, black, and even-numbered shapes are rectangles while odd ones are
    // ovals, so every benchmark draws the same scene.
    ForeColor(i % 3 == 0 ? redColor : i % 3 == 1 ? blueColor : blackColor);
    if (i % 2 == 0)
      PaintRect(&r);
    else
      PaintOval(&r);
  }
}

void BM_ShapesDirect(benchmark::State& state) {
  PortSurface surface(kWidth, kHeight);
  for (auto _ : state) drawShapes();
}
BENCHMARK(BM_ShapesDirect)->Unit(benchmark::kMillisecond);

void BM_ShapesThroughGWorld(benchmark::State& state) {
  PortSurface surface(kWidth, kHeight);
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, kHeight, kWidth};
  // A non-zero result skips the benchmark before any drawing, so world is never used
  // uninitialised.
  if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0) {
    state.SkipWithError("NewGWorld failed");
    return;
  }
  auto* port = reinterpret_cast<GrafPtr>(&surface.port);
  for (auto _ : state) {
    // Drawing goes to the world while it is current. The surface port is made current again before
    // the copy back.
    SetGWorld(world, nullptr);
    drawShapes();
    SetGWorld(&surface.port, nullptr);
    // A black foreground means CopyBits copies colours as they are, instead of tinting them with
    // the last shape's red or blue.
    ForeColor(blackColor);
    CopyBits(reinterpret_cast<const BitMap*>(*GetGWorldPixMap(world)), &port->portBits, &bounds, &bounds, srcCopy,
             nullptr);
  }
  DisposeGWorld(world);
}
BENCHMARK(BM_ShapesThroughGWorld)->Unit(benchmark::kMillisecond);


void BM_PlotIconID(benchmark::State& state) {
  PortSurface surface;
  // The icons go into a resource file of a temporary folder, removed after.
  char dir[] = "/tmp/offscreen_benchXXXXXX";
  std::string windows;
  // The host path is converted into the name form the Resource Manager opens. If that conversion
  // or the temporary folder fails, the benchmark is skipped.
  if (mkdtemp(dir) == nullptr || !win::windowsFormOf(std::string(dir) + "/icons.rsrc", windows)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // This builds a Pascal string: a length byte followed by the characters.
  unsigned char name[256] = {static_cast<unsigned char>(windows.size())};
  std::memcpy(name + 1, windows.data(), windows.size());
  CreateResFile(name);
  short ref = OpenResFile(name);
  // The sizes match a 32 x 32 icon family: 128 bytes of 1-bit image plus 128 of mask in 'ICN#',
  // and 1024 bytes of 8-bit pixels in 'icl8'. An all-set mask draws every pixel.
  Handle family = NewHandle(256), deep = NewHandle(1024);
  std::memset(*family, 0xFF, 256);
  for (int i = 0; i < 1024; ++i) (*deep)[i] = static_cast<char>(i * 7);
  const unsigned char none[1] = {0};
  AddResource(family, 'ICN#', 128, none);
  AddResource(deep, 'icl8', 128, none);
  UpdateResFile(ref);  // on disk, so that each plot loads it again
  Rect r{0, 0, 32, 32};
  // One plot is checked before timing. A non-positive ref means the file did not open.
  if (ref <= 0 || PlotIconID(&r, kAlignNone, kTransformNone, 128) != 0) state.SkipWithError("no icon");
  for (auto _ : state) PlotIconID(&r, kAlignNone, kTransformNone, 128);
  if (ref > 0) CloseResFile(ref);
  // The resource file is removed first, then the now-empty folder.
  std::remove((std::string(dir) + "/icons.rsrc").c_str());
  std::remove(dir);
}
BENCHMARK(BM_PlotIconID)->Unit(benchmark::kMicrosecond);

void BM_CopyBitsIcon(benchmark::State& state) {
  PortSurface surface;
  std::vector<uint8_t> pixels(1024);
  // These are the same 1024 bytes as the 'icl8' resource, so both benchmarks move identical
  // pixels.
  for (int i = 0; i < 1024; ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  PixMap pm{};
  pm.baseAddr = reinterpret_cast<Ptr>(pixels.data());
  // Rows of 32 bytes fit 32 eight-bit pixels, and the top bit marks the PixMap.
  pm.rowBytes = static_cast<short>(0x8000 | 32);
  pm.bounds = Rect{0, 0, 32, 32};
  pm.pixelSize = pm.cmpSize = 8;
  pm.cmpCount = 1;
  pm.pmTable = GetCTable(8);
  auto* port = reinterpret_cast<GrafPtr>(&surface.port);
  Rect r{0, 0, 32, 32};
  for (auto _ : state)
    CopyBits(reinterpret_cast<const BitMap*>(&pm), &port->portBits, &r, &r, srcCopy, nullptr);
  // The table from GetCTable is released here, after the loop has finished using it.
  DisposeCTable(pm.pmTable);
}
BENCHMARK(BM_CopyBitsIcon)->Unit(benchmark::kMicrosecond);

}  // namespace
