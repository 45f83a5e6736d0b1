// Windows: creation and destruction order, refused creation, relations and
// z-order, window longs, properties, text and geometry.
#include <algorithm>

#include "user_test_util.h"

namespace {

using usertest::log;
using usertest::messagesOf;
using usertest::WindowTest;

// The fixture adds nothing to WindowTest.
class WindowTree : public WindowTest {};

TEST_F(WindowTree, CreateSendsMessagesInOrder) {
  CREATESTRUCTA seen = {};
  // The CREATESTRUCTA is copied during WM_CREATE, while lParam still points to it; returning false
  // lets the default procedure handle every message.
  usertest::handler() = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
    if (m == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCTA*>(lp);
    return false;
  };
  // Without WS_VISIBLE, creation sends only the four messages checked below; showing the window is
  // a separate step.
  HWND w = topLevel(10, 20, 200, 100, WS_OVERLAPPEDWINDOW);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(messagesOf(w), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
  EXPECT_EQ(seen.cx, 200);
  EXPECT_EQ(seen.y, 20);
  EXPECT_STREQ(seen.lpszName, "Test");
  char title[16];
  // The count of 4 excludes the terminator.
  EXPECT_EQ(GetWindowTextA(w, title, sizeof title), 4);
  EXPECT_STREQ(title, "Test");

  log().clear();
  ShowWindow(w, SW_SHOW);
  std::vector<UINT> shown = messagesOf(w);
  // A top-level window hears its size and place when first shown.
  std::vector<UINT> expected = {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                                WM_SETFOCUS,   WM_NCPAINT,           WM_ERASEBKGND,  WM_WINDOWPOSCHANGED,
                                WM_SIZE,       WM_MOVE};
  // Showing the window for the first time also activates it and gives it the focus, ending with
  // WM_SIZE and WM_MOVE.
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(WindowTree, DestroyGoesParentFirstThenNcDestroyChildFirst) {
  HWND parent = topLevel(0, 0, 300, 200);
  HWND c1 = child(parent, 0, 0, 50, 50);
  HWND grandchild = child(c1, 0, 0, 10, 10);
  // A WS_POPUP given a parent becomes an owned window, not a child, and is destroyed before its
  // owner.
  HWND owned = CreateWindowExA(0, usertest::kClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, parent, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent && c1 && grandchild && owned);
  log().clear();
  EXPECT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& l : log())
    if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) order.emplace_back(l.window, l.message);
  // WM_DESTROY goes from the parent down to the grandchild, while WM_NCDESTROY comes back up,
  // grandchild first and parent last.
  std::vector<std::pair<HWND, UINT>> expected = {{owned, WM_DESTROY},      {owned, WM_NCDESTROY},
                                                 {parent, WM_DESTROY},     {c1, WM_DESTROY},
                                                 {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                                 {c1, WM_NCDESTROY},       {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND w : {parent, c1, grandchild, owned}) EXPECT_FALSE(IsWindow(w));
  // Once destroyed, the handle is stale: a second destroy fails, a send returns 0 and a post is
  // refused.
  EXPECT_FALSE(DestroyWindow(parent));
  EXPECT_EQ(SendMessageA(parent, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(parent, WM_USER, 0, 0));
}

TEST_F(WindowTree, RefusedCreationLeavesNothing) {
  // Comparing this count after each refused creation shows that no window object is left behind.
  uint32_t before = win::countObjects(win::ObjectKind::Window);
  const struct {
    const char* name;
    UINT refuse;
    LRESULT result;
  } cases[] = {{"NCCREATE false", WM_NCCREATE, FALSE}, {"CREATE -1", WM_CREATE, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler refuses only the listed message with the listed result and lets every other
    // message reach the default procedure.
    usertest::handler() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
      if (m != c.refuse) return false;
      r = c.result;
      return true;
    };
    log().clear();
    EXPECT_EQ(topLevel(0, 0, 100, 100), nullptr);
    EXPECT_EQ(win::countObjects(win::ObjectKind::Window), before);
    // Even a refused creation ends with WM_NCDESTROY to the window.
    EXPECT_EQ(messagesOf().back(), static_cast<UINT>(WM_NCDESTROY));
  }
  usertest::handler() = nullptr;
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // WS_CHILD without a parent is refused with ERROR_TLW_WITH_WSCHILD.
  EXPECT_EQ(CreateWindowExA(0, usertest::kClass, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

TEST_F(WindowTree, WindowDestroyingItselfInsideAMessage) {
  HWND parent = topLevel(0, 0, 300, 200);
  HWND c = child(parent, 0, 0, 50, 50);
  // The child's procedure destroys its parent while handling a message,
  // and then keeps using the (now stale) handles.
  usertest::handler() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (w == c && m == WM_USER) {
      // Destroying the parent also destroys this child, so the calls after it act on the child's
      // stale handle and fail: the send returns 0 and the text is not set.
      DestroyWindow(parent);
      EXPECT_FALSE(IsWindow(w));
      EXPECT_EQ(SendMessageA(w, WM_USER + 1, 0, 0), 0);
      EXPECT_FALSE(SetWindowTextA(w, "x"));
      r = 7;
      return true;
    }
    // DestroyWindow on a window already being destroyed returns TRUE without starting a second
    // destruction.
    if (m == WM_DESTROY && w == parent) {
      EXPECT_TRUE(IsWindow(parent));  // still valid inside its own chain
      EXPECT_EQ(DestroyWindow(parent), TRUE);  // a second destroy does nothing
    }
    return false;
  };
  // The send still returns the 7 the handler set, even though the target window no longer exists.
  EXPECT_EQ(SendMessageA(c, WM_USER, 0, 0), 7);
  EXPECT_FALSE(IsWindow(parent));
  // Only the desktop window remains.
  EXPECT_EQ(win::countObjects(win::ObjectKind::Window), 1u);  // the desktop
}

TEST_F(WindowTree, RelationsAndZOrder) {
  HWND a = topLevel(0, 0, 100, 100);
  HWND b = topLevel(10, 10, 100, 100);
  HWND c = topLevel(20, 20, 100, 100);
  // Each new top-level window goes on top, so the order from the top is c, b, a.
  EXPECT_EQ(GetTopWindow(nullptr), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDLAST), a);
  EXPECT_TRUE(BringWindowToTop(a));
  EXPECT_EQ(GetTopWindow(nullptr), a);
  EXPECT_TRUE(SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_EQ(GetWindow(c, GW_HWNDLAST), a);
  // Once a is topmost, BringWindowToTop(b) cannot place b above it; HWND_NOTOPMOST clears
  // WS_EX_TOPMOST again.
  EXPECT_TRUE(SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  BringWindowToTop(b);
  EXPECT_EQ(GetTopWindow(nullptr), a);  // topmost stays above
  EXPECT_TRUE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_FALSE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Passing c as the insert-after window puts b directly below c.
  EXPECT_TRUE(SetWindowPos(b, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);

  // The children are created hidden, with control ids 5 and 6.
  HWND first = child(a, 0, 0, 10, 10, WS_CHILD, 5);
  HWND second = child(a, 0, 0, 10, 10, WS_CHILD, 6);
  EXPECT_EQ(GetWindow(a, GW_CHILD), first);  // children in creation order
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetParent(first), a);
  EXPECT_EQ(GetParent(a), nullptr);
  EXPECT_TRUE(IsChild(a, second));
  EXPECT_FALSE(IsChild(b, second));
  EXPECT_EQ(GetDlgItem(a, 6), second);
  EXPECT_EQ(GetDlgCtrlID(second), 6);
  // The popup is created with the child `second` as its parent, but its owner becomes the
  // top-level window a, and GetParent of the popup returns that owner.
  HWND popup = CreateWindowExA(0, usertest::kClass, "", WS_POPUP, 0, 0, 5, 5, second, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), a);  // the owner is the top-level window
  EXPECT_EQ(GetParent(popup), a);
  // SetParent returns the previous parent.
  EXPECT_EQ(SetParent(second, b), a);
  EXPECT_TRUE(IsChild(b, second));
  // Making b a child of its own descendant would form a loop and is refused with null.
  EXPECT_EQ(SetParent(b, second), nullptr);  // no loops
  int count = 0;
  // The lambda has no captures, so it converts to the enumeration procedure; it counts through the
  // LPARAM, and b has one child, `second`.
  EnumChildWindows(b, [](HWND, LPARAM p) { ++*reinterpret_cast<int*>(p); return TRUE; }, reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count, 1);
}

TEST_F(WindowTree, LongsPropertiesAndText) {
  HWND w = topLevel(0, 0, 100, 100, WS_OVERLAPPED);
  // The first set returns the previous value, 0.
  EXPECT_EQ(SetWindowLongA(w, 0, 0x12345678), 0);
  EXPECT_EQ(GetWindowLongA(w, 0), 0x12345678);
  // A 4-byte read at offset 13 would reach byte 16, past the 16 extra bytes (0 to 15) of the
  // class, so it fails with ERROR_INVALID_INDEX.
  EXPECT_EQ(GetWindowLongA(w, 13), 0);  // past the 16 extra bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // An 8-byte value at offset 8 exactly fills the end of the 16 extra bytes.
  SetWindowLongPtrA(w, 8, static_cast<LONG_PTR>(0x1122334455667788LL));
  EXPECT_EQ(GetWindowLongPtrA(w, 8), static_cast<LONG_PTR>(0x1122334455667788LL));
  SetWindowLongPtrA(w, GWL_USERDATA, 99);
  EXPECT_EQ(GetWindowLongPtrA(w, GWL_USERDATA), 99);
  // Offset 4 lies within the class's 8 extra bytes; the first set returns the previous 0.
  EXPECT_EQ(SetClassLongA(w, 4, 77), 0u);
  EXPECT_EQ(GetClassLongA(w, 4), 77u);
  EXPECT_EQ(GetClassLongA(w, GCL_CBWNDEXTRA), 16u);
  char name[32];
  // The result is the length of "TestLogging", 11.
  EXPECT_EQ(GetClassNameA(w, name, sizeof name), 11);

  // Subclassing: the new procedure passes on to the old one.
  static WNDPROC previous;
  // `previous` is static so the lambda can reach it without captures, and the unary plus turns the
  // lambda into a plain function pointer that can be stored as GWL_WNDPROC.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) return 42;
        return CallWindowProcA(previous, h, m, wp, lp);
      })));
  // Setting GWL_WNDPROC returns the previous procedure, here the logging one.
  EXPECT_EQ(previous, usertest::loggingProcedure);
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 42);
  log().clear();
  SendMessageA(w, WM_USER + 1, 0, 0);
  // Only messages the new procedure passes on reach the logging procedure, so WM_USER + 1 is
  // logged and WM_USER would not be.
  EXPECT_EQ(messagesOf(w), std::vector<UINT>{WM_USER + 1});

  log().clear();
  SetWindowLongA(w, GWL_STYLE, WS_OVERLAPPED | WS_BORDER);
  EXPECT_EQ(messagesOf(w), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));

