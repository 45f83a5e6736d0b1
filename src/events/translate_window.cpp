/*
 * The translation calls of window state: paint requests become update
 * state, activation becomes CurActivate/CurDeactive, application switches
 * become suspend and resume events, and what Windows does to a frame
 * (close, zoom, size) becomes a coded mouse-down for FindWindow. Also the
 * notifications of child controls as clicks, the MDI helpers and the
 * minimum and maximum tracking sizes.
 */
#include "Scrap.h"
#include "events/event_state.h"
#include "menus/menu_bar.h"
#include "session/session.h"
#include "session/session_state.h"
#include "windows/window_records.h"

namespace tbx {
namespace {

constexpr UInt32 kSuspendMessage = 0x01000000;
constexpr UInt32 kResumeMessage = 0x01000001;
constexpr UInt32 kConvertClipboard = 0x00000002;
// Returned by TBX_MDIDefaultState when the active MDI child is maximised.
constexpr SInt32 kMDIChildMaximised = 0x01000000;
// Button notifications of WM_COMMAND.
constexpr WORD kButtonClicked = 0;
// A click and a double click notification each post one simulated click.
constexpr WORD kButtonDoubleClicked = 5;
void setHilite(GrafPtr window, bool on) { setWindowHilited(window, on); }

// The front window must be read before bringToFront reorders the list. It becomes CurDeactive and
// loses its highlight only when it differs from the target. Nothing is done if the target is
// already front and highlighted.
void activateWindow(GrafPtr window) {
  if (window == nullptr) return;
  GrafPtr front = frontWindow();
  if (window == front && windowHilited(window)) return;
  if (front != nullptr && front != window) {
    storeGlobal<GrafPtr>(kSlotCurDeactive, front);
    setHilite(front, false);
  }
  storeGlobal<GrafPtr>(kSlotCurActivate, window);
  setHilite(window, true);
  bringToFront(window);
  requestSynthesis(activMask);
  carryOutPendingUpdates();
}

// Unlike activation, deactivation leaves the window order as it is.
void deactivateWindow(GrafPtr window) {
  if (window == nullptr) return;
  storeGlobal<GrafPtr>(kSlotCurDeactive, window);
  setHilite(window, false);
  requestSynthesis(activMask);
}

bool isMDIChild(HWND window) {
  HWND client = sessionBlock().hwndMDIClient;
  return client != nullptr && GetParent(window) == client;
}

// A click at the centre of `control` (or where the mouse is, when inside):
// the mouseDown and mouseUp a dialog sees for a control's notification.
void postControlClick(HWND control) {
  EventState& s = eventState();
  RECT r;
  // The flag guards against a second simulated click starting while one is being posted, and a
  // window whose rectangle cannot be read gets none.
  if (s.simulatingClick || !GetWindowRect(control, &r)) return;
  s.simulatingClick = true;
  // Each axis is checked on its own: a mouse inside the control keeps that coordinate, otherwise
  // it moves to the centre. With left 100, right 200 and h 50, h becomes 150.
  if (s.mouse.h < r.left || s.mouse.h >= r.right) s.mouse.h = static_cast<short>((r.left + r.right) / 2);
  if (s.mouse.v < r.top || s.mouse.v >= r.bottom) s.mouse.v = static_cast<short>((r.top + r.bottom) / 2);
  // The press clears btnState and the release sets it, as for real clicks.
  s.modifiers = static_cast<UInt16>(s.modifiers & ~btnState);
  postCurrentEvent(mouseDown, 0);
  s.modifiers = static_cast<UInt16>(s.modifiers | btnState);
  postCurrentEvent(mouseUp, 0);
  s.simulatingClick = false;
  s.lastKeyCode = 0;
}

// The outer size of a window whose client area is `width` by `height`.
POINT outerSize(HWND window, SInt32 width, SInt32 height) {
  RECT r{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  // The menu flag is FALSE, so no menu bar is added to the outer size.
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
  return POINT{r.right - r.left, r.bottom - r.top};
}

}  // namespace

// Clears every flag and window reference the translators keep. The modifiers, the mouse point, the
// capture count and the VBL list are left untouched.
void resetTranslationState() {
  EventState& s = eventState();
  s.rightButton = false;
  s.applicationActive = false;
  s.keyDownProcessed = false;
  s.altGrPending = false;
  s.deadKeyPending = false;
  s.lastCommand = 0;
  s.lastCursorWindow = nullptr;
  s.lastCursorTicks = 0;
  s.savedFocus = nullptr;
  s.goAwayWindow = s.zoomWindow = s.dragWindow = s.frontBeforeDrag = s.resizedWindow = nullptr;
  s.mdiDefaultState = 0;
  s.simulatingClick = false;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void TBX_EventCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_COMMAND has lParam 0 for menus and accelerators; otherwise lParam is the control's handle
  // and the high word of wParam its notification code.
  if (lParam == 0) {
    // A menu item or an accelerator.
    eventState().lastCommand = static_cast<SInt16>(LOWORD(wParam));
    TBX_EventMenuSel(static_cast<SInt16>(LOWORD(wParam)));
    return;
  }
  // NOT YET: dialog items, list boxes, combo boxes and edit fields are
  // looked up by the Dialog and List Managers; until then a button of a
  // Toolbox window counts as a click.
  auto control = reinterpret_cast<HWND>(lParam);
  WORD code = HIWORD(wParam);
  // Notifications from children of windows that are not Toolbox windows are ignored.
  if (toolboxWindow(window) == nullptr) return;
  if (code == kButtonClicked || code == kButtonDoubleClicked) postControlClick(control);
}

TBXAPI SInt32 TBX_EventUpdate(HWND window) {
  GrafPtr toolbox = toolboxWindow(window);
  if (toolbox == nullptr) return 0;
  // The update region is copied before BeginPaint, which validates the window and empties it. The
  // Begin/End pair keeps Windows from sending WM_PAINT again. Non-Toolbox windows return 0 and are
  // not validated.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (region != nullptr && GetUpdateRgn(window, region, FALSE) != NULLREGION) addWindowUpdate(toolbox, region);
  if (region != nullptr) DeleteObject(region);
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
  requestSynthesis(updateMask);
  return 1;
}

TBXAPI LRESULT TBX_EventActivate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const TBX_SessionBlock& block = sessionBlock();
  GrafPtr target = toolboxWindow(window);
  switch (message) {
    case WM_ACTIVATE:
    case WM_MDIACTIVATE: {
      // For WM_MDIACTIVATE, lParam is the child gaining activation, so this window is active
      // exactly when it is that child.
      bool active = message == WM_ACTIVATE ? LOWORD(wParam) != 0 : reinterpret_cast<HWND>(lParam) == window;
      // For the frame window the front Toolbox window stands in. Nothing changes when the other
      // side of the switch (lParam) is that same window.
      if (window == block.hwndMain && window != nullptr) {
        target = frontWindow();
        if (target != nullptr && toolboxWindow(reinterpret_cast<HWND>(lParam)) == target) return 0;
      }
      if (active)
        activateWindow(target);
      else
        deactivateWindow(target);
      return 0;
    }
    case WM_CHILDACTIVATE:
      activateWindow(target);
      return 0;
    case WM_MOUSEACTIVATE: {
      // With a modal dialog up and the selector set, clicks on other windows do not activate them.
      if (modalDialogUp() && systemValue(kSelectorModalLeavesWindowsEnabled) != 0) return MA_NOACTIVATE;
      WORD hit = LOWORD(lParam);
      HWND parent = GetParent(window);
      bool childOfFrame = parent != nullptr && (parent == block.hwndMain || parent == block.hwndMDIClient);
      // A press on the caption or frame of a child of the frame or MDI client starts a drag. The
      // old front window is deactivated only when it is not the clicked window itself.
      if (target != nullptr && childOfFrame && hit != HTCLIENT && hit != HTHSCROLL && hit != HTVSCROLL) {
        EventState& s = eventState();
        s.dragWindow = target;
        s.frontBeforeDrag = frontWindow();
        postFrameAction(FrameAction::Drag);
        TBX_ForceDeactActPair(s.frontBeforeDrag != target ? s.frontBeforeDrag : nullptr, target);
      }
      return MA_ACTIVATE;
    }
    default:
      return 0;
  }
}

TBXAPI void TBX_ActivateApp(SInt32 active) {
  EventState& s = eventState();
  const TBX_SessionBlock& block = sessionBlock();
  s.applicationActive = active != 0;
  if (active != 0) {
    // NOT YET: the palette is realised again and floating windows restored.
    HWND focus = s.savedFocus != nullptr && IsWindow(s.savedFocus) ? s.savedFocus : block.hwndMain;
    if (focus != nullptr) SetFocus(focus);
  } else {
    s.savedFocus = GetFocus();
  }
  bool clipboardChanged = TBX_ScrapActivate(active != 0) != 0;
  // The resume message carries kConvertClipboard when TBX_ScrapActivate reports a changed
  // clipboard; a suspend carries only kSuspendMessage.
  UInt32 message = active != 0 ? kResumeMessage | (clipboardChanged ? kConvertClipboard : 0) : kSuspendMessage;
  postCurrentEvent(osEvt, message);
  // Milliseconds divided by 16: a 500 ms double-click time stores 31.
  storeGlobal<UInt32>(kSlotDoubleTime, GetDoubleClickTime() / 16);
}

TBXAPI SInt32 TBX_SysCommand(SInt32 frame, HWND window, UINT command) {
  EventState& s = eventState();
  // The low four bits of a system command are masked off before it is matched.
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
    case SC_RESTORE:
    case SC_MAXIMIZE: {
      GrafPtr toolbox = toolboxWindow(window);
      // Frames, unbound windows and MDI children keep Windows' own handling (return 0). Return 1
      // marks the command as taken over.
      if (frame != 0 || toolbox == nullptr || isMDIChild(window)) return 0;
      carryOutPendingUpdates();
      s.zoomWindow = toolbox;
      // Only a maximise of a window not yet zoomed zooms out; minimise, restore and a repeated
      // maximise all post ZoomIn.
      bool zoomOut = (command & 0xFFF0) == SC_MAXIMIZE && !windowZoomed(toolbox);
      postFrameAction(zoomOut ? FrameAction::ZoomOut : FrameAction::ZoomIn);
      return 1;
    }
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
      s.dragWindow = nullptr;
      s.frontBeforeDrag = nullptr;
      return 0;
    case SC_CLOSE: {
      // The frame window is no Toolbox window: closing it is the quit
      // command, so it is asked before the window is looked up.
      if (frame != 0) {
        TBX_EventMenuSel(-1);
        return 1;
      }
      GrafPtr toolbox = toolboxWindow(window);
      if (toolbox == nullptr) return 0;
      s.goAwayWindow = toolbox;
      postFrameAction(FrameAction::GoAway);
      return 1;
    }
    default:
      return 0;
  }
}

