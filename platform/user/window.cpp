/*
 * Windows: the record's handle checks, the tree of parents and children in
 * z-order, CreateWindowExA and DestroyWindow with the platform's message
 * order, relations (GetWindow, GetParent, SetParent, IsChild...), window
 * longs and properties. Placement and z-order changes are in
 * window_position.cpp, geometry in window_geometry.cpp.
 */
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "user/user_control.h"
#include "user/window.h"
#include "winbase.h"

namespace win {
namespace {

// Upper bound on stored window text: 1 << 20 = 1048576 bytes. setWindowText keeps at most this
// many bytes of a longer string.
constexpr size_t kMaxWindowText = 1 << 20;

// Holds the desktop's table handle in a function-local static. It stays zero until desktop() first
// creates the record; isDesktop and isTopLevel compare against it.
uint32_t& desktopHandle() {
  static uint32_t handle = 0;
  return handle;
}

// Appends the handle, then each subtree in the order of the children list, so parents come before
// children. Example: desktop children [A, B] with A holding [C] gives A, C, B. A handle with no
// record is skipped together with its subtree.
void collectTree(uint32_t handle, std::vector<uint32_t>& out) {
  Window* w = lookupWindow(handle);
  if (w == nullptr) return;
  out.push_back(handle);
  std::vector<uint32_t> children = w->children;
  for (uint32_t c : children) collectTree(c, out);
}

// Where CW_USEDEFAULT puts the next overlapped window: a cascade.
POINT nextCascadePosition() {
  // Shared counter that advances on every call, so successive default placements step diagonally
  // and wrap after eight windows.
  static int step = 0;
  int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  int offset = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // Example: if caption plus frame came to 23, step 2 gives x = y = 8 + 46 = 54. A spot past a
  // quarter of the screen width or height restarts at (8, 8), for example 169 against a 640-pixel
  // screen's limit of 160.
  int x = 8 + (step % 8) * offset;
  POINT p{x, x};
  if (p.x > sx / 4 || p.y > sy / 4) p = POINT{8, 8};
  ++step;
  return p;
}

// Sends a creation message with cs as lParam and hands back its result. Returns false when the
// handler destroyed the window, so callers stop touching the record.
bool sendCreateMessage(uint32_t handle, UINT message, CREATESTRUCTA& cs, LRESULT& result) {
  result = sendMessage(handle, message, 0, reinterpret_cast<LPARAM>(&cs));
  return lookupWindow(handle) != nullptr;
}

// Only child windows without WS_EX_NOPARENTNOTIFY report. WM_PARENTNOTIFY climbs ancestors,
// stopping at the desktop and after the first ancestor that is not itself a reporting child.
// wParam packs the event in the low word and the id, cut to 16 bits, in the high word.
void notifyParents(Window& w, UINT event) {
  if ((w.style & WS_CHILD) == 0 || (w.exStyle & WS_EX_NOPARENTNOTIFY) != 0) return;
  uint32_t self = w.self;
  uint32_t parent = w.parent;
  LPARAM lParam = reinterpret_cast<LPARAM>(handleOf(self));
  WPARAM wParam = MAKELONG(event, static_cast<WORD>(w.id));
  while (Window* p = lookupWindow(parent)) {
    if (isDesktop(*p)) break;
    // The next parent is read before sending, because the handler may reparent or destroy p.
    uint32_t next = p->parent;
    bool child = (p->style & WS_CHILD) != 0 && (p->exStyle & WS_EX_NOPARENTNOTIFY) == 0;
    sendMessage(parent, WM_PARENTNOTIFY, wParam, lParam);
    if (!child) break;
    parent = next;
  }
}

// Removes a window's record and what remains of its subtree, without
// messages: the last step of destruction.
void freeWindow(uint32_t handle) {
  // Frees children first, depth-first, then this window. The record is looked up again afterwards,
  // and nothing more is done if it is gone by then.
  Window* w = lookupWindow(handle);
  if (w == nullptr) return;
  std::vector<uint32_t> children = w->children;
  for (uint32_t c : children) freeWindow(c);
  w = lookupWindow(handle);
  if (w == nullptr) return;
  // Detaching from the parent's children list first keeps the parent from listing a handle whose
  // record is about to be removed.
  if (Window* p = lookupWindow(w->parent)) unlinkChild(*p, handle);
  windowDestroyed(handle);
  purgeWindowMessages(handle);
  killWindowTimers(handle);
  releaseWindowDcs(handle);
  // The table entry goes last, after queued messages, timers and DCs tied to the handle are
  // dropped.
  removeObject(handle);
}

}  // namespace

// A null text stores an empty string. strnlen stops at the first NUL or at kMaxWindowText,
// whichever comes first. Always reports TRUE.
LRESULT setWindowText(Window& w, LPCSTR text) {
  const char* t = text != nullptr ? text : "";
  size_t n = strnlen(t, kMaxWindowText);
  w.text.assign(t, n);
  return TRUE;
}

// Sends WM_SIZE and WM_MOVE once per pending flag, clearing it before sending so re-entrant calls
// do nothing. WM_MOVE carries the client origin relative to the parent's client origin. Example:
// parent client left 100, own client left 130, giving x 30. A negative value such as -5 travels as
// 0xFFFB.
void sendSizeAndMove(uint32_t handle) {
  Window* w = lookupWindow(handle);
  if (w == nullptr || !w->sizePending) return;
  w->sizePending = false;
  Window* p = lookupWindow(w->parent);
  RECT cr{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  POINT origin{w->client.left - (p ? p->client.left : 0), w->client.top - (p ? p->client.top : 0)};
  // A window with both WS_MAXIMIZE and WS_MINIMIZE reports SIZE_MAXIMIZED.
  WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
  sendMessage(handle, WM_SIZE, kind, MAKELONG(cr.right, cr.bottom));
  // The WM_SIZE handler may have destroyed the window; WM_MOVE is then skipped.
  if (lookupWindow(handle) == nullptr) return;
  sendMessage(handle, WM_MOVE, 0, MAKELONG(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
}

// Drops the lookup cache entry if it points here and takes the window off its class's count.
// Pending paint state is then cleared and reported through notePaintState.
bool Window::close() {
  if (lastLookup.window == this) lastLookup = LastLookup{};
  if (windowClass != nullptr) --windowClass->windows;
  // A window going with paint pending leaves the queue's count.
  update.clear();
  erasePending = framePending = internalPaint = false;
  notePaintState(*this);
  return true;
}

// Handle zero never resolves. A hit is remembered in lastLookup together with its handle.
Window* lookupWindowInTable(uint32_t handle) {
  auto* w = handle == 0 ? nullptr : static_cast<Window*>(lookupObject(handle, ObjectKind::Window));
  if (w != nullptr) lastLookup = LastLookup{handle, w};
  return w;
}

// Created lazily on first use, or again if its record is missing. It is a visible screen-sized
// popup whose window and client rects coincide, run by DefWindowProcA, with its handle saved in
// desktopHandle.
Window& desktop() {
  uint32_t& handle = desktopHandle();
  if (Window* w = lookupWindow(handle)) return *w;
  auto* w = new Window;
  w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  w->procedure = DefWindowProcA;
  w->life = WindowLife::Alive;
  handle = insertObject(w);
  w->self = handle;
  w->window = w->client = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return *w;
}

bool isDesktop(const Window& w) { return w.self == desktopHandle(); }

// Every window below the desktop, excluding the desktop itself, with each parent before its
// children. The top-level list is copied before walking.
std::vector<uint32_t> allWindows() {
  std::vector<uint32_t> out;
  std::vector<uint32_t> top = desktop().children;
  for (uint32_t h : top) collectTree(h, out);
  return out;
}

// The parent != 0 test keeps a window with no parent from matching while desktopHandle is still
// zero.
bool isTopLevel(const Window& w) { return w.parent == desktopHandle() && w.parent != 0; }

// Returns w itself when it is top-level. Otherwise climbs parents until a top-level window is
// found, or returns nullptr if the chain ends first, for example at the desktop.
Window* topLevelOf(Window& w) {
  Window* node = &w;
  while (node != nullptr && !isTopLevel(*node)) node = lookupWindow(node->parent);
  return node;
}

// Strict test: w is never its own descendant. The walk starts at w's parent.
bool isDescendant(const Window& ancestor, const Window& w) {
  const Window* node = lookupWindow(w.parent);
  while (node != nullptr) {
    if (node == &ancestor) return true;
    node = lookupWindow(node->parent);
  }
  return false;
}

// Every window from w up to, but not including, the desktop must carry WS_VISIBLE. A chain that
// ends without reaching the desktop counts as hidden.
bool isShown(const Window& w) {
  const Window* node = &w;
  while (node != nullptr && !isDesktop(*node)) {
    if ((node->style & WS_VISIBLE) == 0) return false;
    node = lookupWindow(node->parent);
  }
  return node != nullptr;
}

// Removes every occurrence of child; nothing happens if it is absent.
void unlinkChild(Window& parent, uint32_t child) {
  auto& c = parent.children;
  c.erase(std::remove(c.begin(), c.end(), child), c.end());
}

// Children are kept top of the z-order first, with WS_EX_TOPMOST windows forming a leading band.
// Any earlier entry is removed first, so relinking moves a window rather than duplicating it.
void linkChild(Window& parent, uint32_t child, HWND after) {
  auto& c = parent.children;
  c.erase(std::remove(c.begin(), c.end(), child), c.end());
  Window* w = lookupWindow(child);
  bool topmost = w != nullptr && (w->exStyle & WS_EX_TOPMOST) != 0;
  // First place a non-topmost window may take.
  size_t firstPlain = 0;
  // firstPlain ends at the first non-topmost sibling, or at a sibling whose record is missing.
  // This is the boundary of the topmost band.
  while (firstPlain < c.size()) {
    Window* s = lookupWindow(c[firstPlain]);
    if (s == nullptr || (s->exStyle & WS_EX_TOPMOST) == 0) break;
    ++firstPlain;
  }
  size_t at;
  // HWND_TOP and HWND_TOPMOST both put the window at the head of its own band. HWND_NOTOPMOST
  // always places at the band boundary, whatever the window's style.
  if (after == HWND_TOP || after == HWND_TOPMOST) {
    at = topmost ? 0 : firstPlain;
  } else if (after == HWND_BOTTOM || after == HWND_NOTOPMOST) {
    at = topmost ? firstPlain : c.size();
    if (after == HWND_NOTOPMOST) at = firstPlain;
  } else {
    // A sibling handle places the window just after it; an unknown handle counts as top of the
    // band. The result is then pulled back into the window's band. Example: [T1, T2, P1] with T
    // topmost, a plain window after T1 gives at = 1, raised to 2, so [T1, T2, X, P1].
    auto it = std::find(c.begin(), c.end(), handleValue(after));
    at = it == c.end() ? (topmost ? 0 : firstPlain) : static_cast<size_t>(it - c.begin()) + 1;
    if (topmost && at > firstPlain) at = firstPlain;
    if (!topmost && at < firstPlain) at = firstPlain;
  }
  c.insert(c.begin() + static_cast<long>(at), child);
}

// Shifts window and client rects of w and every descendant by the same delta; the normal rect is
// left as is. A zero delta returns at once.
void offsetTree(Window& w, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  w.window.left += dx, w.window.right += dx, w.window.top += dy, w.window.bottom += dy;
  w.client.left += dx, w.client.right += dx, w.client.top += dy, w.client.bottom += dy;
  for (uint32_t c : w.children)
    if (Window* child = lookupWindow(c)) offsetTree(*child, dx, dy);
}

}  // namespace win

using namespace win;

extern "C" {

// The first call also creates the desktop.
HWND WINAPI GetDesktopWindow(void) { return handleOf(desktop()); }

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  WindowClass* cls = findClass(instance, className);
  if (cls == nullptr) {
    SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
    return nullptr;
  }
  Window& desk = desktop();
  Window* parentWindow = nullptr;
  uint32_t owner = 0;
  // A child needs a live parent. A null parent fails with ERROR_TLW_WITH_WSCHILD and a stale one
  // with ERROR_INVALID_WINDOW_HANDLE.
  if ((style & WS_CHILD) != 0) {
    parentWindow = lookupWindow(parent);
    if (parentWindow == nullptr) {
      SetLastError(parent == nullptr ? ERROR_TLW_WITH_WSCHILD : ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  } else {
    // For a non-child window the parent argument names the owner, raised to that window's
    // top-level ancestor. The real parent is always the desktop.
    if (parent != nullptr && parent != handleOf(desk)) {
      Window* ownerWindow = lookupWindow(parent);
      if (ownerWindow == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      owner = topLevelOf(*ownerWindow)->self;
    }
    parentWindow = &desk;
  }
  // The first window created on an empty desktop first has the whole screen painted as desktop.
  if (desk.children.empty()) paintDesktop([] {
      gdi::Region all;
      all.setRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
      return all;
    }());

  // Overlapped means neither WS_CHILD nor WS_POPUP; such windows always get a caption and sibling
  // clipping.
  bool overlapped = (style & (WS_CHILD | WS_POPUP)) == 0;
  if (overlapped) style |= WS_CLIPSIBLINGS | WS_CAPTION;
  // A default x also replaces y; the y argument is then ignored.
  if (x == CW_USEDEFAULT) {
    if (overlapped) {
      POINT p = nextCascadePosition();
      x = p.x, y = p.y;
    } else {
      x = y = 0;
    }
  }
  // A default width also replaces height. Overlapped windows get three quarters of the screen, so
  // 1024x768 gives 768x576.
  if (width == CW_USEDEFAULT) {
    if (overlapped) {
      width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
      height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    } else {
      width = height = 0;
    }
  }
  x = clampPlace(x), y = clampPlace(y);
  width = clampSize(width), height = clampSize(height);

  auto* w = new (std::nothrow) Window;
  if (w == nullptr) return nullptr;
  w->windowClass = cls;
  w->procedure = cls->record.lpfnWndProc;
  w->style = style & ~WS_VISIBLE;  // shown below, after WM_CREATE
  w->exStyle = exStyle;
  w->parent = parentWindow->self;
  w->owner = owner;
  w->instance = instance;
  w->id = reinterpret_cast<LONG_PTR>(menu);
  // The extra bytes read by the window-long and window-word calls, cbWndExtra of them, start
  // zeroed.
  if (cls->record.cbWndExtra > 0) w->extra.assign(static_cast<size_t>(cls->record.cbWndExtra), 0);
  uint32_t handle = insertObject(w);
  // Handle zero from insertObject means the table refused the record.
  if (handle == 0) return nullptr;
  ++cls->windows;
  w->self = handle;
  // Creation serials start at 1 and increase with each window created.
  static uint64_t serials = 0;
  w->serial = ++serials;
  // window and client are screen coordinates offset by the parent's client origin; normal stays
  // parent-relative. Example: parent client left 100, x 10, width 50 give window 110..160 and
  // normal 10..60.
  int32_t originX = parentWindow->client.left, originY = parentWindow->client.top;
  w->window = RECT{originX + x, originY + y, originX + x + width, originY + y + height};
  w->client = w->window;
  w->normal = RECT{x, y, x + width, y + height};
  // Children enter at the bottom of their siblings, other windows at the top of their band.
  linkChild(*parentWindow, handle, (style & WS_CHILD) != 0 ? HWND_BOTTOM : HWND_TOP);
  HWND hwnd = handleOf(handle);
  // The CBT hook sees the requested values before any min/max adjustment. A refusal frees the
  // record without sending any message.
  if (hooksInstalled(WH_CBT)) {
    CREATESTRUCTA asked = {param, instance, menu, (style & WS_CHILD) ? parent : handleOf(owner), height, width, y, x,
                           static_cast<LONG>(style), windowName, className, exStyle};
    CBT_CREATEWNDA create{&asked, (style & WS_CHILD) != 0 ? HWND_BOTTOM : HWND_TOP};
    if (cbtRefuses(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&create))) {
      freeWindow(handle);
      return nullptr;
    }
    if ((w = lookupWindow(handle)) == nullptr) return nullptr;
  }

  // The size the window may take.
  if (overlapped || (style & WS_THICKFRAME) != 0) {
    // Default limits fill the screen with the frame pushed just off it. Width grows by both side
    // insets, height by twice the bottom inset, and the position is negative by those insets.
    // WM_GETMINMAXINFO may then change any field.
    MINMAXINFO info = {};
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    RECT frame = frameInsets(style, exStyle, false);
    info.ptMaxSize = POINT{cx + frame.left + frame.right, cy + 2 * frame.bottom};
    info.ptMaxPosition = POINT{-frame.left, -frame.bottom};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    sendMessage(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    w = lookupWindow(handle);
    if (w == nullptr) return nullptr;
    // The upper bound is raised to the minimum when the maximum is smaller, keeping std::clamp's
    // range valid. Example: width 50 with a minimum track width of 112 gives 112.
    int32_t cw = std::clamp<int32_t>(width, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    int32_t ch = std::clamp<int32_t>(height, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
    // Only non-child windows are resized to the tracking limits. The client rect is reset to the
    // new window rect.
    if ((style & WS_CHILD) == 0 && (cw != width || ch != height)) {
      w->window.right = w->window.left + cw;
      w->window.bottom = w->window.top + ch;
      w->client = w->window;
      w->normal.right = w->normal.left + cw;
      w->normal.bottom = w->normal.top + ch;
    }
  }

  // The structure carries the possibly adjusted size but the original parent-relative x and y. For
  // non-child windows hwndParent is the owner.
  CREATESTRUCTA cs = {param, instance, menu, (style & WS_CHILD) ? parent : handleOf(owner),
                      static_cast<int>(w->window.bottom - w->window.top), static_cast<int>(w->window.right - w->window.left),
                      y, x, static_cast<LONG>(style), windowName, className, exStyle};
  LRESULT result = 0;
  if (!sendCreateMessage(handle, WM_NCCREATE, cs, result)) return nullptr;
  // A zero WM_NCCREATE result undoes creation with WM_NCDESTROY alone. The record is then freed
  // and the call fails with error 1400.
  if (result == 0) {
    sendMessage(handle, WM_NCDESTROY, 0, 0);
    freeWindow(handle);
    SetLastError(1400);
    return nullptr;
  }
  w = lookupWindow(handle);
  // The client area, in parent client coordinates and back.
  RECT rect = w->window;
  Window* p = lookupWindow(w->parent);
  int32_t px = p ? p->client.left : 0, py = p ? p->client.top : 0;
  // WM_NCCALCSIZE gets the window rect in parent-client coordinates and returns the client rect in
  // them; it is shifted back to screen coordinates below.
  RECT calc{rect.left - px, rect.top - py, rect.right - px, rect.bottom - py};
  sendMessage(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
  w = lookupWindow(handle);
  if (w == nullptr) return nullptr;
  // max() turns a reversed rect from the handler into an empty one. Example: left 10, right 5
  // becomes 10..10.
  w->client = RECT{calc.left + px, calc.top + py, std::max(calc.left, calc.right) + px,
                   std::max(calc.top, calc.bottom) + py};
  if (!sendCreateMessage(handle, WM_CREATE, cs, result)) return nullptr;
  // After WM_NCCREATE succeeded, a -1 from WM_CREATE goes through the full DestroyWindow sequence.
  if (result == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  w = lookupWindow(handle);
  // Only now does the window count as Alive.
  w->life = WindowLife::Alive;
  // A child hears its size and place now; a top-level window when it is
  // first shown.
  w->sizePending = true;
  if ((style & WS_CHILD) != 0) {
    sendSizeAndMove(handle);
    if ((w = lookupWindow(handle)) == nullptr) return nullptr;
  }
  notifyParents(*w, WM_CREATE);
  if ((w = lookupWindow(handle)) == nullptr) return nullptr;
  // The state bit is cleared before the ShowWindow call that receives the requested state. A
  // minimized window without WS_VISIBLE uses SW_MINIMIZE; a maximized one is shown either way.
  if ((style & WS_MINIMIZE) != 0) {
    w->style &= ~WS_MINIMIZE;
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMINIMIZED : SW_MINIMIZE);
  } else if ((style & WS_MAXIMIZE) != 0) {
    w->style &= ~WS_MAXIMIZE;
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  } else if ((style & WS_VISIBLE) != 0) {
    ShowWindow(hwnd, SW_SHOW);
  }
  // Any handler reached through ShowWindow may have destroyed the window, which then counts as a
  // failed creation.
  return lookupWindow(handle) != nullptr ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
  Window* w = lookupWindow(window);
  // The desktop can never be destroyed.
  if (w == nullptr || isDesktop(*w)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Re-entrant calls for a window already being destroyed report success without repeating any
  // step.
  if (w->life == WindowLife::Destroying) return TRUE;  // already on its way
  uint32_t handle = w->self;
  if (cbtRefuses(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(window), 0)) return FALSE;
  // The CBT hook may have destroyed the window or begun its destruction.
  if ((w = lookupWindow(handle)) == nullptr || w->life == WindowLife::Destroying) return TRUE;
  w->life = WindowLife::Destroying;
  notifyParents(*w, WM_DESTROY);
  if ((w = lookupWindow(handle)) == nullptr) return TRUE;
  if ((w->style & WS_VISIBLE) != 0)
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Owned windows go first.
  if ((w = lookupWindow(handle)) == nullptr) return TRUE;
  // Only a top-level window owns others. Each top-level window it owns is destroyed through this
  // same function before its own tree is touched.
  if (isTopLevel(*w)) {
    std::vector<uint32_t> top = desktop().children;
    for (uint32_t t : top)
      if (Window* o = lookupWindow(t); o != nullptr && o->owner == handle) DestroyWindow(handleOf(t));
  }
  std::vector<uint32_t> tree;
  collectTree(handle, tree);
  for (uint32_t h : tree)
    if (Window* d = lookupWindow(h)) d->life = WindowLife::Destroying;
  if (GetActiveWindow() == window) activateNext(handle);
  windowDestroyed(handle);  // focus, capture and caret leave the window first
  // WM_DESTROY goes parents first, in collectTree order. destroySent keeps a window from hearing
  // it twice.
  for (uint32_t h : tree) {
    Window* d = lookupWindow(h);
    if (d == nullptr || d->destroySent) continue;
    d->destroySent = true;
    sendMessage(h, WM_DESTROY, 0, 0);
  }
  // WM_NCDESTROY and freeing go in reverse order, children before parents, so each parent is freed
  // after its subtree.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    if (lookupWindow(*it) == nullptr) continue;
    sendMessage(*it, WM_NCDESTROY, 0, 0);
    freeWindow(*it);
  }
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return lookupWindow(window) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND window) {
  Window* w = lookupWindow(window);
  return w != nullptr && isShown(*w);
}

BOOL WINAPI IsWindowEnabled(HWND window) {
  Window* w = lookupWindow(window);
  return w != nullptr && (w->style & WS_DISABLED) == 0;
}

BOOL WINAPI IsIconic(HWND window) {
  Window* w = lookupWindow(window);
  return w != nullptr && (w->style & WS_MINIMIZE) != 0;
}

BOOL WINAPI IsZoomed(HWND window) {
  Window* w = lookupWindow(window);
  return w != nullptr && (w->style & WS_MAXIMIZE) != 0;
}

// The walk climbs only while the current window is WS_CHILD. A child of dialog D tests true
// against D, but D itself never tests true against the desktop.
BOOL WINAPI IsChild(HWND parent, HWND window) {
  Window* p = lookupWindow(parent);
  Window* w = lookupWindow(window);
  if (p == nullptr || w == nullptr) return FALSE;
  // Only a chain of child windows joins them.
  while ((w->style & WS_CHILD) != 0) {
    Window* up = lookupWindow(w->parent);
    if (up == nullptr) return FALSE;
    if (up == p) return TRUE;
    w = up;
  }
  return FALSE;
}

// A child reports its parent, a popup its owner. An overlapped window reports null even when
// owned.
HWND WINAPI GetParent(HWND window) {
  Window* w = lookupWindow(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((w->style & WS_CHILD) != 0) return handleOf(w->parent);
  if ((w->style & WS_POPUP) != 0 && w->owner != 0) return handleOf(w->owner);
  return nullptr;
}

HWND WINAPI SetParent(HWND window, HWND parent) {
  Window* w = lookupWindow(window);
  // A null new parent means the desktop. A window cannot become its own parent or move under its
  // own descendant, and the desktop cannot be moved.
  Window* p = parent == nullptr ? &desktop() : lookupWindow(parent);
  if (w == nullptr || p == nullptr || isDesktop(*w) || w == p || isDescendant(*w, *p)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  uint32_t handle = w->self, newParent = p->self;
  Window* old = lookupWindow(w->parent);
  HWND previous = old != nullptr ? handleOf(old->self) : nullptr;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // Hidden during the move and shown again afterwards with SW_SHOWNA. The ShowWindow calls may
  // destroy either window, hence the lookups that follow.
  if (wasVisible) ShowWindow(window, SW_HIDE);
  if ((w = lookupWindow(handle)) == nullptr || (p = lookupWindow(newParent)) == nullptr) return nullptr;
  old = lookupWindow(w->parent);
  // The window keeps its place relative to its parent's client area.
  int32_t dx = p->client.left - (old ? old->client.left : 0);
  int32_t dy = p->client.top - (old ? old->client.top : 0);
  if (old != nullptr) unlinkChild(*old, handle);
  w->parent = newParent;
  linkChild(*p, handle, HWND_TOP);
  offsetTree(*w, dx, dy);
  if (wasVisible) ShowWindow(window, SW_SHOWNA);
  refreshWindowDcs();
  return previous;
}

HWND WINAPI GetWindow(HWND window, UINT relation) {
  Window* w = lookupWindow(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The first child is the top of the z-order.
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : handleOf(w->children.front());
  if (relation == GW_OWNER) return w->owner != 0 ? handleOf(w->owner) : nullptr;
  // Returns the first top-level window owned by this one that is visible and not disabled.
  if (relation == GW_ENABLEDPOPUP) {
    for (uint32_t t : desktop().children) {
      Window* o = lookupWindow(t);
      if (o != nullptr && o->owner == w->self && (o->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE)
        return handleOf(t);
    }
    return nullptr;
  }
  Window* p = lookupWindow(w->parent);
  if (p == nullptr) return nullptr;
  const auto& s = p->children;
  auto it = std::find(s.begin(), s.end(), w->self);
  // A window absent from its parent's list returns null without setting an error. Unknown
  // relations fail with ERROR_INVALID_PARAMETER only after this check.
  if (it == s.end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST: return handleOf(s.front());
    case GW_HWNDLAST: return handleOf(s.back());
    case GW_HWNDNEXT: return it + 1 == s.end() ? nullptr : handleOf(*(it + 1));
    case GW_HWNDPREV: return it == s.begin() ? nullptr : handleOf(*(it - 1));
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// A null window means the desktop, so the result is the topmost top-level window.
HWND WINAPI GetTopWindow(HWND window) {
  return GetWindow(window != nullptr ? window : GetDesktopWindow(), GW_CHILD);
}

HWND WINAPI GetNextWindow(HWND window, UINT relation) { return GetWindow(window, relation); }

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM data) {
  // A null parent means the desktop. Callbacks run over all descendants, not just direct children,
  // taken as a snapshot first. Windows destroyed during the walk are skipped and windows created
  // during it are not visited. A FALSE from the callback ends the walk with FALSE.
  Window* p = parent != nullptr ? lookupWindow(parent) : &desktop();
  if (p == nullptr || procedure == nullptr) return FALSE;
  std::vector<uint32_t> tree;
  for (uint32_t c : p->children) collectTree(c, tree);
  for (uint32_t h : tree)
    if (lookupWindow(h) != nullptr && !procedure(handleOf(h), data)) return FALSE;
  return TRUE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC procedure, LPARAM data) {
  if (procedure == nullptr) return FALSE;
  // Top-level windows only, from a copy of the list, with the same skip and stop rules.
  std::vector<uint32_t> top = desktop().children;
  for (uint32_t h : top)
    if (lookupWindow(h) != nullptr && !procedure(handleOf(h), data)) return FALSE;
  return TRUE;
}

// Searches top-level windows only; a null argument matches anything. The class name is looked up
// under each window's own instance and compared by class record. The title must match exactly,
// including case.
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  for (uint32_t h : desktop().children) {
    Window* w = lookupWindow(h);
    if (w == nullptr) continue;
    if (className != nullptr && (w->windowClass == nullptr || findClass(w->instance, className) != w->windowClass))
      continue;
    if (windowName != nullptr && w->text != windowName) continue;
    return handleOf(h);
  }
  return nullptr;
}

// Returns TRUE when the window was disabled before the call. Disabling sends WM_CANCELMODE first.
// It then sets the flag, drops focus held by the window or any descendant, releases its capture,
// and only then sends WM_ENABLE.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  Window* w = lookupWindow(window);
  if (w == nullptr) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  uint32_t handle = w->self;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    sendMessage(handle, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    sendMessage(handle, WM_CANCELMODE, 0, 0);
    if ((w = lookupWindow(handle)) == nullptr) return FALSE;
    w->style |= WS_DISABLED;
    if (GetFocus() == window || IsChild(window, GetFocus())) SetFocus(nullptr);
    if (GetCapture() == window) ReleaseCapture();
    sendMessage(handle, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

// The process id is always reported as 1 and the thread as the caller's.
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD process) {
  if (lookupWindow(window) == nullptr) return 0;
  if (process != nullptr) *process = 1;
  return GetCurrentThreadId();
}

// ---- Window longs ----

static LONG_PTR windowLong(HWND window, int index, size_t width) {
  Window* w = lookupWindow(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index >= 0) {
    if (static_cast<size_t>(index) + width > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    if (width == sizeof(LONG)) {
      LONG v;
      std::memcpy(&v, w->extra.data() + index, sizeof v);
      return v;
    }
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(window));
    case GWL_ID: return w->id;
    // The style passes through LONG, so a set high bit comes back sign-extended.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: break;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

static LONG_PTR setWindowLong(HWND window, int index, LONG_PTR value, size_t width) {
  Window* w = lookupWindow(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The old value is read first. For a bad index this also sets ERROR_INVALID_INDEX, which the
  // write path then returns as 0.
  LONG_PTR previous = windowLong(window, index, width);
  if (index >= 0) {
    if (static_cast<size_t>(index) + width > w->extra.size()) return 0;
    if (width == sizeof(LONG)) {
      LONG v = static_cast<LONG>(value);
      std::memcpy(w->extra.data() + index, &v, sizeof v);
    } else {
      std::memcpy(w->extra.data() + index, &value, sizeof value);
    }
    return previous;
  }
  uint32_t handle = w->self;
  switch (index) {
    case GWL_WNDPROC:
      // A null window procedure is refused, leaving the current one in place.
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->procedure = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return previous;
    case GWL_ID: w->id = value; return previous;
    case GWL_USERDATA: w->userData = value; return previous;
    // Changes the owner of non-child windows only, raised to the new owner's top-level window; an
    // invalid handle clears it. For a child window nothing changes, but the old value is still
    // returned.
    case GWL_HWNDPARENT: {
      Window* o = lookupWindow(reinterpret_cast<HWND>(value));
      if ((w->style & WS_CHILD) == 0) w->owner = o != nullptr ? topLevelOf(*o)->self : 0;
      return previous;
    }
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // The WM_STYLECHANGING handler may rewrite styleNew, and the value it leaves is what gets
      // stored.
      STYLESTRUCT change{static_cast<DWORD>(previous), static_cast<DWORD>(value)};
      WPARAM which = static_cast<WPARAM>(index == GWL_STYLE ? GWL_STYLE : GWL_EXSTYLE);
      sendMessage(handle, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&change));
      if ((w = lookupWindow(handle)) == nullptr) return 0;
      bool wasVisible = (w->style & WS_VISIBLE) != 0;
      if (index == GWL_STYLE) {
        w->style = change.styleNew;
      } else {
        w->exStyle = change.styleNew;
      }
      sendMessage(handle, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&change));
      if ((w = lookupWindow(handle)) != nullptr && wasVisible != ((w->style & WS_VISIBLE) != 0)) {
        // A visibility change through the style shows at once.
        w->style ^= WS_VISIBLE;
        ShowWindow(window, wasVisible ? SW_HIDE : SW_SHOWNA);
      }
      return previous;
    }
    default: break;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// The LONG variants move 4 bytes at non-negative indexes and the Ptr variants pointer-width ones;
// negative indexes behave the same in both.
LONG_PTR WINAPI GetWindowLongA(HWND window, int index) { return windowLong(window, index, sizeof(LONG)); }
LONG_PTR WINAPI SetWindowLongA(HWND window, int index, LONG_PTR value) {
  return setWindowLong(window, index, value, sizeof(LONG));
}
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) { return windowLong(window, index, sizeof(LONG_PTR)); }
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return setWindowLong(window, index, value, sizeof(LONG_PTR));
}

WORD WINAPI GetWindowWord(HWND window, int index) {
  Window* w = lookupWindow(window);
  // Two bytes at any offset that fits; failures return 0 without setting an error.
  if (w == nullptr || index < 0 || static_cast<size_t>(index) + 2 > w->extra.size()) return 0;
  WORD v;
  std::memcpy(&v, w->extra.data() + index, 2);
  return v;
}

WORD WINAPI SetWindowWord(HWND window, int index, WORD value) {
  Window* w = lookupWindow(window);
  if (w == nullptr || index < 0 || static_cast<size_t>(index) + 2 > w->extra.size()) return 0;
  WORD previous;
  std::memcpy(&previous, w->extra.data() + index, 2);
  std::memcpy(w->extra.data() + index, &value, 2);
  return previous;
}

LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null procedure yields 0 without a call.
  if (procedure == nullptr) return 0;
  return procedure(window, message, wParam, lParam);
}

int WINAPI GetDlgCtrlID(HWND window) {
  Window* w = lookupWindow(window);
  // Only child windows report their id; others give 0.
  return w != nullptr && (w->style & WS_CHILD) != 0 ? static_cast<int>(w->id) : 0;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  Window* d = lookupWindow(dialog);
  if (d == nullptr) return nullptr;
  // Searches direct children only, top of the z-order first, comparing the id cut to int.
  for (uint32_t c : d->children)
    if (Window* w = lookupWindow(c); w != nullptr && static_cast<int>(w->id) == id) return handleOf(c);
  return nullptr;
}

// ---- Properties ----

static WindowProperty* findProperty(Window& w, LPCSTR name) {
  for (WindowProperty& p : w.properties) {
    // An integer atom matches the atom field. A string matches string-named entries only, those
    // with atom 0, ignoring case.
    if (IS_INTRESOURCE(name)) {
      if (p.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))) return &p;
    } else if (p.atom == 0 && strcasecmp(p.name.c_str(), name) == 0) {
      return &p;
    }
  }
  return nullptr;
}

BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE data) {
  Window* w = lookupWindow(window);
  if (w == nullptr || name == nullptr) return FALSE;
  // An existing name keeps its place and only its data changes. A new one is appended, with string
  // names copied.
  if (WindowProperty* p = findProperty(*w, name)) {
    p->data = data;
    return TRUE;
  }
  WindowProperty p;
  if (IS_INTRESOURCE(name))
    p.atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  else
    p.name = name;
  p.data = data;
  w->properties.push_back(p);
  return TRUE;
}

HANDLE WINAPI GetPropA(HWND window, LPCSTR name) {
  Window* w = lookupWindow(window);
  if (w == nullptr || name == nullptr) return nullptr;
  WindowProperty* p = findProperty(*w, name);
  return p != nullptr ? p->data : nullptr;
}

HANDLE WINAPI RemovePropA(HWND window, LPCSTR name) {
  Window* w = lookupWindow(window);
  if (w == nullptr || name == nullptr) return nullptr;
  WindowProperty* p = findProperty(*w, name);
  if (p == nullptr) return nullptr;
  HANDLE data = p->data;
  // The vector index comes from the pointer's distance to the start; the remaining entries keep
  // their order.
  w->properties.erase(w->properties.begin() + (p - w->properties.data()));
  return data;
}

// ---- Text ----

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  if (lookupWindow(window) == nullptr) return FALSE;
  // The text goes through WM_SETTEXT, so the window procedure decides what is stored; a zero
  // result means failure.
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // The buffer is emptied first, so an invalid window still leaves an empty string. Otherwise
  // WM_GETTEXT receives size as wParam.
  buffer[0] = '\0';
  if (lookupWindow(window) == nullptr) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND window) {
  if (lookupWindow(window) == nullptr) return 0;
  // The length comes from WM_GETTEXTLENGTH, so the window procedure decides it.
  return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

}  // extern "C"
