/*
 * Updating: BeginUpdate and EndUpdate with their stack of levels, the
 * invalidation calls on the current port's window, CalcVis and
 * TBX_UpdateWindows, which bring the records' regions and order in step
 * with Windows. Update regions are kept in the port's local coordinates;
 * Windows is told in the client area's device coordinates.
 */
#include <cstdlib>

#include "events/event_state.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "session/traps.h"
#include "windows/window_records.h"

namespace tbx {
namespace {

// The window whose port is `port`, or null for any other port.
WindowPtr windowOfPort(GrafPtr port) {
  PortExtension* ext = extensionOf(port);
  // A port counts as a window only when it has an extension flagged as a window's port and window
  // info exists for it; the port pointer itself is then returned as the window.
  return ext != nullptr && (ext->flags & kPortOfWindow) != 0 && windowInfo(port) != nullptr ? port : nullptr;
}

void markNeedsUpdate(WindowPtr window) {
  // windowInfo is dereferenced unchecked, so this is only reached with windows that windowOfPort
  // has already accepted.
  windowInfo(window)->windowFlags |= kWindowNeedsUpdate;
  requestSynthesis(updateMask);
}

// Moves a local region to the client area's device coordinates, as Windows
// wants it (and back with a negative sign).
void localToDevice(WindowPtr window, RgnHandle rgn, int sign) {
  // With sign 1, portRect's top-left maps to (0,0). For portRect left -10 and top -20, the region
  // moves 10 right and 20 down; sign -1 moves it back.
  OffsetRg(rgn, static_cast<short>(-sign * window->portRect.left), static_cast<short>(-sign * window->portRect.top));
}

// The visible region of a shown window: its content less every visible
// window in front of it, in local coordinates.
void computeVisible(WindowPtr window, RgnHandle into) {
  WindowPeek w = peek(window);
  if (!w->visible || w->contRgn == nullptr) {
    SetEmptyRgn(into);
    return;
  }
  CopyRg(w->contRgn, into);
  Rect content = (**w->contRgn).rgnBBox;
  // Walks from the front up to this window. A window missing from the list would have every
  // visible window subtracted.
  for (WindowPtr o = firstWindow(); o != nullptr && o != window; o = nextWindow(o)) {
    WindowPeek other = peek(o);
    if (!other->visible || other->strucRgn == nullptr) continue;
    Rect meet;
    // Bounding boxes are compared first, so only structure regions that can overlap the content
    // are subtracted.
    if (SectRect(&(**other->strucRgn).rgnBBox, &content, &meet)) DiffRgn(into, other->strucRgn, into);
  }
  // Shifts the global result so the content's top-left lands on portRect's top-left. Content at
  // (100,50) with portRect at (0,0) moves by (-100,-50).
  OffsetRg(into, static_cast<short>(window->portRect.left - content.left),
           static_cast<short>(window->portRect.top - content.top));
}

// Puts the visible windows of the list in Windows' stacking order, each
// taking a place a visible window held before.
void followWindowsOrder() {
  UInt32 count = 0;
  for (WindowPtr w = firstWindow(); w != nullptr; w = nextWindow(w)) ++count;
  // With fewer than two windows there is no order to change.
  if (count < 2) return;
  auto* list = static_cast<WindowPtr*>(std::malloc(count * sizeof(WindowPtr)));
  auto* stacked = static_cast<WindowPtr*>(std::malloc(count * sizeof(WindowPtr)));
  // If either allocation fails, the list keeps its current order.
  if (list == nullptr || stacked == nullptr) {
    std::free(list);
    std::free(stacked);
    return;
  }
  UInt32 n = 0, s = 0;
  for (WindowPtr w = firstWindow(); w != nullptr; w = nextWindow(w)) list[n++] = w;
  const TBX_SessionBlock& block = sessionBlock();
  // Children of the MDI client come first, then the main window's. Each run goes from the top of
  // Windows' z-order downward.
  for (HWND parent : {block.hwndMDIClient, block.hwndMain}) {
    if (parent == nullptr) continue;
    for (HWND h = GetWindow(parent, GW_CHILD); h != nullptr && s < count; h = GetWindow(h, GW_HWNDNEXT)) {
      WindowPtr w = IsWindowVisible(h) ? toolboxWindow(h) : nullptr;
      // A window is placed only if both Windows and its record call it visible; hidden windows
      // keep their slots.
      if (w != nullptr && peek(w)->visible) stacked[s++] = w;
    }
  }
  UInt32 next = 0;
  // Each slot held by a stacked window takes the next window in Windows' order. For list [A,B,C]
  // and stacked [C,A], the result is [C,B,A], with hidden B unmoved.
  for (UInt32 i = 0; i < n && next < s; ++i) {
    bool isStacked = false;
    for (UInt32 k = 0; k < s && !isStacked; ++k) isStacked = stacked[k] == list[i];
    if (isStacked) list[i] = stacked[next++];
  }
  setWindowListHead(list[0]);
  // Relinks the records from the array, and the last one ends the chain.
  for (UInt32 i = 0; i < n; ++i) peek(list[i])->nextWindow = i + 1 < n ? peek(list[i + 1]) : nullptr;
  std::free(list);
  std::free(stacked);
}

}  // namespace

void beginUpdateRoutine(GrafPtr window) {
  WindowManagerState& wm = windowManager();
  if (windowInfo(window) == nullptr) return;
  if (wm.updateDepth >= kUpdateLevels) {
    // The refused level gets no record, but the depth still counts it so EndUpdate stays paired.
    ++wm.updateDepth;  // refused; its EndUpdate pairs with it
    return;
  }
  // The level remembers the window, its origin at this moment and the port to restore.
  UpdateLevel& level = wm.levels[wm.updateDepth++];
  level.window = window;
  level.topLeft = Point{window->portRect.top, window->portRect.left};
  level.savedPort = currentPort();
  // A refresh that TBX_UpdateWindows held back runs now with a nonzero mode, before the visible
  // region is saved.
  if (wm.deferredUpdate) TBX_UpdateWindows(1);
  SetPort(window);
  // UpdateWindow makes Windows send any pending paint message synchronously, before the update
  // region is read.
  if (HWND handle = handleOf(window)) UpdateWindow(handle);
  // Each level's region is allocated once and reused by later updates at that depth.
  if (level.savedVisible == nullptr) level.savedVisible = NewRgn();
  WindowPeek w = peek(window);
  if (level.savedVisible != nullptr && window->visRgn != nullptr) CopyRg(window->visRgn, level.savedVisible);
  // The saved copy keeps the full visible region. visRgn itself shrinks to the part needing
  // repaint, so drawing until EndUpdate is clipped to it.
  if (window->visRgn != nullptr && w->updateRgn != nullptr) SectRgn(window->visRgn, w->updateRgn, window->visRgn);
  clearWindowUpdate(window);
  TBX_ClipRgnChange(window);
}

void endUpdateRoutine(GrafPtr) {
  WindowManagerState& wm = windowManager();
  if (wm.updateDepth == 0) return;
  // A depth above kUpdateLevels means the level being closed was refused and has nothing to
  // restore.
  if (wm.updateDepth-- > kUpdateLevels) return;
  UpdateLevel& level = wm.levels[wm.updateDepth];
  WindowPtr window = level.window;
  if (window != nullptr && level.savedVisible != nullptr && window->visRgn != nullptr) {
    // If the origin moved during the update, the saved region follows it. A topLeft.h of 0 with
    // portRect.left now 10 shifts it by 10.
    OffsetRg(level.savedVisible, static_cast<short>(window->portRect.left - level.topLeft.h),
             static_cast<short>(window->portRect.top - level.topLeft.v));
    CopyRg(level.savedVisible, window->visRgn);
    TBX_ClipRgnChange(window);
  }
  GrafPtr back = level.savedPort;
  // Falls back to the Window Manager port when the saved port is gone or lost its extension.
  if (back == nullptr || extensionOf(back) == nullptr) back = loadGlobal<GrafPtr>(kSlotWMgrPort);
  if (back != nullptr && extensionOf(back) != nullptr) SetPort(back);
  level.window = nullptr;
  level.savedPort = nullptr;
}

void invalRectRoutine(const Rect* r) {
  WindowPtr window = windowOfPort(currentPort());
  if (window == nullptr || r == nullptr) return;
  // If NewRgn fails, the record's update region isn't grown, but the flag is still set and Windows
  // is still told.
  if (RgnHandle added = NewRgn()) {
    RectRgn(added, r);
    UnionRg(peek(window)->updateRgn, added, peek(window)->updateRgn);
    DisposeRgn(added);
  }
  markNeedsUpdate(window);
  Rect device = *r;
  OffsetRec(&device, static_cast<short>(-window->portRect.left), static_cast<short>(-window->portRect.top));
  RECT w;
  TBX_ConvMRtoWR(&device, &w);
  // FALSE leaves the background unerased.
  InvalidateRect(handleOf(window), &w, FALSE);
}

void invalRgnRoutine(RgnHandle rgn) {
  WindowPtr window = windowOfPort(currentPort());
  if (window == nullptr || rgn == nullptr) return;
  UnionRg(peek(window)->updateRgn, rgn, peek(window)->updateRgn);
  markNeedsUpdate(window);
  // Works on a copy so the caller's region stays in local coordinates.
  if (RgnHandle device = NewRgn()) {
    CopyRg(rgn, device);
    localToDevice(window, device, 1);
    if (HRGN engine = engineRegionOf(device)) InvalidateRgn(handleOf(window), engine, FALSE);
    DisposeRgn(device);
  }
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void BeginUpdate(WindowPtr theWindow) { dispatchTrap(Trap::BeginUpdate, beginUpdateRoutine, theWindow); }
TBXAPI void EndUpdate(WindowPtr theWindow) { dispatchTrap(Trap::EndUpdate, endUpdateRoutine, theWindow); }
TBXAPI void InvalRect(const Rect* badRect) { dispatchTrap(Trap::InvalRect, invalRectRoutine, badRect); }
TBXAPI void InvalRgn(RgnHandle badRgn) { dispatchTrap(Trap::InvalRgn, invalRgnRoutine, badRgn); }

TBXAPI void ValidRect(const Rect* goodRect) {
  WindowPtr window = windowOfPort(currentPort());
  if (window == nullptr || goodRect == nullptr) return;
  // The record's region is trimmed only while the window is flagged; Windows is validated either
  // way.
  if (windowNeedsUpdate(window)) {
    if (RgnHandle taken = NewRgn()) {
      RectRgn(taken, goodRect);
      DiffRgn(peek(window)->updateRgn, taken, peek(window)->updateRgn);
      DisposeRgn(taken);
    }
  }
  Rect device = *goodRect;
  OffsetRec(&device, static_cast<short>(-window->portRect.left), static_cast<short>(-window->portRect.top));
  RECT w;
  TBX_ConvMRtoWR(&device, &w);
  ValidateRect(handleOf(window), &w);
}

TBXAPI void ValidRgn(RgnHandle goodRgn) {
  WindowPtr window = windowOfPort(currentPort());
  if (window == nullptr || goodRgn == nullptr) return;
  if (windowNeedsUpdate(window)) DiffRgn(peek(window)->updateRgn, goodRgn, peek(window)->updateRgn);
  if (RgnHandle device = NewRgn()) {
    CopyRg(goodRgn, device);
    localToDevice(window, device, 1);
    if (HRGN engine = engineRegionOf(device)) ValidateRgn(handleOf(window), engine);
    DisposeRgn(device);
  }
}

TBXAPI void CalcVis(WindowPtr theWindow) {
  if (windowInfo(theWindow) == nullptr || theWindow->visRgn == nullptr) return;
  WindowManagerState& wm = windowManager();
  // Refused levels beyond kUpdateLevels have no record to search.
  int open = wm.updateDepth < kUpdateLevels ? wm.updateDepth : kUpdateLevels;
  // Innermost level first. While the window is inside BeginUpdate, visRgn holds the clipped update
  // area, so the new visible region replaces the saved copy instead.
  for (int i = open - 1; i >= 0; --i) {
    UpdateLevel& level = wm.levels[i];
    if (level.window != theWindow || level.savedVisible == nullptr) continue;
    computeVisible(theWindow, level.savedVisible);
    // Puts the region in the level's origin, so EndUpdate's later offset cancels this one.
    // portRect.left 10 against topLeft.h 0 gives -10 here and +10 there.
    OffsetRg(level.savedVisible, static_cast<short>(level.topLeft.h - theWindow->portRect.left),
             static_cast<short>(level.topLeft.v - theWindow->portRect.top));
    return;
  }
  computeVisible(theWindow, theWindow->visRgn);
  TBX_ClipRgnChange(theWindow);
}

TBXAPI void CalcVisBehind(WindowPtr, RgnHandle) {}
TBXAPI void ClipAbove(WindowPtr) {}
TBXAPI void PaintOne(WindowPtr, RgnHandle) {}
TBXAPI void PaintBehind(WindowPtr, RgnHandle) {}
TBXAPI Boolean CheckUpdate(EventRecord*) { return false; }

TBXAPI void TBX_UpdateWindows(short mode) {
  WindowManagerState& wm = windowManager();
  // Mode 0, creation or a hold only marks the refresh as pending; the next BeginUpdate runs it.
  if (wm.creating || wm.holdUpdates || mode == 0) {
    wm.deferredUpdate = true;
    return;
  }
  // The order is fixed first because computeVisible subtracts the windows in list order.
  followWindowsOrder();
  bool frameMinimised = IsIconic(sessionBlock().hwndMain) != 0;
  for (WindowPtr w = firstWindow(); w != nullptr; w = nextWindow(w)) {
    HWND handle = handleOf(w);
    // While the main frame is minimised, the records keep their visible flags.
    if (!frameMinimised) peek(w)->visible = IsWindowVisible(handle) ? 1 : 0;
    // Hidden windows with a non-empty visRgn are recomputed too, which empties it.
    if (peek(w)->visible || (w->visRgn != nullptr && !EmptyRgn(w->visRgn))) {
      refreshWindowRegions(w);
      CalcVis(w);
    }
  }
  wm.deferredUpdate = false;
}

TBXAPI Boolean TBX_CheckUpdateRgn(WindowPtr theWindow) {
  HWND handle = handleOf(theWindow);
  if (handle == nullptr) return false;
  // Pending paints are flushed first so the flag reflects them.
  UpdateWindow(handle);
  return windowNeedsUpdate(theWindow);
}

TBXAPI void TBX_ClipRectChange(GrafPtr port) {
  if (port == nullptr || port->clipRgn == nullptr) return;
  Rect box = (**port->clipRgn).rgnBBox;
  // The clip becomes its bounding rectangle; an L-shaped clip turns into the box around it.
  RectRgn(port->clipRgn, &box);
  TBX_ClipRgnChange(port);
}

}  // extern "C"