  EXPECT_TRUE(SetPropA(w, "Name", reinterpret_cast<HANDLE>(5)));
  EXPECT_TRUE(SetPropA(w, MAKEINTATOM(300), reinterpret_cast<HANDLE>(6)));
  // String property names match without regard to case; an atom works as a name too.
  EXPECT_EQ(GetPropA(w, "name"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemovePropA(w, MAKEINTATOM(300)), reinterpret_cast<HANDLE>(6));
  EXPECT_EQ(GetPropA(w, MAKEINTATOM(300)), nullptr);

  EXPECT_TRUE(SetWindowTextA(w, "Hello, world"));
  EXPECT_EQ(GetWindowTextLengthA(w), 12);
  char small[6];
  // Six bytes hold five characters and the terminator.
  EXPECT_EQ(GetWindowTextA(w, small, sizeof small), 5);
  EXPECT_STREQ(small, "Hello");
}

TEST_F(WindowTree, GeometryOfEachFrame) {
  const struct {
    const char* name;
    DWORD style, exStyle;
    bool menu;
    RECT insets;  // left, top, right, bottom
  } cases[] = {
      {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, {4, 23, 4, 4}},
      {"dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false, {3, 22, 3, 3}},
      {"thin", WS_POPUP | WS_BORDER, 0, false, {1, 1, 1, 1}},
      {"client edge and menu", WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE, true, {6, 44, 6, 6}},
      {"bare popup", WS_POPUP, 0, false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RECT r{100, 100, 300, 200};
    EXPECT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle));
    EXPECT_EQ(r.left, 100 - c.insets.left);
    EXPECT_EQ(r.top, 100 - c.insets.top);
    EXPECT_EQ(r.right, 300 + c.insets.right);
    EXPECT_EQ(r.bottom, 200 + c.insets.bottom);
    // The adjusted rectangle is passed to CreateWindowExA as it is, so the client area must come
    // out as 200 x 100 at screen (100, 100).
    HWND w = CreateWindowExA(c.exStyle, usertest::kClass, "", c.style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, nullptr, c.menu ? reinterpret_cast<HMENU>(1) : nullptr, nullptr, nullptr);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    POINT p{0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 100);
    DestroyWindow(w);
  }
  HWND parent = topLevel(50, 60, 300, 200, WS_POPUP | WS_VISIBLE);
  HWND c = child(parent, 10, 20, 30, 40);
  RECT r;
  GetWindowRect(c, &r);
  // The popup has no frame, so the child at (10, 20) inside the popup at (50, 60) is at screen
  // (60, 80).
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 80);
  POINT pts[2] = {{0, 0}, {5, 5}};
  MapWindowPoints(c, parent, pts, 2);
  EXPECT_EQ(pts[1].x, 15);
  EXPECT_EQ(pts[1].y, 25);
  // (65, 85) lies inside the child's 60..90 by 80..120; (55, 65) lies only in the parent; (5, 5)
  // lies in no window, which gives the desktop.
  EXPECT_EQ(WindowFromPoint(POINT{65, 85}), c);
  EXPECT_EQ(WindowFromPoint(POINT{55, 65}), parent);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), GetDesktopWindow());
  // ChildWindowFromPoint takes coordinates in the parent's client area, and a point on no child
  // gives the parent itself.
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{15, 25}), c);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{1, 1}), parent);
  EnableWindow(c, FALSE);
  // Disabling the child makes both lookups skip it and return the parent.
  EXPECT_EQ(WindowFromPoint(POINT{65, 85}), parent);  // disabled children are skipped
  EXPECT_EQ(ChildWindowFromPointEx(parent, POINT{15, 25}, CWP_SKIPDISABLED), parent);
}

