// The window manager's hot paths. Posted messages through PeekMessageA and
// DispatchMessageA beside the same messages through a std::deque with an
// indirect call; moving one window among 100 and among 1,000 overlapping
// ones, with the pixels repainted beside the pixels uncovered; and the CPU
// time of an idle two-second wait in GetMessageA.
#include <benchmark/benchmark.h>
#include <time.h>

#include <deque>

#include "kernel/system_control.h"
#include "user/user_control.h"
#include "windows.h"

namespace {

constexpr int kMessages = 100000;

LRESULT CALLBACK countingProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) {
    benchmark::DoNotOptimize(wp);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

void registerClass() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = countingProcedure;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "BenchWindow";
  RegisterClassA(&wc);
}

void BM_PostPeekDispatch(benchmark::State& state) {
  win::resetWindowManager();
  registerClass();
  HWND w = CreateWindowExA(0, "BenchWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  for (auto _ : state) {
    for (int i = 0; i < kMessages; i += 5000) {
      // The queue holds 10,000 at most: post and drain in batches.
      for (int k = 0; k < 5000; ++k) PostMessageA(w, WM_USER, static_cast<WPARAM>(k), 0);
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  DestroyWindow(w);
}
BENCHMARK(BM_PostPeekDispatch)->Unit(benchmark::kMillisecond);

void BM_DequeIndirectCall(benchmark::State& state) {
  WNDPROC procedure = countingProcedure;
  benchmark::DoNotOptimize(procedure);
  std::deque<MSG> queue;
  for (auto _ : state) {
    for (int i = 0; i < kMessages; i += 5000) {
      for (int k = 0; k < 5000; ++k) queue.push_back(MSG{nullptr, WM_USER, static_cast<WPARAM>(k), 0, 0, {0, 0}});
      while (!queue.empty()) {
        MSG m = queue.front();
        queue.pop_front();
        procedure(m.hwnd, m.message, m.wParam, m.lParam);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DequeIndirectCall)->Unit(benchmark::kMillisecond);

// N windows of 300 x 200 piled up with a small offset each; the top one
// moves 8 pixels right and back, and the windows under it repaint.
void BM_MoveAmongOverlapping(benchmark::State& state) {
  win::resetWindowManager();
  registerClass();
  int n = static_cast<int>(state.range(0));
  HWND top = nullptr;
  for (int i = 0; i < n; ++i)
    top = CreateWindowExA(0, "BenchWindow", "", WS_POPUP | WS_VISIBLE, 100 + (i % 50) * 3, 100 + (i % 40) * 3, 300,
                          200, nullptr, nullptr, nullptr, nullptr);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  win::resetPaintedPixelCount();
  int x = 100 + ((n - 1) % 50) * 3, y = 100 + ((n - 1) % 40) * 3;
  int step = 0;
  for (auto _ : state) {
    step ^= 1;
    SetWindowPos(top, nullptr, x + step * 8, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  // Each move uncovers an 8 x 200 strip.
  state.counters["repainted_per_move"] =
      static_cast<double>(win::paintedPixelCount()) / static_cast<double>(state.iterations());
  state.counters["exposed_per_move"] = 8 * 200;
  win::resetWindowManager();
}
BENCHMARK(BM_MoveAmongOverlapping)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

double processSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// An application with nothing to do but a two-second timer, on the host
// clock and without a script: GetMessageA must sleep, not spin.
void BM_IdleWaitTwoSeconds(benchmark::State& state) {
  win::resetWindowManager();
  win::useHostClock();
  for (auto _ : state) {
    UINT_PTR timer = SetTimer(nullptr, 0, 2000, nullptr);
    double cpuBefore = processSeconds();
    DWORD start = GetTickCount();
    MSG m;
    GetMessageA(&m, nullptr, 0, 0);
    state.counters["cpu_seconds"] = processSeconds() - cpuBefore;
    state.counters["waited_ms"] = static_cast<double>(GetTickCount() - start);
    KillTimer(nullptr, timer);
  }
  win::resetWindowManager();
}
BENCHMARK(BM_IdleWaitTwoSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
