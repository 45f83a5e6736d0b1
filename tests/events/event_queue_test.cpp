// The event queue and the pump: posting, overflow, masks, flushing (the
// Windows queue too), null events, sleeps and their cap, the quit step,
// the application's timers during a sleep, vertical-blanking tasks and the
// pump hooks.
#include <cstring>

#include "OSUtils.h"
#include "Retrace.h"
#include "events_fixture.h"
#include "session/session.h"

namespace {

std::vector<EventKind> queuedKinds() {
  std::vector<EventKind> out;
  for (auto* e = reinterpret_cast<EvQEl*>(GetEvQHdr()->qHead); e != nullptr; e = reinterpret_cast<EvQEl*>(e->qLink))
    out.push_back(e->evtQWhat);
  return out;
}

// The record is filled with 0x55 first, so each field checked below must have been written by
// GetNextEvent and not left over. With nothing queued the call returns false, but the record still
// holds a null event: an all-ones message, the current tick count (steady under the manual clock),
// and btnState set, which here means the button is up.
TEST_F(EventsTest, EmptyQueueGivesAFilledNullEvent) {
  start();
  EventRecord e;
  std::memset(&e, 0x55, sizeof e);
  EXPECT_FALSE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, nullEvent);
  EXPECT_EQ(+e.message, 0xFFFFFFFFu);
  EXPECT_EQ(+e.when, TickCount());
  EXPECT_EQ(e.modifiers & btnState, btnState);
}

// Each post is a mouse-down whose message is its index, so the first event taken shows which posts
// survived. The 33rd post overflows the queue: the eight oldest are dropped and one beep is given,
// leaving 33 - 8 = 25.
TEST_F(EventsTest, ThirtyThirdPostDropsTheEightOldestAndBeepsOnce) {
  start();
  for (UInt32 i = 0; i < 33; ++i) ASSERT_EQ(PostEvent(mouseDown, i), noErr);
  EXPECT_EQ(tbx::eventState().count, 25);
  EXPECT_EQ(win::beeps().size(), 1u);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(+e.message, 8u);  // 0-7 were discarded
}

TEST_F(EventsTest, SystemEventMaskRefusesKeyUpsUntilEnabled) {
  start();
  // The element is set to a non-null value first, so the test can see that a refused post writes
  // nullptr rather than leaving it untouched.
  EvQElPtr element = reinterpret_cast<EvQElPtr>(1);
  EXPECT_EQ(PPostEvent(keyUp, 0x61, &element), evtNotEnb);
  EXPECT_EQ(element, nullptr);
  EXPECT_TRUE(queuedKinds().empty());
  // Enabling every kind lets key-ups through, and the same post now succeeds and returns the
  // queued element.
  SetEventMask(everyEvent);
  EXPECT_EQ(PPostEvent(keyUp, 0x61, &element), noErr);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(+element->evtQWhat, keyUp);
  EXPECT_EQ(+element->evtQMessage, 0x61u);
  EXPECT_EQ(queuedKinds(), std::vector<EventKind>{keyUp});
}

// The five posts are mouseDown, mouseUp, mouseDown, keyDown, mouseDown. Flushing mouse-downs with
// keyDown as the stop mask removes both mouse-downs ahead of the keyDown. The mouseUp stays
// because it is not in the flush mask, and the mouse-down after the keyDown stays because flushing
// stopped there.
TEST_F(EventsTest, FlushEventsStopsAtTheStopMask) {
  start();
  for (EventKind k : {mouseDown, mouseUp, mouseDown, keyDown, mouseDown}) PostEvent(k, 0);
  FlushEvents(mDownMask, keyDownMask);
  EXPECT_EQ(queuedKinds(), (std::vector<EventKind>{mouseUp, keyDown, mouseDown}));
  FlushEvents(everyEvent, 0);
  EXPECT_TRUE(queuedKinds().empty());
  // Emptying the queue must also reset the tail, or the next post would link onto a freed element.
  QElemPtr tail = GetEvQHdr()->qTail;
  EXPECT_EQ(tail, nullptr);
}

// Flushing mouse-down and key-down kinds also removes the matching Windows messages that are still
// waiting: the button press, the key press and its WM_CHAR. WM_USER maps to neither kind and is
// kept.
TEST_F(EventsTest, FlushEventsEmptiesTheWindowsQueueOfItsKinds) {
  start();
  PostMessageA(frame_, WM_LBUTTONDOWN, 0, 0);
  PostMessageA(frame_, WM_KEYDOWN, 'A', 0);
  PostMessageA(frame_, WM_CHAR, 'a', 1);
  PostMessageA(frame_, WM_USER, 0, 0);
  FlushEvents(mDownMask | keyDownMask, 0);
  MSG msg;
  std::vector<UINT> left;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message != WM_PAINT && msg.message != WM_TIMER) left.push_back(msg.message);
  EXPECT_EQ(left, std::vector<UINT>{WM_USER});
}

