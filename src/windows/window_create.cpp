/*
 * InitWindows, window creation (NewWindow, NewCWindow and their resource
 * forms), CloseWindow and DisposeWindow, and the session end's disposal of
 * every window. A window is a record in application memory, a window-info
 * handle, a Windows window of the session's classes and a port opened on
 * the window's device context, bound one to one until it is closed.
 */
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "MacMemory.h"
#include "QuickdrawText.h"

#include "Resources.h"
#include "events/event_state.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "session/subsystems.h"
#include "session/traps.h"
#include "windows/frame_bitmaps.h"
#include "windows/frame_geometry.h"
#include "windows/window_records.h"

namespace tbx {
namespace {

// Floating procIDs run from 720 to 735 and from -735 to -720. The offset from 720 supplies the
// feature bits that styleOf reads.
constexpr short kFloatingFirst = 720, kFloatingLast = 735;
// The 'WIND' resource, host order: bounds, procID, visible, goAwayFlag,
// refCon, title.
constexpr Size kWindResourceMinimum = 19;

// Session flag: MDI children are placed by the MDI client.
constexpr UInt32 kSessionDefaultMDIPlacement = 0x00002000;
// TBX_MDIDefaultState's maximised state.
constexpr SInt32 kMDIChildMaximised = 0x01000000;
// BS_OWNERDRAW, in a button's low style bits.
constexpr DWORD kOwnerDrawnButtonStyle = 0x0B;
// An MDI child made while the frame window is minimised.
constexpr int kMinimisedFrameChildWidth = 500, kMinimisedFrameChildHeight = 302;

// Turned into an actual parent window handle by parentWindow.
enum class ParentKind : uint8_t { Default, Frame, Client, Desktop };

// The creation table's answer for one procID. applyOneShotBits and createWindow then adjust it
// before the window is made.
struct WindowStyle {
  DWORD style = 0;
  DWORD exStyle = 0;
  ParentKind parent = ParentKind::Default;
  UInt16 flags = 0;         // WindowFlag
  UInt16 state = 0;         // WindowState
  bool emptyCaption = false;
};

bool floatingProcID(short procID) {
  // For example, 727 and -727 are both floating, while 736 is not.
  return (procID >= kFloatingFirst && procID <= kFloatingLast) || (procID >= -kFloatingLast && procID <= -kFloatingFirst);
}

// The Windows style of a procID (the creation table).
WindowStyle styleOf(short procID, bool dialog) {
  WindowStyle s;
  bool oneShotChild = systemValue(kSelectorOneShotChildWindow) != 0;
  switch (procID) {
    case documentProc:
      // documentProc has three forms: a dialog made as a one-shot child, any other dialog (which
      // is owned by the frame), and a plain document with a grow box.
      if (dialog && oneShotChild) {
        s.style = 0x44CC0040;
      } else if (dialog) {
        s.style = 0x84C800C0;
        s.exStyle = WS_EX_DLGMODALFRAME;
        s.parent = ParentKind::Frame;
      } else {
        s.style = 0x44CC0000;
        // The one-shot popup selector replaces the child style bit with the popup bit.
        if (systemValue(kSelectorOneShotPopupWindow) != 0) s.style = (s.style & ~WS_CHILD) | WS_POPUP;
        s.flags = kWindowGrowBox;
      }
      return s;
    case dBoxProc:
      s.style = 0x80400000;
      s.exStyle = WS_EX_DLGMODALFRAME;
      return s;
    case plainDBox:
      s.style = dialog ? 0x80800000 : 0x44800000;
      return s;
    case altDBoxProc:
      s.style = 0x80800000;
      return s;
    case noGrowDocProc:
    case rDocProc:
      s.style = 0x44C80000;
      return s;
    case movableDBoxProc:
      s.style = 0x84C800C0;
      s.exStyle = WS_EX_DLGMODALFRAME;
      return s;
    case zoomDocProc:
      s.style = 0x44CD0000;
      s.flags = kWindowGrowBox;
      return s;
    case zoomNoGrow:
      s.style = 0x44C90000;
      return s;
    default:
      break;
  }
  if (floatingProcID(procID)) {
    // The bits are the offset from 720 in absolute value. For example, -733 gives 13 (8+4+1): a
    // thick frame and grow box, a maximise box, the floating flag (from the minus sign) and an
    // empty caption, because bit 2 is clear.
    short bits = static_cast<short>((procID < 0 ? -procID : procID) - kFloatingFirst);
    s.style = 0x44C00000;
    if (bits & 4) {
      s.style |= WS_THICKFRAME;
      s.flags |= kWindowGrowBox;
    }
    if (bits & 8) s.style |= WS_MAXIMIZEBOX;
    s.parent = ParentKind::Frame;
    s.state = kStateLibraryTitle;
    if (procID < 0) s.flags |= kWindowFloating;
    s.emptyCaption = (bits & 2) == 0;
    return s;
  }
  // Any other procID is looked up by its low four bits. createWindow has already folded 16 to 31
  // into 16, which lands on case 0.
  switch (procID & 0x0F) {
    case 0:
    case 8:
      s.style = 0x44C00000;
      s.parent = ParentKind::Frame;
      s.flags = kWindowFloating;
      s.state = kStateLibraryTitle;
      break;
    case 1:
      s.style = 0x44C00000;
      s.state = kStateLibraryTitle;
      break;
    case 2:
      s.style = 0x84800000;
      s.parent = ParentKind::Frame;
      break;
    case 3:
      s.style = 0x44800000;
      break;
    case 4:
      s.style = 0x44800000;
      s.parent = ParentKind::Frame;
      break;
    case 5:
      s.style = 0x84C800C0;
      s.exStyle = WS_EX_DLGMODALFRAME;
      break;
    case 7:
    case 10:
      s.style = 0x44C40000;
      s.parent = ParentKind::Frame;
      s.flags = kWindowFloating | kWindowGrowBox;
      s.state = kStateLibraryTitle;
      break;
    case 9:
      s.style = 0x44C40000;
      s.parent = ParentKind::Client;
      s.flags = kWindowGrowBox;
      break;
    case 14:
      s.style = 0x80C80000;
      s.parent = ParentKind::Frame;
      s.flags = kWindowFloating;
      break;
    case 15:
      s.style = 0x80800000;
      s.parent = ParentKind::Desktop;
      s.flags = kWindowFloating;
      break;
    // These cases leave every field at its default, so the window gets a zero style and the
    // default parent.
    default:  // 6, 11, 12, 13
      break;
  }
  return s;
}

// The one-shot adjustments of selector 31.
void applyOneShotBits(WindowStyle& s, int32_t bits) {
  // Each pair clears before it sets. With both 0x0001 and 0x0002 given, the window therefore ends
  // up floating, and with both 0x0004 and 0x0008 it keeps the library title.
  if (bits & 0x0001) s.flags &= static_cast<UInt16>(~kWindowFloating);
  if (bits & 0x0002) s.flags |= kWindowFloating;
  if (bits & 0x0004) s.state &= static_cast<UInt16>(~kStateLibraryTitle);
  if (bits & 0x0008) s.state |= kStateLibraryTitle;
  if (bits & 0x0200) s.style |= WS_MAXIMIZE;
  if (bits & 0x0400) {
    s.flags &= static_cast<UInt16>(~kWindowGrowBox);
  }
}

HWND parentWindow(ParentKind kind) {
  const TBX_SessionBlock& block = sessionBlock();
  // The default and client kinds fall back to the main window when there is no MDI client.
  HWND client = block.hwndMDIClient != nullptr ? block.hwndMDIClient : block.hwndMain;
  switch (kind) {
    case ParentKind::Default:
    case ParentKind::Client:
      return client;
    case ParentKind::Frame:
      return block.hwndMain;
    case ParentKind::Desktop:
      return nullptr;
  }
  return nullptr;
}

StringHandle newTitleHandle(ConstStr255Param title) {
  // A null title yields a handle holding a zero-length string. Failure to allocate yields null,
  // which createWindow treats as failure.
  unsigned length = title != nullptr ? title[0] : 0;
  auto h = reinterpret_cast<StringHandle>(NewHandle(static_cast<Size>(length + 1)));
  if (h == nullptr) return nullptr;
  (*h)[0] = static_cast<unsigned char>(length);
  if (length > 0) std::memcpy(*h + 1, title + 1, length);
  return h;
}

// Both top bits of rowBytes set mark a colour port, which must be closed with CloseCPort.
bool isColourWindow(WindowPtr window) { return (window->portBits.rowBytes & 0xC000) == 0xC000; }

// Releases whatever a window holds, in any state of completion. The port
// is closed before the DC goes back to Windows.
void releaseWindowParts(WindowPtr window, HDC dc) {
  WindowPeek w = peek(window);
  HWND handle = handleOf(window);
  // createWindow sets patStretch to -1 before opening the port. A port is closed only when that
  // value is non-negative and the window has a port extension, so half-made windows skip this
  // step.
  if (window->patStretch >= 0 && extensionOf(window) != nullptr) {
    if (isColourWindow(window))
      CloseCPort(reinterpret_cast<CGrafPtr>(window));
    else
      ClosePort(window);
  }
  // The DC goes back only after the port that drew on it is closed.
  if (dc != nullptr && handle != nullptr) ReleaseDC(handle, dc);
  // The record is packed: its fields are read and written by name.
  if (w->strucRgn != nullptr) DisposeRgn(w->strucRgn);
  if (w->contRgn != nullptr) DisposeRgn(w->contRgn);
  if (w->updateRgn != nullptr) DisposeRgn(w->updateRgn);
  // The region pointers are cleared so that a second release does not dispose them again.
  w->strucRgn = w->contRgn = w->updateRgn = nullptr;
  if (handle != nullptr) {
    releaseWindowId(static_cast<UInt32>(GetWindowLongA(handle, kExtraWindowId)));
    if (IsWindow(handle)) {
      RemovePropA(handle, kWindowFlagProperty);
      // Reverting the system menu discards any copy that adjustSystemMenu edited.
      if (GetWindowLongA(handle, GWL_STYLE) & WS_SYSMENU) GetSystemMenu(handle, TRUE);
      HWND client = sessionBlock().hwndMDIClient;
      WindowInfo* info = windowInfo(window);
      // MDI children must be destroyed through their client; any other window is destroyed
      // directly.
      if (client != nullptr && info != nullptr && (info->windowFlags & kWindowMDIChild) != 0)
        SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(handle), 0);
      else
        DestroyWindow(handle);
    }
  }
  if (w->titleHandle != nullptr) DisposeHandle(reinterpret_cast<Handle>(w->titleHandle));
  w->titleHandle = nullptr;
  if (w->dataHandle != nullptr) DisposeHandle(w->dataHandle);
  w->dataHandle = nullptr;
}

// Clears every record that names the window being closed, so nothing
// dangles: event translation, activation, the update stack.
void forgetWindowEverywhere(WindowPtr window) {
  EventState& s = eventState();
  for (GrafPtr* p : {&s.goAwayWindow, &s.zoomWindow, &s.dragWindow, &s.frontBeforeDrag, &s.resizedWindow,
                     &s.synthesisedWindow})
    if (*p == window) *p = nullptr;
  WindowManagerState& wm = windowManager();
  if (wm.forcedFront == window) wm.forcedFront = nullptr;
  auto wmgrPort = loadGlobal<GrafPtr>(kSlotWMgrPort);
  // Only the update levels actually open are visited, capped at the array size in case the depth
  // runs deeper.
  int open = wm.updateDepth < kUpdateLevels ? wm.updateDepth : kUpdateLevels;
  for (int i = 0; i < open; ++i) {
    UpdateLevel& level = wm.levels[i];
    // A saved port that named this window becomes the Window Manager's port, so ending that update
    // does not select a closed port.
    if (level.savedPort == window) level.savedPort = wmgrPort;
    if (level.window == window) level.window = nullptr;
  }
  bool activeChanged = false;
  if (loadGlobal<GrafPtr>(kSlotCurActivate) == window) {
    storeGlobal<GrafPtr>(kSlotCurActivate, nullptr);
    activeChanged = true;
  }
  if (loadGlobal<GrafPtr>(kSlotCurDeactive) == window) {
    storeGlobal<GrafPtr>(kSlotCurDeactive, nullptr);
    activeChanged = true;
  }
  // Activate events are synthesised again when either pending activation record had named this
  // window.
  if (activeChanged) requestSynthesis(activMask);
}

// Step 10 of creation: the system menu of a window with one. A window that
// keeps its Close item keeps the whole menu until it is opened: its items'
// states follow the zoom state then (TBX_FixupSystemMenu on
// WM_INITMENUPOPUP), and no copy of the menu is made for every window.
void adjustSystemMenu(HWND handle, short procID, bool goAwayFlag, int32_t oneShotBits) {
  bool reduced = procID == noGrowDocProc || procID == rDocProc;
  bool withoutClose = !goAwayFlag || (oneShotBits & 0x0100) != 0;
  // Windows that keep their Close item and are not reduced procIDs leave the menu untouched.
  if (!reduced && !withoutClose) return;
  if ((GetWindowLongA(handle, GWL_STYLE) & WS_SYSMENU) == 0) return;
  HMENU menu = GetSystemMenu(handle, FALSE);
  if (menu == nullptr) return;
  if (reduced) {
    rewriteCloseItem(menu);
    for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_TASKLIST})
      RemoveMenu(menu, command, MF_BYCOMMAND);
    // Position 3 is removed before position 1. Removing 1 first would shift the item that was at
    // 3.
    RemoveMenu(menu, 3, MF_BYPOSITION);
    RemoveMenu(menu, 1, MF_BYPOSITION);
    if (!goAwayFlag) RemoveMenu(menu, SC_CLOSE, MF_BYCOMMAND);
  } else {
    // The menu is fixed up before its items are removed, which leaves the zoom items in their
    // current state.
    TBX_FixupSystemMenu(handle, 0);
    RemoveMenu(menu, 5, MF_BYPOSITION);
    RemoveMenu(menu, SC_CLOSE, MF_BYCOMMAND);
  }
}

