/*
 * The few window-manager services QuickDraw needs from the platform (window
 * DCs, screen metrics, system colours, client/screen conversion), gathered
 * so that the rest of QuickDraw calls only GDI.
 */
#ifndef TBX_QUICKDRAW_HOST_WINDOW_H
#define TBX_QUICKDRAW_HOST_WINDOW_H

#include "windef.h"

namespace tbx {

struct ScreenMetrics {
  int width, height;             // SM_CXSCREEN, SM_CYSCREEN
  int frameHeight, captionHeight, menuHeight;
};

ScreenMetrics screenMetrics();
// GetSysColor of `index` (0x00BBGGRR).
COLORREF systemColour(int index);
HDC windowDC(HWND window);
void releaseWindowDC(HWND window, HDC dc);
bool screenToClient(HWND window, POINT& pt);
bool clientToScreen(HWND window, POINT& pt);
HWND windowFromPoint(POINT pt);

}  // namespace tbx

#endif
