/*
 * The library's own bit-transfer engine. Invariant: every transfer is a
 * walk over destination rows; each row is read from the source into 32-bit
 * xRGB (one read procedure per depth), resized to the destination width
 * (nearest pixel), combined with the destination row by one procedure per
 * transfer mode, and written back through one write procedure per depth,
 * only where the mask row allows.
 *
 *   source row --read[depth]--> xRGB --resize--> combine[mode](dst xRGB)
 *              --mask--> write[depth] --> destination row
 *
 * Rectangles are in each view's own coordinates. srcRect maps onto
 * dstRect; only `visible` (inside dstRect and the destination's bounds) is
 * written, and source pixels outside the source's bounds are never read
 * (the nearest pixel inside stands in).
 */
#ifndef TBX_COLOR_PIXEL_ENGINE_H
#define TBX_COLOR_PIXEL_ENGINE_H

#include <cstdint>
#include <cstdlib>

#include "Quickdraw.h"

namespace tbx {

// Pixels in memory: rows of rowBytes bytes from `base`, whose first row and
// column are bounds.top and bounds.left. 1-, 2-, 4- and 8-bit pixels index
// `colours` (0x00RRGGBB); 16-bit pixels are x1r5g5b5 and 32-bit x8r8g8b8,
// both host-order words.
struct PixelView {
  uint8_t* base = nullptr;
  int32_t rowBytes = 0;
  Rect bounds{0, 0, 0, 0};
  int depth = 0;
  uint32_t colours[256] = {};
  int colourCount = 0;
  bool monochrome = false;  // a black-and-white 1-bit source: colourised
};

struct TransferColours {
  uint32_t fore = 0x000000, back = 0xFFFFFF;  // xRGB
  uint32_t op = 0x000000;                     // blend weights and pins
  uint32_t hilite = 0x000000;
};

// Rows of coverage, one byte per destination pixel of the visible
// rectangle (nonzero: inside). Empty means everything is inside.
struct TransferMask {
  int32_t width = 0, height = 0;
  uint8_t* coverage = nullptr;

  TransferMask() = default;
  TransferMask(const TransferMask&) = delete;
  TransferMask& operator=(const TransferMask&) = delete;
  ~TransferMask() { std::free(coverage); }
  bool empty() const { return coverage == nullptr; }
  // Narrows the mask by `rows` (width x height bytes, taken over). False,
  // with the mask unchanged, when `rows` is null.
  bool intersect(uint8_t* rows, int32_t w, int32_t h) {
    if (rows == nullptr) return false;
    if (coverage == nullptr) {
      coverage = rows;
    } else {
      for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) coverage[i] = coverage[i] && rows[i];
      std::free(rows);
    }
    width = w;
    height = h;
    return true;
  }
};

enum class TransferResult { Done, UnknownMode, UnknownDepth, NoMemory };

TransferResult transferPixels(const PixelView& src, const Rect& srcRect, const PixelView& dst,
                              const Rect& dstRect, const Rect& visible, int mode,
                              const TransferColours& colours, const TransferMask& mask);

// xRGB of a 16-bit RGBColor, and back.
inline uint32_t xrgbOf(const RGBColor& c) {
  return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) | (c.blue >> 8);
}
inline RGBColor rgbOf(uint32_t xrgb) {
  return RGBColor{static_cast<UInt16>(((xrgb >> 16) & 0xFF) * 257), static_cast<UInt16>(((xrgb >> 8) & 0xFF) * 257),
                  static_cast<UInt16>((xrgb & 0xFF) * 257)};
}

// The ternary raster operation that gives transfer mode `mode`'s published
// result on a platform transfer (0-15 by their low 4 bits, arithmetic modes
// by their nearest Boolean equivalent).
uint32_t rasterOperationOf(int mode, bool monochromeSource);

}  // namespace tbx

#endif
