/*
 * The shell's window procedure: every message of the session's windows
 * goes to the translation call that turns it into Toolbox events or keeps
 * the window records in step; what no call takes goes to the default
 * procedure of its kind of window (frame, MDI child, plain).
 */
#include "TBXApp.h"
#include "shell_windows.h"

namespace {

bool isMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) ||
         (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK) || message == WM_NCHITTEST ||
         message == WM_SETCURSOR;
}

bool isKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_DEADCHAR ||
         message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

HWND frameWindow() { return tbxapp::shellWindows().frame; }

LRESULT defaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND frame = tbxapp::shellWindows().frame;
  HWND client = tbxapp::shellWindows().client;
  if (window == frame) return TBX_DefFrameWndProc(window, message, wParam, lParam);
  if (client != nullptr && GetParent(window) == client) return DefMDIChildProcA(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

extern "C" LRESULT CALLBACK TBXApp_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (isMouseMessage(message)) return TBX_EventMouse(window, message, wParam, lParam);
  if (isKeyMessage(message)) {
    TBX_EventKey(window, message, wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_PAINT:
      if (TBX_EventUpdate(window)) return 0;
      break;
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE:
    case WM_CHILDACTIVATE:
    case WM_MDIACTIVATE: {
      LRESULT result = TBX_EventActivate(window, message, wParam, lParam);
      if (message == WM_MOUSEACTIVATE) return result;
      break;
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_NCCALCSIZE:
      // Frames the library draws itself, and the zoomed look of the others.
      return TBX_NCMessage(window, message, wParam, lParam);
    case WM_ACTIVATEAPP:
      TBX_ActivateApp(wParam != 0 ? 1 : 0);
      return 0;
    case WM_SYSCOMMAND:
      if (TBX_SysCommand(window == frameWindow() ? 1 : 0, window, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_COMMAND:
      TBX_EventCommand(window, message, wParam, lParam);
      return 0;
    case WM_INITMENUPOPUP:
      // A Toolbox window's system menu follows its zoom state.
      if (HIWORD(lParam) != 0 && window != frameWindow()) TBX_FixupSystemMenu(window, 0);
      TBX_InitMenuMsg(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      // Owner-drawn menu items; a control's come with its identifier.
      if (wParam == 0) return TBX_MenuUserItem(window, message, wParam, lParam);
      break;
    case WM_MENUSELECT:
      TBX_MenuSelect(window, message, wParam, lParam);
      break;
    case WM_ENTERIDLE:
      TBX_EnterIdle(window, message, wParam, lParam);
      break;
    case WM_MOVE:
    case WM_SIZE:
    case WM_ERASEBKGND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The frame of an MDI session sizes its client itself.
      if (window == frameWindow()) break;
      return TBX_WindChange(window, message, wParam, lParam);
    case WM_GETMINMAXINFO:
      if (window == frameWindow()) break;
      return TBX_GetMinMaxInfo(window, reinterpret_cast<MINMAXINFO*>(lParam));
    case WM_CLOSE:
      // The frame closes by the quit command (TBX_SysCommand); a
      // Toolbox window closes by its go-away event.
      if (window == frameWindow()) {
        TBX_SysCommand(1, window, SC_CLOSE);
        return 0;
      }
      break;
    case WM_DESTROY:
      if (window == frameWindow()) PostQuitMessage(0);
      break;
    default:
      break;
  }
  return defaultProcedure(window, message, wParam, lParam);
}
