/*
 * Seed fills on one-bit rows: SeedFill, CalcMask, CalcCMask and the
 * library's TBX_CreateMask. Invariant: the fill marks a pixel at most once
 * and pushes segments of marked runs; the pending stack holds at most 999
 * segments, and when it would overflow the fill stops with what it has.
 * Rows are `words` 16-bit words; bit 7 of a byte is its leftmost pixel.
 */
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "color/colour_state.h"
#include "color/transfer_endpoints.h"
#include "quickdraw/memory_glue.h"
#include "session/session.h"

namespace tbx {
namespace {

// Pending segments the fill can hold; the buffers are malloc'ed with this many entries.
constexpr int kStackLimit = 999;

struct BitRows {
  uint8_t* base;
  int32_t rowBytes;
  int32_t width, height;
  // Bit 7 of each byte is the leftmost pixel, so pixel x is bit 7 - x%8 of byte x/8.
  bool get(int32_t x, int32_t y) const { return (base[y * rowBytes + x / 8] >> (7 - x % 8)) & 1; }
  void set(int32_t x, int32_t y) const { base[y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
};

struct Segment {
  int32_t y, left, right;
};

// Marks in `filled` every white pixel of `src` reachable from the seeds
// already pushed, 4-connected.
void floodFill(const BitRows& src, const BitRows& filled, Segment* stack, int depth) {
  // A pixel is open when it is white in src and not yet marked, so no pixel is marked twice and
  // walls stop the fill.
  auto open = [&](int32_t x, int32_t y) { return !src.get(x, y) && !filled.get(x, y); };
  while (depth > 0) {
    Segment s = stack[--depth];
    for (int32_t x = s.left; x <= s.right; ++x) {
      // Scans the popped segment for open pixels and grows each into the widest open run on its
      // row.
      if (!open(x, s.y)) continue;
      int32_t left = x, right = x;
      while (left > 0 && open(left - 1, s.y)) --left;
      while (right + 1 < src.width && open(right + 1, s.y)) ++right;
      for (int32_t i = left; i <= right; ++i) filled.set(i, s.y);
      // The run's span is pushed for the rows above and below; those rows are scanned later across
      // the same columns.
      for (int32_t dy : {-1, 1}) {
        int32_t y = s.y + dy;
        if (y < 0 || y >= src.height) continue;
        // Checked before each push so the stack never goes past kStackLimit; the fill returns with
        // the pixels marked so far.
        if (depth == kStackLimit) return;  // overflow: stop with what we have
        stack[depth++] = Segment{y, left, right};
      }
      // Jumps past the run just marked; the loop's ++x then resumes after it.
      x = right;
    }
  }
}

bool rowsValid(const void* src, const void* dst, short srcRow, short dstRow, short height, short words) {
  // Each row must hold at least 2 × words bytes in both buffers, since rows are words 16-bit words
  // wide.
  return src != nullptr && dst != nullptr && height > 0 && words > 0 && srcRow >= 2 * words && dstRow >= 2 * words;
}

// A copy of the rows one pixel wider on every side, rounded to 16-pixel
// rows, with a white border.
uint8_t* widenedCopy(const uint8_t* src, int32_t srcRow, int32_t height, int32_t width, int32_t& outRow) {
  // Width plus two border pixels, rounded up to whole 16-bit words; for width 20 that is 22
  // pixels, so 4 bytes per row.
  outRow = ((width + 2 + 15) / 16) * 2;
  auto* out = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(outRow) * (height + 2), 1));
  if (out == nullptr) return nullptr;
  BitRows o{out, outRow, width + 2, height + 2};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if ((src[y * srcRow + x / 8] >> (7 - x % 8)) & 1) o.set(x + 1, y + 1);
  return out;
}

// The mask of pixels that white paths cannot reach from outside.
bool computeMask(const uint8_t* src, int32_t srcRow, uint8_t* dst, int32_t dstRow, int32_t height, int32_t width) {
  int32_t wideRow = 0;
  uint8_t* wide = widenedCopy(src, srcRow, height, width, wideRow);
  auto* reached = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(wideRow) * (height + 2), 1));
  auto* stack = static_cast<Segment*>(std::malloc(sizeof(Segment) * kStackLimit));
  bool ok = wide != nullptr && reached != nullptr && stack != nullptr;
  if (ok) {
    BitRows s{wide, wideRow, width + 2, height + 2};
    BitRows r{reached, wideRow, width + 2, height + 2};
    // The seed covers the whole top border row, which is white, so the fill runs around the
    // outside of the shape through the border.
    stack[0] = Segment{0, 0, width + 1};
    floodFill(s, r, stack, 1);
    for (int32_t y = 0; y < height; ++y) {
      // Only the (width+7)/8 bytes the mask uses are cleared; bytes past them in each dst row are
      // left as they are.
      std::memset(dst + y * dstRow, 0, static_cast<size_t>((width + 7) / 8));
      for (int32_t x = 0; x < width; ++x)
        if (!r.get(x + 1, y + 1)) dst[y * dstRow + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  std::free(wide);
  std::free(reached);
  std::free(stack);
  // On an allocation failure dst is left untouched and false is returned.
  return ok;
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void SeedFill(const void* srcPtr, void* dstPtr, short srcRow, short dstRow, short height, short words,
                     short seedH, short seedV) {
  if (!rowsValid(srcPtr, dstPtr, srcRow, dstRow, height, words)) return;
  int32_t width = words * 16;
  auto* dst = static_cast<uint8_t*>(dstPtr);
  // The whole destination is cleared first, so a seed outside the rows gives an empty fill.
  for (int32_t y = 0; y < height; ++y) std::memset(dst + y * dstRow, 0, static_cast<size_t>(words) * 2);
  if (seedH < 0 || seedH >= width || seedV < 0 || seedV >= height) return;
  auto* stack = static_cast<Segment*>(std::malloc(sizeof(Segment) * kStackLimit));
  if (stack == nullptr) return;
  BitRows src{static_cast<uint8_t*>(const_cast<void*>(srcPtr)), srcRow, width, height};
  BitRows out{dst, dstRow, width, height};
  stack[0] = Segment{seedV, seedH, seedH};
  floodFill(src, out, stack, 1);
  std::free(stack);
}

TBXAPI void CalcMask(const void* srcPtr, void* dstPtr, short srcRow, short dstRow, short height, short words) {
  if (!rowsValid(srcPtr, dstPtr, srcRow, dstRow, height, words)) return;
  // The mask width is the full row width, words × 16 pixels.
  computeMask(static_cast<const uint8_t*>(srcPtr), srcRow, static_cast<uint8_t*>(dstPtr), dstRow, height, words * 16);
}

TBXAPI void CalcCMask(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect,
                      const RGBColor* seedRGB, ColorSearchUPP matchProc, SInt32 matchData) {
  (void)matchData;
  if (srcBits == nullptr || dstBits == nullptr || srcRect == nullptr || dstRect == nullptr || seedRGB == nullptr ||
      rectEmpty(*srcRect) || rectEmpty(*dstRect))
    return;
  int32_t width = srcRect->right - srcRect->left, height = srcRect->bottom - srcRect->top;
  // The source as 32-bit pixels, through the engine.
  auto* pixels = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * width * height));
  // Rows of whole 16-bit words; for width 20, 4 bytes.
  int32_t rowBytes = ((width + 15) / 16) * 2;
  auto* bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(rowBytes) * height, 1));
  auto* mask = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(rowBytes) * height, 1));
  if (pixels == nullptr || bits == nullptr || mask == nullptr) {
    std::free(pixels);
    std::free(bits);
    std::free(mask);
    return;
  }
  PixMap deep{};
  deep.baseAddr = reinterpret_cast<Ptr>(pixels);
  // rowBytes with bit 0x8000 set is read as a pixel map by resolveEndpoint, four bytes per pixel.
  deep.rowBytes = static_cast<short>(0x8000 | (width * 4));
  deep.bounds = *srcRect;
  deep.pixelType = RGBDirect;
  deep.pixelSize = 32;
  deep.cmpCount = 3;
  deep.cmpSize = 8;
  // The pixel map's rowBytes field holds only 14 bits of width, so sources wider than 4095 pixels
  // are skipped and dstBits is not written.
  if (width * 4 <= 0x3FFF) {
    // Pixels the transfer does not reach stay white.
    for (int32_t i = 0; i < width * height; ++i) pixels[i] = 0xFFFFFF;
    transferPlain(srcBits, reinterpret_cast<const BitMap*>(&deep), *srcRect, *srcRect, srcCopy);
    uint32_t seed = xrgbOf(*seedRGB);
    // Pixels of the seed colour are the open paths; the rest are walls.
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        uint32_t p = pixels[y * width + x] & 0xFFFFFF;
        bool open = p == seed;
        if (matchProc != nullptr) {
          RGBColor rgb = rgbOf(p);
          SInt32 position = 0;
          // With a match procedure, a colour is open only when the procedure returns true and
          // leaves position 0; plain equality with the seed is not used then.
          open = matchProc(&rgb, &position) && position == 0;
        }
        if (!open) bits[y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    if (computeMask(bits, rowBytes, mask, rowBytes, height, width)) {
      // The mask keeps srcRect as its bounds, so the transfer maps it onto dstRect like the
      // source.
      BitMap maskMap{reinterpret_cast<Ptr>(mask), static_cast<short>(rowBytes), *srcRect};
      transferPlain(&maskMap, dstBits, *srcRect, *dstRect, srcCopy);
    }
  }
  std::free(pixels);
  std::free(bits);
  std::free(mask);
}

