/*
 * Placement and z-order: SetWindowPos with the WM_WINDOWPOSCHANGING /
 * WM_NCCALCSIZE / WM_WINDOWPOSCHANGED order, ShowWindow for every SW_ code,
 * MoveWindow, BringWindowToTop, and the visible regions they change.
 *
 * One screen surface, no composition: when a window moves, the pixels of it
 * that stay visible are copied to their new place, the rest of its new area
 * is invalidated on it, and what it uncovered is handed to the windows now
 * on top there (the desktop paints its part at once).
 */
#include <algorithm>
#include <vector>

#include "gdi/gdi_objects.h"
#include "gdi/window_dc.h"
#include "winbase.h"
#include "user/user_control.h"
#include "user/window.h"

namespace win {
namespace {

using gdi::Box;
using gdi::Region;
using gdi::RegionOp;

// Removes a rectangle from the region in place, returning early when the region is empty, the
// rectangle has no area or the two do not overlap, so no cut region is built for nothing.
void subtractBox(Region& r, const RECT& rect) {
  if (r.empty() || rect.left >= rect.right || rect.top >= rect.bottom) return;
  Box b = boxOf(rect);
  if (!r.overlapsBox(b)) return;
  Region cut;
  cut.setRect(b.x1, b.y1, b.x2, b.y2);
  r.combine(r, cut, RegionOp::Difference);
}

// The whole screen surface from its origin, used to drop the parts of a window that lie off the
// screen.
Region screenArea() {
  Region r;
  const gdi::Surface& s = gdi::screenSurface();
  r.setRect(0, 0, s.width, s.height);
  return r;
}

// What a change to a window's place, size, order or visibility leaves to
// copy and to repaint.
struct ScreenChange {
  // Kept as a handle, not a pointer: endChange looks the window up again and does nothing if it no
  // longer exists.
  uint32_t window = 0;
  // The window's visible area before the change, clipped by the siblings above it but not by its
  // children.
  Region before;
  RECT beforeWindow{}, beforeClient{};
};

// Must run before the window's rectangles, order or visibility are touched, since the region it
// records is what endChange later moves and subtracts.
void beginChange(Window& w, ScreenChange& c) {
  c.window = w.self;
  visibleRegion(w, VisibleArea::Window, ClipChildren::No, ClipSiblings::Always, c.before);
  c.beforeWindow = w.window;
  c.beforeClient = w.client;
}

void endChange(ScreenChange& c, UINT flags) {
  Window* w = lookupWindow(c.window);
  if (w == nullptr) return;
  Region after;
  visibleRegion(*w, VisibleArea::Window, ClipChildren::No, ClipSiblings::Always, after);
  after.combine(after, screenArea(), RegionOp::Intersect);
  // The move applied to the old pixels: a window whose left goes from 10 to 40 gives dx = 30.
  int32_t dx = w->window.left - c.beforeWindow.left, dy = w->window.top - c.beforeWindow.top;
  bool sized = (w->window.right - w->window.left) != (c.beforeWindow.right - c.beforeWindow.left) ||
               (w->window.bottom - w->window.top) != (c.beforeWindow.bottom - c.beforeWindow.top);
  bool clientSized = (w->client.right - w->client.left) != (c.beforeClient.right - c.beforeClient.left) ||
                     (w->client.bottom - w->client.top) != (c.beforeClient.bottom - c.beforeClient.top);
  // The part of the window's new area that still holds its pixels.
  Region kept;
  // With SWP_NOCOPYBITS, or nothing visible before, kept stays empty and the whole new visible
  // area becomes fresh below.
  if ((flags & SWP_NOCOPYBITS) == 0 && !c.before.empty()) {
    kept = c.before;
    // The old visible area shifted by the move and cut to the new one: pixels that were on screen
    // and stay visible at their new place.
    kept.offset(dx, dy);
    kept.combine(kept, after, RegionOp::Intersect);
    if (sized || (flags & SWP_FRAMECHANGED) != 0) {
      // The frame is drawn anew; the client keeps its top-left pixels
      // unless its class redraws on a change of size.
      UINT classStyle = w->windowClass ? w->windowClass->record.style : 0;
      RECT oldClient = c.beforeClient;
      // The old client rectangle moved with the window, so its overlap with the new client marks
      // the client pixels that still fit; the frame is left out of kept and redrawn.
      oldClient.left += dx, oldClient.right += dx, oldClient.top += dy, oldClient.bottom += dy;
      Region clientPart;
      clientPart.setRect(std::max(oldClient.left, w->client.left), std::max(oldClient.top, w->client.top),
                         std::min(oldClient.right, w->client.right), std::min(oldClient.bottom, w->client.bottom));
      bool widthChanged = (w->client.right - w->client.left) != (c.beforeClient.right - c.beforeClient.left);
      bool heightChanged = (w->client.bottom - w->client.top) != (c.beforeClient.bottom - c.beforeClient.top);
      // CS_HREDRAW with a width change, or CS_VREDRAW with a height change, empties clientPart, so
      // the intersection below leaves nothing to copy.
      if (clientSized && (((classStyle & CS_HREDRAW) && widthChanged) || ((classStyle & CS_VREDRAW) && heightChanged)))
        clientPart.clear();
      kept.combine(kept, clientPart, RegionOp::Intersect);
    }
    gdi::copySurfaceArea(gdi::screenSurface(), kept, dx, dy);
  }
  Region fresh;
  // Everything newly visible that was not copied is invalidated with erase on the window and all
  // its children, unless SWP_NOREDRAW.
  fresh.combine(after, kept, RegionOp::Difference);
  UINT redraw = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
  if ((flags & SWP_NOREDRAW) == 0 && !fresh.empty()) invalidateScreenArea(*w, fresh, redraw);
  if (sized || (flags & SWP_FRAMECHANGED) != 0) {
    // The frame shows the new size even where its pixels were kept.
    Region frame;
    // The frame ring is the window rectangle minus its client, cut to what is visible; it is
    // invalidated without erase and without children.
    frame.setRect(w->window.left, w->window.top, w->window.right, w->window.bottom);
    subtractBox(frame, w->client);
    frame.combine(frame, after, RegionOp::Intersect);
    if (!frame.empty()) invalidateScreenArea(*w, frame, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
  }
  Region uncovered;
  // What the window showed before and no longer shows; the parent's exposeArea hands it to the
  // windows now there.
  uncovered.combine(c.before, after, RegionOp::Difference);
  if (!uncovered.empty()) {
    if (Window* p = lookupWindow(w->parent)) exposeArea(*p, uncovered);
  }
  refreshWindowDcs();
}

// The handle must name a live window with a live parent: both lookups are used without a check.
MINMAXINFO maximizedPlacement(uint32_t handle) {
  MINMAXINFO info = {};
  Window* w = lookupWindow(handle);
  Window* p = lookupWindow(w->parent);
  RECT frame = frameInsets(w->style, w->exStyle, hasMenuBar(*w));
  int cx = p->client.right - p->client.left, cy = p->client.bottom - p->client.top;
  // For a top-level window the work area replaces the desktop's client size.
  if (isDesktop(*p)) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    cx = work.right - work.left, cy = work.bottom - work.top;
  }
  // The borders lie off the screen; the caption stays on it.
  info.ptMaxSize = POINT{cx + frame.left + frame.right, cy + 2 * frame.bottom};
  info.ptMaxPosition = POINT{-frame.left, -frame.bottom};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The window may change any field of info through WM_GETMINMAXINFO before it is returned, and
  // may even destroy itself, which the caller checks.
  sendMessage(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// Converts the window's screen rectangle to its parent's client coordinates: parent client left
// 100 and window left 130 give 30. Without a parent the origin is 0.
RECT parentRelative(const Window& w) {
  Window* p = lookupWindow(w.parent);
  int32_t px = p ? p->client.left : 0, py = p ? p->client.top : 0;
  return RECT{w.window.left - px, w.window.top - py, w.window.right - px, w.window.bottom - py};
}

}  // namespace

Box boxOf(const RECT& r) { return Box{r.left, r.top, r.right, r.bottom}; }
RECT rectOf(const Box& b) { return RECT{b.x1, b.y1, b.x2, b.y2}; }

// The region is cleared first, so hidden windows and empty rectangles yield an empty region.
void visibleRegion(const Window& w, VisibleArea area, ClipChildren children, ClipSiblings siblings,
                   Region& out) {
  out.clear();
  if (!isShown(w)) return;
  const RECT& r = area == VisibleArea::Client ? w.client : w.window;
  if (r.left >= r.right || r.top >= r.bottom) return;
  out.setRect(r.left, r.top, r.right, r.bottom);
  // Whole rectangles of visible children are subtracted, not their own clipped parts.
  if (children == ClipChildren::Yes)
    for (uint32_t c : w.children)
      if (Window* child = lookupWindow(c); child != nullptr && (child->style & WS_VISIBLE) != 0)
        subtractBox(out, child->window);
  // Walks up the ancestors, cutting to each non-desktop parent's client and removing the siblings
  // above each level, until the region empties or no parent remains.
  const Window* node = &w;
  bool first = true;
  while (!out.empty()) {
    Window* p = lookupWindow(node->parent);
    if (p == nullptr) break;
    if (!isDesktop(*p)) out.intersectRect(boxOf(p->client));
    // A level clips by its siblings when the node is top-level or has WS_CLIPSIBLINGS.
    bool clips = isTopLevel(*node) || (node->style & WS_CLIPSIBLINGS) != 0 ||
                 (first && siblings == ClipSiblings::Always && isTopLevel(*node));
    if (clips) {
      for (uint32_t s : p->children) {
        // Siblings listed before the node lie above it; iteration stops at the node itself.
        if (s == node->self) break;
        Window* sibling = lookupWindow(s);
        if (sibling != nullptr && (sibling->style & WS_VISIBLE) != 0) subtractBox(out, sibling->window);
      }
    }
    first = false;
    node = p;
  }
}

}  // namespace win

using namespace win;

extern "C" {

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* w = lookupWindow(window);
  // The desktop cannot be placed.
  if (w == nullptr || isDesktop(*w)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The handle is kept because every sent message may destroy the window; each later step looks it
  // up again.
  uint32_t handle = w->self;
  // Every window belongs to the one thread, so an asynchronous change is
  // made now, as the platform makes it for its own thread's windows.
  flags &= ~static_cast<UINT>(SWP_ASYNCWINDOWPOS);
  // A window handle given as insertAfter must be a sibling, unless the order is left alone.
  if (insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM && insertAfter != HWND_TOPMOST &&
      insertAfter != HWND_NOTOPMOST && (flags & SWP_NOZORDER) == 0) {
    Window* after = lookupWindow(insertAfter);
    if (after == nullptr || after->parent != w->parent) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  // Show and hide requests that would change nothing are dropped, so the no-change test below can
  // return early.
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) flags &= ~SWP_HIDEWINDOW;
  // The current rectangle in parent client coordinates, the same frame as x, y and the WINDOWPOS.
  RECT current = parentRelative(*w);
  WINDOWPOS pos{window, insertAfter, clampPlace(x), clampPlace(y), clampSize(width), clampSize(height), flags};
  if (flags & SWP_NOMOVE) pos.x = current.left, pos.y = current.top;
  if (flags & SWP_NOSIZE) pos.cx = current.right - current.left, pos.cy = current.bottom - current.top;
  // What does not change is flagged before the window hears of it.
  if (pos.x == current.left && pos.y == current.top) pos.flags |= SWP_NOMOVE;
  if (pos.cx == current.right - current.left && pos.cy == current.bottom - current.top) pos.flags |= SWP_NOSIZE;
  if ((flags & SWP_NOSENDCHANGING) == 0) {
    // The window may rewrite pos, including its flags; the values are clamped again and pos.flags
    // becomes the flags used from here on.
    sendMessage(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if ((w = lookupWindow(handle)) == nullptr) return FALSE;
  }
  pos.hwnd = window;
  pos.x = clampPlace(pos.x), pos.y = clampPlace(pos.y);
  pos.cx = clampSize(pos.cx), pos.cy = clampSize(pos.cy);
  flags = pos.flags;
  // Moved and sized are recomputed from what the window left in pos.
  bool moved = pos.x != current.left || pos.y != current.top;
  bool sized = pos.cx != current.right - current.left || pos.cy != current.bottom - current.top;
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;

  // The client area of the new rectangle.
  Window* p = lookupWindow(w->parent);
  int32_t px = p ? p->client.left : 0, py = p ? p->client.top : 0;
  // Parent client at (100, 50) and pos (10, 20, 300, 200) give the screen rectangle {110, 70, 410,
  // 270}.
  RECT newWindow{px + pos.x, py + pos.y, px + pos.x + pos.cx, py + pos.y + pos.cy};
  RECT newClient;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params = {};
    // rgrc[0] is the proposed window, rgrc[1] the old window, rgrc[2] the old client, all
    // parent-relative; on return rgrc[0] is the new client.
    params.rgrc[0] = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    params.rgrc[1] = current;
    params.rgrc[2] = RECT{w->client.left - px, w->client.top - py, w->client.right - px, w->client.bottom - py};
    params.lppos = &pos;
    sendMessage(handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if ((w = lookupWindow(handle)) == nullptr) return FALSE;
    RECT c = params.rgrc[0];
    // Right and bottom are raised to at least left and top, so the client never has negative size.
    newClient = RECT{c.left + px, c.top + py, std::max(c.left, c.right) + px, std::max(c.top, c.bottom) + py};
  } else {
    // Without a size or frame change the client moves by the same offset as the window.
    int32_t dx = newWindow.left - w->window.left, dy = newWindow.top - w->window.top;
    newClient = RECT{w->client.left + dx, w->client.top + dy, w->client.right + dx, w->client.bottom + dy};
  }

  // Nothing to change: the window hears only WM_WINDOWPOSCHANGING.
  bool zChange = false;
  if ((flags & SWP_NOZORDER) == 0) {
    if (Window* parent = lookupWindow(w->parent)) {
      // The order is changed on a trial basis only to see whether it differs; the order and
      // exStyle are restored so beginChange records the old state.
      std::vector<uint32_t> order = parent->children;
      DWORD exStyle = w->exStyle;
      if (pos.hwndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (pos.hwndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      linkChild(*parent, handle, pos.hwndInsertAfter);
      zChange = order != parent->children || exStyle != w->exStyle;
      parent->children = order;
      w->exStyle = exStyle;
    }
  }
  if (!moved && !sized && !zChange && (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) == 0) {
    // Even when nothing changes, a visible top-level non-child window is still activated unless
    // SWP_NOACTIVATE.
    if ((flags & SWP_NOACTIVATE) == 0 && isTopLevel(*w) && (w->style & WS_VISIBLE) != 0 && (w->style & WS_CHILD) == 0)
      SetActiveWindow(window);
    return TRUE;
  }
  // Marking no z change here keeps the relinking below from running.
  if (!zChange) flags |= SWP_NOZORDER;

  ScreenChange change;
  beginChange(*w, change);
  // Apply: place, size, order, visibility.
  int32_t dx = newWindow.left - w->window.left, dy = newWindow.top - w->window.top;
  offsetTree(*w, dx, dy);
  w->window = newWindow;
  w->client = newClient;
  // The normal placement is recorded only in the normal state; ShowWindow restores it.
  if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0) w->normal = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  if ((flags & SWP_NOZORDER) == 0) {
    if (pos.hwndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (pos.hwndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    if (Window* parent = lookupWindow(w->parent)) {
      linkChild(*parent, handle, pos.hwndInsertAfter);
      // Owned windows stay above their owner, in their own order.
      if (isTopLevel(*w) && (flags & SWP_NOOWNERZORDER) == 0) {
        // Each owned window is moved to just before the owner in the children list, so all of them
        // sit directly above it.
        std::vector<uint32_t> owned;
        for (uint32_t t : parent->children)
          if (Window* o = lookupWindow(t); o != nullptr && o->owner == handle) owned.push_back(t);
        auto& c = parent->children;
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
          c.erase(std::remove(c.begin(), c.end(), *it), c.end());
          auto self = std::find(c.begin(), c.end(), handle);
          c.insert(self, *it);
        }
      }
    }
  }
  // Visibility is set before endChange so the visible region after the change reflects it.
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  endChange(change, flags);

  if ((flags & SWP_NOACTIVATE) == 0 && (w = lookupWindow(handle)) != nullptr && isTopLevel(*w) &&
      (w->style & WS_VISIBLE) != 0 && (w->style & WS_CHILD) == 0)
    SetActiveWindow(window);
  // Activation or erasing may destroy the window; the change was already made, so TRUE is
  // returned.
  if ((w = lookupWindow(handle)) == nullptr) return TRUE;
  // The window itself draws its frame and background now; its children
  // wait for their WM_PAINT.
  if ((flags & SWP_DEFERERASE) == 0 && isShown(*w)) eraseNow(window, false);
  if ((w = lookupWindow(handle)) == nullptr) return TRUE;
  // The final pos, with NOMOVE and NOSIZE set where nothing moved or grew.
  sendMessage(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if ((flags & SWP_HIDEWINDOW) != 0) {
    // Activation and focus leave a hidden window after it heard of the change.
    if (GetActiveWindow() == window) activateNext(handle);
    // Focus is dropped when it is on the window or any descendant.
    if (GetFocus() == window || IsChild(window, GetFocus())) SetFocus(nullptr);
  }
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // A false repaint keeps pixel copying but invalidates nothing.
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND window) {
  // Only the z order changes; activation follows because SWP_NOACTIVATE is not passed.
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns the previous visibility, not success; only a bad handle or command returns FALSE with an
// error set.
BOOL WINAPI ShowWindow(HWND window, int command) {
  Window* w = lookupWindow(window);
  if (w == nullptr || command < 0 || command > SW_MAX) {
    SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint32_t handle = w->self;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool child = (w->style & WS_CHILD) != 0;
  UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
  bool show = true;
  DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  DWORD newState = state;
  switch (command) {
    case SW_HIDE:
      // Hiding a hidden window returns at once, with no message sent.
      if (!wasVisible) return FALSE;
      show = false;
      flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE;
      break;
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
      newState = WS_MINIMIZE;
      // The minimize commands replace the default flags; only SW_SHOWMINIMIZED activates.
      flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER;
      if (command != SW_SHOWMINIMIZED) flags |= SWP_NOACTIVATE;
      break;
    case SW_SHOWMAXIMIZED:
      newState = WS_MAXIMIZE;
      flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE;
      // SW_SHOWNOACTIVATE restores a minimized or maximized window, while SW_SHOWNA keeps the
      // state.
      if (command == SW_SHOWNOACTIVATE && state != 0) newState = 0;
      break;
    case SW_SHOW:
      flags |= SWP_SHOWWINDOW;
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_RESTORE:
      flags |= SWP_SHOWWINDOW;
      newState = 0;
      break;
    default: break;
  }
  // Child windows are never activated or reordered.
  if (child) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  if (newState != state) {
    // A CBT hook may refuse a minimize, maximize or restore, leaving everything unchanged.
    if (cbtRefuses(HCBT_MINMAX, reinterpret_cast<WPARAM>(window), command)) return wasVisible;
    if ((w = lookupWindow(handle)) == nullptr) return wasVisible;
  }
  if (show != wasVisible) {
    // WM_SHOWWINDOW is sent only when visibility changes, before any geometry moves.
    sendMessage(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if ((w = lookupWindow(handle)) == nullptr) return wasVisible;
  }
  if (newState != state) {
    RECT target;
    Window* p = lookupWindow(w->parent);
    if (newState == WS_MAXIMIZE) {
      MINMAXINFO info = maximizedPlacement(handle);
      if ((w = lookupWindow(handle)) == nullptr) return wasVisible;
      target = RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                    info.ptMaxPosition.y + info.ptMaxSize.y};
    } else if (newState == WS_MINIMIZE) {
      int cx = GetSystemMetrics(SM_CXMIN), cy = GetSystemMetrics(SM_CYMIN);
      // Parent client height 600 and SM_CYMIN 30 give {0, 570, cx, 600}, the bottom-left corner.
      int ph = p ? p->client.bottom - p->client.top : GetSystemMetrics(SM_CYSCREEN);
      target = RECT{0, ph - cy, cx, ph};
    } else {
      target = w->normal;
    }
    // The normal rectangle is saved only when leaving the normal state, so going from minimized to
    // maximized keeps it; the style is set before SetWindowPos so that call does not overwrite it.
    if (state == 0) w->normal = parentRelative(*w);
    w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | newState;
    flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    flags |= SWP_FRAMECHANGED;
    // Focus leaves a window, or any descendant of it, before that window is minimized.
    if (newState == WS_MINIMIZE && GetFocus() != nullptr && (GetFocus() == window || IsChild(window, GetFocus())))
      SetFocus(nullptr);
    SetWindowPos(window, HWND_TOP, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, flags);
    if ((w = lookupWindow(handle)) == nullptr) return wasVisible;
    w->sizePending = false;  // the state's WM_SIZE follows
    RECT cr;
    GetClientRect(window, &cr);
    WPARAM kind = newState == WS_MAXIMIZE ? SIZE_MAXIMIZED : newState == WS_MINIMIZE ? SIZE_MINIMIZED : SIZE_RESTORED;
    // GetClientRect starts at 0, 0, so right and bottom are the client width and height.
    sendMessage(handle, WM_SIZE, kind, MAKELONG(cr.right, cr.bottom));
    return wasVisible;
  }
  // An already visible window asked to show again gets no SetWindowPos, only activation when
  // allowed.
  if (show != wasVisible || (flags & SWP_SHOWWINDOW) == 0) SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
  else if (!child && (flags & SWP_NOACTIVATE) == 0) SetActiveWindow(window);
  if (show) sendSizeAndMove(handle);
  return wasVisible;
}

// Nonzero when the window still exists, even if it was hidden before and ShowWindow returned
// FALSE.
BOOL WINAPI OpenIcon(HWND window) { return ShowWindow(window, SW_SHOWNORMAL) || IsWindow(window); }
BOOL WINAPI CloseWindow(HWND window) { return ShowWindow(window, SW_MINIMIZE) || IsWindow(window); }

}  // extern "C"