// Ticks convert at 16 ms each (1 gives 16, 10 gives 160) and are capped at 32512 ms, which is 2032
// ticks. Every larger count, up to 0xFFFFFFFF, gives the cap and never a wrapped product.
TEST_F(EventsTest, SleepsConvertToMillisecondsUnderTheCap) {
  const struct {
    UInt32 ticks;
    uint32_t ms;
  } cases[] = {{0, 0}, {1, 16}, {10, 160}, {2032, 32512}, {2033, 32512}, {2046, 32512}, {2047, 32512}, {5000, 32512},
               {0xFFFFFFFF, 32512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(tbx::sleepTicksToMilliseconds(c.ticks), c.ms);
  }
}

// The sleep is cut to whole timer steps, and what is left over is added to the next sleep. So the
// first wait must fall short of the full 160 ms, and the second must run longer than one rounded
// sleep on its own.
TEST_F(EventsTest, ShortSleepsRoundToTimerStepsAndCarryTheRest) {
  start();
  EventRecord e;
  DWORD before = GetTickCount();
  EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 10, nullptr));  // 160 ms: 110, 50 carried
  DWORD first = GetTickCount() - before;
  EXPECT_GE(first, 110u);
  EXPECT_LT(first, 160u);
  before = GetTickCount();
  WaitNextEvent(everyEvent, &e, 10, nullptr);  // 110 + the carried 55
  DWORD second = GetTickCount() - before;
  EXPECT_GE(second, 165u);
  EXPECT_LT(second, 220u);
}

int applicationTimerCalls;
// The counter is global because a Windows timer callback carries no pointer of its own.
void CALLBACK countApplicationTimer(HWND, UINT, UINT_PTR, DWORD) { ++applicationTimerCalls; }

// A 5000-tick sleep hits the 32512 ms cap, give or take one 55 ms step. The application's
// one-second timer has to fire during that wait, so the pump must keep dispatching other timers.
// KillTimer succeeding afterwards shows the sleep did not cancel the timer.
TEST_F(EventsTest, LongSleepsKeepTheApplicationsTimers) {
  start();
  // The headless user closes the main window when the application waits:
  // a window of no interest takes the close.
  HWND bystander = CreateWindowExA(0, "STATIC", "", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  win::setMainWindow(bystander);
  applicationTimerCalls = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 1000, countApplicationTimer);
  ASSERT_NE(timer, 0u);
  EventRecord e;
  DWORD before = GetTickCount();
  WaitNextEvent(everyEvent, &e, 5000, nullptr);
  DWORD waited = GetTickCount() - before;
  EXPECT_LE(waited, 32512u + 55u);
  EXPECT_GE(waited, 32512u - 55u);
  EXPECT_GE(applicationTimerCalls, 1);
  EXPECT_TRUE(KillTimer(nullptr, timer));  // still running after the sleep
}

TEST_F(EventsTest, QuitIsOneFilledMenuEvent) {
  start();
  PostQuitMessage(0);
  EventRecord e;
  // While it handles the quit message the pump queues the event, but this first call still reports
  // nothing.
  EXPECT_FALSE(GetNextEvent(everyEvent, &e));  // the pump takes the quit
  std::memset(&e, 0, sizeof e);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, mouseDown);
  EXPECT_EQ(e.where.v, -1);  // in the menu bar
  EXPECT_EQ(e.where.h, -1);
  EXPECT_EQ(+e.when, TickCount());
  // Only one menu event is produced for the quit; the next call is back to a null event.
  EXPECT_FALSE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, nullEvent);
}

int vblRuns;
void countVBL() { ++vblRuns; }

// Task a counts down from 3 and task b from 1. Only the two successful installs raise
// captureCount, not the refused duplicate. Clearing btnState marks the button as down; the three
// interrupts that follow run b on the first and a on the third, giving 2 runs. a's count stays at
// 0 after it runs. Removing a task that is already gone is refused, and captureCount returns to 0
// once both tasks are removed.
TEST_F(EventsTest, VerticalBlankingTasksCountDownWhileTheButtonIsDown) {
  start();
  vblRuns = 0;
  VBLTask a{nullptr, vType, countVBL, 3, 0};
  VBLTask b{nullptr, vType, countVBL, 1, 0};
  ASSERT_EQ(VInstall(reinterpret_cast<QElemPtr>(&a)), noErr);
  ASSERT_EQ(VInstall(reinterpret_cast<QElemPtr>(&b)), noErr);
  // A second install would link the task to itself.
  EXPECT_EQ(VInstall(reinterpret_cast<QElemPtr>(&a)), qErr);
  EXPECT_EQ(tbx::eventState().captureCount, 2);
  // With btnState set the button counts as up, so the counters do not move.
  TBX_VBL_Interrupt();  // button up: nothing counts
  EXPECT_EQ(a.vblCount, 3);
  tbx::eventState().modifiers &= static_cast<UInt16>(~btnState);
  TBX_VBL_Interrupt();
  TBX_VBL_Interrupt();
  TBX_VBL_Interrupt();
  EXPECT_EQ(vblRuns, 2);  // b once, then a on its third count
  EXPECT_EQ(a.vblCount, 0);
  EXPECT_EQ(VRemove(reinterpret_cast<QElemPtr>(&a)), noErr);
  EXPECT_EQ(VRemove(reinterpret_cast<QElemPtr>(&a)), qErr);
  EXPECT_EQ(VRemove(reinterpret_cast<QElemPtr>(&b)), noErr);
  EXPECT_EQ(tbx::eventState().captureCount, 0);
}

