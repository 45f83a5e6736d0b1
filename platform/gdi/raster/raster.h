/*
 * The row engine every drawing call ends in: a span of destination pixels
 * combined with a pattern (brush or pen) and optionally a source row by a
 * ternary raster operation. One general evaluator covers all 256 codes;
 * the common codes have fast paths.
 */
#ifndef TBXWIN_GDI_RASTER_RASTER_H
#define TBXWIN_GDI_RASTER_RASTER_H

#include <cstdint>

#include "gdi/raster/surface.h"

namespace win::gdi {

// Operand bits of a ternary raster operation's index byte.
constexpr uint8_t kRopPattern = 0xF0;
constexpr uint8_t kRopSource = 0xCC;
constexpr uint8_t kRopDest = 0xAA;

// Evaluates ternary operation `code` (the index byte: bit (p<<2 | s<<1 | d)
// gives the result) on whole words.
inline uint32_t evalRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((code >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

// The ternary code equivalent to a binary raster operation R2_* (1..16),
// with the pen as the pattern operand.
inline uint8_t rop3FromRop2(int rop2) {
  unsigned table = static_cast<unsigned>(rop2 - 1) & 15;  // bit (p<<1 | d)
  uint8_t code = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if ((table >> ((p << 1) | d)) & 1) code |= static_cast<uint8_t>(1 << i);
  }
  return code;
}

inline bool ropUsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
inline bool ropUsesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// A brush or pen realised for one surface: pixel values of the surface's
// format, tiled from the origin (in surface coordinates).
struct Pattern {
  bool solid = true;
  uint32_t value = 0;
  int32_t width = 0, height = 0;
  const uint32_t* pixels = nullptr;  // width x height values
  const uint8_t* mask = nullptr;     // optional: 0 leaves the destination alone
  int32_t originX = 0, originY = 0;
};

// Combines destination pixels x1..x2-1 of row y with the pattern.
void fillSpan(const Surface& s, int32_t y, int32_t x1, int32_t x2, const Pattern& p,
              uint8_t rop);
// Combines `count` destination pixels from (x, y) with source values already
// in the destination's format, and the pattern when the code uses it.
void blendRow(const Surface& s, int32_t x, int32_t y, int32_t count, const uint32_t* source,
              const Pattern* pattern, uint8_t rop);

}  // namespace win::gdi

#endif
