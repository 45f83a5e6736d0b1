/*
 * NOT YET: the bound-window table that stands in for the Window Manager's
 * records (window_glue.h). A window's handle carries the property
 * "TBX_wFlag" with bit 0 set, as the Window Manager's windows will.
 */
#include "events/window_glue.h"

#include "session/session.h"

namespace tbx {
namespace {

// Fixed capacity; binding more windows than this is silently ignored.
constexpr int kMaxBound = 64;
constexpr const char* kWindowFlagProperty = "TBX_wFlag";

// id is the window's event message: taken from an ever-growing lastId, starting at 1, so 0 never
// names a window.
struct BoundWindow {
  HWND handle;
  GrafPtr window;
  bool hilited;
  bool needsUpdate;
  HRGN update;  // null: empty
  UInt32 id;
};

struct Glue {
  // Entries 0 to count-1 are kept in front-to-back order.
  BoundWindow windows[kMaxBound];  // front first
  int count;
  UInt32 lastId;
};

Glue& glue() {
  // Static storage, so count and lastId start at zero.
  static Glue instance;  // zero-initialised, no constructor
  return instance;
}

int indexOf(GrafPtr window) {
  Glue& g = glue();
  for (int i = 0; i < g.count; ++i)
    if (g.windows[i].window == window) return i;
  return -1;
}

BoundWindow* recordOf(GrafPtr window) {
  int i = indexOf(window);
  return i < 0 ? nullptr : &glue().windows[i];
}

// Frees only the update region; needsUpdate is left as it is.
void releaseRecord(BoundWindow& w) {
  if (w.update != nullptr) DeleteObject(w.update);
  w.update = nullptr;
}

}  // namespace

void bindToolboxWindow(HWND handle, GrafPtr window) {
  Glue& g = glue();
  // Refused when either argument is null, the table is full, or the GrafPtr is already bound. The
  // same handle is not checked.
  if (handle == nullptr || window == nullptr || g.count == kMaxBound || indexOf(window) >= 0) return;
  // The new window goes in front: every entry moves up one slot, back to front so that none is
  // overwritten.
  for (int i = g.count; i > 0; --i) g.windows[i] = g.windows[i - 1];
  g.windows[0] = BoundWindow{handle, window, false, false, nullptr, ++g.lastId};
  ++g.count;
  SetPropA(handle, kWindowFlagProperty, reinterpret_cast<HANDLE>(static_cast<intptr_t>(1)));
}

// Only the first entry with this handle is removed. The property is removed only while the window
// still exists.
void forgetToolboxWindow(HWND handle) {
  Glue& g = glue();
  for (int i = 0; i < g.count; ++i) {
    if (g.windows[i].handle != handle) continue;
    releaseRecord(g.windows[i]);
    for (int j = i; j + 1 < g.count; ++j) g.windows[j] = g.windows[j + 1];
    --g.count;
    if (IsWindow(handle)) RemovePropA(handle, kWindowFlagProperty);
    return;
  }
}

// Frees every region and empties the table. lastId keeps counting and the properties stay on the
// windows.
void resetWindowGlue() {
  Glue& g = glue();
  for (int i = 0; i < g.count; ++i) releaseRecord(g.windows[i]);
  g.count = 0;
}

GrafPtr toolboxWindow(HWND handle) {
  if (handle == nullptr) return nullptr;
  // The property test comes first, so a handle without bit 0 set is rejected before the table is
  // searched.
  if ((reinterpret_cast<intptr_t>(GetPropA(handle, kWindowFlagProperty)) & 1) == 0) return nullptr;
  Glue& g = glue();
  for (int i = 0; i < g.count; ++i)
    if (g.windows[i].handle == handle) return g.windows[i].window;
  return nullptr;
}

HWND windowHandle(GrafPtr window) {
  BoundWindow* w = recordOf(window);
  return w == nullptr ? nullptr : w->handle;
}

UInt32 windowEventMessage(GrafPtr window) {
  BoundWindow* w = recordOf(window);
  return w == nullptr ? 0 : w->id;
}

GrafPtr windowFromEventMessage(UInt32 message) {
  Glue& g = glue();
  for (int i = 0; i < g.count; ++i)
    if (message != 0 && g.windows[i].id == message) return g.windows[i].window;
  return nullptr;
}

GrafPtr firstWindow() { return glue().count > 0 ? glue().windows[0].window : nullptr; }

GrafPtr nextWindow(GrafPtr window) {
  int i = indexOf(window);
  return i < 0 || i + 1 >= glue().count ? nullptr : glue().windows[i + 1].window;
}

// The first visible window in list order, so hidden windows in front are skipped.
GrafPtr frontWindow() {
  for (GrafPtr w = firstWindow(); w != nullptr; w = nextWindow(w))
    if (windowVisible(w)) return w;
  return nullptr;
}

void bringToFront(GrafPtr window) {
  int i = indexOf(window);
  // Covers both an unbound window (-1) and one already in front (0).
  if (i <= 0) return;
  Glue& g = glue();
  BoundWindow moved = g.windows[i];
  for (int j = i; j > 0; --j) g.windows[j] = g.windows[j - 1];
  g.windows[0] = moved;
}

bool windowVisible(GrafPtr window) {
  HWND h = windowHandle(window);
  return h != nullptr && IsWindowVisible(h);
}

bool windowHilited(GrafPtr window) {
  BoundWindow* w = recordOf(window);
  return w != nullptr && w->hilited;
}

void setWindowHilited(GrafPtr window, bool hilited) {
  if (BoundWindow* w = recordOf(window)) w->hilited = hilited;
}

bool windowZoomed(GrafPtr window) {
  HWND h = windowHandle(window);
  return h != nullptr && IsZoomed(h);
}

// Regions are OR'd into the window's own copy, so the caller keeps and frees its region. A null
// region only marks the window.
void addWindowUpdate(GrafPtr window, HRGN region) {
  BoundWindow* w = recordOf(window);
  if (w == nullptr) return;
  w->needsUpdate = true;
  if (region == nullptr) return;
  if (w->update == nullptr) w->update = CreateRectRgn(0, 0, 0, 0);
  if (w->update != nullptr) CombineRgn(w->update, w->update, region, RGN_OR);
}

bool windowNeedsUpdate(GrafPtr window) {
  BoundWindow* w = recordOf(window);
  return w != nullptr && w->needsUpdate;
}

void clearWindowUpdate(GrafPtr window) {
  BoundWindow* w = recordOf(window);
  if (w == nullptr) return;
  w->needsUpdate = false;
  releaseRecord(*w);
}

// True when the gathered update region meets the client rectangle. With clear set, an update that
// misses it is discarded. A window marked without a region counts as not meeting.
bool windowUpdateVisible(GrafPtr window, bool clear) {
  BoundWindow* w = recordOf(window);
  if (w == nullptr) return false;
  RECT client;
  bool meets = false;
  if (w->update != nullptr && GetClientRect(w->handle, &client)) {
    HRGN visible = CreateRectRgn(client.left, client.top, client.right, client.bottom);
    if (visible != nullptr) {
      meets = CombineRgn(visible, visible, w->update, RGN_AND) != NULLREGION;
      DeleteObject(visible);
    }
  }
  if (!meets && clear) clearWindowUpdate(window);
  return meets;
}

void carryOutPendingUpdates() {}

LRESULT nonClientButtonDown(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(handle, message, wParam, lParam);
}

bool windowHasGrowBox(GrafPtr) { return false; }

bool modalDialogUp() { return false; }

}  // namespace tbx
