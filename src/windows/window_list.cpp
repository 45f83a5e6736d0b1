/*
 * The window list (through nextWindow, head in the WindowList global), the
 * 32-bit window identifiers that stand for window pointers in Windows extra
 * longs and event messages, and the record services the Event Manager's
 * translation calls use.
 */
#include <cstdlib>

#include "events/event_state.h"
#include "quickdraw/region_internal.h"
#include "session/session.h"
#include "windows/window_records.h"

namespace tbx {
namespace {

// Namespace-scope storage, so it starts zero-initialised: no identifier table, no forced front, no
// window being closed, and every depth counter at zero.
WindowManagerState state;  // plain data, zero-initialised

}  // namespace

// The one Window Manager state; other files reach it only through this reference.
WindowManagerState& windowManager() { return state; }

// The 32-bit handle kept in the window information is widened back through uintptr_t; a window
// without information has no handle.
HWND handleOf(WindowPtr window) {
  WindowInfo* info = windowInfo(window);
  return info == nullptr ? nullptr : reinterpret_cast<HWND>(static_cast<uintptr_t>(info->handle));
}

// The list head lives in the global slot kSlotWindowList, not in the state above, so both reads
// and writes of the head go through these two calls.
WindowPtr windowListHead() { return loadGlobal<WindowPtr>(kSlotWindowList); }
void setWindowListHead(WindowPtr head) { storeGlobal<WindowPtr>(kSlotWindowList, head); }

// Returns null both when `window` is the head and when it is not in the list at all, so a caller
// cannot tell those two cases apart from the result.
WindowPtr previousInList(WindowPtr window) {
  WindowPtr previous = nullptr;
  for (WindowPtr w = windowListHead(); w != nullptr; w = nextWindow(w)) {
    if (w == window) return previous;
    previous = w;
  }
  return nullptr;
}

// `previous` moves in the loop step, so it always trails `w` by one entry. Unlinking the head
// makes its successor the new head; otherwise the predecessor skips over the window. The window's
// own link is cleared so it no longer points into the list. A window that is not found leaves the
// list unchanged and gives false.
bool unlinkWindow(WindowPtr window) {
  WindowPtr previous = nullptr;
  for (WindowPtr w = windowListHead(); w != nullptr; previous = w, w = nextWindow(w)) {
    if (w != window) continue;
    WindowPtr next = nextWindow(w);
    if (previous == nullptr)
      setWindowListHead(next);
    else
      peek(previous)->nextWindow = peek(next);
    peek(window)->nextWindow = nullptr;
    return true;
  }
  return false;
}

// Expects `window` not to be in the list already; placeAtFront and SendBehind unlink it first. A
// null `previous` puts it at the head, before the old head.
void linkWindowAfter(WindowPtr window, WindowPtr previous) {
  if (previous == nullptr) {
    peek(window)->nextWindow = peek(windowListHead());
    setWindowListHead(window);
  } else {
    peek(window)->nextWindow = peek(previous)->nextWindow;
    peek(previous)->nextWindow = peek(window);
  }
}

// Identifiers are the table index plus one, so 0 can mean "no window". The lowest free slot is
// reused first: with ids [A, null, C] a new window takes index 1 and gets identifier 2. Only when
// no slot is free does the table grow, starting at 64 entries and doubling after that. A failed
// realloc returns 0 and leaves the table as it was.
UInt32 assignWindowId(WindowPtr window) {
  for (UInt32 i = 0; i < state.idCount; ++i) {
    if (state.ids[i] == nullptr) {
      state.ids[i] = window;
      return i + 1;
    }
  }
  if (state.idCount == state.idCapacity) {
    UInt32 capacity = state.idCapacity == 0 ? 64 : state.idCapacity * 2;
    auto* grown = static_cast<WindowPtr*>(std::realloc(state.ids, capacity * sizeof(WindowPtr)));
    if (grown == nullptr) return 0;
    state.ids = grown;
    state.idCapacity = capacity;
  }
  state.ids[state.idCount++] = window;
  return state.idCount;
}

// Identifier 0 and identifiers past idCount are ignored. Trailing empty slots are trimmed so
// idCount stays one past the last used entry: with ids [A, null, C], releasing 3 drops idCount to
// 1. An emptied table is freed, so the next assignment starts again at 64 entries.
void releaseWindowId(UInt32 id) {
  if (id == 0 || id > state.idCount) return;
  state.ids[id - 1] = nullptr;
  while (state.idCount > 0 && state.ids[state.idCount - 1] == nullptr) --state.idCount;
  if (state.idCount == 0) {
    std::free(state.ids);
    state.ids = nullptr;
    state.idCapacity = 0;
  }
}

// The frame rectangle in screen coordinates. On a null handle or a failed call, `r` is left
// untouched and the result is false.
bool outerScreenRect(HWND handle, Rect& r) {
  RECT w;
  if (handle == nullptr || !GetWindowRect(handle, &w)) return false;
  TBX_ConvWRtoMR(&w, &r);
  return true;
}

// GetClientRect puts the origin at 0,0, so right and bottom are the width and height;
// ClientToScreen then moves the origin to the screen. A 200-by-100 client area at screen (50,30)
// gives {30, 50, 130, 250}, in top, left, bottom, right order.
bool clientScreenRect(HWND handle, Rect& r) {
  RECT c;
  if (handle == nullptr || !GetClientRect(handle, &c)) return false;
  POINT origin{0, 0};
  ClientToScreen(handle, &origin);
  r = Rect{static_cast<short>(origin.y), static_cast<short>(origin.x), static_cast<short>(origin.y + c.bottom),
           static_cast<short>(origin.x + c.right)};
  return true;
}

// Nothing changes unless both rectangles are read. portBits.bounds keeps its size and is only
// shifted, so that the port rectangle's top-left maps onto the client area's screen top-left. A
// portRect.left of 0 and a client left of 50 give bounds.left -50.
void refreshWindowRegions(WindowPtr window) {
  HWND handle = handleOf(window);
  Rect outer, client;
  if (!outerScreenRect(handle, outer) || !clientScreenRect(handle, client)) return;
  WindowPeek w = peek(window);
  if (w->strucRgn != nullptr) RectRgn(w->strucRgn, &outer);
  if (w->contRgn != nullptr) RectRgn(w->contRgn, &client);
  Rect& bounds = window->portBits.bounds;
  short width = static_cast<short>(bounds.right - bounds.left), height = static_cast<short>(bounds.bottom - bounds.top);
  bounds.left = static_cast<short>(window->portRect.left - client.left);
  bounds.top = static_cast<short>(window->portRect.top - client.top);
  bounds.right = static_cast<short>(bounds.left + width);
  bounds.bottom = static_cast<short>(bounds.top + height);
}

// Only WS_CHILD windows count. For a top-level window GetParent returns the owner, and the style
// test keeps such windows screen-relative.
HWND parentOf(HWND handle) {
  if (handle == nullptr || (GetWindowLongA(handle, GWL_STYLE) & WS_CHILD) == 0) return nullptr;
  return GetParent(handle);
}

// ---- What the Event Manager asks -------------------------------------------

WindowPtr toolboxWindow(HWND handle) {
  // Bit 0 of the property marks a Toolbox window. Its identifier in the extra bytes is mapped back
  // to a record, and that record must name this same handle. A stale or reused identifier
  // therefore yields null.
  if (handle == nullptr) return nullptr;
  if ((reinterpret_cast<intptr_t>(GetPropA(handle, kWindowFlagProperty)) & 1) == 0) return nullptr;
  auto id = static_cast<UInt32>(GetWindowLongA(handle, kExtraWindowId));
  WindowPtr window = windowFromEventMessage(id);
  return handleOf(window) == handle ? window : nullptr;
}

HWND windowHandle(WindowPtr window) {
  // Any port may come here (the current port, a task's port): only a
  // window's port has a window record behind it.
  PortExtension* ext = extensionOf(window);
  // Only a port flagged as a window's port has window information to read a handle from.
  return ext != nullptr && (ext->flags & kPortOfWindow) != 0 ? handleOf(window) : nullptr;
}

// Reads the identifier from the window's extra bytes, not from the table. A port that is not a
// window's port gives 0.
UInt32 windowEventMessage(WindowPtr window) {
  HWND handle = windowHandle(window);
  return handle == nullptr ? 0 : static_cast<UInt32>(GetWindowLongA(handle, kExtraWindowId));
}

// Released slots hold null, so a released identifier also names no window.
WindowPtr windowFromEventMessage(UInt32 message) {
  if (message == 0 || message > state.idCount) return nullptr;
  return state.ids[message - 1];
}

WindowPtr firstWindow() { return windowListHead(); }

// The record's link is a WindowPeek and is cast back to a WindowPtr.
WindowPtr nextWindow(WindowPtr window) {
  return window == nullptr ? nullptr : reinterpret_cast<WindowPtr>(peek(window)->nextWindow);
}

// Goes through the public FrontWindow call, not the list head, so a forced front window and hidden
// windows are treated as there.
WindowPtr frontWindow() { return FrontWindow(); }

// The window being closed is never moved. Only the list order changes here: placeAtFront leaves
// the Windows stacking alone.
void bringToFront(WindowPtr window) {
  if (window != nullptr && window != state.closing) placeAtFront(window);
}

bool windowVisible(WindowPtr window) { return window != nullptr && peek(window)->visible != 0; }
bool windowHilited(WindowPtr window) { return window != nullptr && peek(window)->hilited != 0; }

// Goes through HiliteWindow, so the frame is repainted and the application-active rule applies.
void setWindowHilited(WindowPtr window, bool hilited) {
  if (window != nullptr) HiliteWindow(window, hilited);
}

// A nonzero spareFlag marks the zoomed state. While it is set, the move and size handlers below
// leave userState alone.
bool windowZoomed(WindowPtr window) { return window != nullptr && peek(window)->spareFlag != 0; }

// The update mark is set even when there is no region to add or the record has no update region.
// The region is copied into a new engine region that `added` adopts. It is then offset by the port
// rectangle's top-left to turn client coordinates into local ones: with portRect at (5,10), a
// 20-square at the client origin becomes (5,10)-(25,30). On every path, whatever was not adopted
// is deleted.
void addWindowUpdate(WindowPtr window, HRGN region) {
  WindowInfo* info = windowInfo(window);
  if (info == nullptr) return;
  info->windowFlags |= kWindowNeedsUpdate;
  RgnHandle update = peek(window)->updateRgn;
  if (region == nullptr || update == nullptr) return;
  RgnHandle added = NewRgn();
  HRGN engine = CreateRectRgn(0, 0, 0, 0);
  if (added != nullptr && engine != nullptr && CombineRgn(engine, region, nullptr, RGN_COPY) != ERROR) {
    adoptEngine(added, engine);  // owned by `added` from here
    engine = nullptr;
    OffsetRg(added, window->portRect.left, window->portRect.top);
    UnionRg(update, added, update);
  }
  if (engine != nullptr) DeleteObject(engine);
  if (added != nullptr) DisposeRgn(added);
}

bool windowNeedsUpdate(WindowPtr window) {
  WindowInfo* info = windowInfo(window);
  return info != nullptr && (info->windowFlags & kWindowNeedsUpdate) != 0;
}

void clearWindowUpdate(WindowPtr window) {
  WindowInfo* info = windowInfo(window);
  if (info == nullptr) return;
  info->windowFlags &= static_cast<UInt16>(~kWindowNeedsUpdate);
  if (peek(window)->updateRgn != nullptr) SetEmptyRgn(peek(window)->updateRgn);
}

// The update region is intersected with the port rectangle in a scratch region. If that region
// cannot be made, the result is false.
bool windowUpdateVisible(WindowPtr window, bool clear) {
  WindowPeek w = peek(window);
  if (windowInfo(window) == nullptr || w->updateRgn == nullptr) return false;
  bool meets = false;
  if (RgnHandle area = NewRgn()) {
    RectRgn(area, &window->portRect);
    SectRgn(area, w->updateRgn, area);
    meets = !EmptyRgn(area);
    DisposeRgn(area);
  }
  if (!meets && clear) clearWindowUpdate(window);
  return meets;
}

void carryOutPendingUpdates() { TBX_UpdateWindows(1); }

// The content box from before the refresh is compared with the one after it to get the move: a
// left going from 100 to 130 gives moveH 30. DragGrayRgn's coded form returns this delta. During a
// move made by the library, the regions still follow but nothing is recorded. Unless the window is
// zoomed, userState keeps its size and takes the new top-left.
bool windowMovedByWindows(WindowPtr window) {
  Rect before{0, 0, 0, 0};
  if (peek(window)->contRgn != nullptr) before = (**peek(window)->contRgn).rgnBBox;
  refreshWindowRegions(window);
  if (state.changingDepth > 0) return false;
  Rect after = (**peek(window)->contRgn).rgnBBox;
  state.moveH = static_cast<short>(after.left - before.left);
  state.moveV = static_cast<short>(after.top - before.top);
  state.moveRecorded = true;
  if (WindowInfo* info = windowInfo(window)) {
    short width = static_cast<short>(info->userState.right - info->userState.left);
    short height = static_cast<short>(info->userState.bottom - info->userState.top);
    if (peek(window)->spareFlag == 0)
      info->userState = Rect{after.top, after.left, static_cast<short>(after.top + height),
                             static_cast<short>(after.left + width)};
  }
  return true;
}

// The port rectangle keeps its top-left and takes the new size, whoever made the change. A user
// resize to a new size sets kStateResized, which GrowWindow and FindWindow's coded grow query
// read. Unless the window is zoomed, the new size is also copied into userState.
bool windowSizedByWindows(WindowPtr window, short width, short height) {
  Rect& port = window->portRect;
  bool differs = port.right - port.left != width || port.bottom - port.top != height;
  port.right = static_cast<short>(port.left + width);
  port.bottom = static_cast<short>(port.top + height);
  refreshWindowRegions(window);
  if (state.changingDepth > 0 || !differs) return false;
  if (WindowInfo* info = windowInfo(window)) {
    info->stateFlags |= kStateResized;
    if (peek(window)->spareFlag == 0) {
      info->userState.right = static_cast<short>(info->userState.left + width);
      info->userState.bottom = static_cast<short>(info->userState.top + height);
    }
  }
  return true;
}

LRESULT nonClientButtonDown(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return TBX_NCMessage(handle, message, wParam, lParam);
}

bool windowHasGrowBox(WindowPtr window) {
  WindowInfo* info = windowInfo(window);
  return info != nullptr && (info->windowFlags & kWindowGrowBox) != 0;
}

// NOT YET: the Dialog Manager's modal loop; until it exists none runs.
bool modalDialogUp() { return false; }

}  // namespace tbx
