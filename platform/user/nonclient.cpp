/*
 * The window frame: its layout for each style (thick, dialog and thin
 * frames, caption with title and buttons, menu bar, client edge, window
 * scroll bars and size box), WM_NCHITTEST's answer for every part, and a
 * plain, clean drawing in the system colours, active and inactive.
 * DrawEdge, which draws the raised and sunken edges, lives here too.
 */
#include <algorithm>
#include <cstring>

#include "user/menu.h"
#include "user/nonclient.h"
#include "user/scroll_bar.h"
#include "user/window_dc.h"
#include "winbase.h"

namespace win {
namespace {

// Rectangles are half-open: the left and top edges are inside and the right and bottom edges are
// outside. A default `{}` rectangle contains no point, so a part the layout left unset never
// matches in hitTest.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
// Zero or negative width or height counts as empty, so the all-zero rectangle FrameLayout starts
// with marks a part the window does not have.
bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Moves a screen rectangle into coordinates whose origin is the window's top-left corner, the
// origin paintFrame draws in (see `all`). For example, with the window at (100,50), a caption at
// (104,54) becomes (4,4).
RECT toWindow(const Window& w, RECT r) {
  r.left -= w.window.left, r.right -= w.window.left, r.top -= w.window.top, r.bottom -= w.window.top;
  return r;
}

void fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// Fills the bounding box of the two points, both end points included, so it draws a one-pixel line
// only when they share a row or column. The minimize glyph's points (cx-4,cy+2) and (cx+1,cy+3)
// give a bar 6 pixels wide and 2 tall.
void line(HDC dc, int x1, int y1, int x2, int y2, int colour) {
  RECT r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
  fill(dc, r, colour);
}

enum class Glyph : uint8_t { Close, Maximize, Restore, Minimize };

// The background is filled before the raised edge is drawn over it, and every glyph is placed
// around the rectangle's midpoint.
void drawButton(HDC dc, RECT r, Glyph glyph) {
  fill(dc, r, COLOR_BTNFACE);
  RECT edge = r;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (glyph) {
    case Glyph::Close:
      // Each step draws a 2×1 piece on each diagonal, so i from -3 to 3 gives an X seven rows
      // tall, from cy-4 to cy+2.
      for (int i = -3; i <= 3; ++i) {
        RECT a{cx + i - 1, cy + i - 1, cx + i + 1, cy + i};
        RECT b{cx - i - 1, cy + i - 1, cx - i + 1, cy + i};
        fill(dc, a, COLOR_BTNTEXT);
        fill(dc, b, COLOR_BTNTEXT);
      }
      break;
    case Glyph::Maximize: {
      // The box is 9 pixels wide and 8 tall. The extra line one pixel under its top makes the top
      // edge two pixels thick, like a title bar.
      RECT box{cx - 4, cy - 4, cx + 5, cy + 4};
      FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNTEXT));
      line(dc, box.left, box.top + 1, box.right - 1, box.top + 1, COLOR_BTNTEXT);
      break;
    }
    case Glyph::Restore: {
      // The back outline is drawn first. Filling the front box with the face colour then hides the
      // part of the back outline it overlaps.
      RECT back{cx - 2, cy - 5, cx + 5, cy + 1};
      RECT front{cx - 5, cy - 2, cx + 2, cy + 4};
      FrameRect(dc, &back, GetSysColorBrush(COLOR_BTNTEXT));
      fill(dc, front, COLOR_BTNFACE);
      FrameRect(dc, &front, GetSysColorBrush(COLOR_BTNTEXT));
      break;
    }
    case Glyph::Minimize:
      line(dc, cx - 4, cy + 2, cx + 1, cy + 3, COLOR_BTNTEXT);
      break;
  }
}

}  // namespace

