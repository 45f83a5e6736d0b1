/*
 * DefWindowProcA: what a window does with a message its procedure passes
 * on. Creation text, the non-client size, hit test, painting and
 * activation of the frame, text, background erasing with the class brush,
 * the cursor, click activation, closing, system commands (the move and
 * size loops are in size_move.cpp) and the keys the system handles.
 */
#include <algorithm>
#include <cstring>

#include "user/menu.h"
#include "user/nonclient.h"
#include "user/scroll_bar.h"
#include "user/size_move.h"
#include "user/user_control.h"
#include "user/window.h"
#include "winbase.h"

namespace win {
namespace {

// Gives null when the window has no class, so erasing then does nothing. A class brush value from
// 1 up to COLOR_GRADIENTINACTIVECAPTION + 1 is a system colour index plus one. For example,
// (HBRUSH)(COLOR_WINDOW + 1) becomes GetSysColorBrush(COLOR_WINDOW). Any larger value is returned
// as a real brush.
HBRUSH classBrush(const Window& w) {
  if (w.windowClass == nullptr) return nullptr;
  HBRUSH b = w.windowClass->record.hbrBackground;
  auto value = reinterpret_cast<uintptr_t>(b);
  // COLOR_xxx + 1 names a system colour.
  if (value != 0 && value <= COLOR_GRADIENTINACTIVECAPTION + 1) return GetSysColorBrush(static_cast<int>(value - 1));
  return b;
}

// In the client area the class cursor is used. If the class has none, the function returns FALSE,
// so WM_SETCURSOR reports the message as not handled. Border and grow-box hits pick a two-way
// sizing arrow. HTERROR beeps on a left-button press and falls back to the arrow, like every other
// code.
LRESULT setCursorFor(Window& w, LRESULT hit, UINT mouseMessage) {
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
    case HTCLIENT:
      if (w.windowClass != nullptr && w.windowClass->record.hCursor != nullptr) {
        SetCursor(w.windowClass->record.hCursor);
        return TRUE;
      }
      return FALSE;
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTGROWBOX: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    case HTERROR:
      if (mouseMessage == WM_LBUTTONDOWN) MessageBeep(0);
      break;
    default: break;
  }
  SetCursor(LoadCursorA(nullptr, shape));
  return TRUE;
}

// The system key last pressed, to tell Alt alone from Alt with a key.
UINT& lastSystemKey() {
  static UINT key = 0;
  return key;
}

// A CBT hook may veto the command. Only command & 0xFFF0 selects the case, because the low four
// bits carry extra data, such as the WMSZ_ side added to SC_SIZE. SC_CLOSE returns what WM_CLOSE
// returned; all other commands return 0.
LRESULT systemCommand(HWND hwnd, Window& w, WPARAM command, LPARAM lParam) {
  if (cbtRefuses(HCBT_SYSCOMMAND, command, lParam)) return 0;
  switch (command & 0xFFF0) {
    case SC_CLOSE: return SendMessageA(hwnd, WM_CLOSE, 0, 0);
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_MOVE:
    case SC_SIZE:
      runSizeMoveLoop(hwnd, command, lParam);
      return 0;
    case SC_MOUSEMENU:
    case SC_KEYMENU:
      trackMenuBar(hwnd, command, lParam);
      return 0;
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW: {
      // The next (or previous) visible top-level window comes to the front.
      std::vector<uint32_t> top = desktop().children;
      // Candidates are visible, enabled, unowned top-level windows, listed front to back.
      std::vector<uint32_t> candidates;
      for (uint32_t t : top)
        if (Window* c = lookupWindow(t); c != nullptr && (c->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE && c->owner == 0)
          candidates.push_back(t);
      if (candidates.size() < 2) return 0;
      // Take front-to-back candidates A, B, C. SC_NEXTWINDOW sends hwnd to the bottom and
      // activates C, the backmost. SC_PREVWINDOW activates B, the one just behind the front.
      uint32_t next = (command & 0xFFF0) == SC_NEXTWINDOW ? candidates.back() : candidates[1];
      if ((command & 0xFFF0) == SC_NEXTWINDOW) SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      SetActiveWindow(handleOf(next));
      return 0;
    }
    default: break;
  }
  (void)w;
  return 0;
}

}  // namespace
}  // namespace win

using namespace win;

