/*
 * A pixel buffer in one of the DIB formats (1, 4, 8, 16, 24 or 32 bits per
 * pixel), with its colour table, and the conversions between COLORREF and
 * the buffer's pixel values that every drawing path goes through.
 * Rows are addressed top-down; a bottom-up DIB simply has a negative stride.
 */
#ifndef TBXWIN_GDI_RASTER_SURFACE_H
#define TBXWIN_GDI_RASTER_SURFACE_H

#include <cstdint>

#include "windef.h"
#include "wingdi.h"

namespace win::gdi {

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  int bitsPerPixel = 32;
  int32_t stride = 0;        // bytes from one row to the next below it (may be negative)
  uint8_t* rowZero = nullptr;  // the top row
  uint8_t* memory = nullptr;   // the allocation (or the application's DIB bits)
  bool ownsMemory = false;
  // Monochrome device-dependent bitmaps follow the mono-to-colour transfer
  // rule (0 = text colour, 1 = background colour) instead of their table.
  bool monochromeDevice = false;
  int colorCount = 0;
  RGBQUAD colors[256] = {};
  // 16-bit surfaces: 5-5-5 unless masks say 5-6-5.
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;

  uint8_t* row(int32_t y) const { return rowZero + static_cast<intptr_t>(y) * stride; }
  uint32_t pixelMask() const {
    return bitsPerPixel >= 32 ? 0xFFFFFFFFu : ((1u << bitsPerPixel) - 1u);
  }
};

// Row bytes of a DIB row (DWORD aligned).
inline int32_t dibStride(int32_t width, int bitsPerPixel) {
  return static_cast<int32_t>(((static_cast<int64_t>(width) * bitsPerPixel + 31) / 32) * 4);
}

// Allocates zeroed pixels (top-down). False when the size is unreasonable or
// memory is short.
bool allocateSurface(Surface& s, int32_t width, int32_t height, int bitsPerPixel);
void releaseSurface(Surface& s);

uint32_t readPixel(const Surface& s, int32_t x, int32_t y);
void writePixel(const Surface& s, int32_t x, int32_t y, uint32_t value);
// Rows of pixel values (one uint32_t each) in and out of the buffer.
void loadRow(const Surface& s, int32_t x, int32_t y, int32_t count, uint32_t* out);
void storeRow(const Surface& s, int32_t x, int32_t y, int32_t count, const uint32_t* in);

// Nearest pixel value for a colour (palette-relative and palette-index
// colours are treated as their RGB part), and back.
uint32_t pixelForColor(const Surface& s, COLORREF color);
COLORREF colorForPixel(const Surface& s, uint32_t pixel);

// Sets the standard monochrome table (0 black, 1 white) or the default 16-
// and 256-colour tables for indexed formats.
void setDefaultColorTable(Surface& s);

}  // namespace win::gdi

#endif