// The class of a window that is not an MDI child.
const char* classFor(short procID, const WindowStyle& s, bool dialog) {
  // Floating procIDs never use the three-dimensional class. Other windows use it for dialogs under
  // the three-dimensional look, when the one-shot class selector is set, or when the style has
  // WS_DLGFRAME together with bit 0x80.
  bool threeD = !floatingProcID(procID) &&
                ((threeDInForce() && dialog) || systemValue(kSelectorOneShot3DDialogClass) != 0 ||
                 ((s.style & WS_DLGFRAME) != 0 && (s.style & 0x80) != 0));
  if (threeD) return kThreeDClassName;
  const char* name = sessionBlock().subClassName;
  return name != nullptr && name[0] != '\0' ? name : "TBXSubWndClass";
}

// An MDI child through the MDI client (creation step 7).
HWND createMDIChild(const char* text, const RECT& outer, DWORD style, bool visible, bool dialog) {
  const TBX_SessionBlock& block = sessionBlock();
  HWND client = block.hwndMDIClient;
  // The class comes from the one-shot selector first, then the session's MDI subclass name, then
  // "TBXSubMDIWndClass".
  const char* mdiClass = static_cast<const char*>(systemValuePointer(kSelectorOneShotMDIChildClass));
  if (mdiClass == nullptr || mdiClass[0] == '\0')
    mdiClass = block.subMDIClassName != nullptr && block.subMDIClassName[0] != '\0' ? block.subMDIClassName
                                                                                 : "TBXSubMDIWndClass";
  int x = outer.left, y = outer.top, width = outer.right - outer.left, height = outer.bottom - outer.top;
  // With default placement in force, the MDI client chooses both position and size for every child
  // except dialogs.
  if ((block.flags & kSessionDefaultMDIPlacement) != 0 && !dialog) x = y = width = height = CW_USEDEFAULT;
  // The child is created hidden, because the window list decides later whether it is shown.
  style &= ~WS_VISIBLE;
  // Maximised like the active child; a minimised frame gives no room to
  // measure, so a fixed size; a maximised child that would not fit the
  // screen is placed by default.
  if (TBX_MDIDefaultState(0, 0) & kMDIChildMaximised) style |= WS_MAXIMIZE;
  if (IsIconic(block.hwndMain)) {
    width = kMinimisedFrameChildWidth;
    height = kMinimisedFrameChildHeight;
  } else if ((style & WS_MAXIMIZE) != 0 && x != CW_USEDEFAULT && windowManager().grayRgn != nullptr) {
    Rect gray = (**windowManager().grayRgn).rgnBBox;
    if (width > gray.right - gray.left || height > gray.bottom - gray.top) x = y = width = height = CW_USEDEFAULT;
  }
  // Remembered so that, once redrawing is back on, the previous child's caption can be repainted
  // as active or inactive.
  HWND previous = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
  // Redrawing of the client stays off while a hidden child is made, so the child never flashes
  // onto the screen.
  if (!visible) SendMessageA(client, WM_SETREDRAW, FALSE, 0);
  MDICREATESTRUCTA create{mdiClass, text, block.hInstance, x, y, width, height, style, 0};
  auto handle = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  // Shown, when at all, by the list's rules. (With the client's redrawing
  // off the child does not count as visible, so its own style is read.)
  if (handle != nullptr && (GetWindowLongA(handle, GWL_STYLE) & WS_VISIBLE) != 0) ShowWindow(handle, SW_HIDE);
  if (!visible) {
    SendMessageA(client, WM_SETREDRAW, TRUE, 0);
    if (previous != nullptr && IsWindow(previous)) {
      HWND active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
      SendMessageA(previous, WM_NCACTIVATE, active == previous, 0);
    }
  }
  // The hook sees the placement after the adjustments above, with an extended style of 0 and no
  // menu.
  if (handle != nullptr)
    callCreationHook(handle, LibraryWindowSpec{0, mdiClass, text, style, x, y, width, height, client, nullptr}, true);
  return handle;
}

