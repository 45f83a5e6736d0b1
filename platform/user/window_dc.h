/*
 * Device contexts of windows (GetDC, GetWindowDC, GetDCEx, ReleaseDC): each
 * a view of the screen surface through its window, kept right as windows
 * move, and the DC BeginPaint hands out.
 */
#ifndef TBXWIN_USER_WINDOW_DC_H
#define TBXWIN_USER_WINDOW_DC_H

#include "user/window.h"

namespace win {

// A DC for the window's client area or whole window, clipped to what of it
// is visible and, when given, to `clip` (screen coordinates). Released
// with ReleaseDC.
HDC windowDc(Window& w, VisibleArea area, const gdi::Region* clip);

}  // namespace win

#endif
