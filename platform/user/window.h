/*
 * The window record of the stand-in window manager and the helpers every
 * part of it shares: handle checks, the tree and z-order, visible regions
 * and the hand-over of invalid areas. Windows live in the kernel's object
 * table, so a destroyed window's handle is refused, never followed.
 *
 * Rule for every caller: a message sent to a window may destroy any window,
 * so after each send a Window* is looked up again from its handle.
 */
#ifndef TBXWIN_USER_WINDOW_H
#define TBXWIN_USER_WINDOW_H

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/raster/region.h"
#include "kernel/object_table.h"
#include "user/window_class.h"
#include "wingdi.h"
#include "winuser.h"

namespace win {

struct WindowProperty {
  std::string name;  // empty for an atom
  ATOM atom = 0;
  HANDLE data = nullptr;
};

enum class WindowLife : uint8_t { Creating, Alive, Destroying };

// A scroll bar's settings: the window's own bars (SB_HORZ, SB_VERT) and,
// for a scroll bar control, the control itself (SB_CTL).
struct ScrollBarState {
  int minimum = 0;
  int maximum = 100;
  UINT page = 0;
  int position = 0;
  int trackPosition = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_LTUP | ESB_DISABLE_RTDN
};

struct Window : Object {
  static constexpr ObjectKind kKind = ObjectKind::Window;
  Window() : Object(kKind) {}
  bool close() override;

