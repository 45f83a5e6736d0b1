// System metrics and colours, window classes and hooks of the stand-in.
#include <gtest/gtest.h>

#include <vector>

#include "user/user_control.h"
#include "user/window_class.h"
#include "winbase.h"
#include "winuser.h"

namespace {

TEST(SystemMetrics, DefaultsAndChanges) {
  // Resetting first means earlier changes to the metrics cannot affect the defaults checked here;
  // the indexes -1 and 500 are out of range and give 0.
  win::resetSystemMetrics();
  const struct {
    int index, value;
  } cases[] = {{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXVSCROLL, 16}, {SM_CYMENU, 19},
               {SM_CYCAPTION, 19},  {SM_CXFRAME, 4},    {-1, 0},            {500, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  // An unknown colour index gives 0.
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  EXPECT_EQ(GetDoubleClickTime(), 500u);

  win::setSystemMetric(SM_CXSCREEN, 640);
  int index = COLOR_HIGHLIGHT;
  COLORREF red = RGB(255, 0, 0);
  EXPECT_TRUE(SetSysColors(1, &index, &red));
  SetDoubleClickTime(0);  // 0 is the default again
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), red);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  // The reset also undoes the screen width set by setSystemMetric.
  win::resetSystemMetrics();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

TEST(DesktopWindow, IsOneStableHandle) {
  HWND desktop = GetDesktopWindow();
  EXPECT_NE(desktop, nullptr);
  EXPECT_EQ(GetDesktopWindow(), desktop);
}

// Its only use is to be compared by address with what GetClassInfoA reports.
LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM) { return 5; }

TEST(WindowClass, RegisterFindAndUnregister) {
  HINSTANCE exe = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = "TBXSubWndClass";
  wc.hInstance = exe;
  ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);  // twice
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  WNDCLASSA found;
  // Class names match without regard to case, but the stored name keeps the case it was registered
  // with.
  EXPECT_TRUE(GetClassInfoA(nullptr, "tbxsubwndclass", &found));  // null module: the executable
  EXPECT_EQ(found.lpfnWndProc, procedure);
  EXPECT_STREQ(found.lpszClassName, "TBXSubWndClass");
  // The atom and the name find the same class.
  EXPECT_EQ(win::findWindowClass(exe, MAKEINTATOM(atom)), win::findWindowClass(exe, "TBXSubWndClass"));
  // A class that is not global is found only from the module that registered it; the global
  // "Shared" below is found from any module.
  EXPECT_FALSE(GetClassInfoA(reinterpret_cast<HINSTANCE>(0x1234), "TBXSubWndClass", &found));

  WNDCLASSA global = wc;
  global.lpszClassName = "Shared";
  global.style = CS_GLOBALCLASS;
  ASSERT_NE(RegisterClassA(&global), 0);
  EXPECT_TRUE(GetClassInfoA(reinterpret_cast<HINSTANCE>(0x1234), "Shared", &found));

  EXPECT_TRUE(UnregisterClassA("TBXSubWndClass", exe));
  EXPECT_FALSE(UnregisterClassA("TBXSubWndClass", exe));
  EXPECT_FALSE(GetClassInfoA(exe, "TBXSubWndClass", &found));
  EXPECT_TRUE(UnregisterClassA("Shared", nullptr));

  // An empty name, a null name and a null WNDCLASSA are each refused with 0.
  WNDCLASSA bad = wc;
  bad.lpszClassName = "";
  EXPECT_EQ(RegisterClassA(&bad), 0);
  bad.lpszClassName = nullptr;
  EXPECT_EQ(RegisterClassA(&bad), 0);
  EXPECT_EQ(RegisterClassA(nullptr), 0);
}

std::vector<int> calls;
HHOOK older, newer;
LRESULT CALLBACK olderHook(int code, WPARAM, LPARAM) {
  calls.push_back(1);
  return code;
}
// newerHook adds 10 to the code before passing it on, and olderHook returns the code it gets, so
// calling with 1 runs newer then older and returns 11.
LRESULT CALLBACK newerHook(int code, WPARAM wParam, LPARAM lParam) {
  calls.push_back(2);
  return CallNextHookEx(newer, code + 10, wParam, lParam);
}

TEST(Hooks, NewestFirstThenThroughTheChain) {
  calls.clear();
  older = SetWindowsHookExA(WH_KEYBOARD, olderHook, nullptr, GetCurrentThreadId());
  newer = SetWindowsHookExA(WH_KEYBOARD, newerHook, nullptr, 0);
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(win::hookCount(WH_KEYBOARD), 2);
  EXPECT_EQ(win::callHooks(WH_KEYBOARD, 1, 0, 0), 11);
  EXPECT_EQ(calls, (std::vector<int>{2, 1}));
  EXPECT_EQ(win::callHooks(WH_MOUSE, 1, 0, 0), 0);  // no hook of that kind

  EXPECT_TRUE(UnhookWindowsHookEx(newer));
  EXPECT_FALSE(UnhookWindowsHookEx(newer));  // stale
  calls.clear();
  // With newer gone, olderHook alone runs and hands back 3 unchanged.
  EXPECT_EQ(win::callHooks(WH_KEYBOARD, 3, 0, 0), 3);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  // olderHook is the last hook in the chain, so CallNextHookEx has nothing to call and returns 0.
  EXPECT_EQ(CallNextHookEx(older, 0, 0, 0), 0);  // the oldest passes to no one
  EXPECT_TRUE(UnhookWindowsHookEx(older));
  EXPECT_EQ(win::hookCount(WH_KEYBOARD), 0);
  // A hook without a procedure is refused.
  EXPECT_EQ(SetWindowsHookExA(WH_KEYBOARD, nullptr, nullptr, 0), nullptr);
}

}  // namespace

