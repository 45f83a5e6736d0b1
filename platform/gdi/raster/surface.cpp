/*
 * Pixel buffers: allocation, pixel and row access in every DIB format, and
 * the mapping between colours and pixel values (nearest table entry for the
 * indexed formats, truncation for the direct ones).
 */
#include "gdi/raster/surface.h"

#include <cstdlib>
#include <cstring>

namespace win::gdi {

bool allocateSurface(Surface& s, int32_t width, int32_t height, int bitsPerPixel) {
  // Rejects sizes above 32767 on either axis before the stride and byte count are computed, and
  // also caps the buffer at 1 GiB, so a wide 32-bit surface can still fail here.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
  int32_t stride = dibStride(width, bitsPerPixel);
  size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  if (bytes > (size_t{1} << 30)) return false;
  // calloc zeroes the buffer, so a new surface starts with every pixel at value 0 and the surface
  // owns the memory until releaseSurface.
  auto* memory = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (memory == nullptr) return false;
  s.width = width;
  s.height = height;
  s.bitsPerPixel = bitsPerPixel;
  s.stride = stride;
  s.memory = memory;
  s.rowZero = memory;
  s.ownsMemory = true;
  return true;
}

void releaseSurface(Surface& s) {
  // Memory the surface does not own is left alone; only the pointers, ownership flag and size are
  // reset, while format and stride keep their old values.
  if (s.ownsMemory) std::free(s.memory);
  s.memory = s.rowZero = nullptr;
  s.ownsMemory = false;
  s.width = s.height = 0;
}

uint32_t readPixel(const Surface& s, int32_t x, int32_t y) {
  const uint8_t* r = s.row(y);
  switch (s.bitsPerPixel) {
    case 1:
      // The leftmost pixel sits in the most significant bit; for x = 10 that is byte 1, shifted
      // right by 7 - 2 = 5.
      return (r[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
      // Even x uses the high nibble and odd x the low one, so byte 0x3A holds pixel 0 = 3 and
      // pixel 1 = 10.
      return (x & 1) ? (r[x >> 1] & 0x0Fu) : (r[x >> 1] >> 4);
    case 8:
      return r[x];
    case 16:
      // Multi-byte pixels are stored low byte first, in both the 16-bit and 24-bit cases.
      return static_cast<uint32_t>(r[2 * x] | (r[2 * x + 1] << 8));
    case 24:
      return static_cast<uint32_t>(r[3 * x] | (r[3 * x + 1] << 8) | (r[3 * x + 2] << 16));
    default: {
      uint32_t v;
      // memcpy reads the 32-bit value without needing the row address to be 4-byte aligned.
      std::memcpy(&v, r + 4 * x, 4);
      return v;
    }
  }
}

void writePixel(const Surface& s, int32_t x, int32_t y, uint32_t v) {
  uint8_t* r = s.row(y);
  switch (s.bitsPerPixel) {
    case 1: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      // Only the bit for x changes, so the other seven pixels sharing the byte are kept.
      if (v & 1)
        r[x >> 3] |= bit;
      else
        r[x >> 3] &= static_cast<uint8_t>(~bit);
      return;
    }
    case 4:
      // The nibble that is not written is masked back in, so the neighbouring pixel in the same
      // byte keeps its value.
      if (x & 1)
        r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0xF0) | (v & 0x0F));
      else
        r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
      return;
    case 8:
      r[x] = static_cast<uint8_t>(v);
      return;
    case 16:
      r[2 * x] = static_cast<uint8_t>(v);
      r[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      return;
    case 24:
      r[3 * x] = static_cast<uint8_t>(v);
      r[3 * x + 1] = static_cast<uint8_t>(v >> 8);
      r[3 * x + 2] = static_cast<uint8_t>(v >> 16);
      return;
    default:
      std::memcpy(r + 4 * x, &v, 4);
      return;
  }
}

void loadRow(const Surface& s, int32_t x, int32_t y, int32_t count, uint32_t* out) {
  // The 32-bit and 8-bit formats are copied directly; every other format goes pixel by pixel
  // through readPixel. No clipping is done, so x through x+count-1 must lie inside the row.
  if (s.bitsPerPixel == 32) {
    std::memcpy(out, s.row(y) + 4 * x, 4 * static_cast<size_t>(count));
    return;
  }
  if (s.bitsPerPixel == 8) {
    const uint8_t* r = s.row(y) + x;
    for (int32_t i = 0; i < count; ++i) out[i] = r[i];
    return;
  }
  for (int32_t i = 0; i < count; ++i) out[i] = readPixel(s, x + i, y);
}

void storeRow(const Surface& s, int32_t x, int32_t y, int32_t count, const uint32_t* in) {
  if (s.bitsPerPixel == 32) {
    std::memcpy(s.row(y) + 4 * x, in, 4 * static_cast<size_t>(count));
    return;
  }
  if (s.bitsPerPixel == 8) {
    uint8_t* r = s.row(y) + x;
    for (int32_t i = 0; i < count; ++i) r[i] = static_cast<uint8_t>(in[i]);
    return;
  }
  for (int32_t i = 0; i < count; ++i) writePixel(s, x + i, y, in[i]);
}

namespace {

bool is565(const Surface& s) { return s.greenMask == 0x07E0; }

}  // namespace

uint32_t pixelForColor(const Surface& s, COLORREF color) {
  uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  switch (s.bitsPerPixel) {
    case 32:
    case 24:
      return (r << 16) | (g << 8) | b;
    case 16:
      // A green mask of 0x07E0 selects 5-6-5; any other mask packs 5-5-5. In 5-6-5, r=255, g=128,
      // b=0 becomes (31<<11)|(32<<5)|0 = 0xFC00.
      if (is565(s)) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
      return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    default:
      break;
  }
  // A colour whose high byte is 0x01 names a table entry in its low 16 bits; it is used only when
  // that entry exists, and otherwise falls through to the nearest-colour search.
  if ((color & 0xFF000000u) == 0x01000000u) {  // PALETTEINDEX on an indexed surface
    uint32_t index = color & 0xFFFFu;
    if (index < static_cast<uint32_t>(s.colorCount)) return index;
  }
  if (s.bitsPerPixel == 1 && s.monochromeDevice) {
    // Monochrome devices keep white as white and turn every other colour
    // to black or white by brightness.
    return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 1u : 0u;
  }
  uint32_t best = 0, bestDistance = UINT32_MAX;
  // The loop always tests at least entry 0, so an empty table yields 0. Ties keep the earlier
  // entry, and an exact match ends the search.
  int n = s.colorCount > 0 ? s.colorCount : 1;
  for (int i = 0; i < n && i < 256; ++i) {
    int dr = static_cast<int>(r) - s.colors[i].rgbRed;
    int dg = static_cast<int>(g) - s.colors[i].rgbGreen;
    int db = static_cast<int>(b) - s.colors[i].rgbBlue;
    auto d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<uint32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

COLORREF colorForPixel(const Surface& s, uint32_t v) {
  switch (s.bitsPerPixel) {
    case 32:
    case 24:
      return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    case 16: {
      uint32_t r, g, b;
      if (is565(s)) {
        r = (v >> 11) & 31;
        g = (v >> 5) & 63;
        b = v & 31;
        // 5-bit fields are widened by repeating their top bits, so 31 becomes 255 and 16 becomes
        // 132; the 6-bit green uses the same scheme, so 63 becomes 255.
        return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
      }
      r = (v >> 10) & 31;
      g = (v >> 5) & 31;
      b = v & 31;
      return RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
    }
    default:
      break;
  }
  v &= s.pixelMask();
  // Pixel values with no table entry read as black.
  if (v >= static_cast<uint32_t>(s.colorCount)) return RGB(0, 0, 0);
  const RGBQUAD& q = s.colors[v];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void setDefaultColorTable(Surface& s) {
  static const uint8_t kVga[16][3] = {
      {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
      {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
      {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
      {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  switch (s.bitsPerPixel) {
    case 1:
      s.colorCount = 2;
      s.colors[0] = RGBQUAD{0, 0, 0, 0};
      s.colors[1] = RGBQUAD{255, 255, 255, 0};
      return;
    case 4:
      s.colorCount = 16;
      // kVga rows are red, green, blue, but RGBQUAD stores blue first, so the row indices are
      // reversed.
      for (int i = 0; i < 16; ++i) s.colors[i] = RGBQUAD{kVga[i][2], kVga[i][1], kVga[i][0], 0};
      return;
    case 8:
      // A 3-3-2 colour cube: every byte value is a colour.
      s.colorCount = 256;
      for (int i = 0; i < 256; ++i) {
        // Red and green take three bits each and blue takes two, all scaled to 0..255; byte 0x49
        // gives red 72, green 72 and blue 85.
        auto r = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
        auto g = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        auto b = static_cast<uint8_t>((i & 3) * 255 / 3);
        s.colors[i] = RGBQUAD{b, g, r, 0};
      }
      return;
    default:
      // Direct formats carry no table, so colorCount is 0.
      s.colorCount = 0;
      return;
  }
}

}  // namespace win::gdi
