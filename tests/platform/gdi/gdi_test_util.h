/*
 * Helpers of the GDI tests: a memory DC on a white 32-bit DIB section, and
 * text masks of what was drawn ('#' where a pixel differs from white).
 */
#ifndef TBX_TESTS_PLATFORM_GDI_TEST_UTIL_H
#define TBX_TESTS_PLATFORM_GDI_TEST_UTIL_H

#include <string>

#include "gdi/surface_access.h"
#include "windows.h"

struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  int width = 0, height = 0;

  Canvas(int w, int h, int bitCount = 32) : width(w), height(h) {
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[256];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = w;
    info.header.biHeight = -h;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitCount);
    if (bitCount == 1) {
      info.colors[0] = RGBQUAD{0, 0, 0, 0};
      info.colors[1] = RGBQUAD{255, 255, 255, 0};
    }
    for (int i = 0; i < 256 && bitCount == 8; ++i)
      info.colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                              nullptr, 0);
    previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Canvas() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) const { return win::gdi::surfacePixel(dc, x, y); }
  // One line per row, '#' for every pixel that is not white.
  std::string mask() const {
    std::string out;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) out += at(x, y) == RGB(255, 255, 255) ? '.' : '#';
      out += '\n';
    }
    return out;
  }
};

// Joins mask rows written one per string literal.
inline std::string rows(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

#endif