TEST_F(WindowTree, ShowWindowStates) {
  HWND w = topLevel(10, 10, 200, 150, WS_OVERLAPPEDWINDOW);
  const struct {
    int command;
    bool visible, iconic, zoomed;
  } steps[] = {
      {SW_SHOWNORMAL, true, false, false}, {SW_MAXIMIZE, true, false, true},  {SW_RESTORE, true, false, false},
      {SW_MINIMIZE, true, true, false},    {SW_SHOWNOACTIVATE, true, false, false}, {SW_HIDE, false, false, false},
      {SW_SHOWNA, true, false, false},
  };
  // The steps run in order on the same window, so each state follows from the one before it.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    ShowWindow(w, s.command);
    EXPECT_EQ(IsWindowVisible(w) != 0, s.visible);
    EXPECT_EQ(IsIconic(w) != 0, s.iconic);
    EXPECT_EQ(IsZoomed(w) != 0, s.zoomed);
  }
  RECT r;
  GetWindowRect(w, &r);
  // After the maximize, minimize, hide and show steps, the window is back at its original place
  // and size.
  EXPECT_EQ(r.left, 10);  // restored to where it was
  EXPECT_EQ(r.right - r.left, 200);
  log().clear();
  ShowWindow(w, SW_MAXIMIZE);
  std::vector<UINT> m = messagesOf(w);
  EXPECT_NE(std::find(m.begin(), m.end(), static_cast<UINT>(WM_GETMINMAXINFO)), m.end());
  auto size = std::find_if(log().begin(), log().end(), [](const usertest::Logged& l) { return l.message == WM_SIZE && l.wParam == SIZE_MAXIMIZED; });
  EXPECT_NE(size, log().end());
  GetWindowRect(w, &r);
  // Maximized, the 4-pixel frame lies outside the screen on each side: -4 to 1024 + 4 with the
  // default width.
  EXPECT_EQ(r.left, -4);  // the frame lies outside the screen
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN) + 4);
}

