// A session on the manual clock with a frame window of the test's own and
// one stand-in window whose procedure hands its messages to the library's
// frame handling, bound to a hand-made window record and information
// handle; helpers read the screen back.
#ifndef TBX_TESTS_WINDOWS_FRAME_FRAME_FIXTURE_H
#define TBX_TESTS_WINDOWS_FRAME_FRAME_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "Events.h"
#include "MacMemory.h"
#include "MacWindows.h"
#include "events/event_state.h"
#include "kernel/system_control.h"
#include "session/session_state.h"
#include "user/user_control.h"
#include "user/user_input.h"
#include "windows.h"
#include "windows/frame_bitmaps.h"
#include "windows/library_frame.h"
#include "windows/window_info.h"
#include "windows/window_records.h"
#include "frame_pixels.h"

class FrameTest : public ::testing::Test {
 protected:
  static constexpr const char* kFrameClass = "FrameTestMain";
  static constexpr const char* kWindowClass = "FrameTestWindow";
  // WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION, as floating windows are made.
  static constexpr DWORD kFloatingStyle = 0x44C00000;

  // The window the test procedure serves, and what it does on each mouse
  // move while a press is tracked.
  static WindowPtr& served() {
    static WindowPtr window = nullptr;
    return window;
  }
  static std::function<void()>& onMouseMove() {
    static std::function<void()> hook;
    return hook;
  }

  // The pump keeps captured mouse moves from the window: its message hook
  // sees them.
  static BOOL messageHook(HWND, MSG* message) {
    if (message->message == WM_MOUSEMOVE && onMouseMove()) onMouseMove()();
    return TRUE;
  }

  // The frame closes by the quit command, as the shell's does.
  static LRESULT CALLBACK frameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) return 0;
    return TBX_DefFrameWndProc(hwnd, message, wParam, lParam);
  }

  static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // As the mouse translation does before it hands a press on the
    // frame on: the button counts as down.
    if (message == WM_NCLBUTTONDOWN) tbx::setModifier(btnState, false);
    LRESULT result = 0;
    if (served() != nullptr && tbx::libraryFrameMessage(hwnd, served(), message, wParam, lParam, &result))
      return result;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return TBX_EventMouse(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  void SetUp() override {
    char pattern[] = "/tmp/tbx-frame-XXXXXX";
    directory_ = mkdtemp(pattern);
    setenv("TBX_WINDIR", directory_.c_str(), 1);
    win::useManualClock(1600);
    win::resetWindowManager();
    win::resetSystemMetrics();
    win::clearUserRecord();
    tbx::resetSystemValues();
    TBX_SetFlags(0xFFFFFFFF, 0, 0, 0);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpfnWndProc = frameProcedure;
    wc.lpszClassName = kFrameClass;
    RegisterClassA(&wc);
    wc.lpfnWndProc = windowProcedure;
    wc.lpszClassName = kWindowClass;
    wc.cbWndExtra = 32;
    RegisterClassA(&wc);
    frame_ = CreateWindowExA(0, kFrameClass, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                             nullptr, instance, nullptr);
    ASSERT_NE(frame_, nullptr);
    TBX_SessionBlock block = {};
    block.size = sizeof block;
    block.hInstance = instance;
    block.hwndMain = frame_;
    TBX_InitSession(&block);
    TBX_GlobalsBlock globals = {};
    globals.size = sizeof globals;
    TBX_InitGlobals(&globals);
    tbx::loadFrameBitmaps();
    TBX_SetMessageHook(messageHook);
  }

  void TearDown() override {
    TBX_SetMessageHook(nullptr);
    onMouseMove() = nullptr;
    if (window_ != nullptr) {
      forgetWindow();
      DestroyWindow(window_);
    }
    served() = nullptr;
    if (info_ != nullptr) DisposeHandle(info_);
    tbx::releaseFrameBitmaps();
    TBX_ExitSession();
    if (IsWindow(frame_)) DestroyWindow(frame_);
    win::resetWindowManager();
    win::useHostClock();
    std::filesystem::remove_all(directory_);
    unsetenv("TBX_WINDIR");
  }

  // A visible window with a library-drawn title bar at (x, y) of the
  // frame's client area, outer size `width` x `height`.
  HWND makeWindow(int procID, bool goAway, UInt16 windowFlags, int x = 100, int y = 80, int width = 200,
                  int height = 120, const char* title = "Palette") {
    std::memset(&record_, 0, sizeof record_);
    info_ = NewHandle(sizeof(tbx::WindowInfo));
    if (info_ == nullptr) return nullptr;
    auto* info = reinterpret_cast<tbx::WindowInfo*>(*info_);
    std::memset(info, 0, sizeof *info);
    info->windowFlags = static_cast<UInt16>(windowFlags | (procID & 0xFF));
    info->stateFlags = tbx::kStateLibraryTitle;
    record_.windowKind = userKind;
    record_.goAwayFlag = goAway;
    record_.hilited = true;
    record_.windowDefProc = reinterpret_cast<Handle>(static_cast<intptr_t>(procID));
    record_.dataHandle = info_;
    served() = window();
    window_ = CreateWindowExA(0, kWindowClass, title, kFloatingStyle, x, y, width, height, frame_, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (window_ == nullptr) return nullptr;
    info->handle = static_cast<UInt32>(reinterpret_cast<uintptr_t>(window_));
    // Bound as the Window Manager binds its windows: the property and the
    // window's identifier in extra long 0.
    windowId_ = tbx::assignWindowId(window());
    SetPropA(window_, tbx::kWindowFlagProperty, reinterpret_cast<HANDLE>(1));
    SetWindowLongA(window_, tbx::kExtraWindowId, static_cast<LONG>(windowId_));
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    return window_;
  }

  WindowPtr window() { return reinterpret_cast<WindowPtr>(&record_); }

  void forgetWindow() {
    if (windowId_ == 0) return;
    RemovePropA(window_, tbx::kWindowFlagProperty);
    tbx::releaseWindowId(windowId_);
    windowId_ = 0;
  }
  tbx::FrameGeometry geometry() { return tbx::libraryFrameGeometry(window_, window()); }

  // A rectangle of the window in screen coordinates.
  RECT onScreen(const RECT& r) {
    RECT outer;
    GetWindowRect(window_, &outer);
    return RECT{r.left + outer.left, r.top + outer.top, r.right + outer.left, r.bottom + outer.top};
  }
  static POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  static COLORREF screenPixel(int x, int y) { return framepixels::screenPixel(x, y); }
  static bool boxShows(const RECT& box, const char* imageName) { return framepixels::boxShows(box, imageName); }

  // Plays `script` to its end, dispatching as an application's loop would.
  static void runScript(const win::InputScript& script) {
    win::playInputScript(script);
    MSG m;
    for (int i = 0; i < 100000 && (!win::inputScriptFinished() || win::pendingInputCount() != 0); ++i) {
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  }

  // The coded mouse-downs (h = -1) in the queue, by part code. When the
  // script is used up the headless user closes the main window, which
  // comes as the quit command's menu-bar press: those are left out.
  static std::vector<int> codedPresses() {
    std::vector<int> parts;
    EventRecord e;
    while (GetOSEvent(mDownMask, &e))
      if (e.where.h == -1 && e.where.v != -inMenuBar) parts.push_back(-e.where.v);
    return parts;
  }

  std::string directory_;
  HWND frame_ = nullptr;
  HWND window_ = nullptr;
  Handle info_ = nullptr;
  UInt32 windowId_ = 0;
  WindowRecord record_ = {};
};

#endif
