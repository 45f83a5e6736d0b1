/*
 * Procedures of the system classes the window manager needs itself: the
 * scroll bar's size box (SBS_SIZEBOX), which sizes its top-level window
 * from its corner, and the MDI client (mdi.cpp). The other scroll bar
 * styles and the standard controls come with the controls.
 */
#include "winbase.h"
#include "user/window.h"

namespace win {

LRESULT CALLBACK scrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LONG_PTR style = GetWindowLongA(window, GWL_STYLE);
  if ((style & (SBS_SIZEBOX | SBS_SIZEGRIP)) == 0) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (dc != nullptr) {
        RECT r;
        GetClientRect(window, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        // Three diagonal grip lines in the corner.
        for (int i = 0; i < 3; ++i) {
          int offset = 4 * i + 3;
          for (int k = 0; k < offset && k < r.right && k < r.bottom; ++k) {
            RECT light{r.right - offset + k, r.bottom - 1 - k, r.right - offset + k + 1, r.bottom - k};
            FillRect(dc, &light, GetSysColorBrush(COLOR_3DSHADOW));
          }
        }
        EndPaint(window, &ps);
      }
      return 0;
    }
    case WM_NCHITTEST: {
      // The box sizes the window it stands in.
      LRESULT hit = DefWindowProcA(window, message, wParam, lParam);
      return hit == HTCLIENT ? HTBOTTOMRIGHT : hit;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE));
      return TRUE;
    case WM_NCLBUTTONDOWN: {
      HWND top = window;
      while ((GetWindowLongA(top, GWL_STYLE) & WS_CHILD) != 0 && GetParent(top) != nullptr) top = GetParent(top);
      return SendMessageA(top, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, lParam);
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace win