TEST_F(WindowTree, SetWindowPosMessagesAndFlags) {
  HWND w = topLevel(0, 0, 100, 100);
  pump();
  log().clear();
  usertest::handler() = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
    // Widening cx to 150 during WM_WINDOWPOSCHANGING overrides the 120 that was asked for.
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->cx = 150;  // the window may change its new place
    return false;
  };
  EXPECT_TRUE(SetWindowPos(w, nullptr, 30, 40, 120, 120, SWP_NOZORDER | SWP_NOACTIVATE));
  EXPECT_EQ(messagesOf(w), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_NCPAINT,
                                              WM_ERASEBKGND, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right - r.left, 150);
  log().clear();
  // Nothing moves, resizes or changes order and SWP_NOSENDCHANGING is given, so no message is sent
  // at all.
  EXPECT_TRUE(SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING));
  EXPECT_TRUE(messagesOf(w).empty());  // nothing changed
  // The pump here dispatches what is still queued, so it does not show up in the next check.
  pump();
  log().clear();
  // SWP_FRAMECHANGED sends WM_NCCALCSIZE and the rest of the chain even though nothing moves, but
  // no WM_GETMINMAXINFO or WM_ERASEBKGND.
  EXPECT_TRUE(SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED));
  EXPECT_EQ(messagesOf(w), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_NCPAINT, WM_WINDOWPOSCHANGED,
                                              WM_MOVE, WM_SIZE}));
  EXPECT_FALSE(SetWindowPos(reinterpret_cast<HWND>(0x1234), nullptr, 0, 0, 0, 0, 0));
}

}  // namespace

