/*
 * Window geometry of the stand-in before windows exist: client areas start
 * at the screen origin and only the desktop has a size.
 * FIXME: real window rectangles once the window manager lands.
 */
#include "winuser.h"

extern "C" {

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) { return window != nullptr && point != nullptr; }

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) { return window != nullptr && point != nullptr; }

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  if (window == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, 0, 0};
  if (window == GetDesktopWindow()) *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

HWND WINAPI WindowFromPoint(POINT point) { return nullptr; }

}  // extern "C"
