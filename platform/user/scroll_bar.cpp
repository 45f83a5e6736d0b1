/*
 * Scroll bars: the range, page and position of a window's own bars and of
 * scroll bar controls (SetScrollInfo and the older calls), showing and
 * hiding a window's bars as its range needs them, and tracking a press on a
 * window's bar. A bar's length holds two square arrows and, between them,
 * the track with the thumb; the thumb's length is to the track's as the
 * page is to the range (at least the arrows' size), or the arrows' size
 * when no page is set.
 */
#include "user/scroll_bar.h"

#include <algorithm>

#include "user/nonclient.h"

namespace win {
namespace {

// Only trackScrollBar's loop uses this timer id: a WM_TIMER for the tracked window with this id
// drives a repeat and is never dispatched. The first tick comes after kRepeatDelay, and each tick
// re-arms the timer at kRepeatInterval.
constexpr UINT_PTR kRepeatTimer = 0xFFF5;  // the loop's auto-repeat timer
constexpr UINT kRepeatDelay = 400;         // first repeat, ms
constexpr UINT kRepeatInterval = 50;       // later repeats, ms

// The bar constant indexes scrollBars directly. Null for an unknown window or for any bar outside
// SB_HORZ..SB_CTL, so SB_BOTH has no state of its own.
ScrollBarState* stateOf(HWND window, int bar) {
  Window* w = lookupWindow(window);
  if (w == nullptr || bar < SB_HORZ || bar > SB_CTL) return nullptr;
  return &w->scrollBars[bar];
}

// The largest position: the last one at which a whole page still fits.
int maximumPosition(const ScrollBarState& s) {
  // For minimum 0, maximum 99 and page 10, the last position is 90; with no page it is 99. The max
  // with minimum keeps the result in range when the page covers the whole range.
  int last = s.page == 0 ? s.maximum : s.maximum - static_cast<int>(s.page) + 1;
  return std::max(last, s.minimum);
}

void clampPosition(ScrollBarState& s) {
  // Called after every change of range, page or position, so position always stays within
  // [minimum, maximumPosition].
  s.position = std::clamp(s.position, s.minimum, maximumPosition(s));
}

// A window's bar is needed while its range holds more than one page.
bool needed(const ScrollBarState& s) {
  // This compares the page with maximum - minimum, not with the range's size. Over 0..99, a page
  // of 100 hides the bar and a page of 99 keeps it. Testing maximum > minimum first keeps the UINT
  // cast non-negative.
  return s.maximum > s.minimum && (s.page == 0 || s.page <= static_cast<UINT>(s.maximum - s.minimum));
}

// Any bar other than SB_HORZ maps to WS_VSCROLL; callers handle SB_BOTH themselves.
DWORD styleOf(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// A control is its own window, so its whole client area is repainted. A window's own bars are in
// its frame, so the frame is repainted instead.
void redrawBar(HWND window, int bar) {
  if (bar == SB_CTL)
    InvalidateRect(window, nullptr, TRUE);
  else
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void setBarShown(HWND window, int bar, bool show) {
  Window* w = lookupWindow(window);
  if (w == nullptr) return;
  DWORD style = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : styleOf(bar);
  DWORD changed = show ? (w->style | style) : (w->style & ~style);
  // When the style bits are already as asked, nothing is done, which skips a needless frame
  // recalculation.
  if (changed == w->style) return;
  w->style = changed;
  // SWP_FRAMECHANGED makes the frame be laid out again, so the client area grows or shrinks by the
  // bar.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// After a range or page change a window's bar appears or goes as needed.
void showAsNeeded(HWND window, int bar, const ScrollBarState& s, bool keepDisabled) {
  // A control has no style bit for its own bar to toggle.
  if (bar == SB_CTL) return;
  // SIF_DISABLENOSCROLL only ever forces the bar shown; it never hides it.
  if (keepDisabled) {
    setBarShown(window, bar, true);
    return;
  }
  setBarShown(window, bar, needed(s));
}

// Coordinates along the bar's long axis, in the coordinates of the bar rectangle given.
struct BarGeometry {
  int start, end;  // along the bar
  int arrow;       // the arrows' length
};

BarGeometry geometryOf(const RECT& bar, bool vertical) {
  BarGeometry g;
  g.start = vertical ? bar.top : bar.left;
  g.end = vertical ? bar.bottom : bar.right;
  // The arrows are square, so each is as long as the bar is thick. Each is capped at half the
  // bar's length: a vertical bar 16 wide and 20 tall gets arrows of 10 and no track.
  g.arrow = std::min(vertical ? bar.right - bar.left : bar.bottom - bar.top, (g.end - g.start) / 2);
  return g;
}

// The thumb's start and length along the track, or a length of 0.
void thumbSpan(const ScrollBarState& s, const BarGeometry& g, int& offset, int& length) {
  offset = length = 0;
  int track = g.end - g.start - 2 * g.arrow;
  // A zero length means no thumb, so partAt treats the whole track as page areas.
  if (s.maximum <= s.minimum || track <= 0 || s.disabledArrows == ESB_DISABLE_BOTH) return;
  // 64-bit arithmetic keeps the range and the products below from overflowing for extreme ranges.
  int64_t range = static_cast<int64_t>(s.maximum) - s.minimum + 1;
  // Example: bar 200 long, arrow 16, track 168, range 0..99, page 10. The length is 168*10/100 =
  // 16. A page of 0 gives an arrow-sized thumb, and a page of at least the range fills the track.
  length = s.page == 0 ? g.arrow : static_cast<int>(std::min<int64_t>(track, track * static_cast<int64_t>(s.page) / range));
  length = std::max(length, std::min(g.arrow, track));
  int travel = track - length;
  int span = maximumPosition(s) - s.minimum;
  // Continuing the example, travel = 152, span = 90 and position 45 give offset 152*45/90 = 76.
  offset = span <= 0 ? 0 : static_cast<int>(static_cast<int64_t>(travel) * (s.position - s.minimum) / span);
}

// The position the thumb's start at `along` (pixels into the track) means.
int positionAt(const ScrollBarState& s, const BarGeometry& g, int along, int length) {
  // This is the inverse of thumbSpan, rounded to the nearest position. An along of 76 gives (76*90
  // + 76)/152 = 45. Drags past either end clamp to minimum or maximumPosition.
  int travel = g.end - g.start - 2 * g.arrow - length;
  int span = maximumPosition(s) - s.minimum;
  if (travel <= 0 || span <= 0) return s.minimum;
  along = std::clamp(along, 0, travel);
  return s.minimum + static_cast<int>((static_cast<int64_t>(along) * span + travel / 2) / travel);
}

enum class BarPart { LineBack, PageBack, Thumb, PageForward, LineForward };

BarPart partAt(const ScrollBarState& s, const BarGeometry& g, int at) {
  // The arrows are found by their fixed ends before the thumb is measured.
  if (at < g.start + g.arrow) return BarPart::LineBack;
  if (at >= g.end - g.arrow) return BarPart::LineForward;
  int offset, length;
  thumbSpan(s, g, offset, length);
  int thumbStart = g.start + g.arrow + offset;
  if (length > 0 && at >= thumbStart && at < thumbStart + length) return BarPart::Thumb;
  // With no thumb, thumbStart is the track's start, so every point in the track counts as
  // PageForward.
  return at < thumbStart ? BarPart::PageBack : BarPart::PageForward;
}

// The SB_LINEUP and SB_PAGEUP values equal SB_LINELEFT and SB_PAGELEFT, so these codes serve
// horizontal bars too.
WPARAM codeFor(BarPart part) {
  switch (part) {
    case BarPart::LineBack: return SB_LINEUP;
    case BarPart::PageBack: return SB_PAGEUP;
    case BarPart::PageForward: return SB_PAGEDOWN;
    case BarPart::LineForward: return SB_LINEDOWN;
    case BarPart::Thumb: return SB_THUMBTRACK;
  }
  return SB_ENDSCROLL;
}

bool arrowDisabled(const ScrollBarState& s, BarPart part) {
  // The back parts obey the up/left flag and the forward parts the down/right flag. Thumb would
  // fall to the latter, but trackScrollBar never asks about the thumb.
  if (part == BarPart::LineBack || part == BarPart::PageBack) return (s.disabledArrows & ESB_DISABLE_LTUP) != 0;
  return (s.disabledArrows & ESB_DISABLE_RTDN) != 0;
}

}  // namespace

RECT scrollThumb(const ScrollBarState& state, const RECT& bar, bool vertical) {
  BarGeometry g = geometryOf(bar, vertical);
  int offset, length;
  thumbSpan(state, g, offset, length);
  // An empty rectangle means no thumb is drawn.
  if (length <= 0) return RECT{0, 0, 0, 0};
  int from = g.start + g.arrow + offset;
  return vertical ? RECT{bar.left, from, bar.right, from + length} : RECT{from, bar.top, from + length, bar.bottom};
}

void trackScrollBar(HWND window, int bar, POINT screen) {
  Window* w = lookupWindow(window);
  // Only a window's own bars are tracked here; controls are not.
  if (w == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return;
  bool vertical = bar == SB_VERT;
  UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  RECT barRect = vertical ? layoutFrame(*w).verticalBar : layoutFrame(*w).horizontalBar;
  // The geometry is fixed at the press, and every later pointer position is measured against it.
  BarGeometry g = geometryOf(barRect, vertical);
  ScrollBarState& s = w->scrollBars[bar];
  int at = vertical ? screen.y : screen.x;
  BarPart part = partAt(s, g, at);
  // A press in a disabled direction sends nothing and takes no capture.
  if (part != BarPart::Thumb && arrowDisabled(s, part)) return;
  int grab = 0, length = 0;
  if (part == BarPart::Thumb) {
    int offset;
    thumbSpan(s, g, offset, length);
    // grab is the pointer's distance into the thumb, so the thumb keeps that spot under the
    // pointer while dragged. Tracking starts from the current position.
    grab = at - (g.start + g.arrow + offset);
    s.trackPosition = s.position;
  } else {
    // The first step is sent at once; repeats follow only once the timer fires.
    SendMessageA(window, message, codeFor(part), 0);
    SetTimer(window, kRepeatTimer, kRepeatDelay, nullptr);
  }
  SetCapture(window);
  MSG m;
  // The loop ends on lost capture, WM_QUIT, a destroyed window, button release or Escape.
  while (GetCapture() == window) {
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      // WM_QUIT is posted again so the caller's own message loop also sees it.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (CallMsgFilterA(&m, MSGF_SCROLLBAR)) continue;  // a hook took it
    // A dispatched or hooked message may destroy the window or change its bars, so both are looked
    // up again each time.
    w = lookupWindow(window);
    if (w == nullptr) break;
    ScrollBarState& live = w->scrollBars[bar];
    if (m.message == WM_LBUTTONUP) break;
    if (m.message == WM_TIMER && m.hwnd == window && m.wParam == kRepeatTimer) {
      POINT now;
      GetCursorPos(&now);
      // A step repeats only while the pointer is over the part first pressed. Paging stops once
      // the thumb reaches the pointer, because the part there becomes Thumb. The timer is re-armed
      // regardless, so repeats resume if the pointer returns.
      if (partAt(live, g, vertical ? now.y : now.x) == part) SendMessageA(window, message, codeFor(part), 0);
      SetTimer(window, kRepeatTimer, kRepeatInterval, nullptr);
      continue;
    }
    if (m.message == WM_MOUSEMOVE && part == BarPart::Thumb) {
      // along is where the thumb's start would be, measured from the track's start.
      int along = (vertical ? m.pt.y : m.pt.x) - (g.start + g.arrow) - grab;
      int position = positionAt(live, g, along, length);
      // SB_THUMBTRACK is sent only when the rounded position changes. wParam carries only its low
      // 16 bits; GetScrollInfo's SIF_TRACKPOS gives the full value.
      if (position != live.trackPosition) {
        live.trackPosition = position;
        SendMessageA(window, message, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(position)), 0);
      }
      continue;
    }
    // Escape ends the loop like a release; for the thumb, SB_THUMBPOSITION below still carries the
    // last tracked position.
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
    // Pointer moves are swallowed during every kind of press; other messages, keys included, are
    // dispatched.
    if (m.message != WM_MOUSEMOVE) DispatchMessageA(&m);
  }
  if (GetCapture() == window) ReleaseCapture();
  // A destroyed window gets no closing messages.
  if (!IsWindow(window)) return;
  KillTimer(window, kRepeatTimer);
  if (part == BarPart::Thumb) {
    // This function never writes position; the window is told the tracked position and decides
    // itself.
    int position = lookupWindow(window)->scrollBars[bar].trackPosition;
    SendMessageA(window, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(position)), 0);
  }
  // Checked again because the window may be destroyed while handling SB_THUMBPOSITION.
  if (IsWindow(window)) SendMessageA(window, message, SB_ENDSCROLL, 0);
}

}  // namespace win

using namespace win;

extern "C" {

// Returns the position after clamping, or 0 on failure.
int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
  ScrollBarState* s = stateOf(window, bar);
  if (s == nullptr || info == nullptr) return 0;
  if (info->fMask & SIF_RANGE) {
    s->minimum = info->nMin;
    // A maximum below the minimum is raised to it.
    s->maximum = std::max(info->nMax, info->nMin);
  }
  if (info->fMask & SIF_PAGE) s->page = info->nPage;
  // The page is capped to the range's size even when only the range changed. Over 0..99 a page of
  // 150 becomes 100.
  if (s->page > 0 && static_cast<int64_t>(s->page) > static_cast<int64_t>(s->maximum) - s->minimum + 1)
    s->page = static_cast<UINT>(static_cast<int64_t>(s->maximum) - s->minimum + 1);
  if (info->fMask & SIF_POS) s->position = info->nPos;
  clampPosition(*s);
  int position = s->position;
  // A change of position alone never shows or hides the bar.
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) showAsNeeded(window, bar, *s, (info->fMask & SIF_DISABLENOSCROLL) != 0);
  if (redraw && IsWindow(window)) redrawBar(window, bar);
  return position;
}

BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  ScrollBarState* s = stateOf(window, bar);
  // The call fails when none of the SIF_ALL bits is asked for; fields not asked for are left
  // untouched.
  if (s == nullptr || info == nullptr || (info->fMask & SIF_ALL) == 0) return FALSE;
  if (info->fMask & SIF_RANGE) info->nMin = s->minimum, info->nMax = s->maximum;
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->position;
  // trackPosition is the value trackScrollBar last set; a drag starts it at the position.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->trackPosition;
  return TRUE;
}