WindowPtr createWindow(void* storage, const Rect* bounds, ConstStr255Param title, bool visible, short procID,
                       WindowPtr behind, bool goAwayFlag, SInt32 refCon, bool colour) {
  WindowManagerState& wm = windowManager();
  // A null bounds pointer makes no window.
  if (bounds == nullptr) return nullptr;
  // ProcIDs 16 to 31 are all treated as 16.
  if ((procID & ~0x0F) == 16) procID = 16;
  Rect content = *bounds;
  bool dialog = wm.buildingDialog;
  // In an MDI session, non-dialog windows with procIDs 0, 4, 8 or 12 have their content rectangle
  // passed through TBX_CheckMaxWindowRect.
  if (sessionFlag(kSessionMDI) && !dialog && (procID == 0 || procID == 4 || procID == 8 || procID == 12))
    TBX_CheckMaxWindowRect(&content, 0, true);

  auto window = static_cast<WindowPtr>(storage);
  // Caller storage is cleared for a full CWindowRecord, even for a monochrome window, so it must
  // be at least that large.
  if (window != nullptr)
    std::memset(window, 0, sizeof(CWindowRecord));
  else
    window = reinterpret_cast<WindowPtr>(NewPtrClear(sizeof(CWindowRecord)));
  if (window == nullptr) return nullptr;
  // Marks the port as not yet opened for releaseWindowParts.
  window->patStretch = -1;
  WindowPeek w = peek(window);
  w->dataHandle = NewHandle(sizeof(WindowInfo));
  if (w->dataHandle == nullptr) {
    // Storage supplied by the caller is never freed here; only storage allocated by this function
    // is.
    if (storage == nullptr) DisposePtr(reinterpret_cast<Ptr>(window));
    return nullptr;
  }
  std::memset(*w->dataHandle, 0, sizeof(WindowInfo));
  // The one-shot procID and window menu apply to this window only. They are reset as soon as they
  // are read, with -1 meaning no replacement procID.
  int32_t replaced = systemValue(kSelectorOneShotProcID);
  if (replaced != -1) {
    procID = static_cast<short>(replaced);
    setSystemValue(kSelectorOneShotProcID, -1);
  }
  auto menu = reinterpret_cast<HMENU>(static_cast<intptr_t>(systemValue(kSelectorOneShotWindowMenu)));
  setSystemValue(kSelectorOneShotWindowMenu, 0);

  WindowStyle s = styleOf(procID, dialog);
  int32_t bits = systemValue(kSelectorOneShotWindowBits);
  if (bits != 0) applyOneShotBits(s, bits);
  // A window with a menu cannot be a child window.
  if (menu != nullptr) s.style &= ~WS_CHILD;
  // Dialogs become popups owned by the frame unless a one-shot child was asked for.
  if (s.style & WS_POPUP)
    s.flags |= kWindowPopup;
  else if (dialog && systemValue(kSelectorOneShotChildWindow) == 0 && (s.style & WS_CHILD)) {
    s.style = (s.style & ~WS_CHILD) | WS_POPUP;
    s.parent = ParentKind::Frame;
  }
  if (dialog) s.flags |= kWindowDialog;

  HWND parent = parentWindow(s.parent);
  POINT origin{content.left, content.top};
  // A child's origin is converted into its parent's client coordinates before it is kept inside
  // the parent.
  if ((s.style & WS_CHILD) && parent != nullptr) ScreenToClient(parent, &origin);
  keepInsideParent((s.style & WS_CHILD) ? parent : nullptr, s.style, origin);
  short width = static_cast<short>(content.right - content.left);
  short height = static_cast<short>(content.bottom - content.top);
  // Reversed bounds give a zero size rather than a negative one.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  RECT outer = outerOf(RECT{origin.x, origin.y, origin.x + width, origin.y + height}, s.style, s.exStyle, s.state);

  char text[256];
  text[0] = '\0';
  // Windows with an empty caption get no Windows text. Their title handle still keeps the title.
  if (!s.emptyCaption && title != nullptr) {
    TBX_CopyPtoC(title, text);
    TBX_MacToAnsiBuf(text, text, static_cast<SInt16>(std::strlen(text)), 0);
  }
  const TBX_SessionBlock& block = sessionBlock();
  // Windows creates it hidden; showing it is the list's business below.
  wm.creating = true;
  HWND handle = nullptr;
  // A window becomes an MDI child only as a plain child of the MDI client with no extended style
  // and no menu. It must also be either a one-shot child or a non-dialog documentProc window.
  bool mdiChild = sessionFlag(kSessionMDI) && block.hwndMDIClient != nullptr && parent == block.hwndMDIClient &&
                  (s.style & WS_CHILD) != 0 && s.exStyle == 0 && menu == nullptr &&
                  (systemValue(kSelectorOneShotChildWindow) != 0 || (procID == documentProc && !dialog));
  if (mdiChild) {
    handle = createMDIChild(text, outer, s.style, visible, dialog);
    s.flags |= kWindowMDIChild;
    s.state |= kStateTakeFocus;
  } else {
    // Every other window is created hidden as well, with WS_VISIBLE stripped.
    handle = createLibraryWindow(LibraryWindowSpec{s.exStyle, classFor(procID, s, dialog), text,
                                                   static_cast<DWORD>(s.style & ~WS_VISIBLE),
                                                   outer.left, outer.top, outer.right - outer.left,
                                                   outer.bottom - outer.top, parent, menu},
                                 true);
  }
  if (handle == nullptr) {
    wm.creating = false;
    // With no handle, releaseWindowParts frees the info handle; there is no DC to give back.
    releaseWindowParts(window, nullptr);
    if (storage == nullptr) DisposePtr(reinterpret_cast<Ptr>(window));
    return nullptr;
  }

  WindowInfo* info = windowInfo(window);
  info->handle = static_cast<UInt32>(reinterpret_cast<uintptr_t>(handle));
  // The low byte of the procID is stored alongside the WindowFlag bits.
  info->windowFlags = static_cast<UInt16>((procID & 0xFF) | s.flags);
  // kStateCallerStorage tells DisposeWindow not to free the record.
  info->stateFlags = static_cast<UInt16>(s.state | (storage != nullptr ? kStateCallerStorage : 0));
  // Stored in Rect order (top, left, bottom, right) from the content origin and the clamped size.
  info->userState = Rect{content.top, content.left, static_cast<short>(content.top + height),
                         static_cast<short>(content.left + width)};
  UInt32 id = assignWindowId(window);
  SetWindowLongA(handle, kExtraWindowId, static_cast<LONG>(id));
  // The session value (extra long 4) and longs 16-28 stay zero, as Windows
  // made them.
  SetWindowLongA(handle, kExtraCreationStyle, static_cast<LONG>(s.style));
  // The minimum width goes in the low word and the minimum height in the high word, so the initial
  // 15 and 15 give 0x000F000F.
  SetWindowLongA(handle, kExtraMinWidth,
                 static_cast<LONG>((static_cast<UInt32>(static_cast<UInt16>(wm.minHeight)) << 16) |
                                   static_cast<UInt16>(wm.minWidth)));

  GrafPtr previousPort = currentPort();
  HDC dc = GetDC(handle);
  w->strucRgn = NewRgn();
  w->contRgn = NewRgn();
  w->updateRgn = NewRgn();
  w->titleHandle = newTitleHandle(title);
  // Hands the DC to OpenPort and OpenCPort for the duration of the call only.
  qdState().pendingDC = dc;
  short opened = dc == nullptr ? 0
                 : colour     ? OpenCPort(reinterpret_cast<CGrafPtr>(window))
                              : OpenPort(window);
  qdState().pendingDC = nullptr;
  // Failure of the window ID, the port, any of the regions or the title handle undoes everything
  // made so far.
  if (id == 0 || opened == 0 || w->strucRgn == nullptr || w->contRgn == nullptr || w->updateRgn == nullptr ||
      w->titleHandle == nullptr) {
    wm.creating = false;
    releaseWindowParts(window, dc);
    if (storage == nullptr) DisposePtr(reinterpret_cast<Ptr>(window));
    // The previous port is restored only if it is still an open port.
    if (previousPort != nullptr && extensionOf(previousPort) != nullptr) SetPort(previousPort);
    return nullptr;
  }
  SetPropA(handle, kWindowFlagProperty, reinterpret_cast<HANDLE>(static_cast<intptr_t>(1)));
  PortExtension* ext = extensionOf(window);
  ext->window = handle;
  ext->flags |= kPortOfWindow;
  RECT client{0, 0, 0, 0};
  GetClientRect(handle, &client);
  // The port is sized to the client area that Windows actually gave the window.
  PortSize(static_cast<short>(client.right), static_cast<short>(client.bottom));
  TextFont(1);

  w->windowKind = dialog ? dialogKind : userKind;
  // The procID is kept as a 16-bit unsigned value, which library_frame reads back as the procID.
  w->windowDefProc = reinterpret_cast<Handle>(static_cast<intptr_t>(static_cast<UInt16>(procID)));
  w->goAwayFlag = goAwayFlag;
  w->refCon = refCon;
  refreshWindowRegions(window);
  // The whole content awaits its first update, in local coordinates.
  RectRgn(w->updateRgn, &window->portRect);
  info->windowFlags |= kWindowNeedsUpdate;
  if (systemValue(kSelectorStandardStateFillsParent) == 0) info->standardState = info->userState;
  adjustSystemMenu(handle, procID, goAwayFlag, bits);

  // The new window is linked in at the head of the list.
  linkWindowAfter(window, nullptr);
  wm.creating = false;
  WindowPtr oldFront = nullptr;
  // The first visible window behind the new one is the front window it displaces.
  for (WindowPtr o = nextWindow(window); o != nullptr && oldFront == nullptr; o = nextWindow(o))
    if (peek(o)->visible) oldFront = o;
  // A behind value of -1 means in front. Any other value places the window first and then shows it
  // without activating it.
  if (reinterpret_cast<intptr_t>(behind) != -1) {
    SendBehind(window, behind);
    if (visible) setWindowShown(window, true, false);
  } else if (visible) {
    bool floating = (info->windowFlags & kWindowFloating) != 0;
    // Floating windows are shown without taking the activation. Other windows become active,
    // paired with the old front window.
    setWindowShown(window, true, !floating);
    if (!floating) pairActivation(oldFront, window);
  }
  if (previousPort != nullptr && extensionOf(previousPort) != nullptr) SetPort(previousPort);
  if (visible && (info->stateFlags & kStateTakeFocus)) SetFocus(handle);
  // Every one-shot setting applies to a single creation and is reset here.
  resetOneShotWindowSettings();
  if (wm.deferredUpdate) TBX_UpdateWindows(1);
  return window;
}

