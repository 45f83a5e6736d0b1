// Hooks other than the keyboard's: WH_CBT refusing what it is asked about,
// WH_MOUSE and WH_KEYBOARD swallowing input (WH_CBT told it was skipped),
// WH_GETMESSAGE changing what the queue returns, WH_CALLWNDPROC seeing sent
// messages (and destroying their window), WH_MSGFILTER through
// CallMsgFilterA, and a hook that unhooks itself.
#include "user_test_util.h"

#include "user/message_queue.h"

namespace {

using usertest::log;
using usertest::WindowTest;

// Holds what the CBT hook records and obeys, kept outside the hook procedure because a HOOKPROC
// takes no context argument.
struct CbtRecord {
  // Every code the hook has been called with, in order, so a case can check that its action
  // reached the hook.
  std::vector<int> codes;
  int refuse = -1;  // the code refused, or -1
  HHOOK hook = nullptr;
};
// Global so that cbtHook can reach it. SetUp replaces it with a fresh record for each test, and
// TearDown unhooks any hook stored in it.
CbtRecord cbt;

LRESULT CALLBACK cbtHook(int code, WPARAM wParam, LPARAM lParam) {
  cbt.codes.push_back(code);
  // A creation is logged as an entry with message 0xFFFF for the new window. Its place in the log
  // then shows whether the hook ran before any message reached a window procedure.
  if (code == HCBT_CREATEWND) usertest::log().push_back(usertest::Logged{reinterpret_cast<HWND>(wParam), 0xFFFF, 0, 0});
  // A nonzero return from a WH_CBT hook refuses the action. Every code that is not refused is
  // passed down the chain.
  if (code == cbt.refuse) return 1;
  return CallNextHookEx(cbt.hook, code, wParam, lParam);
}

class OtherHooks : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fresh record, so that a refuse code or a list of codes from an earlier test can't carry
    // over.
    cbt = CbtRecord{};
  }
  void TearDown() override {
    // Unhooking here instead of in the test body means a failed ASSERT, which returns early, still
    // removes the hook before WindowTest::TearDown runs.
    if (cbt.hook != nullptr) UnhookWindowsHookEx(cbt.hook);
    cbt.hook = nullptr;
    WindowTest::TearDown();
  }
};