extern "C" {

// A handle that names no window gets 0 for every message.
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = lookupWindow(hwnd);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      // An integer-resource name is not text, so it is left out; returning TRUE lets creation go
      // on.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) setWindowText(*w, cs->lpszName);
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // The rectangle is in the parent's client coordinates. It is moved to screen coordinates by
      // the parent's client origin, reduced to the default client area, then moved back. Example:
      // parent client at (100, 50) and r.left 10 give a screen left of 110. If defaultClientRect
      // yields 114, r.left becomes 14.
      if (lParam == 0) return 0;
      Window* p = lookupWindow(w->parent);
      int32_t px = p ? p->client.left : 0, py = p ? p->client.top : 0;
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      RECT screen{r->left + px, r->top + py, r->right + px, r->bottom + py};
      RECT c = defaultClientRect(*w, screen);
      *r = RECT{c.left - px, c.top - py, c.right - px, c.bottom - py};
      return 0;
    }
    case WM_NCHITTEST:
      // The SHORT casts keep coordinates left of or above the screen origin negative.
      return hitTest(*w, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
    case WM_NCPAINT:
      paintFrame(*w, w->ncActive);
      return 0;
    case WM_NCACTIVATE:
      // The state is stored so that later WM_NCPAINT and WM_SETTEXT repaints draw the frame with
      // the same active look.
      w->ncActive = wParam != FALSE;
      paintFrame(*w, w->ncActive);
      return TRUE;
    case WM_SETTEXT: {
      setWindowText(*w, reinterpret_cast<LPCSTR>(lParam));
      // WS_CAPTION is two style bits, so both must be set for a title bar to exist and be
      // repainted.
      if ((w->style & WS_CAPTION) == WS_CAPTION) paintFrame(*w, w->ncActive);
      return TRUE;
    }
    case WM_GETTEXT: {
      // wParam is the buffer size, including the terminator. Example: text "Hello" with wParam 4
      // copies "Hel" and returns 3. A zero size writes nothing.
      if (wParam == 0 || lParam == 0) return 0;
      auto* buffer = reinterpret_cast<char*>(lParam);
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // EndPaint is called only when BeginPaint gave a DC.
      if (BeginPaint(hwnd, &ps) != nullptr) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: {
      HBRUSH brush = classBrush(*w);
      // Returning 0 tells the caller nothing was erased, either because there is no brush or
      // because wParam carries no DC.
      if (brush == nullptr || wParam == 0) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_WINDOWPOSCHANGING: {
      // A change of size asks WM_GETMINMAXINFO for the limits of a sizable
      // or overlapped window.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // Sizable here means a thick frame, or an overlapped window (neither popup nor child).
      // Minimised and maximised windows are not clamped.
      bool sizable = (w->style & WS_THICKFRAME) != 0 || (w->style & (WS_POPUP | WS_CHILD)) == 0;
      if (pos == nullptr || (pos->flags & SWP_NOSIZE) != 0 || !sizable || (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0)
        return 0;
      MINMAXINFO info = {};
      info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      info.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
      SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
      // The lower bound is the smaller of the two track sizes, so std::clamp never gets inverted
      // limits. Example: min 500 and max 300 give a range of 300 to 300, and cx becomes 300.
      pos->cx = std::clamp<int>(pos->cx, std::min(info.ptMinTrackSize.x, info.ptMaxTrackSize.x), info.ptMaxTrackSize.x);
      pos->cy = std::clamp<int>(pos->cy, std::min(info.ptMinTrackSize.y, info.ptMaxTrackSize.y), info.ptMaxTrackSize.y);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (pos == nullptr) return 0;
      RECT cr;
      GetClientRect(hwnd, &cr);
      Window* p = lookupWindow(w->parent);
      // WM_MOVE carries the client origin relative to the parent's client area. The handle and
      // style are read before any message is sent, so WM_SIZE uses values from before WM_MOVE's
      // handler ran.
      POINT origin{w->client.left - (p ? p->client.left : 0), w->client.top - (p ? p->client.top : 0)};
      uint32_t handle = w->self;
      DWORD style = w->style;
      // SWP_FRAMECHANGED sends both messages even when neither the position nor the size moved.
      if ((pos->flags & SWP_NOMOVE) == 0 || (pos->flags & SWP_FRAMECHANGED) != 0)
        sendMessage(handle, WM_MOVE, 0, MAKELONG(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
      if ((pos->flags & SWP_NOSIZE) == 0 || (pos->flags & SWP_FRAMECHANGED) != 0) {
        WPARAM kind = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        // GetClientRect's left and top are 0, so right and bottom are the client width and height.
        sendMessage(handle, WM_SIZE, kind, MAKELONG(cr.right, cr.bottom));
      }
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND: return systemCommand(hwnd, *w, wParam, lParam);
    case WM_MOUSEWHEEL: {
      // A child passes the wheel to its parent, as the platform does. At
      // the top, unhandled, it becomes three scroll lines a notch, so that
      // an application that knows only scroll bars still scrolls.
      if ((w->style & WS_CHILD) != 0 && lookupWindow(w->parent) != nullptr && !isDesktop(*lookupWindow(w->parent)))
        return SendMessageA(handleOf(w->parent), WM_MOUSEWHEEL, wParam, lParam);
      // Three lines per WHEEL_DELTA, with integer division and at most 60 lines. Example: with
      // WHEEL_DELTA 120, delta 240 gives 6 lines up, delta -60 gives 1 line down and delta 30
      // gives none. The loop stops if a WM_VSCROLL handler destroys the window.
      int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      int lines = std::min(60, 3 * (delta < 0 ? -delta : delta) / WHEEL_DELTA);
      for (int n = 0; n < lines && IsWindow(hwnd); ++n)
        SendMessageA(hwnd, WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      return 0;
    }
    case WM_NCLBUTTONDOWN: {
      switch (wParam) {
        case HTCAPTION: return SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
          // The border hit codes and the WMSZ_ codes run in the same order, so the offset carries
          // over. HTRIGHT is HTLEFT + 1, so it yields WMSZ_LEFT + 1, which is WMSZ_RIGHT.
          return SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + WMSZ_LEFT), lParam);
        case HTGROWBOX: return SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, lParam);
        case HTVSCROLL:
        case HTHSCROLL:
          trackScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                         POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
          return 0;
        case HTMENU:
        // The hit code rides in the low bits of SC_MOUSEMENU, and systemCommand masks it off
        // again.
        case HTSYSMENU: return SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + wParam, lParam);
        case HTCLOSE:
        case HTMINBUTTON:
        case HTMAXBUTTON:
          trackCaptionButton(hwnd, static_cast<int>(wParam));
          return 0;
        default: return 0;
      }
    }
    case WM_NCLBUTTONDBLCLK:
      // A caption double-click toggles between restored and maximised, and only when there is a
      // maximise box. A double-click on the system menu icon closes the window.
      if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX) != 0)
        return SendMessageA(hwnd, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      if (wParam == HTSYSMENU && (w->style & WS_SYSMENU) != 0) return SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      if (wParam == HTMENU) return SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      // A child asks its parent first, so the question climbs to the top level. Any nonzero answer
      // from the parent wins; otherwise the child itself activates.
      if ((w->style & WS_CHILD) != 0) {
        LRESULT parent = SendMessageA(GetParent(hwnd), WM_MOUSEACTIVATE, wParam, lParam);
        if (parent != 0) return parent;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      // The parent gets the first chance to set the cursor. The low word of lParam is the hit
      // code, sign-extended so that negative codes such as HTERROR match. The high word is the
      // mouse message.
      if ((w->style & WS_CHILD) != 0 && SendMessageA(GetParent(hwnd), WM_SETCURSOR, wParam, lParam) != 0) return TRUE;
      return setCursorFor(*w, static_cast<SHORT>(LOWORD(lParam)), HIWORD(lParam));
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimised, and then focus is left alone. Otherwise
      // focus moves to the window only if it is not already on the window or one of its
      // descendants.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        HWND focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 30 of lParam is set on auto-repeat, so only a fresh press is recorded. Bit 29 means
      // Alt is held, so Alt+F4 posts SC_CLOSE to the top-level window.
      if ((lParam & (1L << 30)) == 0) lastSystemKey() = static_cast<UINT>(wParam);
      if (wParam == VK_F4 && (lParam & (1L << 29)) != 0) {
        Window* top = topLevelOf(*w);
        if (top != nullptr) PostMessageA(handleOf(*top), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 pressed and released alone opens the menu bar.
      if ((wParam == VK_MENU || wParam == VK_F10) && lastSystemKey() == wParam) {
        lastSystemKey() = 0;
        if (Window* top = topLevelOf(*w); top != nullptr) SendMessageA(handleOf(*top), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      if ((lParam & (1L << 29)) != 0) {
        // Alt with a letter: the menu bar's mnemonic, or the system menu.
        lastSystemKey() = 0;
        if (Window* top = topLevelOf(*w); top != nullptr)
          SendMessageA(handleOf(*top), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      }
      return 0;
    case WM_NCDESTROY:
      // For a window that is not a child, the id field holds its menu handle, which is destroyed
      // along with the window.
      if ((w->style & WS_CHILD) == 0 && w->id != 0) DestroyMenu(reinterpret_cast<HMENU>(w->id));
      forgetSystemMenu(hwnd);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SETREDRAW:
      // Redraw off: the window stays visible to the application but
      // paints nothing, as the platform does by clearing WS_VISIBLE.
      if (wParam) w->style |= WS_VISIBLE; else w->style &= ~WS_VISIBLE;
      // Window DCs are refreshed so they take up the changed visibility.
      refreshWindowDcs();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: {
      auto dc = reinterpret_cast<HDC>(wParam);
      // Edit and list box controls get window colours. Scroll bars get the scroll bar brush with a
      // window-coloured background. Everything else gets the 3D face colour. The returned brush is
      // what the control paints its background with.
      bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
      int background = window ? COLOR_WINDOW : message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_3DFACE;
      SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(background == COLOR_SCROLLBAR ? COLOR_WINDOW : background));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
    }
    case WM_QUERYOPEN:
    // TRUE lets the window be restored and the session end.
    case WM_QUERYENDSESSION: return TRUE;
    default: return 0;
  }
}

}  // extern "C"
