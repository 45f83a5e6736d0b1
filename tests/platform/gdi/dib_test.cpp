// Device-independent bitmaps of every depth and both row orders, their
// transfers in and out, malformed headers, and PNG round trips.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gdi_test_util.h"

namespace {

// The header is followed by room for 256 table entries, enough for any depth up to 8. The struct
// is passed cast to BITMAPINFO.
struct Info {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// Zero-initialisation leaves biCompression at BI_RGB. A negative height requests a top-down DIB.
Info makeInfo(int width, int height, int bitCount) {
  Info info = {};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bitCount);
  // Table entries i: (i*16 % 256, 255 - i, i) so every entry differs.
  for (int i = 0; i < 256; ++i)
    info.colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 16), 0};
  return info;
}

// 5-bit channels widen by repeating their top bits (0x10 -> 0x84).
BYTE expand5(int v) { return static_cast<BYTE>((v << 3) | (v >> 2)); }

// Colours each depth holds exactly.
std::vector<COLORREF> paletteColours(int bitCount, const Info& info) {
  std::vector<COLORREF> out;
  // Depths up to 8 use every table entry: 2, 16 or 256 colours. Deeper depths use six colours
  // built from 5-bit channels, which 16 bpp holds exactly. For example, i = 2 gives expand5(10) =
  // 0x52, expand5(23) = 0xBD and expand5(16) = 0x84.
  int n = bitCount <= 8 ? (1 << bitCount) : 6;
  for (int i = 0; i < n; ++i) {
    if (bitCount <= 8)
      out.push_back(RGB(info.colors[i].rgbRed, info.colors[i].rgbGreen, info.colors[i].rgbBlue));
    else
      out.push_back(RGB(expand5(i * 5), expand5(31 - i * 4), expand5(16)));
  }
  return out;
}

TEST(Dib, EveryFormatRoundTrips) {
  for (int bitCount : {1, 4, 8, 16, 24, 32})
    for (int direction : {1, -1}) {
      SCOPED_TRACE(testing::Message() << bitCount << " bpp, " << (direction > 0 ? "bottom-up" : "top-down"));
      const int width = 7, height = 3;
      // Multiplying by direction gives height -3 for the top-down pass.
      Info info = makeInfo(width, direction * height, bitCount);
      void* bits = nullptr;
      HDC dc = CreateCompatibleDC(nullptr);
      HBITMAP dib = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
      ASSERT_NE(dib, nullptr);
      ASSERT_NE(bits, nullptr);
      HGDIOBJ old = SelectObject(dc, dib);
      std::vector<COLORREF> colours = paletteColours(bitCount, info);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          SetPixel(dc, x, y, colours[static_cast<size_t>(x + y) % colours.size()]);
      // Read back as a top-down 32-bit DIB.
      Info out = makeInfo(width, -height, 32);
      std::vector<uint32_t> pixels(width * height);
      // GetDIBits takes a bitmap that is not selected into a DC, so the old bitmap is selected
      // back first.
      SelectObject(dc, old);
      // The return value is the number of scan lines copied, here all three.
      ASSERT_EQ(GetDIBits(dc, dib, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&out), DIB_RGB_COLORS), height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          COLORREF c = colours[static_cast<size_t>(x + y) % colours.size()];
          // 32-bit DIB pixels are 0x00RRGGBB, while COLORREF keeps red in the low byte, so the
          // expected value is repacked. The top byte is masked off when compared.
          uint32_t expected = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
          ASSERT_EQ(pixels[y * width + x] & 0xFFFFFF, expected) << x << "," << y;
        }
      // The application's bits are in the published layout: the first row
      // in memory is the bottom one of a bottom-up DIB.
      if (bitCount == 32) {
        const auto* words = static_cast<const uint32_t*>(bits);
        // In a bottom-up DIB the first row in memory is y = 2, whose first pixel has colour index
        // 2 modulo the count.
        int firstRow = direction > 0 ? height - 1 : 0;
        COLORREF c = colours[static_cast<size_t>(firstRow) % colours.size()];
        EXPECT_EQ(words[0] & 0xFFFFFF, (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
      }
      // And written back through SetDIBits into a fresh bitmap of the format.
      HBITMAP copy = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
      // SetDIBits converts the 32-bit top-down pixels into the copy's depth. Every test colour
      // fits that depth exactly, so bitmapPixel must return each colour unchanged.
      ASSERT_EQ(SetDIBits(dc, copy, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&out), DIB_RGB_COLORS), height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(win::gdi::bitmapPixel(copy, x, y), colours[static_cast<size_t>(x + y) % colours.size()]);
      DeleteObject(copy);
      DeleteObject(dib);
      DeleteDC(dc);
    }
}

TEST(Dib, MalformedHeadersAreRefused) {
  struct Case {
    const char* name;
    // Each case damages one field of an otherwise valid 4x4 8-bit header.
    void (*damage)(BITMAPINFOHEADER&);
  };
  const Case cases[] = {
      {"small header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
      {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
      {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -4; }},
      {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
      {"huge height", [](BITMAPINFOHEADER& h) { h.biHeight = 1 << 30; }},
      {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
      {"odd depth", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
      {"run-length", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
      {"bitfields at 8 bits", [](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; }},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Info info = makeInfo(4, 4, 8);
    c.damage(info.header);
    // bits is preset to a non-null value so the test sees that a failed CreateDIBSection sets it
    // to null.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    uint8_t pixels[64] = {};
    // The same header also makes StretchDIBits transfer 0 lines.
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY), 0);
  }
  Info good = makeInfo(4, 4, 8);
  void* bits = nullptr;
  // Usage 7 is neither DIB_RGB_COLORS nor DIB_PAL_COLORS, so it is refused.
  EXPECT_EQ(CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&good), 7, &bits, nullptr, 0), nullptr);
  DeleteDC(dc);
}

TEST(Dib, TransfersToDevice) {
  // A 2 x 2 bottom-up 8-bit DIB: bottom row indices 1 2, top row 3 4.
  Info info = makeInfo(2, 2, 8);
  // Each two-index row is padded to four bytes. Because the DIB is bottom-up, bytes 0 and 1 form
  // the bottom row, which puts index 3 at (0,0) and index 2 at (1,1).
  const uint8_t bits[8] = {1, 2, 0, 0, 3, 4, 0, 0};
  auto colour = [&](int i) { return RGB(info.colors[i].rgbRed, info.colors[i].rgbGreen, info.colors[i].rgbBlue); };
  Canvas canvas(4, 4);
  // The return value is the number of lines transferred.
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  EXPECT_EQ(canvas.at(0, 0), colour(3));
  EXPECT_EQ(canvas.at(1, 1), colour(2));
  // Stretched to 4x4, each source pixel covers a 2x2 block. So (3,3) in the bottom-right block is
  // index 2, and (2,1) in the top-right block is index 4.
  EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(canvas.at(0, 0), colour(3));
  EXPECT_EQ(canvas.at(3, 3), colour(2));
  EXPECT_EQ(canvas.at(2, 1), colour(4));
  // Palette indices through the DC's palette.
  WORD indices[256] = {};
  // With DIB_PAL_COLORS the table holds WORD indices into the DC's palette. i % 20 keeps every
  // index inside the 20-entry default palette, so pixel index 3 maps to palette entry 3.
  for (int i = 0; i < 256; ++i) indices[i] = static_cast<WORD>(i % 20);
  struct {
    BITMAPINFOHEADER header;
    WORD indices[256];
  } palInfo = {info.header, {}};
  std::copy(indices, indices + 256, palInfo.indices);
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&palInfo), DIB_PAL_COLORS), 2);
  EXPECT_EQ(canvas.at(0, 0), RGB(128, 128, 0));  // default palette entry 3
}