TEST_F(OtherHooks, CbtHookSeesAndMayRefuseEachAction) {
  cbt.hook = SetWindowsHookExA(WH_CBT, cbtHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(cbt.hook, nullptr);

  // Creation: the hook comes first of all; refused, nothing is left.
  HWND w = topLevel(10, 10, 200, 150);
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(log().empty());
  EXPECT_EQ(log().front().message, 0xFFFFu) << "HCBT_CREATEWND before any message";
  // The window count before the refused creation. Refusing must leave it unchanged, so no
  // half-made window object may remain.
  uint32_t windows = win::countObjects(win::ObjectKind::Window);
  log().clear();
  cbt.refuse = HCBT_CREATEWND;
  EXPECT_EQ(topLevel(10, 10, 50, 50), nullptr);
  EXPECT_EQ(win::countObjects(win::ObjectKind::Window), windows);
  // The only logged entry is the hook's own mark: a refused creation sends no message to any
  // window.
  EXPECT_EQ(usertest::messagesOf().size(), 1u) << "only the hook's own mark";

  HWND other = nullptr;
  cbt.refuse = -1;
  // The new window becomes active. This gives each case a state to preserve: other active, w
  // without focus, other not zoomed, other alive.
  other = topLevel(300, 10, 100, 100);
  ASSERT_EQ(GetActiveWindow(), other);

  // Each case names the CBT code to refuse, an action that triggers it, and a check that the
  // action had no effect.
  const struct {
    const char* name;
    int code;
    std::function<void()> act;
    std::function<bool()> unchanged;
  } cases[] = {
      {"activate", HCBT_ACTIVATE, [&] { SetActiveWindow(w); }, [&] { return GetActiveWindow() == other; }},
      {"focus", HCBT_SETFOCUS, [&] { SetFocus(w); }, [&] { return GetFocus() != w; }},
      {"maximise", HCBT_MINMAX, [&] { ShowWindow(other, SW_MAXIMIZE); }, [&] { return !IsZoomed(other); }},
      {"system command", HCBT_SYSCOMMAND, [&] { SendMessageA(other, WM_SYSCOMMAND, SC_CLOSE, 0); },
       [&] { return IsWindow(other) != FALSE; }},
      {"destroy", HCBT_DESTROYWND, [&] { EXPECT_FALSE(DestroyWindow(other)); }, [&] { return IsWindow(other) != FALSE; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The codes are cleared for each case, so the find below proves that this action, and not an
    // earlier one, reached the hook with its code.
    cbt.codes.clear();
    cbt.refuse = c.code;
    c.act();
    // The hook may be called with other codes too; only the refused code has to appear.
    EXPECT_NE(std::find(cbt.codes.begin(), cbt.codes.end(), c.code), cbt.codes.end());
    EXPECT_TRUE(c.unchanged());
  }
  // Allowed, each goes ahead.
  cbt.refuse = -1;
  // With nothing refused, the same activation and destruction succeed, so the refusals above left
  // both windows usable.
  SetActiveWindow(w);
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_TRUE(DestroyWindow(other));
  EXPECT_FALSE(IsWindow(other));
}

TEST_F(OtherHooks, GetMessageHookMayChangeWhatIsReturned) {
  // Static because a lambda converted to HOOKPROC cannot capture. The hook records its wParam,
  // which for WH_GETMESSAGE is the remove flag of the call.
  static std::vector<WPARAM> seen;
  seen.clear();
  HOOKPROC change = [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
    seen.push_back(wParam);
    auto* m = reinterpret_cast<MSG*>(lParam);
    // The MSG is changed in place, so the caller of Peek or Get receives the rewritten value.
    if (m->message == WM_USER) m->wParam = 42;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  };
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, change, nullptr, 0);
  HWND w = topLevel(0, 0, 100, 100);
  // Pump the creation messages first, then clear seen, so only the calls for WM_USER below are
  // recorded.
  pump();
  seen.clear();
  PostMessageA(w, WM_USER, 1, 0);
  MSG m;
  // Peeking without removing still runs the hook, with wParam PM_NOREMOVE, and returns the changed
  // value.
  ASSERT_TRUE(PeekMessageA(&m, w, WM_USER, WM_USER, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 42u);
  // The message, posted with wParam 1, is still queued. Removing it runs the hook a second time,
  // so the result is 42 again.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // the unfiltered poll
  EXPECT_EQ(m.wParam, 42u);
  PostMessageA(w, WM_USER, 2, 0);
  // GetMessageA also runs the hook with PM_REMOVE. This gives the three entries checked next:
  // PM_NOREMOVE, PM_REMOVE, PM_REMOVE.
  ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.wParam, 42u);
  EXPECT_EQ(seen, (std::vector<WPARAM>{PM_NOREMOVE, PM_REMOVE, PM_REMOVE}));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  // Once unhooked, the message comes back with the wParam 3 it was posted with.
  PostMessageA(w, WM_USER, 3, 0);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u) << "unhooked";
}

TEST_F(OtherHooks, CallWndProcHookSeesSendsAndMayDestroyOrUnhook) {
  // Static so the captureless hook can read them. Both are set before any message is sent.
  static HWND victim;
  static HHOOK self;
  static std::vector<UINT> seen;
  seen.clear();
  HOOKPROC watch = [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // For WH_CALLWNDPROC, lParam points to a CWPSTRUCT that describes the sent message before the
    // window procedure sees it.
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    seen.push_back(sent->message);
    if (sent->message == WM_USER + 1 && sent->hwnd == victim) DestroyWindow(victim);
    if (sent->message == WM_USER + 2) UnhookWindowsHookEx(self);
    // Still called with self, even after WM_USER + 2 has removed that hook in the line above.
    return CallNextHookEx(self, code, wParam, lParam);
  };
  victim = topLevel(0, 0, 100, 100);
  self = SetWindowsHookExA(WH_CALLWNDPROC, watch, nullptr, 0);
  log().clear();
  SendMessageA(victim, WM_USER, 0, 0);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER}));
  // The hook saw the send, and the window procedure still received it.
  EXPECT_EQ(usertest::messagesOf(victim), (std::vector<UINT>{WM_USER}));
  // The hook destroys the window the message was for: it is not delivered.
  HWND keep = topLevel(200, 0, 100, 100);
  // The hook destroys the target during the send, so the send returns 0 and the window procedure
  // never gets WM_USER + 1.
  EXPECT_EQ(SendMessageA(victim, WM_USER + 1, 0, 0), 0);
  EXPECT_FALSE(IsWindow(victim));
  // A hook that unhooks itself while it runs.
  seen.clear();
  SendMessageA(keep, WM_USER + 2, 0, 0);
  SendMessageA(keep, WM_USER + 3, 0, 0);
  // WM_USER + 2 removed the hook during its own call, so WM_USER + 3 is not seen and no
  // WH_CALLWNDPROC hook remains.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 2}));
  EXPECT_EQ(win::hookCount(WH_CALLWNDPROC), 0);
}

