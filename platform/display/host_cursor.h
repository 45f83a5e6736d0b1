/*
 * The stand-in's cursors as the host draws them. The stand-in keeps a
 * cursor as AND and XOR planes; the host wants a mask and a data plane,
 * with the same meaning per pixel spelt another way.
 */
#ifndef TBXWIN_DISPLAY_HOST_CURSOR_H
#define TBXWIN_DISPLAY_HOST_CURSOR_H

#include <cstdint>
#include <vector>

#include "user/user_control.h"

namespace win::display {

// One bit a pixel, most significant first, rows of width / 8 bytes; the
// width is a multiple of 16. Per pixel: mask 1 data 1 black, mask 1 data 0
// white, mask 0 data 0 transparent, mask 0 data 1 the screen inverted.
struct HostCursorImage {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<uint8_t> data, mask;
};

// False for a standard cursor (the host has its own) or planes that do not
// hold the size they claim.
bool hostCursorImage(const CursorShape& shape, HostCursorImage& out);

}  // namespace win::display

#endif