TBXAPI void SeedCFill(const BitMap*, const BitMap*, const Rect*, const Rect*, short, short, ColorSearchUPP, SInt32) {
  reportUnsupported("SeedCFill");
}

TBXAPI Handle TBX_CreateMask(const BitMap* bits, Boolean widen, Boolean asRegion) {
  if (bits == nullptr || rectEmpty(bits->bounds)) return nullptr;
  Rect bounds = bits->bounds;
  int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  // Widening adds 8 columns and 1 row; for width 13 that gives 21 columns in 4 bytes per row,
  // against 2 bytes per row unwidened.
  int32_t maskWidth = widen ? width + 8 : width, maskHeight = widen ? height + 1 : height;
  int32_t rowBytes = widen ? ((maskWidth + 15) / 16) * 2 : ((maskWidth + 7) / 8 + 1) & ~1;
  Handle rows = qdNewHandle(static_cast<Size>(rowBytes) * maskHeight);
  if (rows == nullptr) return nullptr;
  // The set pixels: anything not white, drawn black into the mask.
  Rect maskBounds{bounds.top, bounds.left, static_cast<short>(bounds.top + maskHeight),
                  static_cast<short>(bounds.left + maskWidth)};
  BitMap mask{*rows, static_cast<short>(rowBytes), maskBounds};
  // The source fills only its own bounds; in a widened mask the extra column and row are not
  // written by this copy.
  transferPlain(bits, &mask, bounds, bounds, srcCopy);
  if (!asRegion) return rows;
  RgnHandle rgn = NewRgn();
  if (rgn != nullptr) {
    // The pointer is read again from the handle after NewRgn, so the bitmap uses the handle's
    // current block.
    mask.baseAddr = *rows;
    BitMapToRegion(rgn, &mask);
  }
  qdDisposeHandle(rows);
  // On the region path the rows are freed and the region comes back as a Handle; when NewRgn fails
  // the result is null.
  return reinterpret_cast<Handle>(rgn);
}

}  // extern "C"