// The resource holds the bounds at offset 0, the procID at 8, visible at 10, goAway at 12, refCon
// at 14 and the title length at 18, with the text from 19. A title longer than the data present is
// cut short: for example, 25 bytes with length 10 keep 6 characters.
WindowPtr windowFromResource(short id, void* storage, WindowPtr behind, bool colour) {
  Handle resource = GetResource('WIND', id);
  if (resource == nullptr) return nullptr;
  LoadResourc(resource);  // also when SetResLoad(false) left it empty
  if (*resource == nullptr) return nullptr;
  WindowPtr window = nullptr;
  Size size = GetHandleSize(resource);
  if (size >= kWindResourceMinimum) {
    const char* bytes = *resource;
    Rect bounds;
    short procID;
    SInt32 refCon;
    std::memcpy(&bounds, bytes, sizeof bounds);
    std::memcpy(&procID, bytes + 8, sizeof procID);
    std::memcpy(&refCon, bytes + 14, sizeof refCon);
    bool visible = bytes[10] != 0, goAway = bytes[12] != 0;
    unsigned char title[256];
    unsigned length = static_cast<unsigned char>(bytes[18]);
    if (static_cast<Size>(19 + length) > size) length = static_cast<unsigned>(size - 19);
    title[0] = static_cast<unsigned char>(length);
    std::memcpy(title + 1, bytes + 19, length);
    window = createWindow(storage, &bounds, title, visible, procID, behind, goAway, refCon, colour);
  }
  // The resource is released whether or not a window was made.
  ReleaseResource(resource);
  return window;
}

}  // namespace

