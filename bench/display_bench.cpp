// The display: presenting a whole 1024 x 768 frame beside a memcpy of the
// frame's bytes, and the processor time of an application idle in its
// event wait with a one-second timer. Both need a display; run them on
// Xvfb with: xvfb-run -a build-release/bench/display_bench
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "display/display.h"
#include "gdi/screen_damage.h"
#include "windows.h"

namespace {

constexpr size_t kFrameBytes = size_t{1024} * 768 * 4;

bool displayReady(benchmark::State& state) {
  unsetenv("TBX_HEADLESS");
  if (win::display::startIfAvailable()) return true;
  state.SkipWithError("no display: run under xvfb-run -a");
  return false;
}

void BM_PresentWholeFrame(benchmark::State& state) {
  if (!displayReady(state)) return;
  for (auto _ : state) {
    win::gdi::noteWholeScreenDamage();
    benchmark::DoNotOptimize(win::display::present());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_PresentWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfAFrame(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_MemcpyOfAFrame)->Unit(benchmark::kMicrosecond);

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Ten seconds of an idle event loop woken once a second by its timer, as
// an application waiting 60 ticks at a time is; the share of one core it
// used is the counter.
void BM_IdleWaitTenSeconds(benchmark::State& state) {
  if (!displayReady(state)) return;
  HWND window = CreateWindowExA(0, "STATIC", "idle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  SetTimer(window, 1, 1000, nullptr);
  double busy = 0, wall = 0;
  for (auto _ : state) {
    double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds(CLOCK_MONOTONIC);
    MSG m;
    while (seconds(CLOCK_MONOTONIC) - wall0 < 10.0 && GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    busy += seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    wall += seconds(CLOCK_MONOTONIC) - wall0;
  }
  KillTimer(window, 1);
  DestroyWindow(window);
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * busy / wall : 0;
}
BENCHMARK(BM_IdleWaitTenSeconds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
