// Shared by the window-manager tests: a window class that logs the
// messages it receives, and a fixture that starts each test afresh on the
// manual clock.
#ifndef TBX_TESTS_PLATFORM_USER_USER_TEST_UTIL_H
#define TBX_TESTS_PLATFORM_USER_USER_TEST_UTIL_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel/object_table.h"
#include "kernel/system_control.h"
#include "user/user_control.h"
#include "user/user_input.h"
#include "windows.h"

namespace usertest {

struct Logged {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message a logging window receives, oldest first.
inline std::vector<Logged>& log() {
  static std::vector<Logged> messages;
  return messages;
}

// Per-test hook: returns true when it handled the message (its result in
// `result`), false to let the default procedure run.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;
inline Handler& handler() {
  static Handler h;
  return h;
}

inline LRESULT CALLBACK loggingProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  log().push_back(Logged{w, m, wp, lp});
  LRESULT result = 0;
  if (handler() && handler()(w, m, wp, lp, result)) return result;
  return DefWindowProcA(w, m, wp, lp);
}

constexpr const char* kClass = "TestLogging";
constexpr const char* kDoubleClickClass = "TestLoggingDbl";

inline void registerClasses() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = loggingProcedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClass;
  wc.cbWndExtra = 16;
  wc.cbClsExtra = 8;
  RegisterClassA(&wc);
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = kDoubleClickClass;
  RegisterClassA(&wc);
}

// Messages of the log (for one window, or all with null), leaving out the
// ones tests never look at.
inline std::vector<UINT> messagesOf(HWND window = nullptr) {
  std::vector<UINT> out;
  for (const Logged& l : log()) {
    if (window != nullptr && l.window != window) continue;
    if (l.message == WM_NCHITTEST || l.message == WM_SETCURSOR || l.message == WM_GETTEXT ||
        l.message == WM_GETTEXTLENGTH)
      continue;
    out.push_back(l.message);
  }
  return out;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::resetWindowManager();
    win::resetSystemMetrics();
    win::useManualClock(100000);
    registerClasses();
    log().clear();
    handler() = nullptr;
  }
  void TearDown() override {
    handler() = nullptr;
    win::resetWindowManager();
    win::useHostClock();
    log().clear();
  }

  static HWND topLevel(int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                       const char* title = "Test", const char* cls = kClass) {
    return CreateWindowExA(0, cls, title, style, x, y, w, h, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  static HWND child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE, int id = 1) {
    return CreateWindowExA(0, kClass, "", style, x, y, w, h, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  }
  // Dispatches everything the queue holds now without waiting.
  static void pump() {
    MSG m;
    for (int i = 0; i < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Plays a script to its end; each poll plays at most one step, so the
  // run stops before the end of the script would close the window.
  static void runScript(const win::InputScript& script) {
    win::playInputScript(script);
    MSG m;
    while (!win::inputScriptFinished() || win::pendingInputCount() != 0) {
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  }
  static COLORREF screenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
  }
};

}  // namespace usertest

#endif
