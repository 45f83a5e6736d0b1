// The message queue: retrieval order, filters, WM_PAINT staying until
// validated, timers coalesced, WM_QUIT last, re-entrant sends, the cap on
// posted messages.
#include "user_test_util.h"

namespace {

using usertest::log;
using usertest::messagesOf;
using usertest::WindowTest;

class MessageQueue : public WindowTest {};

TEST_F(MessageQueue, RetrievalOrder) {
  HWND w = topLevel(0, 0, 100, 100);
  // Pumping and then validating clears the painting left from creation, so the only WM_PAINT comes
  // from the InvalidateRect below.
  pump();
  ValidateRect(w, nullptr);
  SetTimer(w, 1, 50, nullptr);
  // Sixty milliseconds passes the 50 ms period, so the timer is due.
  win::advanceManualClock(60);
  // The messages are queued as quit, timer, paint, mouse, posted, yet are expected back as posted,
  // mouse, paint, timer, quit: the order depends on the kind of message, not on when it arrived.
  PostQuitMessage(3);
  InvalidateRect(w, nullptr, FALSE);
  win::injectMouseMove(50, 50);
  PostMessageA(w, WM_USER, 1, 2);
  std::vector<UINT> order;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    // WM_PAINT and WM_TIMER would keep coming back, so each is cleared when seen to let the loop
    // end.
    if (m.message == WM_PAINT) ValidateRect(w, nullptr);
    if (m.message == WM_TIMER) KillTimer(w, 1);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER, WM_QUIT}));
  EXPECT_EQ(GetMessageTime(), static_cast<LONG>(GetTickCount()));
}

TEST_F(MessageQueue, FiltersAndNoRemove) {
  HWND a = topLevel(0, 0, 100, 100);
  HWND b = topLevel(0, 0, 100, 100);
  HWND c = child(a, 0, 0, 10, 10);
  pump();
  ValidateRect(a, nullptr), ValidateRect(b, nullptr), ValidateRect(c, nullptr);
  PostMessageA(b, WM_USER, 0, 0);
  PostMessageA(c, WM_USER + 1, 0, 0);
  PostMessageA(a, WM_USER + 2, 0, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  MSG m;
  // A window filter also matches that window's children, so c's message, posted before a's, is
  // seen first; PM_NOREMOVE leaves it in the queue.
  EXPECT_TRUE(PeekMessageA(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));  // the child's count as the parent's
  EXPECT_TRUE(PeekMessageA(&m, a, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  // A filter of -1 selects only messages posted to the thread with no window.
  EXPECT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
  // With no filter, what remains comes out in posting order: b's message, then c's.
  EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, PaintStaysUntilValidated) {
  HWND w = topLevel(0, 0, 100, 100);
  pump();
  InvalidateRect(w, nullptr, TRUE);
  MSG m;
  // WM_PAINT is generated again on every retrieval while the update region is not empty.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
  }
  DispatchMessageA(&m);  // the default procedure validates
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // RDW_INTERNALPAINT yields a WM_PAINT without adding any update region.
  RedrawWindow(w, nullptr, nullptr, RDW_INTERNALPAINT);
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

// The IDs timerProcedure was called with.
std::vector<UINT_PTR> fired;
void CALLBACK timerProcedure(HWND, UINT, UINT_PTR id, DWORD) { fired.push_back(id); }

TEST_F(MessageQueue, TimersCoalesceAndCallProcedures) {
  HWND w = topLevel(0, 0, 100, 100);
  pump();
  ValidateRect(w, nullptr);
  EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
  // A thread timer with ID 0 gets a nonzero ID from the call, and dispatching its WM_TIMER calls
  // timerProcedure.
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 30, timerProcedure);
  EXPECT_NE(threadTimer, 0u);
  // Advancing 1000 ms makes each timer due several times over, but each still yields a single
  // WM_TIMER, so two in all.
  win::advanceManualClock(1000);  // ten periods: still one WM_TIMER each
  int timers = 0;
  MSG m;
  fired.clear();
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_TIMER) ++timers;
    DispatchMessageA(&m);
  }
  EXPECT_EQ(timers, 2);
  EXPECT_EQ(fired, std::vector<UINT_PTR>{threadTimer});
  // The first message after 50 ms more is expected to come from the 30 ms thread timer.
  win::advanceManualClock(50);
  EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, threadTimer);
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
  // Killing a timer that is already gone fails.
  EXPECT_FALSE(KillTimer(nullptr, threadTimer));
  DestroyWindow(w);  // its timers go with it
  win::advanceManualClock(500);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, PostedMessagesAreCapped) {
  HWND w = topLevel(0, 0, 100, 100, WS_POPUP);
  int accepted = 0;
  // Of 10050 posts, the first 10000 are accepted and the last 50 fail with ERROR_NOT_ENOUGH_QUOTA.
  for (int i = 0; i < 10050; ++i) accepted += PostMessageA(w, WM_USER, 0, 0) ? 1 : 0;
  EXPECT_EQ(accepted, 10000);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
  DestroyWindow(w);  // its posted messages go with it
  EXPECT_EQ(win::postedMessageCount(), 0u);
}

TEST_F(MessageQueue, SendIsReentrant) {
  HWND a = topLevel(0, 0, 100, 100, WS_POPUP);
  HWND b = topLevel(0, 0, 100, 100, WS_POPUP);
  usertest::handler() = [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m != WM_USER) return false;
    // Each level sends to the other window with wParam one lower and adds one, so wParam 20 nests
    // 21 handlers and returns 21.
    r = wp == 0 ? 1 : 1 + SendMessageA(w == a ? b : a, WM_USER, wp - 1, 0);
    return true;
  };
  EXPECT_EQ(SendMessageA(a, WM_USER, 20, 0), 21);
}

TEST_F(MessageQueue, GetMessageNeverBlocksHeadless) {
  HWND w = topLevel(0, 0, 100, 100);
  // The handler posts quit code 5 when the window is destroyed, and everything else goes to the
  // default handling.
  usertest::handler() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_DESTROY) PostQuitMessage(5);
    return false;
  };
  MSG m;
  int guard = 0;
  while (GetMessageA(&m, nullptr, 0, 0) > 0 && ++guard < 1000) DispatchMessageA(&m);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_FALSE(IsWindow(w));  // the user "closed" the main window
  std::vector<UINT> got = messagesOf(w);
  // A WM_CLOSE was delivered, so the window went through the normal close path before it was
  // destroyed.
  EXPECT_NE(std::find(got.begin(), got.end(), static_cast<UINT>(WM_CLOSE)), got.end());
}

}  // namespace
