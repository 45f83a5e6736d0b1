/*
 * Moving and sizing a window with the mouse (WM_ENTERSIZEMOVE, WM_MOVING or
 * WM_SIZING for each move, WM_EXITSIZEMOVE), dragging the whole window as
 * it goes; Escape puts it back. Each loop takes its messages from the
 * queue, so a script or a display drives it like any other input, and it
 * ends when the window dies, capture goes elsewhere or WM_QUIT comes.
 */
#include <algorithm>

#include "winbase.h"
#include "user/nonclient.h"
#include "user/size_move.h"
#include "user/window.h"

namespace win {
namespace {

POINT pointOf(LPARAM lParam) { return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}; }

// Takes the next message for the loop; false when the loop must end.
bool nextMessage(HWND window, MSG& m) {
  if (!GetMessageA(&m, nullptr, 0, 0)) {
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  return IsWindow(window) && GetCapture() == window;
}

}  // namespace

void runSizeMoveLoop(HWND window, WPARAM command, LPARAM lParam) {
  Window* w = lookupWindow(window);
  if (w == nullptr) return;
  bool moving = (command & 0xFFF0) == SC_MOVE;
  int edge = static_cast<int>(command & 0x000F);
  if (moving ? (w->style & WS_MAXIMIZE) != 0 : (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT || (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0))
    return;
  POINT start = pointOf(lParam);
  if (lParam == 0) GetCursorPos(&start);
  RECT original = w->window;
  MINMAXINFO limits = {};
  limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  limits.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  if (!moving) SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(window);
  bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
  bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  MSG m;
  while (nextMessage(window, m)) {
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      int dx = m.pt.x - start.x, dy = m.pt.y - start.y;
      RECT r = original;
      if (moving) {
        r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
      } else {
        if (left) r.left = std::clamp<LONG>(r.left + dx, r.right - limits.ptMaxTrackSize.x, r.right - limits.ptMinTrackSize.x);
        if (right) r.right = std::clamp<LONG>(r.right + dx, r.left + limits.ptMinTrackSize.x, r.left + limits.ptMaxTrackSize.x);
        if (top) r.top = std::clamp<LONG>(r.top + dy, r.bottom - limits.ptMaxTrackSize.y, r.bottom - limits.ptMinTrackSize.y);
        if (bottom) r.bottom = std::clamp<LONG>(r.bottom + dy, r.top + limits.ptMinTrackSize.y, r.top + limits.ptMaxTrackSize.y);
      }
      SendMessageA(window, moving ? WM_MOVING : WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&r));
      if (!IsWindow(window)) return;
      POINT origin{r.left, r.top};
      if (HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr) ScreenToClient(parent, &origin);
      SetWindowPos(window, nullptr, origin.x, origin.y, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
      if (m.message == WM_LBUTTONUP) break;
    } else if (m.message == WM_KEYDOWN && (m.wParam == VK_ESCAPE || m.wParam == VK_RETURN)) {
      if (m.wParam == VK_ESCAPE) {
        POINT origin{original.left, original.top};
        if (HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr) ScreenToClient(parent, &origin);
        SetWindowPos(window, nullptr, origin.x, origin.y, original.right - original.left,
                     original.bottom - original.top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    } else if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) {
      DispatchMessageA(&m);
    }
  }
  if (GetCapture() == window) ReleaseCapture();
  if (IsWindow(window)) SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

void trackCaptionButton(HWND window, int hit) {
  if (!IsWindow(window)) return;
  SetCapture(window);
  MSG m;
  while (nextMessage(window, m)) {
    if (m.message == WM_LBUTTONUP) {
      Window* w = lookupWindow(window);
      if (w == nullptr || hitTest(*w, m.pt) != hit) break;
      ReleaseCapture();
      WPARAM command = hit == HTCLOSE ? SC_CLOSE : hit == HTMINBUTTON ? SC_MINIMIZE
                       : (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
      SendMessageA(window, WM_SYSCOMMAND, command, MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
      return;
    }
    if (m.message != WM_MOUSEMOVE && (m.message < WM_KEYFIRST || m.message > WM_KEYLAST)) DispatchMessageA(&m);
  }
  if (GetCapture() == window) ReleaseCapture();
}

}  // namespace win
