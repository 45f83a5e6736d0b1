/*
 * Test and sample access to drawn pixels: reads through a DC or a bitmap,
 * and PNG files written and read with libpng (8-bit RGB, no alpha).
 */
#include "gdi/surface_access.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "gdi/gdi_objects.h"

namespace win::gdi {

// Gives the surface the DC points at; null both for a handle that is not a DC and for a DC with no
// surface.
const Surface* dcSurface(HDC dc) {
  DeviceContext* d = lookupDc(dc);
  return d ? d->surface : nullptr;
}

// Gives the address of the surface held inside the bitmap object, so the pointer is tied to that
// object; null when the handle is not a bitmap.
const Surface* bitmapSurface(HBITMAP bitmap) {
  auto* b = lookup<BitmapObject>(bitmap);
  return b ? &b->surface : nullptr;
}

// On failure width and height are left as they were.
bool surfaceSize(HDC dc, int32_t& width, int32_t& height) {
  const Surface* s = dcSurface(dc);
  if (s == nullptr) return false;
  width = s->width;
  height = s->height;
  return true;
}

namespace {

// Bounds are checked before readPixel so it only sees in-range coordinates; on a 640×480 surface
// (640, 0) gives CLR_INVALID. colorForPixel turns the stored pixel value into a COLORREF.
COLORREF pixelAt(const Surface* s, int32_t x, int32_t y) {
  if (s == nullptr || x < 0 || y < 0 || x >= s->width || y >= s->height) return CLR_INVALID;
  return colorForPixel(*s, readPixel(*s, x, y));
}

bool savePng(const Surface* s, const char* path) {
  // A width of zero or less returns false before any file is created.
  if (s == nullptr || path == nullptr || s->width <= 0) return false;
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // info stays null when png could not be made, so the one null test covers both failures.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return false;
  }
  // Built before setjmp so a jump back from libpng does not skip its construction; three bytes per
  // pixel, so a width of 100 gives 300 bytes.
  std::vector<png_byte> row(static_cast<size_t>(s->width) * 3);
  // libpng reports write errors by jumping back here, so any failing call below frees both
  // structs, closes the file and returns false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s->width), static_cast<png_uint_32>(s->height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows go top to bottom, one png_write_row per surface row, each pixel converted through
  // colorForPixel into R, G, B bytes.
  for (int32_t y = 0; y < s->height; ++y) {
    for (int32_t x = 0; x < s->width; ++x) {
      COLORREF c = colorForPixel(*s, readPixel(*s, x, y));
      row[3 * x] = GetRValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetBValue(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The result depends on fclose, so a failed final flush also counts as failure.
  return std::fclose(file) == 0;
}

}  // namespace

COLORREF surfacePixel(HDC dc, int32_t x, int32_t y) { return pixelAt(dcSurface(dc), x, y); }

COLORREF bitmapPixel(HBITMAP bitmap, int32_t x, int32_t y) {
  return pixelAt(bitmapSurface(bitmap), x, y);
}

bool saveSurfacePng(HDC dc, const char* path) { return savePng(dcSurface(dc), path); }

bool saveBitmapPng(HBITMAP bitmap, const char* path) { return savePng(bitmapSurface(bitmap), path); }

// pixels, width and height are written only when the whole read succeeds.
bool loadPng(const char* path, std::vector<COLORREF>& pixels, int32_t& width, int32_t& height) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (path == nullptr || !png_image_begin_read_from_file(&image, path)) return false;
  // Sizes above 32767 are refused before decoding, so the casts to int32_t below keep their value
  // and the buffer has a known bound.
  if (image.width > 32767 || image.height > 32767) {
    png_image_free(&image);
    return false;
  }
  // Asking for RGB makes libpng convert any source format to three bytes per pixel, which the loop
  // below relies on.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for packed rows, top row first, matching the top-down order of pixels.
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int32_t>(image.width);
  height = static_cast<int32_t>(image.height);
  pixels.resize(static_cast<size_t>(width) * height);
  // Pixel i takes bytes 3i to 3i+2; pixel 2 reads bytes 6, 7 and 8.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = RGB(buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]);
  return true;
}

}  // namespace win::gdi