TEST_F(OtherHooks, MessageFilterHookTakesModalLoopMessages) {
  // Static so the captureless filter can record the code it was called with.
  static int lastCode;
  HOOKPROC filter = [](int code, WPARAM, LPARAM lParam) -> LRESULT {
    lastCode = code;
    // A nonzero return claims the message, and CallMsgFilterA then returns TRUE.
    return reinterpret_cast<MSG*>(lParam)->message == WM_USER ? 1 : 0;
  };
  MSG m{};
  m.message = WM_USER;
  EXPECT_FALSE(CallMsgFilterA(&m, MSGF_USER)) << "no hook";
  HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, filter, nullptr, 0);
  EXPECT_TRUE(CallMsgFilterA(&m, MSGF_SCROLLBAR));
  // The code passed to CallMsgFilterA reaches the hook as its code argument.
  EXPECT_EQ(lastCode, MSGF_SCROLLBAR);
  m.message = WM_USER + 1;
  EXPECT_FALSE(CallMsgFilterA(&m, MSGF_DIALOGBOX));
  // A null MSG gives FALSE. The call must not reach filter, because filter reads through lParam.
  EXPECT_FALSE(CallMsgFilterA(nullptr, MSGF_DIALOGBOX));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
}

TEST_F(OtherHooks, MouseHookMaySwallowAClick) {
  static std::vector<UINT> seen;
  seen.clear();
  HOOKPROC swallowPress = [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    // Only HC_ACTION calls are recorded. For WH_MOUSE, wParam is the mouse message.
    if (code == HC_ACTION) seen.push_back(static_cast<UINT>(wParam));
    // Only a left press over the client area is swallowed, by returning 1; every other message
    // passes.
    return wParam == WM_LBUTTONDOWN && info->wHitTestCode == HTCLIENT ? 1 : 0;
  };
  HWND w = topLevel(0, 0, 200, 200);
  // Pump before hooking, so that input queued during creation never reaches the hook.
  pump();
  HHOOK hook = SetWindowsHookExA(WH_MOUSE, swallowPress, nullptr, 0);
  log().clear();
  win::injectMouseMove(100, 100);
  win::injectMouseButton(win::MouseButton::Left, true);
  pump();
  // Swallowing drops the message but not the input itself, so the key state still shows the button
  // down.
  EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000) << "swallowed, the button is still down";
  win::injectMouseButton(win::MouseButton::Left, false);
  pump();
  EXPECT_EQ(seen, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  std::vector<UINT> got = usertest::messagesOf(w);
  // The press never reached the window, but the release did.
  EXPECT_EQ(std::find(got.begin(), got.end(), static_cast<UINT>(WM_LBUTTONDOWN)), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), static_cast<UINT>(WM_LBUTTONUP)), got.end());
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
}

// Input a mouse or keyboard hook swallows is told to a WH_CBT hook as
// skipped: the mouse message with its hook record, or the key and its lParam.
TEST_F(OtherHooks, CbtHookHearsOfSkippedInput) {
  static std::vector<std::pair<int, WPARAM>> skipped;
  static POINT skippedAt;
  skipped.clear();
  HOOKPROC noteSkipped = [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // For HCBT_CLICKSKIPPED, lParam is the MOUSEHOOKSTRUCT that the mouse hook received, so its
    // point is where the click happened.
    if (code == HCBT_CLICKSKIPPED) skippedAt = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->pt;
    if (code == HCBT_CLICKSKIPPED || code == HCBT_KEYSKIPPED) skipped.emplace_back(code, wParam);
    if (code == HCBT_KEYSKIPPED) {
      // Bit 31 of the key's lParam is the transition bit, and it is set on a release.
      EXPECT_NE(lParam & (1L << 31), 0) << "the key's release";
    }
    return 0;
  };
  // The mouse hook swallows only the press, and the keyboard hook swallows only key releases.
  // Exactly one click and one key are therefore skipped.
  HOOKPROC swallowPress = [](int, WPARAM wParam, LPARAM) -> LRESULT { return wParam == WM_LBUTTONDOWN ? 1 : 0; };
  HOOKPROC swallowKeyUp = [](int, WPARAM, LPARAM lParam) -> LRESULT { return (lParam & (1L << 31)) != 0 ? 1 : 0; };
  HWND w = topLevel(0, 0, 200, 200);
  pump();
  HHOOK hooks[] = {SetWindowsHookExA(WH_CBT, noteSkipped, nullptr, 0),
                   SetWindowsHookExA(WH_MOUSE, swallowPress, nullptr, 0),
                   SetWindowsHookExA(WH_KEYBOARD, swallowKeyUp, nullptr, 0)};
  SetFocus(w);
  // Click at 100,90, then press and release 'A'. The input script is reset afterwards so it does
  // not carry over into later tests.
  runScript(win::InputScript().click(100, 90).key('A'));
  win::resetInputScript();
  // wParam holds the swallowed mouse message for a click and the virtual key for a key.
  EXPECT_EQ(skipped, (std::vector<std::pair<int, WPARAM>>{{HCBT_CLICKSKIPPED, WM_LBUTTONDOWN}, {HCBT_KEYSKIPPED, 'A'}}));
  EXPECT_EQ(skippedAt.x, 100);
  EXPECT_EQ(skippedAt.y, 90);
  for (HHOOK h : hooks) EXPECT_TRUE(UnhookWindowsHookEx(h));
}

}  // namespace