// Every part is placed in screen coordinates, taken from w.window. Each band takes space from `y`
// downward in a fixed order: caption, menu bar, client edge, then scroll bars inside what is left.
// A part the style lacks stays empty.
FrameLayout layoutFrame(const Window& w) {
  FrameLayout f;
  RECT r = w.window;
  DWORD style = w.style, ex = w.exStyle;
  // Only one border width applies. A thick frame wins over a dialog frame, which wins over a thin
  // border. With none of them the borders are 0 and `inner` equals the window.
  if ((style & WS_THICKFRAME) != 0) {
    f.borderX = GetSystemMetrics(SM_CXFRAME), f.borderY = GetSystemMetrics(SM_CYFRAME);
  } else if ((style & WS_DLGFRAME) != 0 || (ex & WS_EX_DLGMODALFRAME) != 0) {
    f.borderX = GetSystemMetrics(SM_CXDLGFRAME), f.borderY = GetSystemMetrics(SM_CYDLGFRAME);
  } else if ((style & WS_BORDER) != 0) {
    f.borderX = GetSystemMetrics(SM_CXBORDER), f.borderY = GetSystemMetrics(SM_CYBORDER);
  }
  f.inner = RECT{r.left + f.borderX, r.top + f.borderY, r.right - f.borderX, r.bottom - f.borderY};
  int y = f.inner.top;
  // WS_CAPTION is WS_BORDER|WS_DLGFRAME, so both bits must be set; either one alone gives no
  // caption.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    int h = (ex & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    // The caption is drawn one pixel shorter than the space it takes, and `y` still advances by
    // the full h.
    f.caption = RECT{f.inner.left, y, f.inner.right, y + h - 1};  // a line of frame colour below
    y += h;
    // If SM_CXSIZE and SM_CYSIZE were both 18, buttons would be 16×14. With a caption of h=18 (17
    // drawn), they sit (17-14)/2 = 1 pixel below the caption top.
    int bw = GetSystemMetrics(SM_CXSIZE) - 2, bh = GetSystemMetrics(SM_CYSIZE) - 4;
    int top = f.caption.top + (f.caption.bottom - f.caption.top - bh) / 2;
    int right = f.caption.right - 2;
    // Caption buttons and the system-menu icon exist only with WS_SYSMENU. After the close button,
    // `right` steps left by one button plus a 2-pixel gap.
    if ((style & WS_SYSMENU) != 0) {
      f.closeButton = RECT{right - bw, top, right, top + bh};
      right -= bw + 2;
      int icon = GetSystemMetrics(SM_CXSMICON);
      f.systemMenu = RECT{f.caption.left + 1, f.caption.top, f.caption.left + 1 + icon, f.caption.bottom};
      // Maximize and minimize are laid out together whenever either box style is set, and tool
      // windows get neither.
      if ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0 && (ex & WS_EX_TOOLWINDOW) == 0) {
        f.maximizeButton = RECT{right - bw, top, right, top + bh};
        f.minimizeButton = RECT{right - 2 * bw, top, right - bw, top + bh};
      }
    }
  }
  if (hasMenuBar(w)) {
    // The menu bar's height is SM_CYMENU times the number of rows the bar needs at the inner
    // width.
    int height = GetSystemMetrics(SM_CYMENU) * menuBarRows(w, f.inner.right - f.inner.left);
    f.menuBar = RECT{f.inner.left, y, f.inner.right, y + height};
    y += height;
  }
  RECT c{f.inner.left, y, f.inner.right, f.inner.bottom};
  if ((ex & WS_EX_CLIENTEDGE) != 0) {
    // clientEdge keeps the rectangle before it shrinks, so the sunken edge is drawn around the
    // area the scroll bars and client then take.
    f.clientEdge = c;
    int ex2 = GetSystemMetrics(SM_CXEDGE), ey2 = GetSystemMetrics(SM_CYEDGE);
    c = RECT{c.left + ex2, c.top + ey2, c.right - ex2, c.bottom - ey2};
  }
  if ((style & WS_VSCROLL) != 0) {
    // When both bars exist, each is shortened by the other's thickness, leaving the corner square
    // for the size box.
    f.verticalBar = RECT{c.right - GetSystemMetrics(SM_CXVSCROLL), c.top, c.right, c.bottom};
    if ((style & WS_HSCROLL) != 0) f.verticalBar.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  }
  if ((style & WS_HSCROLL) != 0) {
    f.horizontalBar = RECT{c.left, c.bottom - GetSystemMetrics(SM_CYHSCROLL), c.right, c.bottom};
    if ((style & WS_VSCROLL) != 0) f.horizontalBar.right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  if ((style & WS_VSCROLL) != 0 && (style & WS_HSCROLL) != 0)
    f.sizeBox = RECT{f.verticalBar.left, f.horizontalBar.top, f.verticalBar.right, f.horizontalBar.bottom};
  return f;
}