void callCreationHook(HWND handle, const LibraryWindowSpec& windowSpec, bool toolboxWindow) {
  auto hook = reinterpret_cast<TBX_WindowCreationHook>(systemValuePointer(kSelectorWindowCreationHook));
  if (hook == nullptr) return;
  hook(handle, windowSpec.exStyle, windowSpec.className, windowSpec.title, windowSpec.style, windowSpec.x, windowSpec.y, windowSpec.width, windowSpec.height,
       windowSpec.parent, windowSpec.menu, sessionBlock().hInstance, nullptr, toolboxWindow);
}

HWND createLibraryWindow(const LibraryWindowSpec& windowSpec, bool toolboxWindow) {
  LibraryWindowSpec made = windowSpec;
  bool threeD = threeDInForce();
  // Under the three-dimensional look, edit controls get a sunken client edge.
  if (threeD && made.className != nullptr && strcasecmp(made.className, "edit") == 0) made.exStyle |= WS_EX_CLIENTEDGE;
  HWND handle = CreateWindowExA(made.exStyle, made.className, made.title, made.style, made.x, made.y, made.width,
                                made.height, made.parent, made.menu, sessionBlock().hInstance, nullptr);
  if (handle == nullptr) return nullptr;
  // Owner-drawn buttons are left out of the three-dimensional subclassing.
  bool ownerDrawnButton = made.className != nullptr && strcasecmp(made.className, "button") == 0 &&
                          (made.style & 0x0F) == kOwnerDrawnButtonStyle;
  if (threeD && !ownerDrawnButton) threeDSubclassControl(handle);
  callCreationHook(handle, made, toolboxWindow);
  return handle;
}