namespace {

class HostileInput : public usertest::WindowTest {};

TEST_F(HostileInput, ExtremeValuesAreRefusedOrClamped) {
  // Position and size are clamped: the left becomes 32767 and the width 32767.
  HWND w = topLevel(0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, WS_POPUP | WS_VISIBLE);
  ASSERT_NE(w, nullptr);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 32767);
  EXPECT_EQ(r.right - r.left, 32767);
  // A negative width of -5 is taken as 0.
  EXPECT_TRUE(SetWindowPos(w, nullptr, -0x7FFFFFFF, 0, -5, 0x7FFFFFFF, SWP_NOZORDER));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 0);
  // Scrolling by huge amounts does not return ERROR.
  EXPECT_NE(ScrollWindowEx(w, 0x7FFFFFFF, -0x7FFFFFFF, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE), ERROR);
  HDC dc = GetDC(w);
  EXPECT_TRUE(ScrollDC(dc, 0x7FFFFFFF, 0x7FFFFFFF, nullptr, nullptr, nullptr, nullptr));
  ReleaseDC(w, dc);
  // Stale and forged handles are refused everywhere.
  HWND stale = w;
  DestroyWindow(w);
  HWND forged = reinterpret_cast<HWND>(0x7FFFFFFF);
  // The same calls are checked on a destroyed handle and on a handle value that was never given
  // out; each fails or returns 0 or null.
  for (HWND bad : {stale, forged}) {
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(bad, nullptr, 0, 0, 1, 1, 0));
    EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
    EXPECT_EQ(BeginPaint(bad, nullptr), nullptr);
    EXPECT_EQ(GetDC(bad), nullptr);
    EXPECT_EQ(SetTimer(bad, 1, 10, nullptr), 0u);
    EXPECT_EQ(SetFocus(bad), nullptr);
    EXPECT_EQ(SetCapture(bad), nullptr);
    EXPECT_FALSE(CreateCaret(bad, nullptr, 1, 1));
    EXPECT_EQ(GetWindowLongA(bad, GWL_STYLE), 0);
    // A paint message addressed to the bad handle reaches no procedure, and DispatchMessageA
    // returns 0.
    EXPECT_EQ(DispatchMessageA(&(const MSG&)MSG{bad, WM_PAINT, 0, 0, 0, {0, 0}}), 0);
  }
  MSG m;
  // GetMessageA with a null MSG pointer returns -1.
  EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
  // With the queue empty, a peek filtered by the handle value -1 and WM_USER finds nothing.
  EXPECT_FALSE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), WM_USER, WM_USER, PM_REMOVE));
}

}  // namespace
