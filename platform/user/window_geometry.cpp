/*
 * Window geometry: rectangles and coordinate conversions (GetWindowRect,
 * GetClientRect, ClientToScreen, MapWindowPoints...), the frame sizes of
 * each style (AdjustWindowRectEx and the default WM_NCCALCSIZE), and which
 * window lies under a point.
 */
#include <algorithm>

#include "user/menu.h"
#include "user/window.h"
#include "winbase.h"

namespace win {
namespace {

// Right and bottom edges are excluded. With left 0 and right 100, x = 100 misses.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The deepest window under a screen point below `w` (w itself when no
// visible child holds the point); disabled children count as their parent.
Window* deepestAt(Window& w, POINT p) {
  // A point on the frame rather than in the client area, or in a minimized window, stops the
  // search at w.
  if (!contains(w.client, p) || (w.style & WS_MINIMIZE) != 0) return &w;
  // Children are listed topmost first, so the first one holding the point is the one on top.
  for (uint32_t c : w.children) {
    Window* child = lookupWindow(c);
    if (child == nullptr || (child->style & WS_VISIBLE) == 0 || !contains(child->window, p)) continue;
    // A disabled child ends the search at its parent, whatever lies beneath it.
    if ((child->style & WS_DISABLED) != 0) return &w;
    // A transparent child is passed over, and the search goes on to the windows below it.
    if ((child->exStyle & WS_EX_TRANSPARENT) != 0) continue;
    return deepestAt(*child, p);
  }
  return &w;
}

}  // namespace

// Exactly one frame applies (thick before dialog before border), the edge styles add to it, and a
// caption and a menu bar add to the top only.
RECT frameInsets(DWORD style, DWORD exStyle, bool menu) {
  RECT r{0, 0, 0, 0};
  int x = 0, y = 0;
  if ((style & WS_THICKFRAME) != 0) {
    x = GetSystemMetrics(SM_CXFRAME), y = GetSystemMetrics(SM_CYFRAME);
  } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
    x = GetSystemMetrics(SM_CXDLGFRAME), y = GetSystemMetrics(SM_CYDLGFRAME);
  } else if ((style & WS_BORDER) != 0) {
    x = GetSystemMetrics(SM_CXBORDER), y = GetSystemMetrics(SM_CYBORDER);
  }
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) x += GetSystemMetrics(SM_CXEDGE), y += GetSystemMetrics(SM_CYEDGE);
  if ((exStyle & WS_EX_STATICEDGE) != 0) x += GetSystemMetrics(SM_CXBORDER), y += GetSystemMetrics(SM_CYBORDER);
  r.left = r.right = x;
  r.top = r.bottom = y;
  // WS_CAPTION is two bits, and both must be set, so WS_BORDER alone adds no caption height.
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  if (menu) r.top += GetSystemMetrics(SM_CYMENU);
  return r;
}

// For a top-level window `id` holds its menu, so any non-zero id counts as a menu bar.
bool hasMenuBar(const Window& w) { return (w.style & WS_CHILD) == 0 && w.id != 0 && !isDesktop(w); }

RECT defaultClientRect(const Window& w, const RECT& window) {
  // A minimized window's client area is empty, at the window's top-left.
  if ((w.style & WS_MINIMIZE) != 0) return RECT{window.left, window.top, window.left, window.top};
  RECT f = frameInsets(w.style, w.exStyle, hasMenuBar(w));
  RECT c{window.left + f.left, window.top + f.top, window.right - f.right, window.bottom - f.bottom};
  // A menu bar whose titles do not fit in one row takes more.
  if (hasMenuBar(w)) c.top += GetSystemMetrics(SM_CYMENU) * (menuBarRows(w, c.right - c.left) - 1);
  if ((w.style & WS_VSCROLL) != 0) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if ((w.style & WS_HSCROLL) != 0) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // Width and height are clamped at 0, so frames wider than the window leave an empty client
  // rather than an inverted one.
  c.right = std::max(c.left, c.right);
  c.bottom = std::max(c.top, c.bottom);
  return c;
}

}  // namespace win

using namespace win;

extern "C" {

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  Window* w = lookupWindow(window);
  if (w == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = w->window;
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  Window* w = lookupWindow(window);
  if (w == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

// Moves a point by the client origin of a window, forward (+1) or back (-1).
static BOOL shiftByClientOrigin(HWND window, LPPOINT point, int direction) {
  Window* w = lookupWindow(window);
  if (w == nullptr || point == nullptr) return FALSE;
  // client.left and client.top are the client origin on the screen, so adding them maps client to
  // screen.
  point->x += direction * w->client.left;
  point->y += direction * w->client.top;
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) { return shiftByClientOrigin(window, point, 1); }
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) { return shiftByClientOrigin(window, point, -1); }

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A null handle stands for the desktop.
  Window* a = from != nullptr ? lookupWindow(from) : &desktop();
  Window* b = to != nullptr ? lookupWindow(to) : &desktop();
  if (a == nullptr || b == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  int32_t dx = a->client.left - b->client.left, dy = a->client.top - b->client.top;
  if (points != nullptr)
    for (UINT i = 0; i < count; ++i) points[i].x += dx, points[i].y += dy;
  // Packs dx into the low word and dy into the high word, each cut to 16 bits. From a client at
  // (100,50) to one at (20,10), dx = 80 and dy = 40.
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  // An overlapped window always has a caption.
  if ((style & (WS_CHILD | WS_POPUP)) == 0) style |= WS_CAPTION;
  RECT f = frameInsets(style, exStyle, menu != FALSE);
  // The frame widens the rectangle outward, so the given client rectangle becomes a window
  // rectangle.
  rect->left -= f.left, rect->top -= f.top, rect->right += f.right, rect->bottom += f.bottom;
  return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

HWND WINAPI WindowFromPoint(POINT point) {
  Window& desk = desktop();
  // Top-level windows are tried topmost first; the first visible one holding the point is searched
  // in depth.
  for (uint32_t h : desk.children) {
    Window* w = lookupWindow(h);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0 || !contains(w->window, point)) continue;
    return handleOf(*deepestAt(*w, point));
  }
  // With no top-level window under the point, the desktop answers.
  return handleOf(desk);
}

HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  Window* p = lookupWindow(parent);
  if (p == nullptr) return nullptr;
  // The point arrives in the parent's client coordinates and is compared in screen coordinates.
  POINT screen{point.x + p->client.left, point.y + p->client.top};
  if (!contains(isDesktop(*p) ? p->window : p->client, screen) && !contains(p->window, screen)) return nullptr;
  // Only direct children are tried, topmost first. Unlike WindowFromPoint, hidden, disabled and
  // transparent ones count unless flags skip them.
  for (uint32_t c : p->children) {
    Window* w = lookupWindow(c);
    if (w == nullptr || !contains(w->window, screen)) continue;
    if ((flags & CWP_SKIPINVISIBLE) && (w->style & WS_VISIBLE) == 0) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED) != 0) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT) != 0) continue;
    return handleOf(c);
  }
  // No matching child gives back the parent itself.
  return parent;
}

// CWP_ALL skips no child.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

}  // extern "C"
