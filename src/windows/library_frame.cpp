/*
 * Library-drawn frames (library_frame.h): the slim title bar with its
 * close and zoom boxes, and a thin or sizing border. Reads the window
 * record (hilited, goAwayFlag, spareFlag, the procID in windowDefProc)
 * and the window information; the bitmaps come from frame_bitmaps.
 */
#include "windows/library_frame.h"

#include <cstdint>

#include "Events.h"
#include "events/event_state.h"
#include "quickdraw/text_state.h"
#include "session/session.h"
#include "windows/frame_bitmaps.h"
#include "windows/window_info.h"

namespace tbx {
namespace {

WindowPeek peekOf(WindowPtr window) { return reinterpret_cast<WindowPeek>(window); }

int procIDOf(WindowPtr window) {
  return static_cast<int>(reinterpret_cast<intptr_t>(peekOf(window)->windowDefProc));
}

bool isFloating(WindowPtr window) { return (windowInfo(window)->windowFlags & kWindowFloating) != 0; }

// The highlight a floating window shows follows the application's
// activation rather than its own.
bool shownHilited(WindowPtr window) {
  if (isFloating(window)) peekOf(window)->hilited = eventState().applicationActive;
  return peekOf(window)->hilited != 0;
}

bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

HBRUSH frameBrush() {
  HBRUSH brush = frameResources().frame;
  return brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOWFRAME);
}

void fill(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, brush);
}