TBXAPI LRESULT TBX_WindChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  GrafPtr toolbox = toolboxWindow(window);
  switch (message) {
    case WM_MOVE:
      if (toolbox != nullptr) {
        windowMovedByWindows(toolbox);
        carryOutPendingUpdates();
      }
      break;
    case WM_SIZE:
      if (toolbox != nullptr && wParam != SIZE_MINIMIZED) {
        EventState& s = eventState();
        short width = static_cast<short>(LOWORD(lParam)), height = static_cast<short>(HIWORD(lParam));
        // Grow is posted only when the record reports a change and this window is not already the
        // recorded resized one, so repeated WM_SIZE messages post once until resizedWindow is
        // reset.
        if (windowSizedByWindows(toolbox, width, height) && s.resizedWindow != toolbox) {
          s.resizedWindow = toolbox;
          postFrameAction(FrameAction::Grow);
        }
        carryOutPendingUpdates();
      }
      break;
    case WM_ERASEBKGND:
      // While the menu bar is redrawn the window keeps its content.
      if (menuTrackingRunning()) return 0;
      break;
    default:
      break;
  }
  // MDI children must reach DefMDIChildProcA rather than DefWindowProcA.
  if (isMDIChild(window)) return DefMDIChildProcA(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

TBXAPI SInt32 TBX_GetMinMaxInfo4(HWND window, MINMAXINFO* info, SInt32 minWidth, SInt32 minHeight,
                                 SInt32 maxWidth, SInt32 maxHeight) {
  if (info == nullptr || window == nullptr) return 0;
  // The minimum is always set. A maximum dimension is set only when positive, so maxWidth 300 with
  // maxHeight 0 changes only ptMaxTrackSize.x.
  info->ptMinTrackSize = outerSize(window, minWidth, minHeight);
  if (maxWidth > 0 || maxHeight > 0) {
    POINT outer = outerSize(window, maxWidth > 0 ? maxWidth : 0, maxHeight > 0 ? maxHeight : 0);
    if (maxWidth > 0) info->ptMaxTrackSize.x = outer.x;
    if (maxHeight > 0) info->ptMaxTrackSize.y = outer.y;
  }
  return 0;
}

TBXAPI SInt32 TBX_GetMinMaxInfo2(HWND window, MINMAXINFO* info, SInt32 minWidth, SInt32 minHeight) {
  return TBX_GetMinMaxInfo4(window, info, minWidth, minHeight, 0, 0);
}

TBXAPI SInt32 TBX_GetMinMaxInfo(HWND window, MINMAXINFO* info) {
  // A Toolbox window keeps its minimum size in its extra words.
  constexpr SInt32 kDefaultMinimum = 64;
  SInt32 width = kDefaultMinimum, height = kDefaultMinimum;
  if (toolboxWindow(window) != nullptr) {
    // Low word width, high word height, both signed: 0x00C80096 gives 150 by 200. Windows that are
    // not Toolbox windows use 64 by 64.
    auto packed = static_cast<UInt32>(GetWindowLongA(window, kExtraMinWidth));
    width = static_cast<SInt16>(packed & 0xFFFF);
    height = static_cast<SInt16>(packed >> 16);
  }
  return TBX_GetMinMaxInfo4(window, info, width, height, 0, 0);
}

TBXAPI LRESULT TBX_MDIMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND client = sessionBlock().hwndMDIClient;
  // Without an MDI client nothing is sent and 0 is returned.
  return client == nullptr ? 0 : SendMessageA(client, message, wParam, lParam);
}

