/*
 * The library's default procedure for the application's frame window
 * (TBX_DefFrameWndProc): presses on the frame are swallowed while a menu
 * is tracked, the rest goes to the MDI frame or plain default procedure,
 * and the frame's caption shows the bitmap of an installed notification
 * (NMInstall, src/session/notification.cpp).
 */
#include "TBXLib.h"
#include "session/session.h"

namespace tbx {
namespace {

constexpr int kNotificationSide = 16;

bool menuTracked = false;  // between WM_ENTERMENULOOP and WM_EXITMENULOOP

LRESULT passOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND client = sessionBlock().hwndMDIClient;
  if (sessionFlag(kSessionMDI) && client != nullptr) return DefFrameProcA(hwnd, client, message, wParam, lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The notification's bitmap inverted into the caption, beside the
// system-menu box.
void paintNotification(HWND hwnd) {
  HBITMAP bitmap = notificationBitmap();
  if (bitmap == nullptr) return;
  const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int left = 2 * frameX + caption + 4;
  const int top = (caption - kNotificationSide) / 2 + frameY - 1;
  const int width = caption + 2 * frameX + 20 - left;
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  if (source != nullptr) {
    HGDIOBJ previous = SelectObject(source, bitmap);
    // A set bit of the icon (black on a Macintosh) comes out as the
    // background colour, white, and so inverts the caption.
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    DWORD rop = isWindowsNT() && !isWindows4OrLater() ? NOTSRCCOPY : SRCINVERT;
    BitBlt(dc, left, top, width, kNotificationSide, source, 0, 0, rop);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    SelectObject(source, previous);
    DeleteDC(source);
  }
  ReleaseDC(hwnd, dc);
}

}  // namespace
}  // namespace tbx

extern "C" {

TBXAPI LRESULT CALLBACK TBX_DefFrameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace tbx;
  switch (message) {
    case WM_ENTERMENULOOP:
      menuTracked = true;
      break;
    case WM_EXITMENULOOP:
      menuTracked = false;
      break;
    case WM_NCLBUTTONDOWN:
      if (menuTracked) return 1;
      break;
    default:
      break;
  }
  LRESULT result = passOn(hwnd, message, wParam, lParam);
  if (message == WM_NCPAINT || message == WM_NCACTIVATE) paintNotification(hwnd);
  return result;
}

}  // extern "C"