// The box framed, its inside filled with the bitmap (stretched when the
// sizes differ).
void paintBox(HDC dc, const RECT& box, HBITMAP bitmap) {
  if (isEmpty(box)) return;
  FrameRect(dc, &box, frameBrush());
  RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  if (isEmpty(inside)) return;
  BITMAP info = {};
  HDC source = bitmap != nullptr ? CreateCompatibleDC(dc) : nullptr;
  if (source == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) {
    if (source != nullptr) DeleteDC(source);
    FillRect(dc, &inside, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  HGDIOBJ previous = SelectObject(source, bitmap);
  int width = inside.right - inside.left, height = inside.bottom - inside.top;
  if (info.bmWidth == width && info.bmHeight == height)
    BitBlt(dc, inside.left, inside.top, width, height, source, 0, 0, SRCCOPY);
  else
    StretchBlt(dc, inside.left, inside.top, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
}

// The eight marks across a sizing border, two from each corner, where a
// drag by the frame changes from one edge to the corner.
void paintSizingBorder(HDC dc, const FrameGeometry& g, int width, int height, HBRUSH brush) {
  RECT outer{0, 0, width, height};
  fill(dc, 0, 0, width, height, captionBrush(false));
  FrameRect(dc, &outer, brush);
  RECT inner{g.borderX - 1, g.borderY - 1, width - g.borderX + 1, height - g.borderY + 1};
  FrameRect(dc, &inner, brush);
  const int along = GetSystemMetrics(SM_CXFRAME) + g.titleHeight;
  for (int x : {along, width - 1 - along}) {
    fill(dc, x, 0, x + 1, g.borderY, brush);
    fill(dc, x, height - g.borderY, x + 1, height, brush);
  }
  for (int y : {along, height - 1 - along}) {
    fill(dc, 0, y, g.borderX, y + 1, brush);
    fill(dc, width - g.borderX, y, width, y + 1, brush);
  }
}

void paintTitle(HDC dc, HWND hwnd, const FrameGeometry& g, bool hilited) {
  char text[256];
  int length = GetWindowTextA(hwnd, text, sizeof text);
  if (length <= 0 || isEmpty(g.textArea)) return;
  HFONT font = fontState().system10;
  HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  int previousMode = SetBkMode(dc, TRANSPARENT);
  int colour = COLOR_CAPTIONTEXT;
  if (!hilited) colour = isWindowsNT() && !isWindows4OrLater() ? COLOR_WINDOWTEXT : COLOR_INACTIVECAPTIONTEXT;
  COLORREF previousColour = SetTextColor(dc, GetSysColor(colour));
  SIZE extent = {};
  GetTextExtentPoint32A(dc, text, length, &extent);
  const RECT& area = g.textArea;
  int x = threeDInForce() ? area.left + 2 : area.left + (area.right - area.left - extent.cx) / 2;
  int y = area.top + (area.bottom - area.top - extent.cy) / 2;
  ExtTextOutA(dc, x, y, ETO_CLIPPED, &area, text, static_cast<UINT>(length), nullptr);
  SetTextColor(dc, previousColour);
  SetBkMode(dc, previousMode);
  if (previousFont != nullptr) SelectObject(dc, previousFont);
}

HBITMAP zoomBitmap(WindowPtr window, BoxState state) {
  return frameBoxBitmap(peekOf(window)->spareFlag != 0 ? FrameBox::Restore : FrameBox::Zoom, state);
}

// Draws one box alone (while a press is tracked).
void paintOneBox(HWND hwnd, const RECT& box, HBITMAP bitmap) {
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  paintBox(dc, box, bitmap);
  ReleaseDC(hwnd, dc);
}

// Where the button came up: the newest mouseUp in the queue posted since
// the press (the pump may have taken a move after it), else where the
// mouse is.
bool releasePoint(UInt32 pressTicks, POINT* point) {
  const EvQEl* newest = nullptr;
  for (auto* e = reinterpret_cast<const EvQEl*>(eventQueueHeader().qHead); e != nullptr;
       e = reinterpret_cast<const EvQEl*>(e->qLink)) {
    // Ticks wrap at 28 bits: a later one lies less than half the range ahead.
    if (e->evtQWhat == mouseUp && ((e->evtQWhen - pressTicks) & kTickMask) <= kTickMask / 2) newest = e;
  }
  if (newest == nullptr) return GetCursorPos(point) != FALSE;
  *point = POINT{newest->evtQWhere.h, newest->evtQWhere.v};
  return true;
}

// A press on a box: drawn pressed while the mouse stays on it; the
// command goes out only when the button comes up on the box.
void trackBox(HWND hwnd, WindowPtr window, const RECT& box, bool closeBox) {
  UINT command = closeBox ? SC_CLOSE : peekOf(window)->spareFlag != 0 ? SC_RESTORE : SC_MAXIMIZE;
  auto bitmap = [&](BoxState state) {
    return closeBox ? frameBoxBitmap(FrameBox::Close, state) : zoomBitmap(window, state);
  };
  RECT outer;
  if (!GetWindowRect(hwnd, &outer)) return;
  RECT screenBox{box.left + outer.left, box.top + outer.top, box.right + outer.left, box.bottom + outer.top};

  const UInt32 pressTicks = TickCount();
  paintOneBox(hwnd, box, bitmap(BoxState::Down));
  raiseCapture(hwnd);
  bool inside = true;
  POINT mouse;
  while (StillDown()) {
    if (!GetCursorPos(&mouse) || !IsWindow(hwnd)) continue;
    bool now = contains(screenBox, mouse);
    if (now == inside) continue;
    inside = now;
    paintOneBox(hwnd, box, bitmap(inside ? BoxState::Down : BoxState::Up));
  }
  lowerCapture();
  if (!IsWindow(hwnd)) return;
  // The button may have come up after a move the loop has not seen: the
  // box is drawn released either way, and the command goes only when the
  // button came up on it.
  bool released = releasePoint(pressTicks, &mouse) && contains(screenBox, mouse);
  if (inside || released) paintOneBox(hwnd, box, bitmap(BoxState::Up));
  if (released) TBX_SysCommand(0, hwnd, command);
}

// The frame of a window of this session: its font, look and metrics.
FrameSpec sessionFrameSpec(int procID, bool sizingFrame) {
  if (!frameResources().loaded) loadFrameBitmaps();
  FrameSpec frameSpec = {};
  frameSpec.fontHeight = frameResources().titleFontHeight;
  frameSpec.procID = procID;
  frameSpec.sizingFrame = sizingFrame;
  frameSpec.look = threeDInForce() ? FrameLook::ThreeD : FrameLook::Plain;
  frameSpec.frameWidth = GetSystemMetrics(SM_CXFRAME);
  frameSpec.frameHeight = GetSystemMetrics(SM_CYFRAME);
  return frameSpec;
}

}  // namespace

bool hasLibraryFrame(WindowPtr window) {
  const WindowInfo* info = windowInfo(window);
  return info != nullptr && (info->stateFlags & kStateLibraryTitle) != 0;
}

FrameGeometry libraryFrameGeometry(HWND hwnd, WindowPtr window) {
  RECT outer{0, 0, 0, 0};
  GetWindowRect(hwnd, &outer);
  FrameSpec frameSpec = sessionFrameSpec(procIDOf(window), (windowInfo(window)->windowFlags & kWindowGrowBox) != 0);
  frameSpec.closeBox = peekOf(window)->goAwayFlag != 0;
  frameSpec.width = outer.right - outer.left;
  frameSpec.height = outer.bottom - outer.top;
  return frameGeometry(frameSpec);
}

RECT libraryFrameOuterRect(int procID, bool sizingFrame, const RECT& client) {
  return frameOuterRect(frameGeometry(sessionFrameSpec(procID, sizingFrame)), client);
}

void paintLibraryFrame(HWND hwnd, WindowPtr window) {
  FrameGeometry g = libraryFrameGeometry(hwnd, window);
  RECT outer;
  if (!GetWindowRect(hwnd, &outer)) return;
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  RECT client = frameClientRect(g, RECT{0, 0, width, height});
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  HBRUSH brush = frameBrush();
  bool hilited = shownHilited(window);
  if ((windowInfo(window)->windowFlags & kWindowGrowBox) != 0) {
    paintSizingBorder(dc, g, width, height, brush);
  } else {
    RECT all{0, 0, width, height};
    FrameRect(dc, &all, brush);
  }
  if (!isEmpty(g.titleBar)) {
    FrameRect(dc, &g.titleBar, brush);
    RECT inside{g.titleBar.left + 1, g.titleBar.top + 1, g.titleBar.right - 1, g.titleBar.bottom - 1};
    FillRect(dc, &inside, captionBrush(hilited));
    paintTitle(dc, hwnd, g, hilited);
    paintBox(dc, g.closeBox, frameBoxBitmap(FrameBox::Close, BoxState::Up));
    paintBox(dc, g.zoomBox, zoomBitmap(window, BoxState::Up));
  }
  ReleaseDC(hwnd, dc);
}

bool libraryFrameMessage(HWND hwnd, WindowPtr window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (hwnd == nullptr || !hasLibraryFrame(window)) return false;
  LRESULT answer = 0;
  switch (message) {
    case WM_NCCALCSIZE: {
      if (lParam != 0) {
        RECT* proposed = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                     : reinterpret_cast<RECT*>(lParam);
        *proposed = frameClientRect(libraryFrameGeometry(hwnd, window), *proposed);
      }
      break;
    }
    case WM_NCPAINT:
      paintLibraryFrame(hwnd, window);
      break;
    case WM_NCACTIVATE:
      peekOf(window)->hilited = isFloating(window) ? eventState().applicationActive : wParam != 0;
      paintLibraryFrame(hwnd, window);
      answer = TRUE;  // lets the deactivation go on
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {  // a quick second press on a box is a press all the same
      RECT outer;
      if (!GetWindowRect(hwnd, &outer)) return false;
      POINT p{static_cast<SHORT>(LOWORD(lParam)) - outer.left, static_cast<SHORT>(HIWORD(lParam)) - outer.top};
      FrameGeometry g = libraryFrameGeometry(hwnd, window);
      if (contains(g.closeBox, p))
        trackBox(hwnd, window, g.closeBox, true);
      else if (contains(g.zoomBox, p))
        trackBox(hwnd, window, g.zoomBox, false);
      else
        return false;
      break;
    }
    default:
      return false;
  }
  if (result != nullptr) *result = answer;
  return true;
}

}  // namespace tbx
