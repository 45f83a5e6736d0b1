// A session started by the application shell on the manual clock, with
// Toolbox windows of the Window Manager, and helpers that play
// the scripted user and collect the events the application would see.
#ifndef TBX_TESTS_EVENTS_EVENTS_FIXTURE_H
#define TBX_TESTS_EVENTS_EVENTS_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Events.h"
#include "TBXApp.h"
#include "events/event_state.h"
#include "MacWindows.h"
#include "windows/window_records.h"
#include "kernel/system_control.h"
#include "session/session_state.h"
#include "user/user_control.h"
#include "user/user_input.h"
#include "windows.h"

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tbx-events-XXXXXX";
    directory_ = mkdtemp(pattern);
    setenv("TBX_WINDIR", directory_.c_str(), 1);
    win::useManualClock(1600);
    win::resetWindowManager();
    win::clearUserRecord();
    tbx::resetSystemValues();
    TBX_SetFlags(0xFFFFFFFF, 0, 0, 0);
  }

  void TearDown() override {
    TBXApp_Stop();
    win::resetWindowManager();
    win::useHostClock();
    std::filesystem::remove_all(directory_);
    unsetenv("TBX_WINDIR");
  }

  // Starts the session with `flags` and lets the start-up messages settle,
  // leaving the queue empty.
  void start(UInt32 flags = 0) {
    frame_ = TBXApp_Start("", flags);
    ASSERT_NE(frame_, nullptr);
    static GrafPtr thePort = nullptr;
    InitGraf(&thePort);
    InitWindows();
    settle();
  }

  // A visible Toolbox document window whose client area is `width` x
  // `height` at screen (x, y), activated and with its first events taken.
  // It is a popup, so that Windows activates it itself when clicked.
  HWND makeWindow(WindowPtr& window, int x, int y, int width, int height) {
    TBX_SystemValue(1, tbx::kSelectorOneShotPopupWindow, 1);
    Rect bounds{static_cast<short>(y), static_cast<short>(x), static_cast<short>(y + height),
                static_cast<short>(x + width)};
    window = NewWindow(nullptr, &bounds, reinterpret_cast<ConstStr255Param>("\3doc"), true, documentProc,
                       reinterpret_cast<WindowPtr>(-1), true, 0);
    HWND w = TBX_GethWnd(window);
    settle();
    return w;
  }

  void settle() {
    EventRecord e;
    for (int i = 0; i < 200 && GetNextEvent(everyEvent, &e); ++i) {
    }
    FlushEvents(everyEvent, 0);
    for (GrafPtr w = tbx::firstWindow(); w != nullptr; w = tbx::nextWindow(w)) tbx::clearWindowUpdate(w);
    win::clearUserRecord();
  }

  // Plays `script` and takes every event of `mask` until it is used up and
  // nothing more comes.
  // When the script is used up the headless user closes the main window,
  // which the shell turns into the quit command: those menu-bar clicks are
  // left out.
  std::vector<EventRecord> play(const win::InputScript& script, EventMask mask = everyEvent) {
    win::playInputScript(script);
    std::vector<EventRecord> events;
    for (const EventRecord& e : take(mask))
      if (!(e.what == mouseDown && e.where.h == -1 && e.where.v == -1)) events.push_back(e);
    return events;
  }

  std::vector<EventRecord> take(EventMask mask = everyEvent) {
    std::vector<EventRecord> events;
    int idle = 0;
    for (int i = 0; i < 5000 && idle < 40; ++i) {
      EventRecord e;
      if (GetNextEvent(mask, &e)) {
        events.push_back(e);
        idle = 0;
      } else if (win::inputScriptFinished()) {
        ++idle;
      }
    }
    return events;
  }

  static std::vector<EventKind> kinds(const std::vector<EventRecord>& events) {
    std::vector<EventKind> out;
    for (const EventRecord& e : events) out.push_back(e.what);
    return out;
  }

  std::string directory_;
  HWND frame_ = nullptr;
};

#endif
