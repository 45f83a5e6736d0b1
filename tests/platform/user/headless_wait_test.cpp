// A headless run never blocks and never spins: once the script is used up
// and nothing is pending, every wait ends as if the user closed the main
// window, however many loops go on waiting after the first WM_QUIT.
#include "user_test_util.h"

namespace {

using usertest::WindowTest;

class HeadlessWait : public WindowTest {
 protected:
  // Dispatches until GetMessageA stops taking messages; its last result.
  static BOOL loopUntilQuit(HWND filter, int& taken) {
    MSG m;
    BOOL got = FALSE;
    taken = 0;
    while ((got = GetMessageA(&m, filter, 0, 0)) > 0 && taken < 100000) {
      ++taken;
      DispatchMessageA(&m);
    }
    return got;
  }
};

TEST_F(HeadlessWait, EveryWaitAfterTheScriptEndsInQuit) {
  struct Case {
    const char* name;
    bool windowTimer, threadTimer, refuseClose;
  };
  const Case cases[] = {
      {"no timer", false, false, false},
      {"window timer, window kept", true, false, true},
      {"thread timer", false, true, false},
      {"both timers, window kept", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::resetWindowManager();
    HWND w = topLevel(0, 0, 100, 100);
    bool refuse = c.refuseClose;
    usertest::handler() = [refuse](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
      r = 0;
      return refuse && m == WM_CLOSE;
    };
    if (c.windowTimer) SetTimer(w, 1, 100, nullptr);
    if (c.threadTimer) SetTimer(nullptr, 0, 250, nullptr);
    runScript(win::InputScript().click(50, 50));
    int taken = 0;
    EXPECT_EQ(loopUntilQuit(nullptr, taken), FALSE);
    EXPECT_LT(taken, 1000);  // the timers run a while, not for ever
    EXPECT_EQ(IsWindow(w) != FALSE, c.refuseClose);
    // Loops that go on waiting (a nested loop, an event loop ignoring its
    // WM_QUIT) get WM_QUIT again at once.
    for (int again = 0; again < 3; ++again) {
      EXPECT_EQ(loopUntilQuit(nullptr, taken), FALSE);
      EXPECT_EQ(taken, 0);
      EXPECT_EQ(WaitMessage(), TRUE);
    }
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    // A loop of polls ends: a poll finds nothing more.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  }
}

TEST_F(HeadlessWait, AWaitFilteredAwayFromATimerStillEnds) {
  // A thread timer never passes a window filter: the wait must move on to
  // the script and the close rather than wait for the timer again.
  HWND kept = topLevel(0, 0, 100, 100);
  usertest::handler() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    r = 0;
    return m == WM_CLOSE;
  };
  SetTimer(nullptr, 0, 50, nullptr);
  win::playInputScript(win::InputScript().wait(500).click(50, 50));
  DWORD start = GetTickCount();
  int taken = 0;
  EXPECT_EQ(loopUntilQuit(kept, taken), FALSE);
  EXPECT_TRUE(win::inputScriptFinished());
  EXPECT_GE(GetTickCount() - start, 500u);
  // A range that leaves WM_QUIT out can take nothing more: it fails.
  MSG m;
  EXPECT_EQ(GetMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST), -1);
}

}  // namespace
