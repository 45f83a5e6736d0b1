/*
 * Pixel patterns in pictures (BkPixPat 0x12, PnPixPat 0x13, FillPixPat
 * 0x14): read, written and turned into pixel pattern handles.
 *
 *   SIZE MEANING
 *   2    pattern type: 0 old-style, 1 full pixel pattern, 2 RGB pattern
 *   8    the old-style bytes (what a one-bit device draws)
 *   type 2:
 *   6    the colour: red, green, blue
 *   type 1:
 *   46   the pixel map without its base address: row bytes (top bit set),
 *        bounds, version, pack type and size, resolutions, pixel type and
 *        size, component count and size, plane bytes, table, reserved
 *   8+8n the colour table: seed, flags, size (n - 1), n entries of value
 *        and red, green, blue
 *   ...  the rows: unpacked when row bytes are under 8, else each packed
 *        with PackBits behind its length (a word past 250 row bytes)
 */
#ifndef TBX_PICTURES_PIXEL_PATTERNS_H
#define TBX_PICTURES_PIXEL_PATTERNS_H

#include <cstdint>
#include <vector>

#include "Quickdraw.h"
#include "pictures/picture_format.h"

namespace tbx {

struct PixelPatternRecord {
  int16_t type = 0;
  Pattern pat1{};
  RGBColor rgb{};
  // A full pattern (type 1): its pixel map's fields, colour table entries
  // (value, then red, green and blue) and unpacked rows.
  uint16_t rowBytes = 0;
  Rect bounds{};
  int16_t pixelType = 0, pixelSize = 1, cmpCount = 1, cmpSize = 1;
  uint16_t tableFlags = 0;
  std::vector<ColorSpec> table;
  std::vector<uint8_t> rows;

  bool operator==(const PixelPatternRecord& other) const;
};

// Reads one pixel pattern; ImageError::None when it is whole and sound.
ImageError readPixelPattern(ByteSource& in, PixelPatternRecord& out);
// The record of `pp` (nullptr: the old-style `fallback`); a full pattern
// this recorder cannot write (a depth past 8 bits, data shorter than its
// rows) is described by its old-style bytes.
PixelPatternRecord pixelPatternOf(PixPatHandle pp, const uint8_t fallback[8]);
// Appends the opcode data of `rec` (type 1 or 2) to `out`.
void writePixelPattern(const PixelPatternRecord& rec, std::vector<uint8_t>& out);
// A new pixel pattern drawing as `rec` does; nullptr when memory ran out.
PixPatHandle newPixPatOf(const PixelPatternRecord& rec);

}  // namespace tbx

#endif
