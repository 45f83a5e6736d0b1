/*
 * The bit-transfer engine's row procedures: reading each depth to xRGB,
 * writing xRGB back (indexed depths through a nearest-colour cache), and
 * combining by transfer mode: the Boolean modes in "ink" terms (black is
 * all ones, as on a one-bit screen), the colourised forms for one-bit
 * sources, the arithmetic modes per channel and hilite.
 */
#include "color/pixel_engine.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tbx {
namespace {

// The xRGB colour bits; every reader clears the top byte.
constexpr uint32_t kRGBMask = 0x00FFFFFF;

// ---- Reading: pixel values to xRGB -------------------------------------------

using ReadRow = void (*)(const PixelView& v, const uint8_t* row, int32_t x, int32_t count, uint32_t* out);

// Pixels pack most significant first: at Depth 2, x = 5 lies in byte 1 with shift (3 - 1) * 2 = 4,
// and its value indexes v.colours.
template <int Depth>
void readIndexed(const PixelView& v, const uint8_t* row, int32_t x, int32_t count, uint32_t* out) {
  constexpr int kPerByte = 8 / Depth;
  constexpr uint32_t kMask = (1u << Depth) - 1;
  for (int32_t i = 0; i < count; ++i, ++x) {
    uint8_t byte = row[x / kPerByte];
    int shift = (kPerByte - 1 - x % kPerByte) * Depth;
    out[i] = v.colours[(byte >> shift) & kMask];
  }
}

void read8(const PixelView& v, const uint8_t* row, int32_t x, int32_t count, uint32_t* out) {
  const uint8_t* p = row + x;
  for (int32_t i = 0; i < count; ++i) out[i] = v.colours[p[i]];
}

// 5-5-5 pixels with the top bit ignored; each channel repeats its top 3 bits below, so 31 becomes
// 255 and 16 becomes 132.
void read16(const PixelView&, const uint8_t* row, int32_t x, int32_t count, uint32_t* out) {
  for (int32_t i = 0; i < count; ++i) {
    uint16_t p;
    std::memcpy(&p, row + 2 * (x + i), 2);
    uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    out[i] = (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
  }
}

void read32(const PixelView&, const uint8_t* row, int32_t x, int32_t count, uint32_t* out) {
  std::memcpy(out, row + 4 * x, 4 * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out[i] &= kRGBMask;
}

// Null for any other depth, which transferPixels reports as UnknownDepth.
ReadRow readerOf(int depth) {
  switch (depth) {
    case 1: return readIndexed<1>;
    case 2: return readIndexed<2>;
    case 4: return readIndexed<4>;
    case 8: return read8;
    case 16: return read16;
    case 32: return read32;
    default: return nullptr;
  }
}

// ---- Writing: xRGB to pixel values -------------------------------------------

// Nearest entry of an indexed destination's table, through a direct-mapped
// cache keyed by the colour. Black takes the last entry, as the colour
// search does.
struct IndexFinder {
  // The destination's table, searched on a cache miss.
  const PixelView* view;
  // Start at 0xFFFFFFFF, so a slot counts as filled only after find stores a colour in it.
  uint32_t keys[4096];
  uint8_t values[4096];
  // Two-entry tables are chosen by brightness, not by the table's colours.
  bool twoEntry;

  explicit IndexFinder(const PixelView& v) : view(&v), twoEntry(v.colourCount == 2) {
    for (uint32_t& k : keys) k = 0xFFFFFFFFu;
  }

  // Returns the destination index for an xRGB colour, by brightness for two-entry tables, else
  // from the cache or a nearest-colour search.
  uint8_t find(uint32_t rgb) {
    if (twoEntry) {
      // Luminance splits the cube between the two entries whatever they are.
      uint32_t r = (rgb >> 19) & 31, g = (rgb >> 11) & 31, b = (rgb >> 3) & 31;
      // Weights 30/59/11 on 5-bit channels reach at most 3100, and 1550 is half: darker colours
      // take entry 1, lighter ones entry 0 (mid-grey 0x808080 gives 1600, so entry 0).
      return 30 * r + 59 * g + 11 * b < 1550 ? 1 : 0;
    }
    // The high bits fold into the low twelve: 0x123456 ^ 0x123 keeps 0x575. A colliding colour
    // replaces the slot's earlier one.
    uint32_t slot = (rgb ^ (rgb >> 12)) & 4095;
    if (keys[slot] == rgb) return values[slot];
    uint8_t best = 0;
    // An empty table leaves best at 0.
    if (rgb == 0 && view->colourCount > 0) {
      best = static_cast<uint8_t>(view->colourCount - 1);
    } else {
      // Distance is the sum of channel differences; a tie keeps the earlier entry and an exact
      // match ends the search.
      int bestDistance = 1 << 30;
      for (int i = 0; i < view->colourCount; ++i) {
        uint32_t c = view->colours[i];
        int d = std::abs(static_cast<int>((c >> 16) & 0xFF) - static_cast<int>((rgb >> 16) & 0xFF)) +
                std::abs(static_cast<int>((c >> 8) & 0xFF) - static_cast<int>((rgb >> 8) & 0xFF)) +
                std::abs(static_cast<int>(c & 0xFF) - static_cast<int>(rgb & 0xFF));
        if (d < bestDistance) {
          bestDistance = d;
          best = static_cast<uint8_t>(i);
          if (d == 0) break;
        }
      }
    }
    keys[slot] = rgb;
    values[slot] = best;
    return best;
  }
};

using WriteRow = void (*)(IndexFinder* finder, uint8_t* row, int32_t x, int32_t count, const uint32_t* in,
                          const uint8_t* coverage);

// A zero coverage byte leaves its pixel; the others are merged into their byte so neighbours keep
// their bits. The index is masked to Depth bits.
template <int Depth>
void writeIndexed(IndexFinder* finder, uint8_t* row, int32_t x, int32_t count, const uint32_t* in,
                  const uint8_t* coverage) {
  constexpr int kPerByte = 8 / Depth;
  constexpr uint32_t kMask = (1u << Depth) - 1;
  for (int32_t i = 0; i < count; ++i, ++x) {
    if (coverage != nullptr && coverage[i] == 0) continue;
    uint8_t& byte = row[x / kPerByte];
    int shift = (kPerByte - 1 - x % kPerByte) * Depth;
    uint32_t value = finder->find(in[i]) & kMask;
    byte = static_cast<uint8_t>((byte & ~(kMask << shift)) | (value << shift));
  }
}

void write8(IndexFinder* finder, uint8_t* row, int32_t x, int32_t count, const uint32_t* in,
            const uint8_t* coverage) {
  for (int32_t i = 0; i < count; ++i)
    if (coverage == nullptr || coverage[i] != 0) row[x + i] = finder->find(in[i]);
}

// Keeps the top 5 bits of each channel with the top bit 0: 0xFF8000 gives 0x7E00.
void write16(IndexFinder*, uint8_t* row, int32_t x, int32_t count, const uint32_t* in, const uint8_t* coverage) {
  for (int32_t i = 0; i < count; ++i) {
    if (coverage != nullptr && coverage[i] == 0) continue;
    uint32_t c = in[i];
    uint16_t p = static_cast<uint16_t>((((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31));
    std::memcpy(row + 2 * (x + i), &p, 2);
  }
}

// Stores the combined 32-bit values as given, the whole row at once when there is no mask.
void write32(IndexFinder*, uint8_t* row, int32_t x, int32_t count, const uint32_t* in, const uint8_t* coverage) {
  auto* out = reinterpret_cast<uint32_t*>(row) + x;
  if (coverage == nullptr) {
    std::memcpy(out, in, 4 * static_cast<size_t>(count));
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    if (coverage[i] != 0) out[i] = in[i];
}

WriteRow writerOf(int depth) {
  switch (depth) {
    case 1: return writeIndexed<1>;
    case 2: return writeIndexed<2>;
    case 4: return writeIndexed<4>;
    case 8: return write8;
    case 16: return write16;
    case 32: return write32;
    default: return nullptr;
  }
}

// ---- Combining by transfer mode ------------------------------------------------

// src: the resized source row; dst: the destination row, replaced by the result.
using CombineRow = void (*)(const uint32_t* src, uint32_t* dst, int32_t count, const TransferColours& c);

// Boolean modes on colour sources. With black as ink (all ones), Or paints
// black, Bic clears to white and Xor inverts; in RGB terms that is:
#define TBX_BOOLEAN_ROW(name, expr)                                                        \
  void name(const uint32_t* src, uint32_t* dst, int32_t count, const TransferColours&) {   \
    for (int32_t i = 0; i < count; ++i) {                                                  \
      uint32_t s = src[i], d = dst[i];                                                     \
      (void)d;                                                                             \
      dst[i] = (expr) & kRGBMask;                                                          \
    }                                                                                      \
  }
// In RGB black is 0, so ink Or is an AND (a black source gives 0), ink Bic an OR with the inverse,
// and Xor the complement of s ^ d: a black source turns white 0xFFFFFF into 0, a white one leaves
// d.
TBX_BOOLEAN_ROW(combineCopy, s)
TBX_BOOLEAN_ROW(combineOr, s & d)
TBX_BOOLEAN_ROW(combineXor, ~(s ^ d))
TBX_BOOLEAN_ROW(combineBic, d | ~s)
TBX_BOOLEAN_ROW(combineNotCopy, ~s)
TBX_BOOLEAN_ROW(combineNotOr, ~s & d)
TBX_BOOLEAN_ROW(combineNotXor, s ^ d)
TBX_BOOLEAN_ROW(combineNotBic, s | d)
#undef TBX_BOOLEAN_ROW

// The same modes for black-and-white sources, colourised: black source
// pixels stand for the foreground colour, white ones for the background.
#define TBX_MONO_ROW(name, ifBlack, ifWhite)                                                 \
  void name(const uint32_t* src, uint32_t* dst, int32_t count, const TransferColours& c) {   \
    for (int32_t i = 0; i < count; ++i) {                                                    \
      uint32_t d = dst[i];                                                                   \
      (void)d;                                                                               \
      dst[i] = (src[i] == 0 ? (ifBlack) : (ifWhite)) & kRGBMask;                             \
    }                                                                                        \
  }
TBX_MONO_ROW(monoCopy, c.fore, c.back)
TBX_MONO_ROW(monoOr, c.fore, d)
TBX_MONO_ROW(monoXor, ~d, d)
TBX_MONO_ROW(monoBic, c.back, d)
TBX_MONO_ROW(monoNotCopy, c.back, c.fore)
TBX_MONO_ROW(monoNotOr, d, c.fore)
TBX_MONO_ROW(monoNotXor, d, ~d)
TBX_MONO_ROW(monoNotBic, d, c.back)
#undef TBX_MONO_ROW

inline uint32_t channel(uint32_t v, int shift) { return (v >> shift) & 0xFF; }

// Applies f to the red, green and blue bytes of s, d and op apart and packs the results; every f
// used here returns 0..255, so no channel spills into its neighbour.
template <class F>
inline uint32_t perChannel(uint32_t s, uint32_t d, uint32_t op, F f) {
  return (f(channel(s, 16), channel(d, 16), channel(op, 16)) << 16) |
         (f(channel(s, 8), channel(d, 8), channel(op, 8)) << 8) | f(channel(s, 0), channel(d, 0), channel(op, 0));
}

// Each channel becomes (s * w + d * (256 - w)) >> 8 with w taken from the op colour.
void combineBlend(const uint32_t* src, uint32_t* dst, int32_t count, const TransferColours& c) {
  // Weights from the op colour, 0..256 so that 255 gives the source exactly.
  uint32_t wr = channel(c.op, 16), wg = channel(c.op, 8), wb = channel(c.op, 0);
  // Adding the top bit maps 255 to 256 and 128 to 129 while 127 stays 127, so full weight gives
  // the source unchanged.
  wr += wr >> 7;
  wg += wg >> 7;
  wb += wb >> 7;
  if (wr == wg && wg == wb) {
    // One weight for all channels: red and blue share one multiply.
    uint32_t w = wr, inverse = 256 - w;
    for (int32_t i = 0; i < count; ++i) {
      uint32_t s = src[i], d = dst[i];
      // Red and blue sit 16 bits apart and each weighted sum is at most 255 * 256 = 65280, so blue
      // never carries into red.
      uint32_t rb = (((s & 0xFF00FF) * w + (d & 0xFF00FF) * inverse) >> 8) & 0xFF00FF;
      uint32_t g = (((s & 0x00FF00) * w + (d & 0x00FF00) * inverse) >> 8) & 0x00FF00;
      dst[i] = rb | g;
    }
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    uint32_t s = src[i], d = dst[i];
    uint32_t r = (channel(s, 16) * wr + channel(d, 16) * (256 - wr)) >> 8;
    uint32_t g = (channel(s, 8) * wg + channel(d, 8) * (256 - wg)) >> 8;
    uint32_t b = (channel(s, 0) * wb + channel(d, 0) * (256 - wb)) >> 8;
    dst[i] = (r << 16) | (g << 8) | b;
  }
}

#define TBX_CHANNEL_ROW(name, expr)                                                             \
  void name(const uint32_t* src, uint32_t* dst, int32_t count, const TransferColours& c) {      \
    for (int32_t i = 0; i < count; ++i)                                                         \
      dst[i] = perChannel(src[i], dst[i], c.op, [](uint32_t s, uint32_t d, uint32_t op) {       \
        (void)op;                                                                               \
        return static_cast<uint32_t>(expr);                                                     \
      });                                                                                       \
  }
// Pin modes clamp at the op channel: AddPin caps s + d at op, SubPin floors d - s at op (d 50, s
// 80, op 10 gives 10, the d < s test running first). Over modes wrap modulo 256; AddMax and AdMin
// keep the larger or smaller channel.
TBX_CHANNEL_ROW(combineAddPin, s + d > op ? op : s + d)
TBX_CHANNEL_ROW(combineAddOver, (s + d) & 0xFF)
TBX_CHANNEL_ROW(combineSubPin, (d < s || d - s < op) ? op : d - s)
TBX_CHANNEL_ROW(combineAddMax, s > d ? s : d)
TBX_CHANNEL_ROW(combineSubOver, (d - s) & 0xFF)
TBX_CHANNEL_ROW(combineAdMin, s < d ? s : d)
#undef TBX_CHANNEL_ROW

void combineTransparent(const uint32_t* src, uint32_t* dst, int32_t count, const TransferColours& c) {
  // Source pixels equal to the background colour leave the destination; all others are copied.
  for (int32_t i = 0; i < count; ++i)
    if (src[i] != c.back) dst[i] = src[i];
}

// Where the source is not white, the background and highlight colours of
// the destination trade places.
void combineHilite(const uint32_t* src, uint32_t* dst, int32_t count, const TransferColours& c) {
  // White source pixels leave the destination, as do destination colours that are neither
  // background nor hilite.
  for (int32_t i = 0; i < count; ++i) {
    if (src[i] == kRGBMask) continue;
    if (dst[i] == c.back)
      dst[i] = c.hilite;
    else if (dst[i] == c.hilite)
      dst[i] = c.back;
  }
}

constexpr CombineRow kBooleanRows[8] = {combineCopy,    combineOr,    combineXor,    combineBic,
                                        combineNotCopy, combineNotOr, combineNotXor, combineNotBic};
constexpr CombineRow kMonoRows[8] = {monoCopy, monoOr, monoXor, monoBic, monoNotCopy, monoNotOr, monoNotXor, monoNotBic};
constexpr CombineRow kArithmeticRows[8] = {combineBlend,       combineAddPin, combineAddOver, combineSubPin,
                                           combineTransparent, combineAddMax, combineSubOver, combineAdMin};

// A mode and mode + 8 share a routine; the arithmetic modes are 32-39.
CombineRow combinerOf(int mode, bool monochrome, bool& needsDestination) {
  // The ditherCopy bit is ignored when choosing a routine. Only copy and notCopy bases skip
  // reading the destination; an unknown mode yields null, reported as UnknownMode.
  mode &= ~ditherCopy;
  needsDestination = true;
  if (mode >= 0 && mode < 16) {
    int base = mode & 7;
    needsDestination = base != srcCopy && base != notSrcCopy;
    return monochrome ? kMonoRows[base] : kBooleanRows[base];
  }
  if (mode >= blend && mode <= adMin) return kArithmeticRows[mode - blend];
  if (mode == hilite) return combineHilite;
  return nullptr;
}

// Ordered dithering: each pixel moves by a 4 x 4 threshold pattern of up
// to half the spacing of the destination's colour levels before the nearest
// colour is taken, so that flat areas between two levels mix them.
void ditherRow(uint32_t* row, int32_t count, int32_t x0, int32_t y, int depth) {
  // Thresholds 0..15 give offsets from -15/32 to +15/32 of the level spacing, always under half.
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // 51 for 8 bits and more, 128 for 4 bits, 255 for 1 and 2.
  int spacing = depth >= 8 ? 51 : depth == 4 ? 128 : 255;
  for (int32_t i = 0; i < count; ++i) {
    // At spacing 51, threshold 0 gives -15 * 51 / 32 = -23 and threshold 15 gives +23; the same
    // offset moves all three channels, clamped to 0..255.
    int offset = (2 * kBayer[y & 3][(x0 + i) & 3] - 15) * spacing / 32;
    uint32_t c = row[i];
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
      int v = static_cast<int>((c >> shift) & 0xFF) + offset;
      out |= static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)) << shift;
    }
    row[i] = out;
  }
}

}  // namespace

// The raster operation for a platform blit in the given mode, with the ditherCopy bit ignored.
uint32_t rasterOperationOf(int mode, bool monochromeSource) {
  // Boolean modes by their published results: Or paints black (AND of the
  // colours), Bic clears to white (OR with the inverse), Xor inverts.
  static constexpr uint32_t kRops[16] = {
      0xCC0020, 0xB8074A, 0x990066, 0xBB0226, 0x330008, 0x220326, 0x660046, 0xEE0086,
      0xF00021, 0xA000C9, 0xA50065, 0xAF0229, 0x0F0001, 0x0A0329, 0x5A0049, 0xFA0089,
  };
  mode &= ~ditherCopy;
  // A monochrome source in srcOr takes the same code as transparent and adMin.
  if (mode == srcOr && monochromeSource) return 0x8800C6;
  if (mode >= 0 && mode < 16) return kRops[mode];
  if (mode == transparent || mode == adMin) return 0x8800C6;
  // Any other mode falls back to kRops[0], the code srcCopy uses.
  return 0xCC0020;
}

// Reads each visible destination row's source pixels as xRGB, scales them by column, combines them
// with the destination row by mode, dithers when asked and writes back through the mask.
TransferResult transferPixels(const PixelView& src, const Rect& srcRect, const PixelView& dst, const Rect& dstRect,
                              const Rect& visible, int mode, const TransferColours& colours,
                              const TransferMask& mask) {
  ReadRow readSrc = readerOf(src.depth), readDst = readerOf(dst.depth);
  WriteRow write = writerOf(dst.depth);
  if (readSrc == nullptr || readDst == nullptr || write == nullptr) return TransferResult::UnknownDepth;
  bool needsDestination = true;
  CombineRow combine = combinerOf(mode, src.monochrome, needsDestination);
  if (combine == nullptr) return TransferResult::UnknownMode;

  int32_t srcW = srcRect.right - srcRect.left, srcH = srcRect.bottom - srcRect.top;
  int32_t dstW = dstRect.right - dstRect.left, dstH = dstRect.bottom - dstRect.top;
  int32_t visW = visible.right - visible.left, visH = visible.bottom - visible.top;
  // Empty rectangles, or an empty source bounds below, end as Done without writing.
  if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0 || visW <= 0 || visH <= 0) return TransferResult::Done;
  int32_t srcBoundsW = src.bounds.right - src.bounds.left, srcBoundsH = src.bounds.bottom - src.bounds.top;
  if (srcBoundsW <= 0 || srcBoundsH <= 0) return TransferResult::Done;

  // Destination pixel (visible.left + i) takes source column xMap[i], in
  // source-view pixels, clamped into the source's bounds.
  auto sourceCoordinate = [](int32_t d, int32_t dstStart, int32_t dstLen, int32_t srcStart, int32_t srcLen,
                             int32_t boundsStart, int32_t boundsLen) {
    // srcStart + (d - dstStart) * srcLen / dstLen, relative to the bounds and clamped into them:
    // destination 0..20 over source 0..10 maps d = 7 to 3. The 64-bit product cannot overflow.
    int64_t s = srcStart + static_cast<int64_t>(d - dstStart) * srcLen / dstLen - boundsStart;
    return static_cast<int32_t>(s < 0 ? 0 : (s >= boundsLen ? boundsLen - 1 : s));
  };
  // The visible rectangle's offset within the destination's pixels.
  int32_t dx0 = visible.left - dst.bounds.left, dy0 = visible.top - dst.bounds.top;
  int32_t firstX = sourceCoordinate(visible.left, dstRect.left, dstW, srcRect.left, srcW, src.bounds.left, srcBoundsW);
  int32_t lastX = sourceCoordinate(visible.right - 1, dstRect.left, dstW, srcRect.left, srcW, src.bounds.left, srcBoundsW);
  // Source columns read per row; when shrinking this exceeds visW.
  int32_t spanW = lastX - firstX + 1;
  // Unscaled rows use the source row as read, with no column mapping.
  bool unscaled = srcW == dstW && srcH == dstH && spanW == visW;
  int baseMode = mode & ~ditherCopy;

  // Fast path: same direct depth, unscaled, no mask, plain copy.
  if (baseMode == srcCopy && mask.empty() && unscaled && src.depth == dst.depth && src.depth >= 16) {
    size_t pixelBytes = static_cast<size_t>(dst.depth / 8);
    for (int32_t y = 0; y < visH; ++y) {
      int32_t sy = sourceCoordinate(visible.top + y, dstRect.top, dstH, srcRect.top, srcH, src.bounds.top, srcBoundsH);
      std::memmove(dst.base + static_cast<size_t>(dy0 + y) * dst.rowBytes + dx0 * pixelBytes,
                   src.base + static_cast<size_t>(sy) * src.rowBytes + firstX * pixelBytes, visW * pixelBytes);
    }
    return TransferResult::Done;
  }

  // One block holding the source row (spanW), the resized row (visW) and the destination row
  // (visW).
  auto* buffer = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (static_cast<size_t>(spanW) + 2 * visW)));
  auto* xMap = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(visW)));
  // The finder only serves indexed destinations; its cache is about 20 KB, so it lives on the
  // heap.
  IndexFinder* finder = dst.depth <= 8 ? new (std::nothrow) IndexFinder(dst) : nullptr;
  // When source and destination are one map, the source rows are read from
  // a copy so that overlapping rows are never read after being written.
  bool sameMemory = src.base == dst.base;
  // The whole source, rowBytes times its height.
  size_t copyBytes = sameMemory ? static_cast<size_t>(src.rowBytes) * srcBoundsH : 0;
  auto* sourceCopy = sameMemory ? static_cast<uint8_t*>(std::malloc(copyBytes)) : nullptr;
  // Any failed allocation frees all of them (null frees are no-ops) and draws nothing.
  if (buffer == nullptr || xMap == nullptr || (dst.depth <= 8 && finder == nullptr) ||
      (sameMemory && sourceCopy == nullptr)) {
    std::free(buffer);
    std::free(xMap);
    delete finder;
    std::free(sourceCopy);
    return TransferResult::NoMemory;
  }
  const uint8_t* srcBase = src.base;
  if (sameMemory) {
    std::memcpy(sourceCopy, src.base, copyBytes);
    srcBase = sourceCopy;
  }
  uint32_t* srcRow = buffer;
  uint32_t* resized = buffer + spanW;
  uint32_t* dstRow = resized + visW;
  // Offsets from firstX, so they index srcRow directly.
  for (int32_t x = 0; x < visW; ++x)
    xMap[x] = sourceCoordinate(visible.left + x, dstRect.left, dstW, srcRect.left, srcW, src.bounds.left, srcBoundsW) -
              firstX;

  // ditherCopy asks for ordered dithering onto indexed depths.
  bool dither = (mode & ditherCopy) != 0 && dst.depth <= 8;
  // Consecutive destination rows that map to one source row reuse the row already read and
  // resized.
  int32_t lastSourceRow = -1;
  for (int32_t y = 0; y < visH; ++y) {
    // The mask holds mask.width coverage bytes per visible row; rows with no coverage are skipped
    // before any reading.
    const uint8_t* coverage = mask.empty() ? nullptr : mask.coverage + static_cast<size_t>(y) * mask.width;
    if (coverage != nullptr) {
      bool any = false;
      for (int32_t x = 0; x < visW && !any; ++x) any = coverage[x] != 0;
      if (!any) continue;
    }
    int32_t sy = sourceCoordinate(visible.top + y, dstRect.top, dstH, srcRect.top, srcH, src.bounds.top, srcBoundsH);
    if (sy != lastSourceRow) {
      readSrc(src, srcBase + static_cast<size_t>(sy) * src.rowBytes, firstX, spanW, srcRow);
      if (!unscaled)
        for (int32_t x = 0; x < visW; ++x) resized[x] = srcRow[xMap[x]];
      lastSourceRow = sy;
    }
    const uint32_t* row = unscaled ? srcRow : resized;
    uint8_t* dstBytes = dst.base + static_cast<size_t>(dy0 + y) * dst.rowBytes;
    // When the routine does not read the destination, dstRow keeps stale values that combine
    // overwrites.
    if (needsDestination) readDst(dst, dstBytes, dx0, visW, dstRow);
    combine(row, dstRow, visW, colours);
    // The pattern uses destination coordinates, so it stays fixed to the destination whatever the
    // source offset.
    if (dither) ditherRow(dstRow, visW, visible.left, visible.top + y, dst.depth);
    write(finder, dstBytes, dx0, visW, dstRow, coverage);
  }
  std::free(buffer);
  std::free(xMap);
  delete finder;
  std::free(sourceCopy);
  return TransferResult::Done;
}

}  // namespace tbx
