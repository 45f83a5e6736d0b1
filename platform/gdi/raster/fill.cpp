/*
 * Span fills and row blends with raster operations. Works in chunks of
 * pixel values so that every format goes through the same evaluator; 32-bit
 * surfaces with a solid pattern or a plain copy take the fast paths.
 */
#include <algorithm>
#include <cstring>

#include "gdi/raster/raster.h"

namespace win::gdi {
namespace {

// Pixels handled per pass; each pass works in stack buffers of this many values.
constexpr int32_t kChunk = 512;

// Keeps the remainder in 0..n-1 for negative v too: wrap(-3, 8) is 5, where % alone gives -3. n
// must be positive.
inline int32_t wrap(int32_t v, int32_t n) {
  int32_t m = v % n;
  return m < 0 ? m + n : m;
}

// Pattern values for `count` pixels from (x, y).
void patternRow(const Pattern& p, int32_t x, int32_t y, int32_t count, uint32_t* out,
                uint8_t* mask) {
  // A solid pattern is a single value with nothing masked.
  if (p.solid) {
    std::fill_n(out, count, p.value);
    if (mask) std::fill_n(mask, count, uint8_t{1});
    return;
  }
  // The tile row and starting column come from the offset to the pattern origin, wrapped so that
  // positions left of or above the origin still tile. Example: with width 8 and originX 2, x 0
  // starts at column 6. The column then steps along and returns to 0 at the tile width.
  int32_t row = wrap(y - p.originY, p.height);
  const uint32_t* src = p.pixels + static_cast<size_t>(row) * p.width;
  const uint8_t* srcMask = p.mask ? p.mask + static_cast<size_t>(row) * p.width : nullptr;
  int32_t col = wrap(x - p.originX, p.width);
  for (int32_t i = 0; i < count; ++i) {
    out[i] = src[col];
    if (mask) mask[i] = srcMask ? srcMask[col] : 1;
    if (++col == p.width) col = 0;
  }
}

// Applies `rop` to `count` values in place in `dest`.
void combine(uint8_t rop, uint32_t* dest, const uint32_t* src, const uint32_t* pat,
             int32_t count) {
  // The common codes are written out here; every other code falls through to the general evaluator
  // below.
  switch (rop) {
    case 0x00:
      std::fill_n(dest, count, 0u);
      return;
    case 0xFF:
      std::fill_n(dest, count, 0xFFFFFFFFu);
      return;
    case 0xF0:
      std::copy_n(pat, count, dest);
      return;
    case 0xCC:
      std::copy_n(src, count, dest);
      return;
    case 0x33:
      for (int32_t i = 0; i < count; ++i) dest[i] = ~src[i];
      return;
    case 0x0F:
      for (int32_t i = 0; i < count; ++i) dest[i] = ~pat[i];
      return;
    case 0x55:
      for (int32_t i = 0; i < count; ++i) dest[i] = ~dest[i];
      return;
    case 0x5A:
      for (int32_t i = 0; i < count; ++i) dest[i] ^= pat[i];
      return;
    case 0xA5:
      for (int32_t i = 0; i < count; ++i) dest[i] = ~(dest[i] ^ pat[i]);
      return;
    case 0xA0:
      for (int32_t i = 0; i < count; ++i) dest[i] &= pat[i];
      return;
    case 0xFA:
      for (int32_t i = 0; i < count; ++i) dest[i] |= pat[i];
      return;
    case 0x66:
      for (int32_t i = 0; i < count; ++i) dest[i] ^= src[i];
      return;
    case 0x88:
      for (int32_t i = 0; i < count; ++i) dest[i] &= src[i];
      return;
    case 0xEE:
      for (int32_t i = 0; i < count; ++i) dest[i] |= src[i];
      return;
    case 0x44:
      for (int32_t i = 0; i < count; ++i) dest[i] = src[i] & ~dest[i];
      return;
    case 0x11:
      for (int32_t i = 0; i < count; ++i) dest[i] = ~(src[i] | dest[i]);
      return;
    case 0xBB:
      for (int32_t i = 0; i < count; ++i) dest[i] |= ~src[i];
      return;
    case 0xC0:
      for (int32_t i = 0; i < count; ++i) dest[i] = src[i] & pat[i];
      return;
    case 0xB8:  // the masked brush: pattern where the source is 0, destination where 1
      for (int32_t i = 0; i < count; ++i) dest[i] = (src[i] & dest[i]) | (~src[i] & pat[i]);
      return;
    case 0xE2:  // pattern where the source is 1
      for (int32_t i = 0; i < count; ++i) dest[i] = (src[i] & pat[i]) | (~src[i] & dest[i]);
      return;
    default:
      break;
  }
  // For the general evaluator a missing source or pattern reads as zeros. kChunk entries are
  // enough because both callers pass at most kChunk values at a time.
  static const uint32_t kZero[kChunk] = {};
  if (src == nullptr) src = kZero;
  if (pat == nullptr) pat = kZero;
  for (int32_t i = 0; i < count; ++i) dest[i] = evalRop3(rop, pat[i], src[i], dest[i]);
}

// Fills one row of a 32-bit surface, with the pattern reduced to a single value v. The 0xFF, 0x55
// and default cases keep the top byte of each pixel zero.
void fill32Solid(const Surface& s, int32_t y, int32_t x1, int32_t x2, uint32_t v, uint8_t rop) {
  auto* d = reinterpret_cast<uint32_t*>(s.row(y)) + x1;
  int32_t n = x2 - x1;
  switch (rop) {
    case 0xF0:
      // When the three low bytes of v are equal, a byte-wise memset does the fill.
      if ((v & 0xFF) == ((v >> 8) & 0xFF) && (v & 0xFF) == ((v >> 16) & 0xFF))
        std::memset(d, static_cast<int>(v & 0xFF), static_cast<size_t>(n) * 4);  // grey
      else
        std::fill_n(d, n, v);
      return;
    case 0x00:
      std::memset(d, 0, static_cast<size_t>(n) * 4);
      return;
    case 0xFF:
      std::fill_n(d, n, 0x00FFFFFFu);
      return;
    case 0x55:
      for (int32_t i = 0; i < n; ++i) d[i] ^= 0x00FFFFFFu;
      return;
    case 0x5A:
      for (int32_t i = 0; i < n; ++i) d[i] ^= v;
      return;
    case 0xA0:
      for (int32_t i = 0; i < n; ++i) d[i] &= v;
      return;
    case 0xFA:
      for (int32_t i = 0; i < n; ++i) d[i] |= v;
      return;
    // 0xAA leaves the destination unchanged.
    case 0xAA:
      return;
    default:
      for (int32_t i = 0; i < n; ++i) d[i] = evalRop3(rop, v, 0, d[i]) & 0x00FFFFFFu;
      return;
  }
}

}  // namespace

void fillSpan(const Surface& s, int32_t y, int32_t x1, int32_t x2, const Pattern& p,
              uint8_t rop) {
  // Empty or reversed spans, and the no-op code 0xAA, return before anything is read.
  if (x1 >= x2 || rop == 0xAA) return;
  if (s.bitsPerPixel == 32 && p.solid) {
    fill32Solid(s, y, x1, x2, p.value, rop);
    return;
  }
  uint32_t dest[kChunk], pat[kChunk];
  uint8_t mask[kChunk];
  for (int32_t x = x1; x < x2; x += kChunk) {
    int32_t n = std::min(kChunk, x2 - x);
    patternRow(p, x, y, n, pat, p.mask ? mask : nullptr);
    // Without a mask, codes whose result depends on neither the destination nor the source skip
    // loading the row.
    if (!p.mask && (rop == 0xF0 || rop == 0x0F || rop == 0x00 || rop == 0xFF)) {
      combine(rop, dest, nullptr, pat, n);
    } else {
      loadRow(s, x, y, n, dest);
      // With a masked pattern the whole chunk is combined first, then the masked-out pixels are
      // restored from the saved copy.
      if (p.mask) {
        uint32_t before[kChunk];
        std::copy_n(dest, n, before);
        combine(rop, dest, nullptr, pat, n);
        for (int32_t i = 0; i < n; ++i)
          if (!mask[i]) dest[i] = before[i];
      } else {
        combine(rop, dest, nullptr, pat, n);
      }
    }
    storeRow(s, x, y, n, dest);
  }
}

void blendRow(const Surface& s, int32_t x, int32_t y, int32_t count, const uint32_t* source,
              const Pattern* pattern, uint8_t rop) {
  if (count <= 0 || rop == 0xAA) return;
  // A plain source copy stores the source row directly, with no chunking and no load of the
  // destination.
  if (rop == 0xCC) {
    storeRow(s, x, y, count, source);
    return;
  }
  uint32_t dest[kChunk], pat[kChunk];
  // The pattern is expanded only when the code reads it and a pattern was given.
  bool usesPattern = ropUsesPattern(rop) && pattern != nullptr;
  for (int32_t i = 0; i < count; i += kChunk) {
    int32_t n = std::min(kChunk, count - i);
    if (usesPattern) patternRow(*pattern, x + i, y, n, pat, nullptr);
    loadRow(s, x + i, y, n, dest);
    // The source is offset by i so that each chunk takes its own slice of the row.
    combine(rop, dest, source + i, usesPattern ? pat : nullptr, n);
    storeRow(s, x + i, y, n, dest);
  }
}

}  // namespace win::gdi
