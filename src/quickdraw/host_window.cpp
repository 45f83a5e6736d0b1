/*
 * Window-manager services for QuickDraw: the screen's metrics and system
 * colours, window device contexts and the mapping between a window's client
 * area and the screen. QuickDraw reaches USER only through these calls.
 */
#include "quickdraw/host_window.h"

#include "wingdi.h"
#include "winuser.h"

namespace tbx {

ScreenMetrics screenMetrics() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
          GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CYCAPTION),
          GetSystemMetrics(SM_CYMENU)};
}

COLORREF systemColour(int index) { return GetSysColor(index); }

HDC windowDC(HWND window) { return GetDC(window); }

void releaseWindowDC(HWND window, HDC dc) { ReleaseDC(window, dc); }

bool screenToClient(HWND window, POINT& pt) { return window != nullptr && ScreenToClient(window, &pt) != FALSE; }

bool clientToScreen(HWND window, POINT& pt) { return window != nullptr && ClientToScreen(window, &pt) != FALSE; }

HWND windowFromPoint(POINT pt) { return WindowFromPoint(pt); }

}  // namespace tbx