// The order of tests decides overlaps: outside, minimized, client, border ring, caption parts,
// menu bar, size box, then scroll bars.
LRESULT hitTest(const Window& w, POINT p) {
  if (!inside(w.window, p)) return HTNOWHERE;
  // A minimized window answers HTCAPTION everywhere.
  if ((w.style & WS_MINIMIZE) != 0) return HTCAPTION;
  if (inside(w.client, p)) return HTCLIENT;
  FrameLayout f = layoutFrame(w);
  // A point outside `inner` lies in the border ring. Only thick frames give sizing codes there.
  if (!inside(f.inner, p)) {
    if ((w.style & WS_THICKFRAME) == 0) return HTBORDER;
    // Corners reach along each edge as far as a caption button.
    int corner = GetSystemMetrics(SM_CXSIZE) + f.borderX;
    bool left = p.x < w.window.left + corner, right = p.x >= w.window.right - corner;
    bool top = p.y < w.window.top + corner, bottom = p.y >= w.window.bottom - corner;
    // The top and bottom bands are tested first, so a point in a corner square of the ring is
    // decided there by its x.
    if (p.y < f.inner.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= f.inner.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x < f.inner.left) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  if (inside(f.caption, p)) {
    if (inside(f.closeButton, p)) return HTCLOSE;
    if (inside(f.maximizeButton, p)) return HTMAXBUTTON;
    if (inside(f.minimizeButton, p)) return HTMINBUTTON;
    if (inside(f.systemMenu, p)) return HTSYSMENU;
    return HTCAPTION;
  }
  if (inside(f.menuBar, p)) return HTMENU;
  // The size box sizes the window only when the frame is thick; otherwise it answers HTNOWHERE.
  if (inside(f.sizeBox, p)) return (w.style & WS_THICKFRAME) ? HTGROWBOX : HTNOWHERE;
  if (inside(f.verticalBar, p)) return HTVSCROLL;
  if (inside(f.horizontalBar, p)) return HTHSCROLL;
  // Catches the one-pixel line left under the caption, so it drags like the caption does.
  if (p.y < f.caption.bottom + 1 && !isEmpty(f.caption)) return HTCAPTION;
  return HTBORDER;
}

// Nothing is drawn for a hidden window, or for one whose window and client rectangles match, since
// then there is no frame.
void paintFrame(Window& w, bool active) {
  if (!isShown(w) || (w.window.left == w.client.left && w.window.top == w.client.top &&
                      w.window.right == w.client.right && w.window.bottom == w.client.bottom))
    return;
  HDC dc = windowDc(w, VisibleArea::Window, nullptr);
  if (dc == nullptr) return;
  RECT client = toWindow(w, w.client);
  // Excluding the client area lets the whole-window fills below paint only the frame.
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  FrameLayout f = layoutFrame(w);
  RECT all{0, 0, w.window.right - w.window.left, w.window.bottom - w.window.top};
  // Borders.
  if ((w.style & (WS_THICKFRAME | WS_DLGFRAME)) != 0 || (w.exStyle & WS_EX_DLGMODALFRAME) != 0) {
    // Dialog frames use the face colour. Thick frames use the border colour, which depends on
    // whether the window is active.
    fill(dc, all, (w.style & WS_THICKFRAME) ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_3DFACE);
    RECT edge = all;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  } else if ((w.style & WS_BORDER) != 0) {
    FrameRect(dc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (!isEmpty(f.caption)) {
    RECT caption = toWindow(w, f.caption);
    // This fills the line layoutFrame left below the caption.
    RECT below{caption.left, caption.bottom, caption.right, caption.bottom + 1};
    fill(dc, below, COLOR_3DFACE);
    fill(dc, caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    int textLeft = caption.left + 2;
    if (!isEmpty(f.systemMenu)) {
      // A small plain icon stands for the system menu.
      RECT icon = toWindow(w, f.systemMenu);
      RECT box{icon.left + 1, icon.top + 2, icon.right - 1, icon.bottom - 2};
      fill(dc, box, COLOR_WINDOW);
      FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
      textLeft = icon.right + 2;
    }
    int textRight = caption.right;
    if (!isEmpty(f.closeButton)) {
      drawButton(dc, toWindow(w, f.closeButton), Glyph::Close);
      textRight = toWindow(w, f.closeButton).left;
    }
    if (!isEmpty(f.maximizeButton)) {
      drawButton(dc, toWindow(w, f.maximizeButton), (w.style & WS_MAXIMIZE) ? Glyph::Restore : Glyph::Maximize);
      // minimizeButton is only set together with maximizeButton, so it is valid here. It shows the
      // restore glyph while the window is minimized.
      drawButton(dc, toWindow(w, f.minimizeButton), (w.style & WS_MINIMIZE) ? Glyph::Restore : Glyph::Minimize);
      textRight = toWindow(w, f.minimizeButton).left;
    }
    if (!w.text.empty()) {
      HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      SIZE size{0, 0};
      // At most 255 characters are measured and drawn.
      int n = static_cast<int>(std::min<size_t>(w.text.size(), 255));
      GetTextExtentPoint32A(dc, w.text.c_str(), n, &size);
      // The clip ends 2 pixels short of the first button. The max keeps it from turning inside out
      // when the buttons crowd the text.
      RECT textClip{textLeft, caption.top, std::max(textLeft, textRight - 2), caption.bottom};
      // The text is centred vertically from its measured height.
      ExtTextOutA(dc, textLeft, caption.top + (caption.bottom - caption.top - size.cy) / 2, ETO_CLIPPED, &textClip,
                  w.text.c_str(), static_cast<UINT>(n), nullptr);
      SelectObject(dc, oldFont);
    }
  }
  if (!isEmpty(f.menuBar)) paintMenuBar(w, dc, toWindow(w, f.menuBar));
  if (!isEmpty(f.clientEdge)) {
    RECT edge = toWindow(w, f.clientEdge);
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  }
  // Each bar gets a square arrow button at both ends, as long as the bar is thick, and a thumb
  // from scrollThumb between them.
  for (const RECT* bar : {&f.verticalBar, &f.horizontalBar}) {
    if (isEmpty(*bar)) continue;
    RECT b = toWindow(w, *bar);
    fill(dc, b, COLOR_SCROLLBAR);
    bool vertical = bar == &f.verticalBar;
    int size = vertical ? b.right - b.left : b.bottom - b.top;
    RECT first = vertical ? RECT{b.left, b.top, b.right, b.top + size} : RECT{b.left, b.top, b.left + size, b.bottom};
    RECT last = vertical ? RECT{b.left, b.bottom - size, b.right, b.bottom} : RECT{b.right - size, b.top, b.right, b.bottom};
    for (RECT* arrow : {&first, &last}) {
      fill(dc, *arrow, COLOR_BTNFACE);
      RECT edge = *arrow;
      DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    }
    RECT thumb = scrollThumb(w.scrollBars[vertical ? SB_VERT : SB_HORZ], b, vertical);
    if (!isEmpty(thumb)) {
      fill(dc, thumb, COLOR_BTNFACE);
      DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
  }
  if (!isEmpty(f.sizeBox)) fill(dc, toWindow(w, f.sizeBox), COLOR_BTNFACE);
  ReleaseDC(handleOf(w), dc);
}

}  // namespace win

extern "C" {

// The rectangle is copied and never written back. FALSE comes only from a null rectangle; the
// result is TRUE even when nothing is drawn.
BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  if (rect == nullptr) return FALSE;
  // Outer then inner border: each is one pixel of a light and a dark colour.
  struct Ring {
    UINT raised, sunken;
    int raisedLight, raisedDark, sunkenLight, sunkenDark;
  };
  // rings[0] is the outer ring and rings[1] the inner one, each with the colours for its top-left
  // and bottom-right sides.
  const Ring rings[2] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_BTNHIGHLIGHT},
                         {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
  RECT r = *rect;
  for (const Ring& ring : rings) {
    int topLeft, bottomRight;
    // If both the raised and sunken bits of a ring are set, raised wins.
    if (edge & ring.raised) {
      topLeft = ring.raisedLight, bottomRight = ring.raisedDark;
    } else if (edge & ring.sunken) {
      topLeft = ring.sunkenLight, bottomRight = ring.sunkenDark;
    } else {
      continue;
    }
    // Drawing stops once earlier rings have used up the rectangle.
    if (r.left >= r.right || r.top >= r.bottom) break;
    HBRUSH light = GetSysColorBrush(topLeft), dark = GetSysColorBrush(bottomRight);
    RECT part;
    if (flags & BF_TOP) part = RECT{r.left, r.top, r.right, r.top + 1}, FillRect(dc, &part, light);
    if (flags & BF_LEFT) part = RECT{r.left, r.top, r.left + 1, r.bottom}, FillRect(dc, &part, light);
    // Bottom and right are filled after top and left, so the dark colour takes the corner pixels
    // they share.
    if (flags & BF_BOTTOM) part = RECT{r.left, r.bottom - 1, r.right, r.bottom}, FillRect(dc, &part, dark);
    if (flags & BF_RIGHT) part = RECT{r.right - 1, r.top, r.right, r.bottom}, FillRect(dc, &part, dark);
    // Only the flagged sides move in, so the inner ring sits just inside the outer one on those
    // sides.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  }
  return TRUE;
}

}  // extern "C"
