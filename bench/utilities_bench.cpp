// PackBits and UnpackBits over 1 MB of screen-like 8-bit rows, beside
// libtiff's PackBits codec on the same rows when libtiff is linked.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ToolUtils.h"
#include "utilities/pack_bits.h"

#ifdef TBX_HAVE_LIBTIFF
#include <tiffio.h>
#endif

namespace {

// Each row is handed to PackBits and UnpackBits as a short count, so kRowBytes has to stay within
// the range of short.
constexpr size_t kRowBytes = 1024;
constexpr size_t kRows = 1024;  // 1 MB

// A fixed-seed generator, so every run builds the same image and the ratio counter and the
// round-trip check can be compared between runs.
struct Lcg {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // The bound n must not be zero; the result lies in 0..n-1.
  uint32_t below(uint32_t n) { return next() % n; }
};

// Rows as a screen shows them: flat spans of window and desktop colours,
// text-like runs of short alternations, anti-aliased edges, and one row in
// four of photograph-like noise over a gradient.
const std::vector<uint8_t>& imageRows() {
  // Built once, on the first call, and shared by every benchmark that follows; the timed loops
  // never pay for it.
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> bytes(kRowBytes * kRows);
    Lcg rng{1984};
    for (size_t r = 0; r < kRows; ++r) {
      uint8_t* row = bytes.data() + r * kRowBytes;
      size_t i = 0;
      // Rows 3, 7, 11 and so on form a gradient with noise: i/5 climbs to 204 and adds 0..5, so
      // the largest value is 209 and still fits in a byte.
      if (r % 4 == 3) {
        for (; i < kRowBytes; ++i) row[i] = static_cast<uint8_t>(i / 5 + rng.below(6));
        continue;
      }
      // A span can run past the row's end; each case clips its writes with i + k < kRowBytes, and
      // i += span then overshoots and ends the row.
      while (i < kRowBytes) {
        size_t span = 0;
        switch (rng.below(4)) {
          case 0: {  // flat
            span = 8 + rng.below(200);
            // Only 0, 64, 128 or 192, so flat spans repeat across the row.
            uint8_t v = static_cast<uint8_t>(rng.below(4) * 64);
            for (size_t k = 0; k < span && i + k < kRowBytes; ++k) row[i + k] = v;
            break;
          }
          case 1: {  // text: ink and paper, one to three pixels each
            span = 10 + rng.below(60);
            for (size_t k = 0; k < span && i + k < kRowBytes; ++k) {
              // The divisor is drawn again for each pixel, which varies the run lengths; an odd
              // quotient gives ink (0) and an even one gives paper (255). For example, k = 4 with
              // divisor 2 gives 2, which is paper.
              row[i + k] = (k / (1 + rng.below(3))) % 2 ? 0 : 255;
            }
            break;
          }
          case 2: {  // anti-aliased edge
            span = 2 + rng.below(5);
            for (size_t k = 0; k < span && i + k < kRowBytes; ++k) row[i + k] = static_cast<uint8_t>(rng.next());
            break;
          }
          default: {  // icon-like detail
            span = 16 + rng.below(32);
            for (size_t k = 0; k < span && i + k < kRowBytes; ++k) {
              // About one pixel in three is random and the rest are 128.
              row[i + k] = static_cast<uint8_t>(rng.below(3) == 0 ? rng.next() : 128);
            }
            break;
          }
        }
        i += span;
      }
    }
    return bytes;
  }();
  return image;
}

// All packed rows, back to back; offsets[r] is where row r starts, and the last entry is the total
// length.
struct PackedRows {
  std::vector<uint8_t> bytes;
  std::vector<size_t> offsets;  // kRows + 1
};

const PackedRows& packedRows() {
  static const PackedRows packed = [] {
    PackedRows p;
    // Sized for the worst case of every row, then shrunk at the end to the bytes actually used.
    p.bytes.resize(kRows * tbx::packBitsBound(kRowBytes));
    size_t at = 0;
    for (size_t r = 0; r < kRows; ++r) {
      p.offsets.push_back(at);
      // packBits returns the bytes it wrote, which moves the running offset to the next row's
      // start.
      at += tbx::packBits(imageRows().data() + r * kRowBytes, kRowBytes, p.bytes.data() + at);
    }
    p.offsets.push_back(at);
    p.bytes.resize(at);
    return p;
  }();
  return packed;
}

void BM_PackBits(benchmark::State& state) {
  const std::vector<uint8_t>& image = imageRows();
  std::vector<uint8_t> out(kRows * tbx::packBitsBound(kRowBytes));
  for (auto _ : state) {
    // PackBits advances both pointers past what it read and wrote, so the kRows calls walk the
    // image row by row; the pointers start over on every iteration.
    Ptr src = reinterpret_cast<Ptr>(const_cast<uint8_t*>(image.data()));
    Ptr dst = reinterpret_cast<Ptr>(out.data());
    for (size_t r = 0; r < kRows; ++r) PackBits(&src, &dst, static_cast<short>(kRowBytes));
    benchmark::DoNotOptimize(dst);
    // Keeps the compiler from discarding the packed output, which nothing reads.
    benchmark::ClobberMemory();
  }
  // Throughput counts uncompressed input bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
  // Packed size over image size, taken from tbx::packBits rather than this loop's output; a value
  // below 1 means the rows shrank.
  state.counters["ratio"] = static_cast<double>(packedRows().bytes.size()) / image.size();
}
BENCHMARK(BM_PackBits);

