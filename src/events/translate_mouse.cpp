/*
 * TBX_EventMouse: mouse messages of the application's windows become
 * mouseDown and mouseUp events at screen points, with the modifier word
 * refreshed from the message; the cursor is left to the window class.
 */
#include "events/event_state.h"
#include "windows/window_records.h"
#include "session/session.h"

namespace tbx {
namespace {

// A repeated WM_SETCURSOR on the same MDI child within this many ticks
// keeps the cursor the application set.
constexpr UInt32 kCursorHoldTicks = 181;

// Each half of lParam is cast through int16_t so that points left of or above the origin come out
// negative; a low word of 0xFFF6 gives x = -10, not 65526.
POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

// Inactive applications get the default cursor handling. Otherwise WM_SETCURSOR is swallowed
// (returns 1, cursor unchanged) while the mouse button is down, or when a client-area hit repeats
// on the same MDI child within kCursorHoldTicks.
LRESULT setCursor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  EventState& s = eventState();
  if (!s.applicationActive) return DefWindowProcA(window, message, wParam, lParam);
  UInt32 ticks = loadGlobal<UInt32>(kSlotTicks);
  bool client = LOWORD(lParam) == HTCLIENT;
  HWND client_parent = GetParent(window);
  // The tick difference is unsigned, so it stays right across a wrap: a last stamp of 0xFFFFFFF0
  // and a current 0x10 differ by 0x20.
  if (client && window == s.lastCursorWindow && client_parent != nullptr &&
      client_parent == sessionBlock().hwndMDIClient && ticks - s.lastCursorTicks < kCursorHoldTicks)
    return 1;
  if (Button()) return 1;
  LRESULT result = DefWindowProcA(window, message, wParam, lParam);
  // Only client hits become the remembered window, but every pass that reaches DefWindowProcA
  // restarts the hold from these ticks.
  if (client) s.lastCursorWindow = window;
  s.lastCursorTicks = ticks;
  return result;
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" TBXAPI LRESULT TBX_EventMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  EventState& s = eventState();
  if (message == WM_SETCURSOR) return setCursor(window, message, wParam, lParam);
  POINT p = pointOf(lParam);
  EventKind what = nullEvent;
  bool rightButtonEvent = false;
  bool client = false;
  switch (message) {
    // Client hits in the bottom-right square, one scroll bar wide and high, become HTBOTTOMRIGHT
    // so that Windows sizes the window. Zoomed MDI windows are skipped.
    case WM_NCHITTEST: {
      setMouseLocation(p.x, p.y);
      LRESULT hit = DefWindowProcA(window, message, wParam, lParam);
      GrafPtr toolbox = toolboxWindow(window);
      if (hit == HTCLIENT && toolbox != nullptr && windowHasGrowBox(toolbox) &&
          !(sessionFlag(kSessionMDI) && windowZoomed(toolbox))) {
        POINT local = p;
        ScreenToClient(window, &local);
        RECT r;
        GetClientRect(window, &r);
        int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
        // Each bound is exclusive at the inner edge and inclusive at the outer one. With r.right
        // 400 and w 17, x from 384 to 400 counts.
        if (local.x > r.right - w && local.x <= r.right && local.y > r.bottom - h && local.y <= r.bottom)
          hit = HTBOTTOMRIGHT;
      }
      return hit;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
      setMouseLocation(p.x, p.y);
      // btnState is cleared for a press and set on release; the client branch below keeps the same
      // rule.
      setModifier(btnState, false);
      s.rightButton = message == WM_NCRBUTTONDOWN || message == WM_NCRBUTTONDBLCLK;
      return nonClientButtonDown(window, message, wParam, lParam);
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
      setMouseLocation(p.x, p.y);
      setModifier(btnState, true);
      // Only a non-client right release marks a right-button event; a left one posts a plain
      // mouseUp.
      if (message == WM_NCRBUTTONUP) {
        s.rightButton = false;
        rightButtonEvent = true;
      }
      what = mouseUp;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      client = true;
      // Clicks on the MDI client's background leave what as nullEvent and go to DefWindowProcA,
      // though the modifiers are still refreshed.
      if (window == sessionBlock().hwndMDIClient && window != nullptr) break;
      ClientToScreen(window, &p);
      setMouseLocation(p.x, p.y);
      bool down = message != WM_LBUTTONUP && message != WM_RBUTTONUP;
      bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK || message == WM_RBUTTONUP;
      setModifier(btnState, !down);
      if (down) s.rightButton = right;
      // Any press records which button it was; only a right release clears the flag, so a left
      // release while it is set is still treated as right.
      if (message == WM_RBUTTONUP) s.rightButton = false;
      rightButtonEvent = right;
      what = down ? mouseDown : mouseUp;
      break;
    }
    case WM_MOUSEMOVE:
      client = true;
      break;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
  // Only client messages carry MK_ flags in wParam; Alt is not among them, so it is read from the
  // key state.
  if (client) {
    setModifier(shiftKey, (wParam & MK_SHIFT) != 0);
    setModifier(cmdKey, (wParam & MK_CONTROL) != 0);
    setModifier(optionKey, (GetKeyState(VK_MENU) & 0x8000) != 0);
  }
  setModifier(controlKey, false);
  // Right-button clicks either gain controlKey or, unless the plain-right-button flag is set, are
  // dropped to DefWindowProcA.
  if (rightButtonEvent || s.rightButton) {
    if (sessionFlag(kSessionRightButtonControlKey))
      setModifier(controlKey, true);
    else if (rightButtonEvent && !sessionFlag(kSessionRightButtonPlain))
      what = nullEvent;
  }
  if (what == nullEvent) return DefWindowProcA(window, message, wParam, lParam);
  // Mouse events carry message 0. Returning 1 keeps the message from DefWindowProcA.
  postCurrentEvent(what, 0);
  return 1;
}
