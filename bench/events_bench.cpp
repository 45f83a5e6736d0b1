// The event loop's cost over the bare message calls it wraps: an idle
// WaitNextEvent against an idle PeekMessageA, and typed keys taken as
// keyDown events against the same keys taken with PeekMessageA,
// TranslateMessage and DispatchMessageA alone.
#include <benchmark/benchmark.h>

#include "Events.h"
#include "TBXApp.h"
#include "kernel/system_control.h"
#include "user/user_control.h"
#include "user/user_input.h"
#include "windows.h"

namespace {

constexpr int kIdleCalls = 100000;
// Each stroke injects a key down and a key up, so a batch of 1000 strokes queues 2000 input
// events.
constexpr int kKeyStrokes = 10000;
// The stand-in holds at most 10,000 input events: strokes go in by batches.
constexpr int kStrokesPerBatch = 1000;

struct Session {
  // The clock is made manual and the window manager reset before the application starts. The flush
  // drops anything queued during start-up, so only injected keys are counted. The destructor
  // undoes these steps in reverse.
  Session() {
    win::useManualClock(1600);
    win::resetWindowManager();
    frame = TBXApp_Start("", kSessionQuiet);
    FlushEvents(everyEvent, 0);
  }
  ~Session() {
    TBXApp_Stop();
    win::resetWindowManager();
    win::useHostClock();
  }
  HWND frame;
};

void injectStrokes(int strokes) {
  for (int i = 0; i < strokes; ++i) {
    // Keys cycle through 'A' to 'Z'; for example, i = 27 gives 'B'.
    UINT key = 'A' + static_cast<UINT>(i % 26);
    win::injectKey(key, true);
    win::injectKey(key, false);
  }
}

void BM_IdleWaitNextEvent(benchmark::State& state) {
  Session session;
  EventRecord e;
  for (auto _ : state)
    for (int i = 0; i < kIdleCalls; ++i) benchmark::DoNotOptimize(WaitNextEvent(everyEvent, &e, 0, nullptr));
  state.SetItemsProcessed(state.iterations() * kIdleCalls);
}
BENCHMARK(BM_IdleWaitNextEvent)->Unit(benchmark::kMillisecond);

void BM_IdlePeekMessage(benchmark::State& state) {
  Session session;
  MSG msg;
  for (auto _ : state)
    for (int i = 0; i < kIdleCalls; ++i)
      benchmark::DoNotOptimize(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
  state.SetItemsProcessed(state.iterations() * kIdleCalls);
}
BENCHMARK(BM_IdlePeekMessage)->Unit(benchmark::kMillisecond);

void BM_KeysAsEvents(benchmark::State& state) {
  Session session;
  EventRecord e;
  for (auto _ : state) {
    int taken = 0;
    for (int batch = 0; batch < kKeyStrokes / kStrokesPerBatch; ++batch) {
      state.PauseTiming();
      injectStrokes(kStrokesPerBatch);
      state.ResumeTiming();
      // Events are taken until this batch's count is reached. If no input is pending while keys
      // are still short, the loop stops instead of spinning forever, and the shortfall shows up as
      // "keys lost".
      int want = taken + kStrokesPerBatch;
      while (taken < want) {
        if (GetNextEvent(keyDownMask, &e))
          ++taken;
        else if (win::pendingInputCount() == 0)
          break;
      }
    }
    // Taking 2000 key-up events in place of key-downs would also miss this total, since only
    // keyDownMask events are counted.
    if (taken != kKeyStrokes) state.SkipWithError("keys lost");
  }
  state.SetItemsProcessed(state.iterations() * kKeyStrokes);
}
BENCHMARK(BM_KeysAsEvents)->Unit(benchmark::kMillisecond);

void BM_KeysAsMessages(benchmark::State& state) {
  Session session;
  // The keys go to a window that only takes the default processing.
  WNDCLASSA wc = {};
  // The window uses the default procedure alone, so no application code runs while messages are
  // dispatched.
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "BenchPlain";
  RegisterClassA(&wc);
  HWND plain = CreateWindowExA(0, "BenchPlain", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  // Activation and focus send the injected keys to this window.
  SetActiveWindow(plain);
  SetFocus(plain);
  MSG msg;
  for (auto _ : state) {
    int taken = 0;
    for (int batch = 0; batch < kKeyStrokes / kStrokesPerBatch; ++batch) {
      state.PauseTiming();
      injectStrokes(kStrokesPerBatch);
      state.ResumeTiming();
      // The loop drains every message, including any character messages that TranslateMessage
      // posts, but counts only WM_KEYDOWN.
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_KEYDOWN) ++taken;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    if (taken != kKeyStrokes) state.SkipWithError("keys lost");
  }
  state.SetItemsProcessed(state.iterations() * kKeyStrokes);
}
BENCHMARK(BM_KeysAsMessages)->Unit(benchmark::kMillisecond);

}  // namespace