GrafPtr newWindowRoutine(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, short procID,
                         GrafPtr behind, Boolean goAwayFlag, SInt32 refCon) {
  return createWindow(storage, bounds, title, visible != 0, procID, behind, goAwayFlag != 0, refCon, false);
}

GrafPtr newCWindowRoutine(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, short procID,
                          GrafPtr behind, Boolean goAwayFlag, SInt32 refCon) {
  return createWindow(storage, bounds, title, visible != 0, procID, behind, goAwayFlag != 0, refCon, true);
}

void closeWindowRoutine(GrafPtr window) {
  WindowManagerState& wm = windowManager();
  WindowInfo* info = windowInfo(window);
  if (info == nullptr) return;
  HWND handle = handleOf(window);
  // These markers stay set until the end of closing. While they are set, TBX_NCMessage sends the
  // closing window's messages to the default procedures.
  wm.closing = window;
  wm.closingHandle = handle;
  if (peek(window)->visible) HideWindow(window);
  // NOT YET: the Control Manager's KillControls.
  unlinkWindow(window);
  // Records that name the window are cleared before its parts are released, so nothing is left
  // pointing at a freed window.
  forgetWindowEverywhere(window);
  HDC dc = nullptr;
  if (PortExtension* ext = extensionOf(window)) dc = ext->dc;
  releaseWindowParts(window, dc);
  // Closing the port leaves the Window Manager's port current; only when
  // no port at all remains does the front window's port take its place.
  if (currentPort() == nullptr || extensionOf(currentPort()) == nullptr) {
    GrafPtr wmgr = loadGlobal<GrafPtr>(kSlotWMgrPort);
    WindowPtr front = FrontWindow();
    if (wmgr != nullptr && extensionOf(wmgr) != nullptr)
      SetPort(wmgr);
    else if (front != nullptr)
      SetPort(front);
  }
  wm.closing = nullptr;
  wm.closingHandle = nullptr;
  // The remaining visible windows have their update regions checked now that this one has gone.
  for (WindowPtr w = firstWindow(); w != nullptr; w = nextWindow(w))
    if (peek(w)->visible) TBX_CheckUpdateRgn(w);
}