// With this hook installed the scripted click yields no events, so returning FALSE keeps the
// message from becoming an event.
BOOL dropEverything(HWND, MSG*) { return FALSE; }
int peeks;
// The call is passed on unchanged to PeekMessageA, so the pump keeps working while the counter
// proves it went through the replacement.
BOOL countingPeek(MSG* msg, HWND w, UINT first, UINT last, UINT remove) {
  ++peeks;
  return PeekMessageA(msg, w, first, last, remove);
}

TEST_F(EventsTest, PumpHooksSeeEveryMessage) {
  start();
  WindowPtr window = nullptr;
  makeWindow(window, 100, 100, 200, 150);
  // Each setter returns the hook it replaces. Starting from nullptr shows no hook was set, and
  // setting nullptr again hands back the test's hook and restores the default path.
  EXPECT_EQ(TBX_SetMessageHook(dropEverything), nullptr);
  peeks = 0;
  EXPECT_EQ(TBX_SetPeekMessageProc(countingPeek), nullptr);
  win::InputScript script;
  script.click(150, 150);
  EXPECT_TRUE(play(script, mDownMask | mUpMask).empty());
  EXPECT_GT(peeks, 0);
  EXPECT_EQ(TBX_SetMessageHook(nullptr), dropEverything);
  EXPECT_EQ(TBX_SetPeekMessageProc(nullptr), countingPeek);
  EXPECT_EQ(kinds(play(script, mDownMask | mUpMask)), (std::vector<EventKind>{mouseDown, mouseUp}));
  DisposeWindow(window);
}

// KeyMap bit k is bit k % 8 of byte k / 8. The GetNextEvent call lets the pump take in the
// injected keys first. By default Control reports as the Command key (code 55) next to Space (49),
// while Control's own code (59) and Shift's (56) stay clear. After kSelectorCtrlSetsControlKey is
// set, code 59 is reported as well.
TEST_F(EventsTest, GetKeysReportsHeldKeys) {
  start();
  win::injectKey(VK_CONTROL, true);
  win::injectKey(VK_SPACE, true);
  EventRecord e;
  GetNextEvent(everyEvent, &e);
  KeyMap keys;
  auto has = [&](int k) { return (reinterpret_cast<unsigned char*>(keys)[k / 8] >> (k % 8)) & 1; };
  GetKeys(keys);
  EXPECT_TRUE(has(55));
  EXPECT_TRUE(has(49));
  EXPECT_FALSE(has(59));
  EXPECT_FALSE(has(56));
  TBX_SystemValue(1, tbx::kSelectorCtrlSetsControlKey, 1);
  GetKeys(keys);
  EXPECT_TRUE(has(59));
  // The keys are released in reverse order so the held state does not carry into later tests.
  win::injectKey(VK_SPACE, false);
  win::injectKey(VK_CONTROL, false);
}

// The update is added straight into the window records, so it can only be found by a search for
// synthesised events. With the default 32 interval, the fruitless search just before means this
// second search finds nothing. With 0 it is found at once.
TEST_F(EventsTest, SynthesisWaitsItsIntervalAfterAFruitlessSearch) {
  const struct {
    int interval;
    bool foundAtOnce;
  } cases[] = {{32, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    start();
    // The call returns the previous value. That is 32 in both rounds, because resetSystemValues at
    // the end of each round restores the default.
    EXPECT_EQ(TBX_SystemValue(1, tbx::kSelectorEventSynthesisInterval, c.interval), 32);
    WindowPtr window = nullptr;
    makeWindow(window, 50, 50, 100, 100);
    EventRecord e;
    EXPECT_FALSE(GetNextEvent(everyEvent, &e));
    // Update state the window records hold, with no invalidation to hurry it.
    HRGN r = CreateRectRgn(0, 0, 10, 10);
    tbx::addWindowUpdate(window, r);
    DeleteObject(r);
    EXPECT_EQ(GetNextEvent(updateMask, &e) != 0, c.foundAtOnce);
    // The session is stopped and restarted in each round, so the second case does not inherit the
    // first case's window or search timing.
    TBXApp_Stop();
    tbx::resetSystemValues();
  }
}

}  // namespace
