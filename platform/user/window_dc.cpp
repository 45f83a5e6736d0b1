/*
 * Window device contexts: GetDC, GetWindowDC, GetDCEx, ReleaseDC and
 * WindowFromDC. Every DC handed out for a window stays in a list so that
 * its origin and visible region follow the window (refreshWindowDcs); a
 * CS_OWNDC window keeps one DC for its life. GetDC(NULL) is the screen.
 */
#include <algorithm>
#include <vector>

#include "gdi/gdi_objects.h"
#include "gdi/window_dc.h"
#include "winbase.h"
#include "user/window.h"
#include "user/window_dc.h"

namespace win {
namespace {

using gdi::Region;
using gdi::RegionOp;

// One entry for each DC handed out for a window. `own` marks a CS_OWNDC DC kept across ReleaseDC,
// `flags` holds the DCX_ flags of the latest request, and `clip` counts only while `hasClip` is
// set.
struct WindowDcEntry {
  uint32_t dc;
  uint32_t window;
  DWORD flags;
  bool own;
  bool hasClip;
  Region clip;  // screen coordinates
};

// Pointers into this vector, such as findEntry's result, become invalid on any push_back or erase.
std::vector<WindowDcEntry>& entries() {
  static auto* instance = new std::vector<WindowDcEntry>;  // lives for the process
  return *instance;
}

// Null for any DC that is not in the list, such as a screen DC from GetDC(NULL).
WindowDcEntry* findEntry(uint32_t dc) {
  for (WindowDcEntry& e : entries())
    if (e.dc == dc) return &e;
  return nullptr;
}

// Sets a DC's view from its window's place and visibility now.
bool refresh(WindowDcEntry& e) {
  // False when the window or the DC is gone; refreshWindowDcs then drops the entry.
  Window* w = lookupWindow(e.window);
  if (w == nullptr || gdi::lookupDc(makeHandle<HDC>(e.dc)) == nullptr) return false;
  VisibleArea area = (e.flags & DCX_WINDOW) ? VisibleArea::Window : VisibleArea::Client;
  // Children are clipped when either the request or the window's own style asks for it.
  bool clipChildren = (e.flags & DCX_CLIPCHILDREN) != 0 || (w->style & WS_CLIPCHILDREN) != 0;
  Region visible;
  // The desktop sees its whole rectangle, with no ancestor or sibling clipping.
  if (isDesktop(*w)) {
    visible.setRect(w->window.left, w->window.top, w->window.right, w->window.bottom);
  } else {
    visibleRegion(*w, area, clipChildren ? ClipChildren::Yes : ClipChildren::No, ClipSiblings::ByStyle, visible);
  }
  // DCX_EXCLUDERGN subtracts the extra clip. Any other clip, whether a region or the update area,
  // is intersected.
  if (e.hasClip) {
    if (e.flags & DCX_EXCLUDERGN)
      visible.combine(visible, e.clip, RegionOp::Difference);
    else
      visible.combine(visible, e.clip, RegionOp::Intersect);
  }
  // The DC's origin is the top-left of the window or client area in screen coordinates, so drawing
  // at (0,0) lands there.
  const RECT& r = area == VisibleArea::Window ? w->window : w->client;
  gdi::setWindowView(makeHandle<HDC>(e.dc), POINT{r.left, r.top}, visible);
  return true;
}

HDC getDc(Window& w, const Region* clip, DWORD flags) {
  // Only a CS_OWNDC class requested without DCX_WINDOW or DCX_CACHE reuses one DC, so GetWindowDC
  // always makes a new one.
  bool own = w.windowClass != nullptr && (w.windowClass->record.style & CS_OWNDC) != 0 &&
             (flags & (DCX_WINDOW | DCX_CACHE)) == 0;
  WindowDcEntry* e = nullptr;
  // If the own DC's entry has been dropped by refreshWindowDcs, a new DC is made and remembered
  // instead.
  if (own && w.ownDc != 0) e = findEntry(w.ownDc);
  if (e == nullptr) {
    gdi::setSystemPaletteListener(&systemPaletteChanged);
    HDC dc = gdi::createWindowViewDc();
    if (dc == nullptr) return nullptr;
    // push_back may move the entries, so the entry is taken from the back only after the
    // insertion.
    entries().push_back(WindowDcEntry{handleValue(dc), w.self, flags, own, false, Region()});
    e = &entries().back();
    if (own) w.ownDc = e->dc;
  }
  // Flags and clip are replaced on every request, so a reused own DC shows the latest request's
  // view.
  e->flags = flags;
  e->hasClip = clip != nullptr;
  if (clip != nullptr) e->clip = *clip; else e->clip.clear();
  refresh(*e);
  return makeHandle<HDC>(e->dc);
}

}  // namespace

HDC windowDc(Window& w, VisibleArea area, const Region* clip) {
  return getDc(w, clip, (area == VisibleArea::Window ? DCX_WINDOW : 0) | (clip ? DCX_INTERSECTRGN : 0));
}

void refreshWindowDcs() {
  std::vector<WindowDcEntry>& all = entries();
  // The index moves on only when the entry stays, because erase shifts the following entries down.
  for (size_t i = 0; i < all.size();) {
    if (refresh(all[i])) {
      ++i;
    } else {
      all.erase(all.begin() + static_cast<long>(i));
    }
  }
}

void releaseWindowDcs(uint32_t window) {
  std::vector<WindowDcEntry>& all = entries();
  for (size_t i = 0; i < all.size();) {
    if (all[i].window == window) {
      // Frees the DC objects too, own DC included, unlike refreshWindowDcs, which only forgets
      // entries.
      removeObject(all[i].dc);
      all.erase(all.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace win

using namespace win;

extern "C" {

HDC WINAPI GetDCEx(HWND window, HRGN clip, DWORD flags) {
  if (window == nullptr) {
    // A display DC marked fromGetDC, so that ReleaseDC frees it although it is not in the list.
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (gdi::DeviceContext* d = gdi::lookupDc(dc)) d->fromGetDC = true;
    return dc;
  }
  Window* w = lookupWindow(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Region extra;
  bool hasClip = false;
  // A clip handle that is not a region is ignored without error, and the DC is then unclipped.
  if ((flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) != 0 && clip != nullptr) {
    if (auto* r = gdi::lookupGdiObject(clip); r != nullptr && r->kind() == ObjectKind::Region) {
      extra = static_cast<gdi::RegionObject*>(r)->region;
      hasClip = true;
    }
  }
  // The update area replaces any region clip. It is kept in window coordinates and is moved to
  // screen coordinates. For example, a window at (100,50) with an update box of (0,0)-(10,10)
  // gives (100,50)-(110,60).
  if ((flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) != 0) {
    Region update(w->update);
    update.offset(w->window.left, w->window.top);
    extra = update;
    hasClip = true;
    if (flags & DCX_EXCLUDEUPDATE) flags |= DCX_EXCLUDERGN;
  }
  HDC dc = getDc(*w, hasClip ? &extra : nullptr, flags);
  // Validation comes after the DC is made, so the DC's clip still holds the area just validated.
  if ((flags & DCX_VALIDATE) && (flags & DCX_INTERSECTUPDATE)) ValidateRect(window, nullptr);
  return dc;
}

HDC WINAPI GetDC(HWND window) { return GetDCEx(window, nullptr, 0); }

HDC WINAPI GetWindowDC(HWND window) { return GetDCEx(window, nullptr, DCX_WINDOW); }

int WINAPI ReleaseDC(HWND window, HDC dc) {
  uint32_t handle = handleValue(dc);
  if (WindowDcEntry* e = findEntry(handle)) {
    if (e->own) {
      // The window's own DC stays; only the painting clip goes.
      e->hasClip = false;
      e->clip.clear();
      refresh(*e);
      return 1;
    }
    std::vector<WindowDcEntry>& all = entries();
    // The position is taken from the pointer before the erase invalidates it.
    all.erase(all.begin() + (e - all.data()));
    return removeObject(handle) ? 1 : 0;
  }
  gdi::DeviceContext* d = gdi::lookupDc(dc);
  // Outside the list, only a display DC from GetDC(NULL) is freed; any other DC returns 0.
  if (d == nullptr || !d->fromGetDC) return 0;
  return removeObject(handle) ? 1 : 0;
}

HWND WINAPI WindowFromDC(HDC dc) {
  WindowDcEntry* e = findEntry(handleValue(dc));
  return e != nullptr ? handleOf(e->window) : nullptr;
}

}  // extern "C"
