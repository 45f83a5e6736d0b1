/*
 * Moving and sizing a window (WM_ENTERSIZEMOVE, WM_MOVING or WM_SIZING for
 * each step, WM_EXITSIZEMOVE), dragging the whole window as it goes: with
 * the mouse from a press on the caption or a border, or from the keyboard
 * (SC_MOVE or SC_SIZE with no edge: the pointer goes to the caption or
 * the middle of the window; the arrows move, or the first picks an edge
 * and the later ones size by it, the pointer following; Return or a click
 * ends). Escape puts the window back, as does a WH_CBT hook refusing the
 * result. Each loop takes its messages from the queue, so a script or a
 * display drives it like any other input, and it ends when the window
 * dies, capture goes elsewhere or WM_QUIT comes.
 */
#include <algorithm>

#include "winbase.h"
#include "user/nonclient.h"
#include "user/size_move.h"
#include "user/user_control.h"
#include "user/window.h"

namespace win {
namespace {

constexpr int kKeyStep = 8;  // pixels an arrow moves the window or an edge

POINT pointOf(LPARAM lParam) { return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}; }

// Takes the next message for the loop; false when the loop must end.
bool nextMessage(HWND window, MSG& m) {
  if (!GetMessageA(&m, nullptr, 0, 0)) {
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  return IsWindow(window) && GetCapture() == window;
}

void placeWindow(HWND window, const RECT& r, UINT flags) {
  POINT origin{r.left, r.top};
  if (HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr)
    ScreenToClient(parent, &origin);
  SetWindowPos(window, nullptr, origin.x, origin.y, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

// The edge sizing from the keyboard takes after `key`, from the edge it has.
int edgeAfterArrow(int edge, WPARAM key) {
  bool horizontal = key == VK_LEFT || key == VK_RIGHT;
  int side = key == VK_LEFT ? WMSZ_LEFT : key == VK_RIGHT ? WMSZ_RIGHT : key == VK_UP ? WMSZ_TOP : WMSZ_BOTTOM;
  if (edge == 0) return side;
  // A perpendicular arrow adds the corner: WMSZ_TOP + WMSZ_LEFT is
  // WMSZ_TOPLEFT, and so on.
  bool hasHorizontal = edge == WMSZ_LEFT || edge == WMSZ_RIGHT || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT ||
                       edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  bool hasVertical = edge == WMSZ_TOP || edge == WMSZ_BOTTOM || edge >= WMSZ_TOPLEFT;
  if (horizontal && !hasHorizontal) return edge + side;
  if (!horizontal && !hasVertical) return edge + side;
  return edge;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Where the pointer goes when the keyboard starts a move (the middle of
// the caption) or a size (the middle of the window).
POINT keyboardStart(const Window& w, bool moving) {
  const RECT& r = w.window;
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (!moving) return p;
  RECT caption = layoutFrame(w).caption;
  if (caption.bottom > caption.top) return POINT{(caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2};
  return POINT{p.x, r.top + GetSystemMetrics(SM_CYCAPTION) / 2};
}

// The point of `r` on the edge or corner being sized: its middle along
// the sides not being sized.
POINT pointOnEdge(const RECT& r, int edge) {
  bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
  bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  return POINT{left ? r.left : right ? r.right - 1 : (r.left + r.right) / 2,
               top ? r.top : bottom ? r.bottom - 1 : (r.top + r.bottom) / 2};
}

}  // namespace

void runSizeMoveLoop(HWND window, WPARAM command, LPARAM lParam) {
  Window* w = lookupWindow(window);
  if (w == nullptr) return;
  bool moving = (command & 0xFFF0) == SC_MOVE;
  int edge = static_cast<int>(command & 0x000F);
  bool keyboard = edge == 0;
  if ((w->style & WS_MAXIMIZE) != 0 || (!moving && (edge > WMSZ_BOTTOMRIGHT || (w->style & WS_MINIMIZE) != 0)))
    return;
  POINT start = pointOf(lParam);
  if (lParam == 0) GetCursorPos(&start);
  // From the keyboard the pointer goes to the window, as it does on the
  // platform, and follows what the arrows move: it stays at start + offset.
  if (keyboard) {
    start = keyboardStart(*w, moving);
    SetCursorPos(start.x, start.y);
  }
  RECT original = w->window;
  MINMAXINFO limits = {};
  limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  limits.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // Asked for a move as well (the recording shows it before WM_ENTERSIZEMOVE).
  SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  if (!IsWindow(window)) return;
  SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(window);
  // Where the window or edge is asked to go: the pointer's distance from
  // the start, or the arrows' sum from the keyboard.
  POINT offset{0, 0};
  RECT r = original;
  bool restore = false;
  MSG m;
  while (nextMessage(window, m)) {
    bool step = false, done = false;
    if (m.message == WM_MOUSEMOVE || (!keyboard && m.message == WM_LBUTTONUP)) {
      POINT moved{m.pt.x - start.x, m.pt.y - start.y};
      // The pointer the arrows placed comes back as a move that changes nothing.
      step = !keyboard || moved.x != offset.x || moved.y != offset.y;
      offset = moved;
      done = m.message == WM_LBUTTONUP;
    } else if (keyboard && (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP)) {
      done = true;
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      WPARAM key = m.wParam;
      if (key == VK_ESCAPE || key == VK_RETURN) {
        restore = key == VK_ESCAPE;
        done = true;
      } else if (keyboard && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
        // The first arrow only picks the edge; a perpendicular one later
        // adds the corner and sizes by it. The pointer goes to what is picked.
        bool first = !moving && edge == 0;
        int picked = moving ? edge : edgeAfterArrow(edge, key);
        if (picked != edge) {
          edge = picked;
          POINT p = pointOnEdge(r, edge);
          start = POINT{p.x - offset.x, p.y - offset.y};
          if (first) SetCursorPos(p.x, p.y);
        }
        if (!first) {
          offset.x += key == VK_LEFT ? -kKeyStep : key == VK_RIGHT ? kKeyStep : 0;
          offset.y += key == VK_UP ? -kKeyStep : key == VK_DOWN ? kKeyStep : 0;
          step = true;
        }
      }
    } else if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) {
      DispatchMessageA(&m);
    }
    if (step && (moving || edge != 0)) {
      int dx = offset.x, dy = offset.y;
      bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
      bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
      bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
      bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
      r = original;
      if (moving) {
        r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
      } else {
        if (left) r.left = std::clamp<LONG>(r.left + dx, r.right - limits.ptMaxTrackSize.x, r.right - limits.ptMinTrackSize.x);
        if (right) r.right = std::clamp<LONG>(r.right + dx, r.left + limits.ptMinTrackSize.x, r.left + limits.ptMaxTrackSize.x);
        if (top) r.top = std::clamp<LONG>(r.top + dy, r.bottom - limits.ptMaxTrackSize.y, r.bottom - limits.ptMinTrackSize.y);
        if (bottom) r.bottom = std::clamp<LONG>(r.bottom + dy, r.top + limits.ptMinTrackSize.y, r.top + limits.ptMaxTrackSize.y);
      }
      SendMessageA(window, moving ? WM_MOVING : WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&r));
      Window* now = lookupWindow(window);
      if (now == nullptr) return;
      if (!sameRect(r, now->window)) placeWindow(window, r, moving ? SWP_NOSIZE : 0);
      if (keyboard) {
        POINT p{start.x + offset.x, start.y + offset.y};
        SetCursorPos(p.x, p.y);
      }
    }
    if (done) break;
  }
  if (GetCapture() == window) ReleaseCapture();
  if (!IsWindow(window)) return;
  if (!restore) {
    RECT final = r;
    restore = cbtRefuses(HCBT_MOVESIZE, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&final));
    if (!IsWindow(window)) return;
  }
  if (restore) {
    Window* now = lookupWindow(window);
    if (now != nullptr && !sameRect(original, now->window)) placeWindow(window, original, 0);
  }
  SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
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
