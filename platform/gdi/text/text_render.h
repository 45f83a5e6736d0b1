/*
 * Laying out and drawing a run of 8-bit text with a realized font into a
 * pixel buffer: advances (dx arrays, justification), the opaque box, glyph
 * coverage combined with the destination under a binary raster operation,
 * underline and strike-out. Knows nothing of DCs; text_output.cpp feeds it.
 */
#ifndef TBXWIN_GDI_TEXT_TEXT_RENDER_H
#define TBXWIN_GDI_TEXT_TEXT_RENDER_H

#include <cstdint>

#include "gdi/raster/region.h"
#include "gdi/text/realized_font.h"

namespace win::text {

// Where the pixels go. 32-bit targets are written directly; other depths go
// through the two procedures (pixel values in the target's own format).
struct TextTarget {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* rowZero = nullptr;
  intptr_t stride = 0;  // bytes, negative for bottom-up buffers
  int bitsPerPixel = 32;
  uint32_t (*readPixel)(const void* context, int32_t x, int32_t y) = nullptr;
  void (*writePixel)(const void* context, int32_t x, int32_t y, uint32_t value) = nullptr;
  const void* context = nullptr;
  bool clipped = false;  // false: the whole target
  const gdi::Box* clipBoxes = nullptr;
  int clipCount = 0;
};

struct TextPaint {
  int rop2 = R2_COPYPEN;
  uint32_t textPixel = 0;
  bool opaque = false;  // fill the text box with backPixel first
  uint32_t backPixel = 0;
};

struct TextRun {
  const uint8_t* text = nullptr;
  int count = 0;
  const INT* dx = nullptr;  // per-character advances replacing the font's
  int breakExtra = 0;       // SetTextJustification state
  int breakCount = 0;
};

// Fills advances[0..count) with each character's pen step and returns their
// sum. Justification spreads breakExtra over the break characters evenly.
int layoutRun(RealizedFont& font, const TextRun& run, int* advances);

struct TextDecoration {
  bool underline = false;
  bool strikeOut = false;
};

// Draws the run with its origin at (x, baseline) in device pixels.
// `opaqueRect`, when given, is filled with the background pixel instead of
// the text box; `clipRect` further limits every pixel written.
void drawRun(RealizedFont& font, const TextTarget& target, const TextPaint& paint, int x, int baseline,
             const TextRun& run, const int* advances, TextDecoration decoration,
             const RECT* opaqueRect, const RECT* clipRect);

// The binary raster operation `rop2` (R2_BLACK..R2_WHITE) of pen P on
// destination D, bit by bit.
inline uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dest) {
  uint32_t table = static_cast<uint32_t>(rop2 - 1) & 15u;
  uint32_t result = 0;
  if (table & 8u) result |= pen & dest;
  if (table & 4u) result |= pen & ~dest;
  if (table & 2u) result |= ~pen & dest;
  if (table & 1u) result |= ~pen & ~dest;
  return result;
}

}  // namespace win::text

#endif