void BM_UnpackBits(benchmark::State& state) {
  const PackedRows& packed = packedRows();
  std::vector<uint8_t> out(kRows * kRowBytes);
  for (auto _ : state) {
    // The packed rows are contiguous, so advancing src through kRows calls reaches each row
    // without reading offsets.
    Ptr src = reinterpret_cast<Ptr>(const_cast<uint8_t*>(packed.bytes.data()));
    Ptr dst = reinterpret_cast<Ptr>(out.data());
    for (size_t r = 0; r < kRows; ++r) UnpackBits(&src, &dst, static_cast<short>(kRowBytes));
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  // Checks the final output after timing, confirming that tbx::packBits output decodes back to the
  // image through UnpackBits.
  if (out != imageRows()) state.SkipWithError("round trip differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_UnpackBits);

#ifdef TBX_HAVE_LIBTIFF

// A TIFF file in memory, so that libtiff's codec runs without disk.
struct MemoryFile {
  std::vector<uint8_t> data;
  toff_t position = 0;
};

// Reads clamp to what lies past the cursor; at or beyond the end they copy nothing and return 0.
tmsize_t memoryRead(thandle_t h, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(h);
  toff_t available = file->position < file->data.size() ? file->data.size() - file->position : 0;
  auto count = static_cast<toff_t>(size) < available ? static_cast<toff_t>(size) : available;
  std::memcpy(buffer, file->data.data() + file->position, count);
  file->position += count;
  return static_cast<tmsize_t>(count);
}

// Writing past the end grows the vector, and any gap left by an earlier seek is zero-filled.
tmsize_t memoryWrite(thandle_t h, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(h);
  if (file->position + size > file->data.size()) file->data.resize(file->position + size);
  std::memcpy(file->data.data() + file->position, buffer, size);
  file->position += size;
  return size;
}

// SEEK_SET keeps the offset as given; the cursor may land beyond the data, which the next write
// fills.
toff_t memorySeek(thandle_t h, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(h);
  if (whence == SEEK_CUR) offset += file->position;
  if (whence == SEEK_END) offset += file->data.size();
  file->position = offset;
  return offset;
}

int memoryClose(thandle_t) { return 0; }
toff_t memorySize(thandle_t h) { return static_cast<MemoryFile*>(h)->data.size(); }
// Returning 0 reports that there is no mapping, so libtiff reads through memoryRead.
int memoryMap(thandle_t, void**, toff_t*) { return 0; }
void memoryUnmap(thandle_t, void*, toff_t) {}

TIFF* openMemoryTiff(MemoryFile* file, const char* mode) {
  return TIFFClientOpen("bench", mode, file, memoryRead, memoryWrite, memorySeek, memoryClose,
                        memorySize, memoryMap, memoryUnmap);
}

// Starts from an empty file each time and writes every row as one strip (ROWSPERSTRIP = kRows), so
// a single TIFFWriteEncodedStrip call compresses the whole image; header and directory output at
// TIFFClose are part of the cost.
bool writeLibtiff(MemoryFile* file, const std::vector<uint8_t>& image) {
  file->data.clear();
  file->position = 0;
  TIFF* tif = openMemoryTiff(file, "w");
  if (tif == nullptr) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(kRowBytes));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(kRows));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(kRows));
  bool ok = TIFFWriteEncodedStrip(tif, 0, const_cast<uint8_t*>(image.data()),
                                  static_cast<tmsize_t>(image.size())) >= 0;
  TIFFClose(tif);
  return ok;
}

void BM_LibtiffPackBits(benchmark::State& state) {
  const std::vector<uint8_t>& image = imageRows();
  MemoryFile file;
  // clear() in writeLibtiff keeps this capacity, so later iterations rarely reallocate.
  file.data.reserve(2 * image.size());
  for (auto _ : state) {
    if (!writeLibtiff(&file, image)) {
      state.SkipWithError("libtiff write failed");
      break;
    }
    benchmark::DoNotOptimize(file.data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_LibtiffPackBits);

void BM_LibtiffUnpackBits(benchmark::State& state) {
  const std::vector<uint8_t>& image = imageRows();
  MemoryFile file;
  // Written once outside the timed loop; each iteration only rewinds, reopens and decodes, so
  // directory parsing is part of the timing.
  if (!writeLibtiff(&file, image)) {
    state.SkipWithError("libtiff write failed");
    return;
  }
  std::vector<uint8_t> out(image.size());
  for (auto _ : state) {
    file.position = 0;
    TIFF* tif = openMemoryTiff(&file, "r");
    if (tif == nullptr || TIFFReadEncodedStrip(tif, 0, out.data(), static_cast<tmsize_t>(out.size())) < 0) {
      state.SkipWithError("libtiff read failed");
      if (tif) TIFFClose(tif);
      break;
    }
    TIFFClose(tif);
    benchmark::DoNotOptimize(out.data());
  }
  // A mismatch marks the run as failed, after timing.
  if (out != image) state.SkipWithError("libtiff round trip differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_LibtiffUnpackBits);

#endif

}  // namespace