TEST(Dib, CompatibleBitmapsAndBitmapBits) {
  HDC screen = GetDC(nullptr);
  // A bitmap compatible with the screen gets its 32-bit depth.
  HBITMAP colour = CreateCompatibleBitmap(screen, 3, 2);
  BITMAP bm;
  GetObjectA(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HDC memory = CreateCompatibleDC(screen);
  // A bitmap compatible with the new memory DC gets 1 bit per pixel.
  HBITMAP mono = CreateCompatibleBitmap(memory, 3, 2);  // the default bitmap is monochrome
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Each 3-pixel row takes two bytes. 0x40 sets x = 1 in row 0, and 0x80 sets x = 0 in row 1. Set
  // bits read back as white.
  const BYTE rows[4] = {0x40, 0, 0x80, 0};
  EXPECT_EQ(SetBitmapBits(mono, 4, rows), 4);
  EXPECT_EQ(win::gdi::bitmapPixel(mono, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(win::gdi::bitmapPixel(mono, 0, 1), RGB(255, 255, 255));
  EXPECT_EQ(win::gdi::bitmapPixel(mono, 0, 0), RGB(0, 0, 0));
  BYTE back[4] = {};
  // GetBitmapBits returns the same layout, so byte 2 is the first byte of row 1.
  EXPECT_EQ(GetBitmapBits(mono, 4, back), 4);
  EXPECT_EQ(back[2], 0x80);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(Png, SurfaceRoundTrip) {
  Canvas canvas(9, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) SetPixel(canvas.dc, x, y, RGB(x * 28, y * 50, (x * y) & 0xFF));
  std::string path = testing::TempDir() + "gdi_png_round_trip.png";
  ASSERT_TRUE(win::gdi::saveSurfacePng(canvas.dc, path.c_str()));
  std::vector<COLORREF> pixels;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(win::gdi::loadPng(path.c_str(), pixels, width, height));
  ASSERT_EQ(width, 9);
  ASSERT_EQ(height, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(pixels[y * 9 + x], canvas.at(x, y));
  std::remove(path.c_str());
  // Both a missing file and a null DC make the calls fail.
  EXPECT_FALSE(win::gdi::loadPng((path + ".missing").c_str(), pixels, width, height));
  EXPECT_FALSE(win::gdi::saveSurfacePng(nullptr, path.c_str()));
}

}  // namespace
