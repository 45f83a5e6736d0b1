/*
 * Cursor planes for the host (host_cursor.h). AND 0 XOR 0 is black, AND 0
 * XOR 1 white, AND 1 XOR 0 transparent and AND 1 XOR 1 inverted; the host's
 * mask is the inverse of the AND plane and its data bit is set for black
 * and for inverted pixels, the inverse of AND xor XOR.
 */
#include "display/host_cursor.h"

namespace win::display {

bool hostCursorImage(const CursorShape& shape, HostCursorImage& out) {
  if (shape.standardId != 0 || shape.width <= 0 || shape.height <= 0 || shape.width > 256 || shape.height > 256)
    return false;
  int width = (shape.width + 15) / 16 * 16;
  size_t bytes = static_cast<size_t>(width) / 8 * static_cast<size_t>(shape.height);
  if (shape.andPlane.size() < bytes || shape.xorPlane.size() < bytes) return false;
  if (shape.hotX < 0 || shape.hotX >= shape.width || shape.hotY < 0 || shape.hotY >= shape.height) return false;
  out.width = width;
  out.height = shape.height;
  out.hotX = shape.hotX;
  out.hotY = shape.hotY;
  out.data.resize(bytes);
  out.mask.resize(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    out.mask[i] = static_cast<uint8_t>(~shape.andPlane[i]);
    out.data[i] = static_cast<uint8_t>(~(shape.andPlane[i] ^ shape.xorPlane[i]));
  }
  // Columns past the cursor's own width are transparent.
  size_t rowBytes = static_cast<size_t>(width) / 8;
  for (int x = shape.width; x < width; ++x) {
    auto bit = static_cast<uint8_t>(0x80u >> (x % 8));
    for (int y = 0; y < shape.height; ++y) {
      size_t at = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8);
      out.mask[at] = static_cast<uint8_t>(out.mask[at] & ~bit);
      out.data[at] = static_cast<uint8_t>(out.data[at] & ~bit);
    }
  }
  return true;
}

}  // namespace win::display