  uint32_t self = 0;
  WindowClass* windowClass = nullptr;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  uint32_t parent = 0;  // the desktop for top-level windows; 0 for the desktop
  uint32_t owner = 0;
  std::vector<uint32_t> children;  // top of the z-order first
  RECT window = {};  // screen coordinates
  RECT client = {};  // screen coordinates
  RECT normal = {};  // the restored rectangle (parent client coordinates)
  std::string text;
  LONG_PTR id = 0;  // child id, or the menu of a top-level window
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;
  std::vector<WindowProperty> properties;
  WindowLife life = WindowLife::Creating;
  bool destroySent = false;   // WM_DESTROY went out
  bool ncActive = false;      // the frame shows the active colours
  bool sizePending = false;   // WM_SIZE and WM_MOVE wait for the first showing
  // Painting: the invalid area in window coordinates (origin at the
  // window's top-left), whether WM_ERASEBKGND and WM_NCPAINT are due, and a
  // WM_PAINT asked for with no invalid area.
  gdi::Region update;
  bool erasePending = false;
  bool framePending = false;
  bool internalPaint = false;
  bool paintCounted = false;  // counted in the queue's pending paints
  uint32_t ownDc = 0;         // CS_OWNDC
  uint64_t serial = 0;        // creation order
  ScrollBarState scrollBars[3];  // by SB_HORZ, SB_VERT, SB_CTL
};

// ---- Handles -----------------------------------------------------------------
// The window looked up last: messages for one window come in runs, and a
// hit here spares the table's decoding. A window leaving the table clears
// it (Window::close), so a stale handle still misses and is refused.
struct LastLookup {
  uint32_t handle = 0;
  Window* window = nullptr;
};
inline LastLookup lastLookup;
Window* lookupWindowInTable(uint32_t handle);
inline Window* lookupWindow(uint32_t handle) {
  if (handle == lastLookup.handle && handle != 0) return lastLookup.window;
  return lookupWindowInTable(handle);
}
inline Window* lookupWindow(HWND window) {
  uintptr_t raw = reinterpret_cast<uintptr_t>(window);
  return raw > 0x7FFFFFFFu ? nullptr : lookupWindow(static_cast<uint32_t>(raw));
}
inline HWND handleOf(const Window& w) { return makeHandle<HWND>(w.self); }
inline HWND handleOf(uint32_t handle) { return makeHandle<HWND>(handle); }
Window& desktop();
bool isDesktop(const Window& w);
// Each live window, parents before children, for a callback; stops when it
// returns false. Handles are collected first, so windows may die meanwhile.
std::vector<uint32_t> allWindows();

// ---- Tree -------------------------------------------------------------------
bool isTopLevel(const Window& w);
Window* topLevelOf(Window& w);
bool isDescendant(const Window& ancestor, const Window& w);
// WS_VISIBLE on the window and on each ancestor.
bool isShown(const Window& w);
void unlinkChild(Window& parent, uint32_t child);
// Inserts `child` in `parent`'s list after `after` (0: at the top; 1: at the
// bottom), keeping topmost windows above the others.
void linkChild(Window& parent, uint32_t child, HWND after);
// Moves a window and all its descendants by (dx, dy) on the screen.
void offsetTree(Window& w, int32_t dx, int32_t dy);

// ---- Geometry ----------------------------------------------------------------
// Window places and sizes are kept to what 16-bit coordinates hold, as the
// platform keeps them, so that no sum of them can overflow.
constexpr int32_t kMaxCoordinate = 32767;
inline int32_t clampPlace(int32_t v) { return v < -kMaxCoordinate ? -kMaxCoordinate : v > kMaxCoordinate ? kMaxCoordinate : v; }
inline int32_t clampSize(int32_t v) { return v < 0 ? 0 : v > kMaxCoordinate ? kMaxCoordinate : v; }
gdi::Box boxOf(const RECT& r);
RECT rectOf(const gdi::Box& b);
// Frame thickness of a style (what lies between window and client), with
// the menu bar when `menu`.
RECT frameInsets(DWORD style, DWORD exStyle, bool menu);
bool hasMenuBar(const Window& w);
// The client rectangle DefWindowProc computes from a window rectangle.
RECT defaultClientRect(const Window& w, const RECT& window);

// ---- Visible regions ---------------------------------------------------------
enum class VisibleArea : uint8_t { Window, Client };
enum class ClipChildren : uint8_t { No, Yes };
enum class ClipSiblings : uint8_t { ByStyle, Always };
// What of the window (or its client area) shows on the screen, in screen
// coordinates: within each ancestor's client area and without the windows
// above it that clip it.
void visibleRegion(const Window& w, VisibleArea area, ClipChildren children, ClipSiblings siblings,
                   gdi::Region& out);

// ---- Invalid areas -----------------------------------------------------------
// Adds `area` (screen coordinates) to the window's invalid area; with
// `children`, hands each child the part of it over the child.
void invalidateScreenArea(Window& w, const gdi::Region& area, UINT rdwFlags);
// Hands an exposed screen area to the windows under `parent` (topmost
// first, each keeping what lies over it) and the parent the rest.
void exposeArea(Window& parent, gdi::Region& area);
// Paints the desktop's part of an exposed area at once.
void paintDesktop(const gdi::Region& area);
// Updates the queue's count of windows that need WM_PAINT.
void notePaintState(Window& w);
bool needsPaint(const Window& w);
int pendingPaintCount();
// Sends WM_NCPAINT and WM_ERASEBKGND now where due (RDW_ERASENOW).
void eraseNow(HWND window, bool children);

// The window device contexts follow their windows after any change of
// place, size, order or visibility.
void refreshWindowDcs();
void releaseWindowDcs(uint32_t window);

// ---- Messages (message_queue.cpp) --------------------------------------------
LRESULT sendMessage(uint32_t window, UINT message, WPARAM wParam, LPARAM lParam);
void purgeWindowMessages(uint32_t window);
void killWindowTimers(uint32_t window);
// Silent clean-up of focus, capture, activation and caret for a window
// being destroyed.
void windowDestroyed(uint32_t window);
// Activation (focus.cpp): makes a top-level window active with the
// WM_ACTIVATE state `how`; activateNext moves activation off `leaving`.
void activateWindow(uint32_t window, WORD how);
// A window's DC changed the screen's system palette: every top-level
// window hears of it (WM_PALETTECHANGED), the causing one included.
void systemPaletteChanged(HDC dc);
void activateNext(uint32_t leaving);
// The WM_SIZE and WM_MOVE a window has not heard since its creation.
void sendSizeAndMove(uint32_t window);
// DefWindowProc's text (window.cpp).
LRESULT setWindowText(Window& w, LPCSTR text);

}  // namespace win

#endif
