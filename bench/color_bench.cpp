// CopyBits hot paths at 1024 x 768: a plain 32-bit copy beside memcpy of the
// same bytes, 8-bit indexed to 32-bit with 2x nearest scaling, and blend,
// each beside pixman doing the same composite when it is linked.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Quickdraw.h"

#ifdef TBX_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

// Every size in this file derives from this 1024 x 768 frame: a 32-bit frame is 1024 * 768 * 4 =
// 3,145,728 bytes, and the scaled benchmarks count its 786,432 destination pixels.
constexpr int kWidth = 1024, kHeight = 768;

// Pixels in memory as a pixel map, with the standard table at 8 bits.
struct Map {
  Map(int depth, int width, int height) {
    // Rows are padded to a whole number of 32-bit words: at depth 8 and width 512 this is ((4096 +
    // 31) / 32) * 4 = 512 bytes, and at depth 32 and width 1024 it is 4096, so neither map here
    // has padding.
    rowBytes = ((depth * width + 31) / 32) * 4;
    bytes.assign(static_cast<size_t>(rowBytes) * height, 0);
    // The bytes vary from one to the next, so conversion and blend work on mixed values rather
    // than one repeated colour.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    pm = PixMap{};
    pm.baseAddr = reinterpret_cast<Ptr>(bytes.data());
    // The top bit marks this as a PixMap rather than a BitMap, so the real row length must stay
    // below 0x8000.
    pm.rowBytes = static_cast<short>(0x8000 | rowBytes);
    // The Rect fields run top, left, bottom, right, so the bounds are (0, 0)–(width, height).
    pm.bounds = Rect{0, 0, static_cast<short>(height), static_cast<short>(width)};
    pm.pixelSize = static_cast<short>(depth);
    // Depths above 8 are described as direct RGB with three 8-bit components, and depths of 8 or
    // less as one indexed component.
    pm.pixelType = depth > 8 ? RGBDirect : 0;
    pm.cmpCount = depth > 8 ? 3 : 1;
    pm.cmpSize = static_cast<short>(depth > 8 ? 8 : depth);
    // Only indexed maps get a colour table. The zeroing of pm above leaves pmTable null for direct
    // maps, which the destructor relies on to skip disposal.
    if (depth <= 8) pm.pmTable = GetCTable(static_cast<short>(depth));
  }
  ~Map() {
    if (pm.pmTable != nullptr) DisposeCTable(pm.pmTable);
  }
  // The PixMap is handed over where a BitMap pointer is taken; the flag bit in rowBytes is what
  // tells them apart.
  const BitMap* bits() const { return reinterpret_cast<const BitMap*>(&pm); }
  int rowBytes;
  // The vector owns the pixels, and pm.baseAddr points into it, so it must not be resized after
  // construction.
  std::vector<uint8_t> bytes;
  PixMap pm;
};

// The same rectangle is used on both sides, so there is no scaling. This is a straight 32-bit copy
// of 3,145,728 bytes per iteration.
void BM_CopyBitsSrcCopy32(benchmark::State& state) {
  Map src(32, kWidth, kHeight), dst(32, kWidth, kHeight);
  Rect r = src.pm.bounds;
  for (auto _ : state) {
    CopyBits(src.bits(), dst.bits(), &r, &r, srcCopy, nullptr);
    // ClobberMemory keeps the compiler from treating the writes to dst as dead.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.bytes.size()));
}
BENCHMARK(BM_CopyBitsSrcCopy32);

void BM_MemcpySameBytes(benchmark::State& state) {
  // The buffer has the same byte count as a 32-bit Map, since its 4096-byte rows carry no padding.
  std::vector<uint8_t> src(static_cast<size_t>(kWidth) * kHeight * 4, 1), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MemcpySameBytes);

void BM_CopyBitsIndexed8To32Scaled2x(benchmark::State& state) {
  // A 512 x 384 indexed source copied into a 1024 x 768 rectangle makes each source pixel cover 2
  // x 2 destination pixels, each looked up through the table.
  Map src(8, kWidth / 2, kHeight / 2), dst(32, kWidth, kHeight);
  Rect s = src.pm.bounds, d = dst.pm.bounds;
  for (auto _ : state) {
    CopyBits(src.bits(), dst.bits(), &s, &d, srcCopy, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CopyBitsIndexed8To32Scaled2x);

void BM_CopyBitsBlend32(benchmark::State& state) {
  Map src(32, kWidth, kHeight), dst(32, kWidth, kHeight);
  Rect r = src.pm.bounds;
  // Without a port the op colour is black; blend then weighs nothing of the
  // source but still does all the arithmetic. A port gives it its weights.
  for (auto _ : state) {
    // The mask region is null, so the whole rectangle is blended.
    CopyBits(src.bits(), dst.bits(), &r, &r, blend, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CopyBitsBlend32);

#ifdef TBX_HAVE_PIXMAN

void BM_PixmanIndexed8To32Scaled2x(benchmark::State& state) {
  Map src(8, kWidth / 2, kHeight / 2);
  std::vector<uint32_t> dst(static_cast<size_t>(kWidth) * kHeight);
  pixman_indexed_t indexed{};
  for (int i = 0; i < 256; ++i) {
    // Each entry is read from the same standard 8-bit table that CopyBits uses. The table must
    // hold 256 entries for this loop.
    const RGBColor& c = (**src.pm.pmTable).ctTable[i].rgb;
    // The 16-bit components keep their high byte; for example, red 0xFFFF becomes 0xFF at bits
    // 16–23. Alpha is forced fully opaque.
    indexed.rgba[i] = 0xFF000000u | (static_cast<uint32_t>(c.red >> 8) << 16) |
                      (static_cast<uint32_t>(c.green >> 8) << 8) | (c.blue >> 8);
  }
  // The image wraps src.bytes in place, with a stride of 512, a multiple of 4 as pixman requires.
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_c8, kWidth / 2, kHeight / 2,
                                               reinterpret_cast<uint32_t*>(src.bytes.data()), src.rowBytes);
  pixman_image_set_indexed(s, &indexed);
  pixman_transform_t scale;
  // The transform maps destination coordinates to source coordinates, so a scale of 0.5 gives the
  // same 2x enlargement.
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  pixman_image_set_transform(s, &scale);
  // Nearest filtering matches CopyBits's pixel replication instead of interpolating.
  pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  // The images are released after the loop; the vectors they wrap live until the function returns.
  pixman_image_unref(s);
  pixman_image_unref(d);
}
BENCHMARK(BM_PixmanIndexed8To32Scaled2x);

void BM_PixmanOverConstantAlpha(benchmark::State& state) {
  std::vector<uint32_t> src(static_cast<size_t>(kWidth) * kHeight, 0xFF336699u), dst(src.size(), 0xFFCCBBAAu);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, src.data(), kWidth * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
  // The colour fields are red, green, blue and alpha in 16 bits each. An alpha of 0x8000 is about
  // half, so OVER mixes source and destination roughly equally.
  pixman_color_t half{0, 0, 0, 0x8000};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  pixman_image_unref(s);
  pixman_image_unref(d);
  pixman_image_unref(mask);
}
BENCHMARK(BM_PixmanOverConstantAlpha);

#endif

}  // namespace
