/*
 * Moving, sizing and zooming windows, and the geometry calls around them:
 * the frame-to-client conversion, keeping windows inside their parent and
 * the gray region, minimum sizes and PinRect. Every rectangle the record
 * keeps (user state, standard state) is the content in global coordinates,
 * so zooming out and back in is one coordinate system throughout.
 */
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "windows/library_frame.h"
#include "windows/window_records.h"

namespace tbx {
namespace {

// Selects which parts of the rectangle applyBounds acts on. Move never resizes, Size keeps the
// current position and skips the parent clamp, and Both does both.
enum class Change : uint8_t { Move, Size, Both };

DWORD styleOfHandle(HWND handle) { return static_cast<DWORD>(GetWindowLongA(handle, GWL_STYLE)); }
DWORD exStyleOfHandle(HWND handle) { return static_cast<DWORD>(GetWindowLongA(handle, GWL_EXSTYLE)); }

Rect contentRect(WindowPtr window) {
  Rect r{0, 0, 0, 0};
  clientScreenRect(handleOf(window), r);
  return r;
}

// Puts the window's content at `content` (global) through Windows.
void applyBounds(WindowPtr window, const Rect& content, Change change, bool zoomChanged) {
  HWND handle = handleOf(window);
  WindowInfo* info = windowInfo(window);
  if (handle == nullptr || info == nullptr) return;
  WindowManagerState& wm = windowManager();
  DWORD style = styleOfHandle(handle);
  HWND parent = parentOf(handle);
  // SetWindowPos places child windows in parent-client coordinates, so the global origin is
  // converted first. Top-level windows keep screen coordinates.
  POINT origin{content.left, content.top};
  if (parent != nullptr) ScreenToClient(parent, &origin);
  if (change != Change::Size) keepInsideParent(parent, style, origin);
  short width = static_cast<short>(content.right - content.left);
  short height = static_cast<short>(content.bottom - content.top);
  // A rectangle whose right or bottom lies before its left or top gives a zero-sized client area,
  // not a negative one.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // Inflates the client rectangle to the frame rectangle that SetWindowPos expects.
  RECT outer =
      outerOf(RECT{origin.x, origin.y, origin.x + width, origin.y + height}, style, exStyleOfHandle(handle),
              info->stateFlags);
  RECT before;
  GetWindowRect(handle, &before);
  // Compares frame sizes before and after the change. An unchanged size adds SWP_NOSIZE, so
  // Windows sends no size messages.
  bool sizeChanges =
      change != Change::Move && (before.right - before.left != outer.right - outer.left ||
                                 before.bottom - before.top != outer.bottom - outer.top);
  UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
  if (change == Change::Size) flags |= SWP_NOMOVE;
  if (!sizeChanges) flags |= SWP_NOSIZE;
  // SWP_FRAMECHANGED makes Windows recalculate the non-client area. That is needed after a resize
  // and whenever the zoom state flips, even if the size stays the same.
  if (sizeChanges || zoomChanged) flags |= SWP_FRAMECHANGED;
  // changingDepth stays raised while SetWindowPos sends its messages synchronously. Handlers that
  // run inside it can see that this module caused the change.
  ++wm.changingDepth;
  SetWindowPos(handle, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, flags);
  --wm.changingDepth;
  // The port size is read back from the real client area after the move, so it matches what
  // Windows actually produced. The earlier port is restored only if it has an extension; otherwise
  // the window stays current.
  GrafPtr saved = currentPort();
  SetPort(window);
  RECT client{0, 0, 0, 0};
  GetClientRect(handle, &client);
  PortSize(static_cast<short>(client.right), static_cast<short>(client.bottom));
  if (saved != nullptr && extensionOf(saved) != nullptr) SetPort(saved);
  refreshWindowRegions(window);
}

// Records the current content rectangle as the user state. ZoomWindow's inZoomIn returns the
// window to this rectangle.
void followUserState(WindowPtr window) {
  if (WindowInfo* info = windowInfo(window)) info->userState = contentRect(window);
}

// The content rectangle (global) whose frame fills the parent's client area.
Rect standardStateOf(WindowPtr window) {
  HWND handle = handleOf(window);
  HWND parent = parentOf(handle);
  RECT area;
  if (parent != nullptr) {
    GetClientRect(parent, &area);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    area = RECT{area.left + origin.x, area.top + origin.y, area.right + origin.x, area.bottom + origin.y};
  } else {
    area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  RECT frame = outerOf(RECT{0, 0, 0, 0}, styleOfHandle(handle), exStyleOfHandle(handle),
                       windowInfo(window)->stateFlags);
  return Rect{static_cast<short>(area.top - frame.top), static_cast<short>(area.left - frame.left),
              static_cast<short>(area.bottom - frame.bottom), static_cast<short>(area.right - frame.right)};
}

}  // namespace

// With an empty client rectangle at the origin, the result holds the frame's negative left and top
// insets and its positive right and bottom insets. Callers use these as offsets between frame and
// content.
RECT outerOf(const RECT& client, DWORD style, DWORD exStyle, UInt16 stateFlags) {
  // A library-drawn frame is measured as the frame drawing lays it out, so
  // that its client area comes out at the size asked for.
  if (stateFlags & kStateLibraryTitle) return libraryFrameOuterRect(0, (style & WS_THICKFRAME) != 0, client);
  RECT r = client;
  // The FALSE argument means no menu bar height is added to the frame.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return r;
}

void keepInsideParent(HWND parent, DWORD style, POINT& origin) {
  // Only windows carrying every bit of WS_CAPTION are clamped. Origins below -499 on either axis,
  // and windows without a parent, are left where they are.
  if ((style & WS_CAPTION) != WS_CAPTION || origin.x < -499 || origin.y < -499 || parent == nullptr) return;
  RECT area;
  if (!GetClientRect(parent, &area)) return;
  WindowManagerState& wm = windowManager();
  // Example: with a parent client 640 wide and scrollBarWidth 16, x is clamped to the range
  // -SM_CXFRAME to 624. If the parent is narrower than a scroll bar, the upper limit becomes 0.
  LONG maxLeft = area.right - wm.scrollBarWidth, maxTop = area.bottom - wm.scrollBarHeight;
  if (maxLeft < 0) maxLeft = 0;
  if (maxTop < 0) maxTop = 0;
  LONG minLeft = -GetSystemMetrics(SM_CXFRAME), minTop = -GetSystemMetrics(SM_CYFRAME);
  if (origin.x > maxLeft) origin.x = maxLeft;
  if (origin.x < minLeft) origin.x = minLeft;
  if (origin.y > maxTop) origin.y = maxTop;
  if (origin.y < minTop) origin.y = minTop;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// Takes the content's top-left in global coordinates and keeps the port's width and height. Moving
// clears the zoom flag, so a zoomed window counts as unzoomed afterwards. The new position also
// becomes the user state.
TBXAPI void MoveWindo(WindowPtr theWindow, short hGlobal, short vGlobal, Boolean front) {
  if (windowInfo(theWindow) == nullptr) return;
  const Rect& port = theWindow->portRect;
  Rect content{vGlobal, hGlobal, static_cast<short>(vGlobal + port.bottom - port.top),
               static_cast<short>(hGlobal + port.right - port.left)};
  bool wasZoomed = peek(theWindow)->spareFlag != 0;
  applyBounds(theWindow, content, Change::Move, wasZoomed);
  peek(theWindow)->spareFlag = 0;
  followUserState(theWindow);
  if (front) SelectWindow(theWindow);
}

// Takes the frame's top-left instead of the content's. Example: frame insets left -4, top -23 and
// a request for (100,50) put the content at (104,73).
TBXAPI void TBX_MoveWindow(WindowPtr theWindow, short hGlobal, short vGlobal, Boolean front) {
  HWND handle = handleOf(theWindow);
  if (handle == nullptr) return;
  RECT frame = outerOf(RECT{0, 0, 0, 0}, styleOfHandle(handle), exStyleOfHandle(handle),
                       windowInfo(theWindow)->stateFlags);
  MoveWindo(theWindow, static_cast<short>(hGlobal - frame.left), static_cast<short>(vGlobal - frame.top), front);
}

TBXAPI void SizeWindow(WindowPtr theWindow, short w, short h, Boolean fUpdate) {
  WindowInfo* info = windowInfo(theWindow);
  if (info == nullptr) return;
  HWND handle = handleOf(theWindow);
  HWND client = sessionBlock().hwndMDIClient;
  // A minimised MDI child is not resized.
  if (client != nullptr && GetParent(handle) == client && IsIconic(handle)) return;
  Rect content = contentRect(theWindow);
  content.right = static_cast<short>(content.left + w);
  content.bottom = static_cast<short>(content.top + h);
  applyBounds(theWindow, content, Change::Size, false);
  // With fUpdate false, the whole client area is validated, so the resize queues no repaint.
  if (!fUpdate) ValidateRect(handle, nullptr);
  followUserState(theWindow);
}

// Part codes other than inZoomIn and inZoomOut are ignored. Zooming does not touch userState, so
// zooming back in returns to where the window was before it zoomed out.
TBXAPI void ZoomWindow(WindowPtr theWindow, short partCode, Boolean front) {
  WindowInfo* info = windowInfo(theWindow);
  if (info == nullptr || (partCode != inZoomIn && partCode != inZoomOut)) return;
  if (partCode == inZoomIn) {
    Rect user = info->userState;
    applyBounds(theWindow, user, Change::Both, true);
    peek(theWindow)->spareFlag = 0;
  } else {
    // While the system value is nonzero, the stored standardState is reused. Otherwise it is
    // recomputed to fill the parent every time.
    if (systemValue(kSelectorStandardStateFillsParent) == 0) info->standardState = standardStateOf(theWindow);
    Rect standard = info->standardState;
    applyBounds(theWindow, standard, Change::Both, true);
    peek(theWindow)->spareFlag = 1;
  }
  if (front) SelectWindow(theWindow);
}

// Rectangles with top or left below -1000 are returned unchanged. Mode 1 only shifts the rectangle
// left or up, keeping its size, so that it stays inside both the main frame's client area and the
// screen.
TBXAPI void TBX_CheckMaxWindowRect(Rect* r, short mode, Boolean keepPosition) {
  if (r == nullptr || r->top < -1000 || r->left < -1000) return;
  short width = static_cast<short>(r->right - r->left), height = static_cast<short>(r->bottom - r->top);
  if (mode == 1) {
    RECT area;
    HWND frame = sessionBlock().hwndMain;
    if (frame != nullptr && GetClientRect(frame, &area)) {
      POINT origin{0, 0};
      ClientToScreen(frame, &origin);
      area = RECT{area.left + origin.x, area.top + origin.y, area.right + origin.x, area.bottom + origin.y};
      short limitRight = static_cast<short>(area.right < GetSystemMetrics(SM_CXSCREEN) ? area.right
                                                                                         : GetSystemMetrics(SM_CXSCREEN));
      short limitBottom = static_cast<short>(
          area.bottom < GetSystemMetrics(SM_CYSCREEN) ? area.bottom : GetSystemMetrics(SM_CYSCREEN));
      if (r->right > limitRight) OffsetRec(r, static_cast<short>(limitRight - r->right), 0);
      if (r->bottom > limitBottom) OffsetRec(r, 0, static_cast<short>(limitBottom - r->bottom));
    }
    return;
  }
  RgnHandle gray = windowManager().grayRgn;
  if (gray == nullptr) return;
  Rect g = (**gray).rgnBBox;
  // Example: a gray box of {0,0,768,1024} with frame 4, caption 19 and horizontal frame 4 gives
  // limits top 23, left 0, bottom 765 and right 1016.
  short bottom = static_cast<short>(g.bottom - GetSystemMetrics(SM_CYFRAME) + 1);
  short top = static_cast<short>(g.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION));
  short right = static_cast<short>(g.right - 2 * GetSystemMetrics(SM_CXFRAME));
  short left = g.left;
  // Each overflow first shifts the rectangle back inside. Only the top and left steps then cut the
  // far edge, which shrinks the rectangle when it is larger than the limits.
  if (r->bottom > bottom) {
    r->top = static_cast<short>(r->top - (r->bottom - bottom));
    r->bottom = bottom;
  }
  if (r->top < top) {
    r->bottom = static_cast<short>(r->bottom + (top - r->top));
    r->top = top;
    if (r->bottom > bottom) r->bottom = bottom;
  }
  if (r->right > right) {
    r->left = static_cast<short>(r->left - (r->right - right));
    r->right = right;
  }
  if (r->left < left) {
    r->right = static_cast<short>(r->right + (left - r->left));
    r->left = left;
    if (r->right > right) r->right = right;
  }
  // Without keepPosition, the original width and height are reapplied from the clamped top-left,
  // so the size survives but the far edges may go past the limits again.
  if (!keepPosition) {
    r->right = static_cast<short>(r->left + width);
    r->bottom = static_cast<short>(r->top + height);
  }
}

TBXAPI void TBX_WindowLocation(short mode, WindowPtr theWindow, Rect* r) {
  if (r == nullptr) return;
  POINT origin{0, 0};
  // The reference origin is the screen position of the MDI client area, or of the main frame's
  // client area if there is no MDI client. If both are null, it stays (0,0).
  if (HWND client = sessionBlock().hwndMDIClient != nullptr ? sessionBlock().hwndMDIClient : sessionBlock().hwndMain)
    ClientToScreen(client, &origin);
  // Mode 0 converts `r` from that client's coordinates to global coordinates. Any other mode
  // writes the window's frame rectangle, relative to that client, through TBX_ConvWRtoMR.
  if (mode == 0) {
    OffsetRec(r, static_cast<short>(origin.x), static_cast<short>(origin.y));
    return;
  }
  HWND handle = handleOf(theWindow);
  if (handle == nullptr) return;
  Rect content = contentRect(theWindow);
  RECT outer = outerOf(RECT{content.left - origin.x, content.top - origin.y, content.right - origin.x,
                            content.bottom - origin.y},
                       styleOfHandle(handle), exStyleOfHandle(handle), windowInfo(theWindow)->stateFlags);
  TBX_ConvWRtoMR(&outer, r);
}

// Returns 0 when the window is minimised or its client size already matches the port. Otherwise it
// packs height into the high word and width into the low word, so 300x200 gives 0x00C8012C.
// *iconic is set in every case where the handle exists.
TBXAPI SInt32 TBX_WindDiffSize(WindowPtr theWindow, Boolean* iconic) {
  HWND handle = handleOf(theWindow);
  if (handle == nullptr) return 0;
  bool minimised = IsIconic(handle) != 0;
  if (iconic != nullptr) *iconic = minimised;
  RECT client{0, 0, 0, 0};
  GetClientRect(handle, &client);
  const Rect& port = theWindow->portRect;
  if (minimised || (client.right == port.right - port.left && client.bottom == port.bottom - port.top)) return 0;
  return static_cast<SInt32>((static_cast<UInt32>(client.bottom) << 16) | static_cast<UInt16>(client.right));
}

TBXAPI void TBX_SetWindowParent(WindowPtr theWindow, WindowPtr parent) {
  HWND handle = handleOf(theWindow);
  if (handle == nullptr) return;
  // A null parent moves the window back under the main frame. SetParent is called only when the
  // parent actually changes.
  HWND newParent = parent != nullptr ? handleOf(parent) : sessionBlock().hwndMain;
  if (GetParent(handle) != newParent) SetParent(handle, newParent);
}

TBXAPI void TBX_TopMainWnd(void) {
  HWND frame = sessionBlock().hwndMain;
  if (frame == nullptr) return;
  // A minimised main frame is restored rather than merely raised.
  if (IsIconic(frame))
    ShowWindow(frame, SW_SHOWNORMAL);
  else
    BringWindowToTop(frame);
}

// Both edges count as inside, so a point may end up exactly on right or bottom. A null rectangle
// returns the point unchanged. Example: {10,20,110,220} and h=5, v=150 give h=20, v=110, that is
// 0x006E0014.
TBXAPI SInt32 PinRect(const Rect* theRect, Point thePt) {
  if (theRect != nullptr) {
    if (thePt.h < theRect->left) thePt.h = theRect->left;
    if (thePt.h > theRect->right) thePt.h = theRect->right;
    if (thePt.v < theRect->top) thePt.v = theRect->top;
    if (thePt.v > theRect->bottom) thePt.v = theRect->bottom;
  }
  return static_cast<SInt32>((static_cast<UInt32>(static_cast<UInt16>(thePt.v)) << 16) |
                             static_cast<UInt16>(thePt.h));
}

// Stored once in the shared window-manager state rather than in any one window.
TBXAPI void TBX_SetMinWinSize(short width, short height) {
  windowManager().minWidth = width;
  windowManager().minHeight = height;
}

TBXAPI void TBX_SetwPtrMinSize(WindowPtr theWindow, short width, short height) {
  HWND handle = handleOf(theWindow);
  if (handle == nullptr) return;
  // Packs height into the high word and width into the low word of the window's extra slot.
  SetWindowLongA(handle, kExtraMinWidth,
                 static_cast<LONG>((static_cast<UInt32>(static_cast<UInt16>(height)) << 16) |
                                   static_cast<UInt16>(width)));
}

}  // extern "C"