// Returns the position before the call, not the clamped new one.
int WINAPI SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  ScrollBarState* s = stateOf(window, bar);
  if (s == nullptr) return 0;
  int previous = s->position;
  s->position = position;
  clampPosition(*s);
  if (redraw) redrawBar(window, bar);
  return previous;
}

int WINAPI GetScrollPos(HWND window, int bar) {
  ScrollBarState* s = stateOf(window, bar);
  return s != nullptr ? s->position : 0;
}

BOOL WINAPI SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  ScrollBarState* s = stateOf(window, bar);
  // A range wider than 0x7FFFFFFF is refused and the state is left unchanged. The page is not
  // re-capped here.
  if (s == nullptr || static_cast<int64_t>(maximum) - minimum > 0x7FFFFFFF) return FALSE;
  s->minimum = minimum;
  s->maximum = std::max(maximum, minimum);
  clampPosition(*s);
  // Equal ends hide a window's bar; a range shows it again.
  if (bar != SB_CTL) setBarShown(window, bar, maximum != minimum);
  if (redraw && IsWindow(window)) redrawBar(window, bar);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  ScrollBarState* s = stateOf(window, bar);
  if (s == nullptr || minimum == nullptr || maximum == nullptr) return FALSE;
  *minimum = s->minimum;
  *maximum = s->maximum;
  return TRUE;
}

BOOL WINAPI ShowScrollBar(HWND window, int bar, BOOL show) {
  // SB_BOTH is accepted here, unlike in the calls that take a single bar.
  if (lookupWindow(window) == nullptr || bar < SB_HORZ || bar > SB_BOTH) return FALSE;
  if (bar == SB_CTL) {
    // For SB_CTL the control window itself is shown or hidden.
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  setBarShown(window, bar, show != FALSE);
  return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  Window* w = lookupWindow(window);
  // ESB_DISABLE_BOTH is the largest flag combination accepted.
  if (w == nullptr || bar > SB_BOTH || arrows > ESB_DISABLE_BOTH) return FALSE;
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT, SB_CTL}) {
    // SB_BOTH picks the window's two bars, never the control state.
    bool chosen = static_cast<int>(bar) == b || (bar == SB_BOTH && b != SB_CTL);
    if (!chosen || w->scrollBars[b].disabledArrows == arrows) continue;
    w->scrollBars[b].disabledArrows = arrows;
    redrawBar(window, b);
    changed = true;
  }
  return changed ? TRUE : FALSE;  // FALSE: already so
}

}  // extern "C"
