/*
 * Update regions and painting: the invalid area of each window and the
 * hand-over of exposed areas (invalidateScreenArea, exposeArea), the
 * desktop's background, InvalidateRect/Rgn, ValidateRect/Rgn,
 * GetUpdateRect/Rgn, UpdateWindow, RedrawWindow, BeginPaint and EndPaint,
 * ScrollWindowEx and ScrollDC.
 *
 * A window's update region is kept in window coordinates (origin at the
 * window's top-left), so moving a window leaves it as it is; its part
 * outside the client area is what WM_NCPAINT must draw.
 */
#include <algorithm>

#include "gdi/gdi_objects.h"
#include "gdi/screen_damage.h"
#include "gdi/window_dc.h"
#include "winbase.h"
#include "user/user_control.h"
#include "user/window.h"
#include "user/window_dc.h"

namespace win {
namespace {

using gdi::Box;
using gdi::Region;
using gdi::RegionOp;

// Two counters shared by the painting paths: pending is the number of non-desktop windows whose
// paintCounted flag is set, and pixels is the area handed to painting since
// resetPaintedPixelCount.
struct PaintCounters {
  int pending;
  uint64_t pixels;
};
PaintCounters counters;  // zero-initialised

// Sums width times height over the region's boxes, each product taken in 64 bits so that large
// boxes cannot overflow; boxes 10x5 and 3x2 give 56.
uint64_t areaOf(const Region& r) {
  uint64_t n = 0;
  for (int i = 0; i < r.count(); ++i) {
    const Box& b = r.boxes()[i];
    n += static_cast<uint64_t>(b.x2 - b.x1) * static_cast<uint64_t>(b.y2 - b.y1);
  }
  return n;
}

// The update region in screen coordinates, cut to the client area.
Region clientUpdate(const Window& w) {
  // The update region is stored in window coordinates, so it is shifted by the window's screen
  // origin before it is cut to the client box. For a window at (100,50), an update box
  // (0,0)-(20,20) becomes (100,50)-(120,70).
  Region r(w.update);
  r.offset(w.window.left, w.window.top);
  r.intersectRect(boxOf(w.client));
  return r;
}

// An empty or inverted rectangle (left >= right or top >= bottom) yields an empty region instead
// of reaching setRect.
Region rectRegion(const RECT& r) {
  Region out;
  if (r.left < r.right && r.top < r.bottom) out.setRect(r.left, r.top, r.right, r.bottom);
  return out;
}

// The area is in screen coordinates; it is converted to this window's coordinates for the
// subtraction, and the same screen area is passed down to the children, each of which converts it
// again.
void validateScreenArea(Window& w, const Region& area, UINT flags) {
  Region local(area);
  local.offset(-w.window.left, -w.window.top);
  w.update.combine(w.update, local, RegionOp::Difference);
  // Once nothing is left to paint, pending erase and frame work are dropped too, but internalPaint
  // survives unless RDW_NOINTERNALPAINT asks otherwise.
  if (w.update.empty()) w.erasePending = w.framePending = false;
  if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
  if (flags & RDW_NOERASE) w.erasePending = false;
  if (flags & RDW_NOFRAME) w.framePending = false;
  // Called after every flag change so the pending-paint count follows the new state.
  notePaintState(w);
  // RDW_ALLCHILDREN always descends; otherwise children are visited only when RDW_NOCHILDREN is
  // absent and the window does not clip its children.
  bool children = (flags & RDW_ALLCHILDREN) != 0 || ((flags & RDW_NOCHILDREN) == 0 && (w.style & WS_CLIPCHILDREN) == 0);
  if (!children) return;
  for (uint32_t c : w.children)
    if (Window* child = lookupWindow(c)) validateScreenArea(*child, area, flags);
}

// The area of a RedrawWindow-like call, screen coordinates: a client
// rectangle, a client region, or the whole window (client with no frame).
Region callArea(const Window& w, const RECT* rect, HRGN region, UINT flags) {
  // A handle that is not a region leaves the area empty. Region and rectangle arguments are
  // client-relative and are shifted by the client's screen origin.
  Region area;
  if (region != nullptr) {
    if (auto* r = gdi::lookupGdiObject(region); r != nullptr && r->kind() == ObjectKind::Region) {
      area = static_cast<gdi::RegionObject*>(r)->region;
      area.offset(w.client.left, w.client.top);
    }
  } else if (rect != nullptr) {
    area = rectRegion(RECT{rect->left + w.client.left, rect->top + w.client.top, rect->right + w.client.left,
                           rect->bottom + w.client.top});
  } else {
    // With neither a rectangle nor a region, RDW_FRAME selects the whole window rectangle and
    // otherwise the client rectangle.
    area = rectRegion((flags & RDW_FRAME) ? w.window : w.client);
  }
  return area;
}

// Depth first: the window is painted before its children. The window is looked up again after each
// message because a handler may destroy it.
void sendPaintNow(uint32_t handle, bool children) {
  Window* w = lookupWindow(handle);
  if (w == nullptr || !isShown(*w)) return;
  if (needsPaint(*w)) {
    // The frame and background are drawn by BeginPaint inside WM_PAINT, or
    // here when the window did not call it.
    sendMessage(handle, WM_PAINT, 0, 0);
    if ((w = lookupWindow(handle)) == nullptr) return;
    // If the WM_PAINT handler did not call BeginPaint, the frame and erase flags are still set, so
    // they are handled here.
    if (w->framePending || w->erasePending) {
      eraseNow(handleOf(handle), false);
      if ((w = lookupWindow(handle)) == nullptr) return;
    }
  }
  if (!children) return;
  // The list is copied because painting a child may change the parent's children.
  std::vector<uint32_t> list = w->children;
  for (uint32_t c : list) sendPaintNow(c, true);
}

int regionType(const Region& r) { return r.empty() ? NULLREGION : r.count() == 1 ? SIMPLEREGION : COMPLEXREGION; }

}  // namespace

// A pending erase on its own does not count as needing paint.
bool needsPaint(const Window& w) { return !w.update.empty() || w.internalPaint || w.framePending; }

// A window changes the counter only when its needs-paint state flips, so repeated calls are
// harmless; the desktop is never counted.
void notePaintState(Window& w) {
  bool now = needsPaint(w) && !isDesktop(w);
  if (now == w.paintCounted) return;
  w.paintCounted = now;
  counters.pending += now ? 1 : -1;
}

int pendingPaintCount() { return counters.pending; }
uint64_t paintedPixelCount() { return counters.pixels; }
void resetPaintedPixelCount() { counters.pixels = 0; }

void invalidateScreenArea(Window& w, const Region& area, UINT flags) {
  // The desktop has no update region of its own: its area is handed to exposeArea, which gives
  // pieces to top-level windows and paints the rest of the background immediately.
  if (isDesktop(w)) {
    Region part(area);
    exposeArea(w, part);
    return;
  }
  Region own(area);
  own.intersectRect(boxOf((flags & RDW_FRAME) ? w.window : w.client));
  bool children = (flags & RDW_ALLCHILDREN) != 0 || ((flags & RDW_NOCHILDREN) == 0 && (w.style & WS_CLIPCHILDREN) == 0);
  if (children) {
    // Children receive only the part inside the parent's client area. Each visible, overlapping
    // child gets its piece with RDW_FRAME, so its frame is invalidated as well.
    Region inside(area);
    inside.intersectRect(boxOf(w.client));
    for (uint32_t c : w.children) {
      Window* child = lookupWindow(c);
      if (child == nullptr || (child->style & WS_VISIBLE) == 0 || inside.empty()) continue;
      if (!inside.overlapsBox(boxOf(child->window))) continue;
      Region part(inside);
      part.intersectRect(boxOf(child->window));
      invalidateScreenArea(*child, part, flags | RDW_FRAME);
    }
  }
  // A window that clips its children removes every visible child's rectangle from its own share,
  // so it never paints beneath them.
  if ((w.style & WS_CLIPCHILDREN) != 0)
    for (uint32_t c : w.children)
      if (Window* child = lookupWindow(c); child != nullptr && (child->style & WS_VISIBLE) != 0) {
        Region cut = rectRegion(child->window);
        own.combine(own, cut, RegionOp::Difference);
      }
  // An RDW_INTERNALPAINT request goes on with an empty area so that it can still set
  // internalPaint.
  if (own.empty() && (flags & RDW_INTERNALPAINT) == 0) return;
  Region local(own);
  local.offset(-w.window.left, -w.window.top);
  w.update.combine(w.update, local, RegionOp::Union);
  // The erase flag is raised only when something was actually added to the update region.
  if (flags & RDW_ERASE) w.erasePending = w.erasePending || !own.empty();
  // The frame is drawn again whenever it was part of the request, even a
  // frame of no width.
  if (!own.empty() && (flags & RDW_FRAME) != 0) w.framePending = true;
  if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
  notePaintState(w);
}

// The area, in screen coordinates, is consumed: each piece given to a child is removed from it, so
// the order of the children list decides which overlapping sibling takes a shared pixel. What
// remains goes to the parent, and the caller's region holds that remainder on return. Callers pass
// a copy.
void exposeArea(Window& parent, Region& area) {
  for (uint32_t c : parent.children) {
    if (area.empty()) return;
    Window* child = lookupWindow(c);
    if (child == nullptr || (child->style & WS_VISIBLE) == 0) continue;
    Box b = boxOf(child->window);
    if (!area.overlapsBox(b)) continue;
    Region part(area);
    part.intersectRect(b);
    // For a window parent, a child's piece is limited to the parent's client area; anything
    // outside stays in the area and ends up invalidating the parent's frame.
    if (!isDesktop(parent)) part.intersectRect(boxOf(parent.client));
    if (part.empty()) continue;
    invalidateScreenArea(*child, part, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    area.combine(area, part, RegionOp::Difference);
  }
  if (area.empty()) return;
  if (isDesktop(parent))
    paintDesktop(area);
  else
    invalidateScreenArea(parent, area, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_NOCHILDREN);
}

void paintDesktop(const Region& area) {
  const gdi::Surface& s = gdi::screenSurface();
  // A surface of zero width means there is no screen to paint.
  if (s.width == 0) return;
  Region part(area);
  part.intersectRect(Box{0, 0, s.width, s.height});
  // The damage is reported as a single box, the extents of the painted region.
  if (!part.empty()) gdi::noteDamage(s, part.extents());
  uint32_t pixel = gdi::pixelForColor(s, GetSysColor(COLOR_BACKGROUND));
  std::vector<uint32_t> row;
  for (int i = 0; i < part.count(); ++i) {
    const Box& b = part.boxes()[i];
    // A single row of background pixels is sized for each box's width and stored once per scan
    // line.
    row.assign(static_cast<size_t>(b.x2 - b.x1), pixel);
    for (int32_t y = b.y1; y < b.y2; ++y) gdi::storeRow(s, b.x1, y, b.x2 - b.x1, row.data());
  }
  counters.pixels += areaOf(part);
}

// The frame is drawn before the background. Each flag is cleared before its message is sent, so a
// re-entrant call does not send it twice.
void eraseNow(HWND window, bool children) {
  Window* w = lookupWindow(window);
  if (w == nullptr || !isShown(*w)) return;
  uint32_t handle = w->self;
  if (w->framePending) {
    w->framePending = false;
    // The frame is drawn; what stays invalid is the client part.
    Region client = clientUpdate(*w);
    // The client part is converted back to window coordinates, so the invalid frame area is
    // dropped.
    client.offset(-w->window.left, -w->window.top);
    w->update = client;
    notePaintState(*w);
    sendMessage(handle, WM_NCPAINT, 1, 0);
    if ((w = lookupWindow(handle)) == nullptr) return;
  }
  if (w->erasePending) {
    w->erasePending = false;
    Region area = clientUpdate(*w);
    if (!area.empty()) {
      // The device context is limited to the invalid client area and is released after the
      // message.
      HDC dc = windowDc(*w, VisibleArea::Client, &area);
      sendMessage(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      ReleaseDC(window, dc);
    }
    if ((w = lookupWindow(handle)) == nullptr) return;
  }
  if (!children) return;
  std::vector<uint32_t> list = w->children;
  for (uint32_t c : list) eraseNow(handleOf(c), true);
}

}  // namespace win

using namespace win;

extern "C" {

BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
  // A null handle addresses the desktop. For the desktop only RDW_INVALIDATE has an effect;
  // validation and immediate painting are skipped.
  Window* w = window != nullptr ? lookupWindow(window) : &desktop();
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Region area = callArea(*w, rect, region, flags);
  if (isDesktop(*w)) {
    if (flags & RDW_INVALIDATE) {
      Region all(area);
      exposeArea(*w, all);
    }
    return TRUE;
  }
  if (flags & RDW_INVALIDATE)
    invalidateScreenArea(*w, area, flags);
  else if (flags & RDW_INTERNALPAINT)
    invalidateScreenArea(*w, Region(), flags);
  // When both are given, validation runs after invalidation and wins over it.
  if (flags & RDW_VALIDATE) validateScreenArea(*w, area, flags);
  HWND hwnd = handleOf(*w);
  // The windows affected: the children too with RDW_ALLCHILDREN, or unless
  // RDW_NOCHILDREN when the window does not clip them.
  bool children = (flags & RDW_ALLCHILDREN) != 0 ||
                  ((flags & RDW_NOCHILDREN) == 0 && (w->style & WS_CLIPCHILDREN) == 0);
  // RDW_UPDATENOW takes precedence, since sendPaintNow also performs any erase that remains
  // pending.
  if (flags & RDW_UPDATENOW)
    sendPaintNow(w->self, children);
  else if (flags & RDW_ERASENOW)
    eraseNow(hwnd, children);
  return TRUE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  // The desktop path does not look at RDW_ERASE.
  if (window == nullptr) return RedrawWindow(nullptr, rect, nullptr, RDW_INVALIDATE | RDW_ERASE);
  return RedrawWindow(window, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  return RedrawWindow(window, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect) {
  // A null rectangle makes callArea take the whole window rectangle, and RDW_NOFRAME then clears a
  // pending frame as well.
  return RedrawWindow(window, rect, nullptr, RDW_VALIDATE | (rect == nullptr ? RDW_FRAME | RDW_NOFRAME : 0));
}

BOOL WINAPI ValidateRgn(HWND window, HRGN region) {
  return RedrawWindow(window, nullptr, region, RDW_VALIDATE);
}

BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  // Only the client part counts, so a window invalid only in its frame returns FALSE with an empty
  // rectangle. With erase set, pending frame and background messages are sent first, to this
  // window only.
  Window* w = lookupWindow(window);
  if (w == nullptr) return FALSE;
  if (erase) {
    eraseNow(window, false);
    if ((w = lookupWindow(window)) == nullptr) return FALSE;
  }
  Region r = clientUpdate(*w);
  if (rect != nullptr) {
    *rect = RECT{0, 0, 0, 0};
    if (!r.empty()) {
      const Box& e = r.extents();
      *rect = RECT{e.x1 - w->client.left, e.y1 - w->client.top, e.x2 - w->client.left, e.y2 - w->client.top};
    }
  }
  return r.empty() ? FALSE : TRUE;
}

// The result is written into the caller's existing region object, in client coordinates.
int WINAPI GetUpdateRgn(HWND window, HRGN region, BOOL erase) {
  Window* w = lookupWindow(window);
  auto* target = gdi::lookupGdiObject(region);
  if (w == nullptr || target == nullptr || target->kind() != ObjectKind::Region) return ERROR;
  if (erase) {
    eraseNow(window, false);
    if ((w = lookupWindow(window)) == nullptr) return ERROR;
  }
  Region r = clientUpdate(*w);
  r.offset(-w->client.left, -w->client.top);
  static_cast<gdi::RegionObject*>(target)->region = r;
  return regionType(r);
}

BOOL WINAPI UpdateWindow(HWND window) {
  if (lookupWindow(window) == nullptr) return FALSE;
  // Paints the window and all of its descendants now.
  return RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  Window* w = lookupWindow(window);
  if (w == nullptr || paint == nullptr) return nullptr;
  uint32_t handle = w->self;
  HideCaret(window);
  // The frame is sent at most twice, which bounds a WM_NCPAINT handler that invalidates the frame
  // again.
  for (int round = 0; round < 2 && w->framePending; ++round) {
    w->framePending = false;
    sendMessage(handle, WM_NCPAINT, 1, 0);
    if ((w = lookupWindow(handle)) == nullptr) return nullptr;
  }
  Region area = clientUpdate(*w);
  bool erase = w->erasePending;
  // The whole update region is cleared, including any frame part, before WM_ERASEBKGND is sent.
  w->update.clear();
  w->erasePending = w->internalPaint = false;
  notePaintState(*w);
  HDC dc = windowDc(*w, VisibleArea::Client, &area);
  // A null device context returns null after the update region has already been cleared.
  if (dc == nullptr) return nullptr;
  Region shown;
  visibleRegion(*w, VisibleArea::Client, (w->style & WS_CLIPCHILDREN) ? ClipChildren::Yes : ClipChildren::No,
                ClipSiblings::ByStyle, shown);
  shown.combine(shown, area, RegionOp::Intersect);
  // Only the visible part of the update area is counted as painted.
  counters.pixels += areaOf(shown);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  if (!area.empty()) {
    const Box& e = area.extents();
    paint->rcPaint = RECT{e.x1 - w->client.left, e.y1 - w->client.top, e.x2 - w->client.left, e.y2 - w->client.top};
  }
  paint->fErase = FALSE;
  if (erase && !area.empty()) {
    LRESULT erased = sendMessage(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // fErase is TRUE when WM_ERASEBKGND returned 0, meaning the background was not erased.
    paint->fErase = erased == 0;
  }
  return dc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  ReleaseDC(window, paint->hdc);
  // Balances the HideCaret made in BeginPaint.
  ShowCaret(window);
  return TRUE;
}

int WINAPI ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                          LPRECT updateRect, UINT flags) {
  Window* w = lookupWindow(window);
  if (w == nullptr) return ERROR;
  uint32_t handle = w->self;
  dx = clampPlace(dx), dy = clampPlace(dy);
  // With no scroll rectangle, the whole client area is scrolled in client coordinates; a clip
  // rectangle narrows it.
  RECT area = scroll != nullptr ? *scroll : RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  if (clip != nullptr) {
    area.left = std::max(area.left, clip->left), area.top = std::max(area.top, clip->top);
    area.right = std::min(area.right, clip->right), area.bottom = std::min(area.bottom, clip->bottom);
  }
  Region target = rectRegion(RECT{area.left + w->client.left, area.top + w->client.top, area.right + w->client.left,
                                  area.bottom + w->client.top});
  target.intersectRect(boxOf(w->client));
  Region shown;
  visibleRegion(*w, VisibleArea::Client, ClipChildren::No, ClipSiblings::ByStyle, shown);
  shown.combine(shown, target, RegionOp::Intersect);
  // The destinations whose sources are also visible: the visible area shifted by (dx,dy) and
  // intersected with itself. With a 100-pixel-wide client and dx=10, x from 10 to 100 is copied
  // and x from 0 to 10 is uncovered.
  Region moved(shown);
  moved.offset(dx, dy);
  moved.combine(moved, shown, RegionOp::Intersect);
  // Copy what stays visible (source and destination both shown).
  gdi::copySurfaceArea(gdi::screenSurface(), moved, dx, dy);
  // The invalid area moves with the pixels inside the scrolled rectangle.
  Region pending(w->update);
  // Invalid area inside the scrolled rectangle is removed, shifted by the scroll amount, cut to
  // the rectangle again and added back, so it stays with the pixels.
  pending.offset(w->window.left, w->window.top);
  pending.combine(pending, target, RegionOp::Intersect);
  if (!pending.empty()) {
    Region local(pending);
    local.offset(-w->window.left, -w->window.top);
    w->update.combine(w->update, local, RegionOp::Difference);
    pending.offset(dx, dy);
    pending.combine(pending, target, RegionOp::Intersect);
    local = pending;
    local.offset(-w->window.left, -w->window.top);
    w->update.combine(w->update, local, RegionOp::Union);
    notePaintState(*w);
  }
  Region uncovered;
  // Everything in the target that received no copied pixels, including parts that were hidden and
  // so never copied.
  uncovered.combine(target, moved, RegionOp::Difference);
  // Children are moved by the scroll offset, and window device contexts are refreshed afterwards.
  if (flags & SW_SCROLLCHILDREN) {
    std::vector<uint32_t> list = w->children;
    for (uint32_t c : list)
      if (Window* child = lookupWindow(c)) {
        offsetTree(*child, dx, dy);
      }
    refreshWindowDcs();
  }
  // The type does not depend on the coordinate change, so it is taken before the shift.
  int type = regionType(uncovered);
  Region local(uncovered);
  local.offset(-w->client.left, -w->client.top);
  if (auto* r = gdi::lookupGdiObject(update); r != nullptr && r->kind() == ObjectKind::Region)
    static_cast<gdi::RegionObject*>(r)->region = local;
  if (updateRect != nullptr) {
    *updateRect = RECT{0, 0, 0, 0};
    if (!local.empty()) *updateRect = rectOf(local.extents());
  }
  // SW_ERASE alone also invalidates the uncovered area.
  if (flags & (SW_INVALIDATE | SW_ERASE)) {
    invalidateScreenArea(*w, uncovered, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                                             ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
    if ((w = lookupWindow(handle)) == nullptr) return type;
  }
  return type;
}

BOOL WINAPI ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Children are scrolled only when the whole client area is scrolled.
  return ScrollWindowEx(window, dx, dy, scroll, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scroll == nullptr ? SW_SCROLLCHILDREN : 0)) != ERROR;
}

BOOL WINAPI ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect) {
  gdi::DeviceContext* d = gdi::lookupDc(dc);
  if (d == nullptr) return FALSE;
  dx = clampPlace(dx), dy = clampPlace(dy);
  // With no scroll rectangle, a rectangle of plus or minus 2^28 leaves the limits to the clip
  // rectangle and the device context's drawing clip.
  RECT area = scroll != nullptr ? *scroll : RECT{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};
  if (clip != nullptr) {
    area.left = std::max(area.left, clip->left), area.top = std::max(area.top, clip->top);
    area.right = std::min(area.right, clip->right), area.bottom = std::min(area.bottom, clip->bottom);
  }
  // The surface position of logical (0,0). Surface coordinates are used for the copy, and the
  // uncovered region is shifted back by this offset. No window's update region is touched.
  int32_t ox = gdi::toSurfaceX(*d, 0), oy = gdi::toSurfaceY(*d, 0);
  Region target = rectRegion(RECT{area.left + ox, area.top + oy, area.right + ox, area.bottom + oy});
  target.combine(target, gdi::drawingClip(*d), RegionOp::Intersect);
  Region moved(target);
  moved.offset(dx, dy);
  moved.combine(moved, target, RegionOp::Intersect);
  gdi::copySurfaceArea(*d->surface, moved, dx, dy);
  Region uncovered;
  uncovered.combine(target, moved, RegionOp::Difference);
  uncovered.offset(-ox, -oy);
  if (auto* r = gdi::lookupGdiObject(update); r != nullptr && r->kind() == ObjectKind::Region)
    static_cast<gdi::RegionObject*>(r)->region = uncovered;
  if (updateRect != nullptr) {
    *updateRect = RECT{0, 0, 0, 0};
    if (!uncovered.empty()) *updateRect = rectOf(uncovered.extents());
  }
  return TRUE;
}

}  // extern "C"