void windowsDisposeAll() {
  WindowManagerState& wm = windowManager();
  // Without InitWindows the WindowList global is the application's own.
  if (!wm.initialised) return;
  while (WindowPtr w = firstWindow()) {
    WindowPtr before = w;
    DisposeWindow(w);
    // If DisposeWindow could not remove the head window, it is unlinked here so that the loop
    // still ends.
    if (firstWindow() == before) unlinkWindow(before);  // never loop on a damaged record
  }
  for (int i = 0; i < kUpdateLevels; ++i) {
    if (wm.levels[i].savedVisible != nullptr) DisposeRgn(wm.levels[i].savedVisible);
    wm.levels[i] = UpdateLevel{};
  }
  if (wm.grayRgn != nullptr) DisposeRgn(wm.grayRgn);
  if (wm.scratch != nullptr) DisposeRgn(wm.scratch);
  storeGlobal<RgnHandle>(kSlotGrayRgn, nullptr);
  releaseFrameBitmaps();
  // Resetting the whole state also clears `initialised`.
  std::free(wm.ids);
  wm = WindowManagerState{};
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void InitWindows(void) {
  WindowManagerState& wm = windowManager();
  // A second InitWindows disposes every existing window first.
  if (wm.initialised) windowsDisposeAll();
  setWindowListHead(nullptr);
  wm.forcedFront = nullptr;
  wm.scrollBarWidth = wm.scrollBarHeight = 16;
  wm.minWidth = wm.minHeight = 15;
  // The bitmaps and brushes of the library's frames, and the height of its
  // title bar from the library's system font.
  loadFrameBitmaps();
  // The procID is 0, so the height is that of a titled window, never a popup.
  wm.libraryTitleHeight = static_cast<short>(libraryTitleHeight(frameResources().titleFontHeight, 0));
  wm.grayRgn = NewRgn();
  wm.scratch = NewRgn();
  for (int i = 0; i < 2; ++i) wm.levels[i].savedVisible = NewRgn();
  if (wm.grayRgn != nullptr) {
    HDC dc = GetDC(sessionBlock().hwndMain);
    // Rect order is top, left, bottom, right, so the vertical resolution is the bottom and the
    // horizontal resolution is the right.
    Rect screen{0, 0, static_cast<short>(GetDeviceCaps(dc, VERTRES)), static_cast<short>(GetDeviceCaps(dc, HORZRES))};
    if (dc != nullptr) ReleaseDC(sessionBlock().hwndMain, dc);
    RectRgn(wm.grayRgn, &screen);
  }
  // The global is published even when the region could not be made.
  storeGlobal<RgnHandle>(kSlotGrayRgn, wm.grayRgn);
  wm.initialised = true;
}

TBXAPI WindowPtr NewWindow(void* wStorage, const Rect* boundsRect, ConstStr255Param title, Boolean visible,
                           short procID, WindowPtr behind, Boolean goAwayFlag, SInt32 refCon) {
  // The call goes through the trap dispatcher, which runs newWindowRoutine.
  return dispatchTrap(Trap::NewWindow, newWindowRoutine, wStorage, boundsRect, title, visible, procID, behind,
                      goAwayFlag, refCon);
}

TBXAPI WindowPtr NewCWindow(void* wStorage, const Rect* boundsRect, ConstStr255Param title, Boolean visible,
                            short procID, WindowPtr behind, Boolean goAwayFlag, SInt32 refCon) {
  return dispatchTrap(Trap::NewCWindow, newCWindowRoutine, wStorage, boundsRect, title, visible, procID, behind,
                      goAwayFlag, refCon);
}

TBXAPI WindowPtr GetNewWindow(short windowID, void* wStorage, WindowPtr behind) {
  return windowFromResource(windowID, wStorage, behind, false);
}

TBXAPI WindowPtr GetNewCWindow(short windowID, void* wStorage, WindowPtr behind) {
  return windowFromResource(windowID, wStorage, behind, true);
}

TBXAPI void CloseWindo(WindowPtr theWindow) { dispatchTrap(Trap::CloseWindow, closeWindowRoutine, theWindow); }

TBXAPI void DisposeWindow(WindowPtr theWindow) {
  WindowInfo* info = windowInfo(theWindow);
  if (info == nullptr) return;
  // The flag must be read first, because closing disposes the info handle that holds it.
  bool callerStorage = (info->stateFlags & kStateCallerStorage) != 0;
  CloseWindo(theWindow);
  if (!callerStorage) DisposePtr(reinterpret_cast<Ptr>(theWindow));
}

}  // extern "C"
