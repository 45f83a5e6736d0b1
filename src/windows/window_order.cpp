/*
 * The front window, selection and stacking (SelectWindow, BringToFront,
 * SendBehind), showing, hiding and highlighting, FindWindow, and the calls
 * that report what Windows already did to a frame (DragWindow, GrowWindow,
 * TrackGoAway, TrackBox, DragGrayRgn's coded form).
 */
#include "events/event_state.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "session/traps.h"
#include "windows/library_frame.h"
#include "windows/window_records.h"

namespace tbx {
namespace {

// What DragGrayRgn returns when there was no drag, or when the outline ended outside the slop
// rectangle.
constexpr UInt32 kNoDrag = 0x80008000u;

bool isPopup(WindowPtr window) {
  WindowInfo* info = windowInfo(window);
  return info != nullptr && (info->windowFlags & kWindowPopup) != 0;
}

bool isFloating(WindowPtr window) {
  WindowInfo* info = windowInfo(window);
  return info != nullptr && (info->windowFlags & kWindowFloating) != 0;
}

// The visible window before `window` in the list with the same parent.
WindowPtr visibleBefore(WindowPtr window) {
  HWND parent = GetParent(handleOf(window));
  WindowPtr found = nullptr;
  // `found` is overwritten at each match, so the result is the nearest visible sibling ahead of
  // `window`. If `window` is not in the list, the whole list is searched.
  for (WindowPtr w = firstWindow(); w != nullptr && w != window; w = nextWindow(w))
    if (peek(w)->visible && GetParent(handleOf(w)) == parent) found = w;
  return found;
}

// The port extension's drawing switch follows the window's visibility.
void setDrawingEnabled(WindowPtr window, bool on) {
  if (PortExtension* ext = extensionOf(window)) ext->drawingEnabled = on ? 1 : 0;
}

// Vertical goes in the high 16 bits and horizontal in the low 16, the form PinRect's result is
// unpacked from below. h 30 and v -2 give 0xFFFE001E.
SInt32 packPoint(short h, short v) {
  return static_cast<SInt32>((static_cast<UInt32>(static_cast<UInt16>(v)) << 16) | static_cast<UInt16>(h));
}

}  // namespace

// When both are the same window, only the activation side runs. The two globals name the windows
// for the activate events that requestSynthesis(activMask) asks the Event Manager to produce.
void pairActivation(WindowPtr oldFront, WindowPtr newFront) {
  if (oldFront == newFront) oldFront = nullptr;
  if (oldFront == nullptr && newFront == nullptr) return;
  if (oldFront != nullptr) {
    storeGlobal<GrafPtr>(kSlotCurDeactive, oldFront);
    HiliteWindow(oldFront, false);
  }
  if (newFront != nullptr) {
    storeGlobal<GrafPtr>(kSlotCurActivate, newFront);
    HiliteWindow(newFront, true);
  }
  requestSynthesis(activMask);
}

// The window being closed, and any window not in the list, are left alone. A popup goes to the
// head. Any other window goes just before the first non-popup window with the same parent: with [P
// popup, X other parent, S sibling], it lands between X and S. With no such sibling it goes to the
// end.
void placeAtFront(WindowPtr window) {
  if (window == windowManager().closing || !unlinkWindow(window)) return;
  if (isPopup(window)) {
    linkWindowAfter(window, nullptr);
    return;
  }
  HWND parent = GetParent(handleOf(window));
  WindowPtr previous = nullptr;
  for (WindowPtr w = firstWindow(); w != nullptr; w = nextWindow(w)) {
    if (!isPopup(w) && GetParent(handleOf(w)) == parent) break;
    previous = w;
  }
  linkWindowAfter(window, previous);
}

// The record's visible and drawing flags change even without a handle. When shown, the window is
// stacked behind the nearest visible sibling ahead of it in the list, so the Windows order matches
// the list. A popup, or a window following a popup, goes to the list front and to HWND_TOP
// instead. Activation happens only when raising to the top and `activate` is set. Dialogs are also
// repainted at once.
void setWindowShown(WindowPtr window, bool show, bool activate) {
  HWND handle = handleOf(window);
  WindowPeek w = peek(window);
  w->visible = show;
  setDrawingEnabled(window, show);
  if (handle == nullptr) return;
  if (!show) {
    SetWindowPos(handle, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    TBX_UpdateWindows(1);
    return;
  }
  WindowPtr before = visibleBefore(window);
  if (isPopup(window) || (before != nullptr && isPopup(before))) {
    placeAtFront(window);
    before = nullptr;
  }
  HWND after = before != nullptr ? handleOf(before) : HWND_TOP;
  UINT flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE;
  if (before != nullptr || !activate) flags |= SWP_NOACTIVATE;
  SetWindowPos(handle, after, 0, 0, 0, 0, flags);
  TBX_UpdateWindows(1);
  WindowInfo* info = windowInfo(window);
  if (info != nullptr && (info->windowFlags & kWindowDialog)) {
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
  }
}

// A forced front window wins, even when hidden. Otherwise the first visible window in the list is
// the front, popups and floating windows included.
GrafPtr frontWindowRoutine() {
  WindowManagerState& wm = windowManager();
  if (wm.forcedFront != nullptr) return wm.forcedFront;
  for (WindowPtr w = firstWindow(); w != nullptr; w = nextWindow(w))
    if (peek(w)->visible) return w;
  return nullptr;
}

// A hidden window, or the window already in front, leaves everything as it is.
void selectWindowRoutine(GrafPtr window) {
  if (window == nullptr || !peek(window)->visible) return;
  WindowPtr oldFront = FrontWindow();
  if (window == oldFront) return;
  BringToFront(window);
  pairActivation(oldFront, window);
}

// Windows activation is asked for only for floating windows and the window at the list head.
// Activate events pair only when the shown window really became the front.
void showWindowRoutine(GrafPtr window) {
  if (window == nullptr || peek(window)->visible) return;
  WindowPtr oldFront = FrontWindow();
  bool head = firstWindow() == window;
  setWindowShown(window, true, isFloating(window) || head);
  WindowPtr newFront = FrontWindow();
  if (newFront == window && oldFront != window) pairActivation(oldFront, window);
  WindowInfo* info = windowInfo(window);
  if (newFront == window && info != nullptr && (info->stateFlags & kStateTakeFocus)) SetFocus(handleOf(window));
}

// A forced front is dropped even when the window is already hidden. When the front window hides,
// the next visible window after it comes to the front of both the list and the Windows stacking,
// with activation. The hidden window is then deactivated; when no window is left, only
// deactivation runs.
void hideWindowRoutine(GrafPtr window) {
  if (window == nullptr) return;
  WindowManagerState& wm = windowManager();
  if (wm.forcedFront == window) wm.forcedFront = nullptr;
  if (!peek(window)->visible) return;
  WindowPtr oldFront = FrontWindow();
  setWindowShown(window, false, false);
  if (oldFront != window) return;
  WindowPtr newFront = nullptr;
  for (WindowPtr w = nextWindow(window); w != nullptr && newFront == nullptr; w = nextWindow(w))
    if (peek(w)->visible) newFront = w;
  if (newFront != nullptr) {
    placeAtFront(newFront);
    SetWindowPos(handleOf(newFront), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  pairActivation(window, newFront);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI WindowPtr FrontWindow(void) { return dispatchTrap(Trap::FrontWindow, frontWindowRoutine); }
TBXAPI void SelectWindow(WindowPtr theWindow) { dispatchTrap(Trap::SelectWindow, selectWindowRoutine, theWindow); }
TBXAPI void ShowWindo(WindowPtr theWindow) { dispatchTrap(Trap::ShowWindow, showWindowRoutine, theWindow); }
TBXAPI void HideWindow(WindowPtr theWindow) { dispatchTrap(Trap::HideWindow, hideWindowRoutine, theWindow); }

// The list moves even for a hidden window; the Windows stacking moves only for a visible one.
// Activation state is not touched here.
TBXAPI void BringToFront(WindowPtr theWindow) {
  if (windowInfo(theWindow) == nullptr) return;
  placeAtFront(theWindow);
  if (!peek(theWindow)->visible) return;
  SetWindowPos(handleOf(theWindow), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  TBX_UpdateWindows(1);  // what each window shows has changed
}

// The window is unlinked before the end of the list is searched, so it cannot be found as its own
// predecessor. A null or unknown behindWindow sends it to the list end and to HWND_BOTTOM.
// Activate events pair only when the front window changed.
TBXAPI void SendBehind(WindowPtr theWindow, WindowPtr behindWindow) {
  if (windowInfo(theWindow) == nullptr || theWindow == behindWindow) return;
  WindowPtr oldFront = FrontWindow();
  unlinkWindow(theWindow);
  WindowPtr after = behindWindow;
  if (after == nullptr || windowInfo(after) == nullptr) {
    after = nullptr;
    for (WindowPtr w = firstWindow(); w != nullptr; w = nextWindow(w)) after = w;
  }
  linkWindowAfter(theWindow, after);
  if (peek(theWindow)->visible) {
    HWND insertAfter = behindWindow != nullptr && windowInfo(behindWindow) != nullptr ? handleOf(behindWindow)
                                                                                       : HWND_BOTTOM;
    SetWindowPos(handleOf(theWindow), insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TBX_UpdateWindows(1);
  }
  WindowPtr newFront = FrontWindow();
  if (newFront != oldFront) pairActivation(oldFront, newFront);
}

// No activation and no front placement, unlike ShowWindo and HideWindow. A call that asks for the
// state the window already has does nothing.
TBXAPI void ShowHide(WindowPtr theWindow, Boolean showFlag) {
  if (windowInfo(theWindow) == nullptr || (peek(theWindow)->visible != 0) == (showFlag != 0)) return;
  setWindowShown(theWindow, showFlag != 0, false);
}

// Highlighting is refused while the application is inactive; removing it is always allowed. The
// Windows frame is redrawn through WM_NCACTIVATE and WM_NCPAINT. The library's own frame is
// painted again only when the system value asks for it, for procIDs 0 through 15 that are not
// dialogs. Focus follows highlighting even for a hidden window.
TBXAPI void HiliteWindow(WindowPtr theWindow, Boolean fHilite) {
  WindowPeek w = peek(theWindow);
  if (windowInfo(theWindow) == nullptr) return;
  if (fHilite && !eventState().applicationActive) return;
  if ((w->hilited != 0) == (fHilite != 0)) return;
  w->hilited = fHilite ? 1 : 0;
  HWND handle = handleOf(theWindow);
  if (w->visible) {
    SendMessageA(handle, WM_NCACTIVATE, fHilite ? TRUE : FALSE, 0);
    SendMessageA(handle, WM_NCPAINT, 1, 0);
    auto procID = static_cast<SInt32>(reinterpret_cast<intptr_t>(w->windowDefProc));
    bool dialog = (windowInfo(theWindow)->windowFlags & kWindowDialog) != 0;
    if (systemValue(kSelectorHiliteRedrawsFrame) != 0 && procID >= 0 && procID < 16 && !dialog &&
        hasLibraryFrame(theWindow))
      paintLibraryFrame(handle, theWindow);
  }
  WindowInfo* info = windowInfo(theWindow);
  if (fHilite && (info->stateFlags & kStateTakeFocus)) SetFocus(handle);
}

// An h of -1 marks a coded point that asks what Windows already did: v -1 is the menu bar, -4 the
// drag, -5 the grow, -6 the close box, and -7 and -8 the zoom box, whose part is -v. A grow query
// prefers the first listed window marked resized, then the recorded one. Any other point is
// matched against visible frames front first, and a hit is always inContent. A null theWindow is
// allowed.
TBXAPI short FindWindo(Point thePoint, WindowPtr* theWindow) {
  WindowPtr dummy = nullptr;
  WindowPtr& found = theWindow != nullptr ? *theWindow : dummy;
  found = nullptr;
  if (thePoint.h == -1) {
    EventState& s = eventState();
    WindowPtr w = nullptr;
    short part = inDesk;
    switch (thePoint.v) {
      case -1:
        return inMenuBar;
      case -4:
        w = s.dragWindow;
        part = inDrag;
        break;
      case -5:
        for (WindowPtr o = firstWindow(); o != nullptr && w == nullptr; o = nextWindow(o))
          if (windowInfo(o)->stateFlags & kStateResized) w = o;
        if (w == nullptr) w = s.resizedWindow;
        part = inGrow;
        break;
      case -6:
        w = s.goAwayWindow;
        part = inGoAway;
        break;
      case -7:
      case -8:
        w = s.zoomWindow;
        part = static_cast<short>(-thePoint.v);
        break;
      default:
        return inDesk;
    }
    if (w == nullptr) return inDesk;
    found = w;
    return part;
  }
  for (WindowPtr w = firstWindow(); w != nullptr; w = nextWindow(w)) {
    if (!peek(w)->visible) continue;
    RECT r;
    if (!GetWindowRect(handleOf(w), &r)) continue;
    if (thePoint.h >= r.left && thePoint.h < r.right && thePoint.v >= r.top && thePoint.v < r.bottom) {
      found = w;
      return inContent;
    }
  }
  return inDesk;
}

// Windows has already moved the frame. This only brings the window forward and activates it when
// it was not in front before the drag. The drag state is always cleared, so a second call does
// nothing.
TBXAPI void DragWindow(WindowPtr theWindow, Point, const Rect*) {
  EventState& s = eventState();
  if (theWindow != nullptr && peek(theWindow)->visible && s.dragWindow == theWindow) {
    if (s.frontBeforeDrag != theWindow) {
      WindowPtr oldFront = s.frontBeforeDrag;
      BringToFront(theWindow);
      pairActivation(oldFront, theWindow);
    }
  }
  s.dragWindow = nullptr;
  s.frontBeforeDrag = nullptr;
}

TBXAPI SInt32 DragGrayRgn(RgnHandle theRgn, Point startPt, const Rect* limitRect, const Rect* slopRect, short axis,
                          ProcPtr actionProc) {
  WindowManagerState& wm = windowManager();
  // The coded form returns the move recorded by windowMovedByWindows, or 0 when none was recorded.
  // It resets that move and finishes the drag through DragWindow.
  if (startPt.h == -1 && startPt.v == -4) {
    EventState& s = eventState();
    if (s.dragWindow == nullptr) return static_cast<SInt32>(kNoDrag);
    SInt32 result = wm.moveRecorded ? packPoint(wm.moveH, wm.moveV) : 0;
    wm.moveH = wm.moveV = 0;
    wm.moveRecorded = false;
    DragWindow(s.dragWindow, startPt, limitRect);
    return result;
  }
  // The outline drag of the current port.
  if (theRgn == nullptr) return static_cast<SInt32>(kNoDrag);
  PenState saved;
  GetPenState(&saved);
  PenSize(1, 1);
  // In XOR mode, framing the same outline twice erases it, which is how the loop removes the old
  // outline.
  PenMode(patXor);
  const Pattern gray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  PenPat(&gray);
  // The current port's window holds the mouse capture until the button is released.
  raiseCapture(handleOf(currentPort()));
  Point now = startPt;
  short dh = 0, dv = 0;
  bool shown = false, inside = true;
  RgnHandle outline = NewRgn();
  while (StillDown()) {
    if (actionProc != nullptr) actionProc();
    GetMouse(&now);
    if (limitRect != nullptr) {
      SInt32 pinned = PinRect(limitRect, now);
      now.h = static_cast<short>(pinned & 0xFFFF);
      now.v = static_cast<short>(pinned >> 16);
    }
    // Axis 1 keeps only horizontal movement and axis 2 only vertical; any other value keeps both.
    short ndh = axis == 2 ? 0 : static_cast<short>(now.h - startPt.h);
    short ndv = axis == 1 ? 0 : static_cast<short>(now.v - startPt.v);
    inside = slopRect == nullptr || PtInRec(now, slopRect);
    // The outline is erased when the mouse leaves the slop rectangle or the offset changes. The
    // next step then redraws it at the new offset, but only inside the slop.
    if (outline != nullptr && (shown && (!inside || ndh != dh || ndv != dv))) {
      FrameRg(outline);
      shown = false;
    }
    dh = ndh;
    dv = ndv;
    if (outline != nullptr && inside && !shown) {
      CopyRg(theRgn, outline);
      OffsetRg(outline, dh, dv);
      FrameRg(outline);
      shown = true;
    }
  }
  if (outline != nullptr) {
    if (shown) FrameRg(outline);
    DisposeRgn(outline);
  }
  lowerCapture();
  SetPenState(&saved);
  // The last offset counts only if the mouse ended inside the slop rectangle.
  return inside ? packPoint(dh, dv) : static_cast<SInt32>(kNoDrag);
}

// Windows has already resized the window, and windowSizedByWindows has already set the port
// rectangle. This reports the port's size packed with the width in the low half: 300 by 200 gives
// 0x00C8012C. The resize mark is cleared first. The result is 0 when there was no resize or the
// main window is iconic.
TBXAPI SInt32 GrowWindow(WindowPtr theWindow, Point, const Rect*) {
  WindowInfo* info = windowInfo(theWindow);
  EventState& s = eventState();
  if (info == nullptr || ((info->stateFlags & kStateResized) == 0 && s.resizedWindow != theWindow)) return 0;
  info->stateFlags &= static_cast<UInt16>(~kStateResized);
  if (s.resizedWindow == theWindow) s.resizedWindow = nullptr;
  if (IsIconic(sessionBlock().hwndMain)) return 0;
  const Rect& r = theWindow->portRect;
  return packPoint(static_cast<short>(r.right - r.left), static_cast<short>(r.bottom - r.top));
}

// True once, for the window recorded by the close-box click; the record is cleared so the same
// click is not reported twice.
TBXAPI Boolean TrackGoAway(WindowPtr theWindow, Point) {
  EventState& s = eventState();
  if (theWindow == nullptr || s.goAwayWindow != theWindow) return false;
  s.goAwayWindow = nullptr;
  return true;
}

// Only the zoom parts count. As with TrackGoAway, the recorded window is reported once and then
// cleared.
TBXAPI Boolean TrackBox(WindowPtr theWindow, Point, short partCode) {
  EventState& s = eventState();
  if (partCode != inZoomIn && partCode != inZoomOut) return false;
  if (theWindow == nullptr || s.zoomWindow != theWindow) return false;
  s.zoomWindow = nullptr;
  return true;
}

}  // extern "C"