TBXAPI SInt32 TBX_MDIDefaultState(SInt32 set, SInt32 value) {
  EventState& s = eventState();
  if (set != 0) {
    s.mdiDefaultState = value;
    return value;
  }
  value = s.mdiDefaultState;
  HWND client = sessionBlock().hwndMDIClient;
  if (client != nullptr) {
    BOOL maximised = FALSE;
    // WM_MDIGETACTIVE returns the active child and writes its maximised state through lParam. With
    // no active child the stored default is returned.
    if (SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)) != 0)
      value = maximised ? kMDIChildMaximised : 0;
  }
  return value;
}

TBXAPI void TBX_ForceDeactActPair(GrafPtr deactivate, GrafPtr activate) {
  if (deactivate != nullptr) {
    storeGlobal<GrafPtr>(kSlotCurDeactive, deactivate);
    // Highlighted and then cleared, so the window ends unhighlighted whatever its state before.
    setHilite(deactivate, true);
    setHilite(deactivate, false);
  }
  // Unlike activateWindow, this does not check or unhighlight the current front window.
  if (activate != nullptr) {
    storeGlobal<GrafPtr>(kSlotCurActivate, activate);
    setHilite(activate, true);
    bringToFront(activate);
  }
  requestSynthesis(activMask);
}

TBXAPI Boolean TBX_TestUpdate(GrafPtr window, Boolean clear) {
  HWND handle = windowHandle(window);
  if (handle == nullptr) return false;
  // UpdateWindow sends WM_PAINT at once when the region is not empty.
  UpdateWindow(handle);  // pending invalidations reach TBX_EventUpdate first
  return windowUpdateVisible(window, clear != 0);
}

TBXAPI Boolean TBX_TestFocus(GrafPtr window) { return TBX_TestUpdate(window, false); }

}  // extern "C"
