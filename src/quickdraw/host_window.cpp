/*
 * Window-manager services for QuickDraw. Until the platform's window manager
 * exists, the screen is the stand-in's fixed screen surface and windows have
 * their client origin at the screen origin.
 */
#include "quickdraw/host_window.h"

#include "wingdi.h"

#if __has_include("winuser.h")
#include "winuser.h"
#define TBX_HAVE_WINUSER 1
#endif

namespace tbx {

ScreenMetrics screenMetrics() {
#ifdef TBX_HAVE_WINUSER
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
          GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CYCAPTION),
          GetSystemMetrics(SM_CYMENU)};
#else
  // NOT YET: the window manager's metrics; the screen DC's own size serves.
  ScreenMetrics m{640, 480, 4, 19, 19};
  if (HDC dc = GetDC(nullptr)) {
    int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    if (w > 0 && h > 0) m.width = w, m.height = h;
    ReleaseDC(nullptr, dc);
  }
  return m;
#endif
}

COLORREF systemColour(int index) {
#ifdef TBX_HAVE_WINUSER
  return GetSysColor(index);
#else
  // NOT YET: system colours; the classic defaults of the few QuickDraw asks for.
  switch (index) {
    case 13: return 0x00800000;  // COLOR_HIGHLIGHT
    case 15: return 0x00C0C0C0;  // COLOR_BTNFACE
    case 18: return 0x00000000;  // COLOR_BTNTEXT
    case 5: return 0x00FFFFFF;   // COLOR_WINDOW
    default: return 0x00000000;
  }
#endif
}

HDC windowDC(HWND window) { return GetDC(window); }

void releaseWindowDC(HWND window, HDC dc) { ReleaseDC(window, dc); }

bool screenToClient(HWND window, POINT& pt) {
  // NOT YET: window positions; client origins sit at the screen origin.
  return window != nullptr;
}

bool clientToScreen(HWND window, POINT& pt) {
  // NOT YET: window positions; client origins sit at the screen origin.
  return window != nullptr;
}

bool windowOuterRect(HWND window, RECT& r) {
  // NOT YET: window positions.
  r = RECT{0, 0, 0, 0};
  return window != nullptr;
}

HWND windowFromPoint(POINT pt) {
  // NOT YET: the window manager's hit test.
  return nullptr;
}

}  // namespace tbx
