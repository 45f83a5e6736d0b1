// The GDI's hot paths: region arithmetic on 1,000-rectangle regions (side by
// side with pixman when it is linked), point tests, and full-screen PatBlt
// and BitBlt beside memset and memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "gdi/raster/region.h"
#include "windows.h"

#ifdef TBX_HAVE_PIXMAN
#include <pixman.h>
#endif

using win::gdi::Box;
using win::gdi::Region;
using win::gdi::RegionOp;

namespace {

// A grid of 40 bands of 25 boxes (1,000 rectangles); the second grid is
// shifted by part of a cell so that every operation has real work.
std::vector<Box> gridBoxes(int shift) {
  std::vector<Box> boxes;
  for (int band = 0; band < 40; ++band)
    for (int i = 0; i < 25; ++i) {
      // Cells are 40 wide and 20 tall, and boxes 28 x 15, leaving gaps of 12 and 5. With shift 13
      // the first box is x 13–41, y 6–21, which overlaps the unshifted box at x 0–28, y 0–15 only
      // in part.
      int x = i * 40 + shift, y = band * 20 + shift / 2;
      boxes.push_back(Box{x, y, x + 28, y + 15});
    }
  return boxes;
}

Region regionOf(const std::vector<Box>& boxes) {
  Region r;
  r.assignBoxes(boxes.data(), static_cast<int>(boxes.size()));
  return r;
}

void regionOp(benchmark::State& state, RegionOp op) {
  // out is reused across iterations, so combine overwrites it each time. The item count is the
  // input rectangles: 2000.
  Region a = regionOf(gridBoxes(0)), b = regionOf(gridBoxes(13)), out;
  for (auto _ : state) {
    out.combine(a, b, op);
    benchmark::DoNotOptimize(out.count());
  }
  state.SetItemsProcessed(state.iterations() * (a.count() + b.count()));
  // The result count is taken from the final iteration, and every iteration produces the same
  // result.
  state.counters["result_rects"] = out.count();
}

void BM_RegionUnion(benchmark::State& s) { regionOp(s, RegionOp::Union); }
void BM_RegionIntersect(benchmark::State& s) { regionOp(s, RegionOp::Intersect); }
void BM_RegionDifference(benchmark::State& s) { regionOp(s, RegionOp::Difference); }
void BM_RegionXor(benchmark::State& s) { regionOp(s, RegionOp::Xor); }
BENCHMARK(BM_RegionUnion);
BENCHMARK(BM_RegionIntersect);
BENCHMARK(BM_RegionDifference);
BENCHMARK(BM_RegionXor);

std::vector<std::pair<int, int>> probePoints() {
  // A fixed seed gives the Region and pixman tests the same 1000 points. The ranges cover the
  // unshifted grid, whose boxes reach x 988 and y 795, plus a margin for misses.
  std::mt19937 random(42);
  std::uniform_int_distribution<int> x(0, 1000), y(0, 800);
  std::vector<std::pair<int, int>> points(1000);
  for (auto& p : points) p = {x(random), y(random)};
  return points;
}

void BM_RegionContainsPoint(benchmark::State& state) {
  Region a = regionOf(gridBoxes(0));
  auto points = probePoints();
  for (auto _ : state) {
    int hits = 0;
    for (auto& p : points) hits += a.containsPoint(p.first, p.second);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_RegionContainsPoint);

#ifdef TBX_HAVE_PIXMAN
struct PixmanRegion {
  pixman_region32_t region;
  // The boxes copy field by field, since both types order x1, y1, x2, y2.
  explicit PixmanRegion(const std::vector<Box>& boxes) {
    std::vector<pixman_box32_t> p;
    for (const Box& b : boxes) p.push_back(pixman_box32_t{b.x1, b.y1, b.x2, b.y2});
    pixman_region32_init_rects(&region, p.data(), static_cast<int>(p.size()));
  }
  // The default constructor leaves an empty region for use as the output. Every region is released
  // with fini when it goes out of scope.
  PixmanRegion() { pixman_region32_init(&region); }
  ~PixmanRegion() { pixman_region32_fini(&region); }
};

template <class Op>
void pixmanOp(benchmark::State& state, Op op) {
  PixmanRegion a(gridBoxes(0)), b(gridBoxes(13)), out;
  for (auto _ : state) {
    op(&out.region, &a.region, &b.region);
    benchmark::DoNotOptimize(pixman_region32_n_rects(&out.region));
  }
  state.SetItemsProcessed(state.iterations() * (pixman_region32_n_rects(&a.region) +
                                                pixman_region32_n_rects(&b.region)));
  state.counters["result_rects"] = pixman_region32_n_rects(&out.region);
}

void BM_PixmanUnion(benchmark::State& s) { pixmanOp(s, pixman_region32_union); }
void BM_PixmanIntersect(benchmark::State& s) { pixmanOp(s, pixman_region32_intersect); }
void BM_PixmanDifference(benchmark::State& s) { pixmanOp(s, pixman_region32_subtract); }
void BM_PixmanXor(benchmark::State& s) {
  // pixman has no exclusive-or: the usual (a - b) + (b - a).
  pixmanOp(s, [](pixman_region32_t* out, pixman_region32_t* a, pixman_region32_t* b) {
    // The two temporaries are set up and released on each call, so their allocations count in the
    // exclusive-or's time.
    pixman_region32_t left, right;
    pixman_region32_init(&left);
    pixman_region32_init(&right);
    pixman_region32_subtract(&left, a, b);
    pixman_region32_subtract(&right, b, a);
    pixman_region32_union(out, &left, &right);
    pixman_region32_fini(&left);
    pixman_region32_fini(&right);
  });
}
BENCHMARK(BM_PixmanUnion);
BENCHMARK(BM_PixmanIntersect);
BENCHMARK(BM_PixmanDifference);
BENCHMARK(BM_PixmanXor);

void BM_PixmanContainsPoint(benchmark::State& state) {
  PixmanRegion a(gridBoxes(0));
  auto points = probePoints();
  for (auto _ : state) {
    int hits = 0;
    for (auto& p : points)
      hits += pixman_region32_contains_point(&a.region, p.first, p.second, nullptr);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_PixmanContainsPoint);
#endif

// ---- Fills and copies of a 1024 x 768 32-bit surface ----

constexpr int kWidth = 1024, kHeight = 768;
constexpr int64_t kBytes = int64_t{kWidth} * kHeight * 4;

struct Screen {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  Screen() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    // A negative height makes the DIB top-down.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The previous object is kept so the destructor can select it back before deleting the bitmap.
    previous = SelectObject(dc, bitmap);
  }
  ~Screen() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

void BM_PatBltSolid(benchmark::State& state) {
  Screen screen;
  HBRUSH brush = CreateSolidBrush(RGB(12, 34, 56));
  SelectObject(screen.dc, brush);
  for (auto _ : state) PatBlt(screen.dc, 0, 0, kWidth, kHeight, PATCOPY);
  // The stock brush is selected back first, so the brush is not selected into the DC when it is
  // deleted.
  SelectObject(screen.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_PatBltSolid);

void BM_Memset(benchmark::State& state) {
  std::vector<uint8_t> bytes(kBytes);
  for (auto _ : state) {
    std::memset(bytes.data(), 0x5A, bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Memset);

void BM_BitBltSrcCopy(benchmark::State& state) {
  Screen source, dest;
  // The source is filled once before timing, so the copies read set pixels.
  PatBlt(source.dc, 0, 0, kWidth, kHeight, WHITENESS);
  for (auto _ : state) BitBlt(dest.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_BitBltSrcCopy);

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kBytes, 1), to(kBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Memcpy);

}  // namespace
