// Reading a library-drawn frame back from the screen: one pixel, and
// whether a framed box shows one of the frame bitmaps.
#ifndef TBX_TESTS_WINDOWS_FRAME_FRAME_PIXELS_H
#define TBX_TESTS_WINDOWS_FRAME_FRAME_PIXELS_H

#include "windows.h"
#include "windows/frame_bitmaps.h"

namespace framepixels {

inline COLORREF screenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return c;
}

// True when the inside of the box (screen coordinates, framed) shows every
// pixel of the image.
inline bool boxShows(const RECT& box, const char* imageName) {
  const tbx::FrameImage* image = tbx::findFrameImage(imageName);
  if (image == nullptr || box.right - box.left - 2 != image->width || box.bottom - box.top - 2 != image->height)
    return false;
  HDC screen = GetDC(nullptr);
  bool same = true;
  for (int y = 0; y < image->height && same; ++y) {
    for (int x = 0; x < image->width && same; ++x) {
      const tbx::FrameImageColour& c = tbx::kFrameImagePalette[image->pixels[y * image->width + x]];
      same = GetPixel(screen, box.left + 1 + x, box.top + 1 + y) == RGB(c.red, c.green, c.blue);
    }
  }
  ReleaseDC(nullptr, screen);
  return same;
}

}  // namespace framepixels

#endif
