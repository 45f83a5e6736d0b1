// The Window Manager's cost over the stand-in calls it wraps: opening and
// closing 1,000 windows against CreateWindowExA and DestroyWindow alone
// (with the stand-in's window count, the Memory Manager's handles and the
// process memory compared before and after), and an update of a window
// whose update region holds 100 rectangles against the erase alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "MacMemory.h"
#include "MacWindows.h"
#include "Quickdraw.h"
#include "TBXApp.h"
#include "kernel/object_table.h"
#include "kernel/system_control.h"
#include "memory/memory_testing.h"
#include "user/user_control.h"
#include "windows.h"

namespace {

constexpr int kWindows = 1000;
constexpr int kRectangles = 100;
const unsigned char kTitle[] = "\x03" "Doc";
WindowPtr const kInFront = reinterpret_cast<WindowPtr>(-1);

// Resident memory in pages, from /proc.
long residentPages() {
  long size = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident;
}

struct Session {
  Session() {
    win::useManualClock(1600);
    win::resetWindowManager();
    frame = TBXApp_Start("", kSessionQuiet);
    static GrafPtr thePort = nullptr;
    InitGraf(&thePort);
    InitWindows();
    FlushEvents(everyEvent, 0);
  }
  ~Session() {
    TBXApp_Stop();
    win::resetWindowManager();
    win::useHostClock();
  }
  HWND frame;
};

void BM_OpenAndCloseWindows(benchmark::State& state) {
  Session session;
  Rect bounds{60, 60, 260, 360};
  // The first window makes what lives for the session; the figures after.
  DisposeWindow(NewWindow(nullptr, &bounds, kTitle, false, documentProc, kInFront, true, 0));
  uint32_t objects = win::countObjects(win::ObjectKind::Any);
  uint32_t handles = tbx::memoryFigures().handlesInUse;
  long pages = residentPages();
  int failed = 0;
  // One after the other: QuickDraw keeps at most 256 ports open at once.
  for (auto _ : state) {
    for (int i = 0; i < kWindows; ++i) {
      WindowPtr w = NewWindow(nullptr, &bounds, kTitle, false, documentProc, kInFront, true, 0);
      if (w == nullptr) ++failed;
      DisposeWindow(w);
    }
  }
  state.SetItemsProcessed(state.iterations() * kWindows);
  state.counters["failed"] = failed;
  state.counters["objects_left"] = static_cast<double>(win::countObjects(win::ObjectKind::Any)) - objects;
  state.counters["handles_left"] = static_cast<double>(tbx::memoryFigures().handlesInUse) - handles;
  state.counters["pages_grown"] = static_cast<double>(residentPages() - pages);
}
BENCHMARK(BM_OpenAndCloseWindows)->Unit(benchmark::kMillisecond);

void BM_CreateAndDestroyWindowAlone(benchmark::State& state) {
  Session session;
  for (auto _ : state) {
    for (int i = 0; i < kWindows; ++i)
      DestroyWindow(CreateWindowExA(0, "TBXSubWndClass", "Doc", 0x44CC0000, 56, 20, 308, 227, session.frame,
                                    nullptr, GetModuleHandleA(nullptr), nullptr));
  }
  state.SetItemsProcessed(state.iterations() * kWindows);
}
BENCHMARK(BM_CreateAndDestroyWindowAlone)->Unit(benchmark::kMillisecond);

// A window of 100 separate small rectangles to update.
WindowPtr windowWithUpdateRegion(RgnHandle region) {
  Rect bounds{60, 60, 460, 560};
  WindowPtr w = NewWindow(nullptr, &bounds, kTitle, true, documentProc, kInFront, true, 0);
  SetPort(w);
  SetEmptyRgn(region);
  RgnHandle one = NewRgn();
  for (int i = 0; i < kRectangles; ++i) {
    short h = static_cast<short>((i % 10) * 50), v = static_cast<short>((i / 10) * 40);
    Rect r{v, h, static_cast<short>(v + 20), static_cast<short>(h + 30)};
    RectRgn(one, &r);
    UnionRg(region, one, region);
  }
  DisposeRgn(one);
  return w;
}

void BM_UpdateOfAHundredRectangles(benchmark::State& state) {
  Session session;
  RgnHandle region = NewRgn();
  WindowPtr w = windowWithUpdateRegion(region);
  RgnHandle update = reinterpret_cast<WindowPeek>(w)->updateRgn;
  for (auto _ : state) {
    CopyRg(region, update);
    BeginUpdate(w);
    EraseRgn(region);
    EndUpdate(w);
  }
  state.SetItemsProcessed(state.iterations() * kRectangles);
  DisposeRgn(region);
  DisposeWindow(w);
}
BENCHMARK(BM_UpdateOfAHundredRectangles);

void BM_EraseOfAHundredRectanglesAlone(benchmark::State& state) {
  Session session;
  RgnHandle region = NewRgn();
  WindowPtr w = windowWithUpdateRegion(region);
  for (auto _ : state) EraseRgn(region);
  state.SetItemsProcessed(state.iterations() * kRectangles);
  DisposeRgn(region);
  DisposeWindow(w);
}
BENCHMARK(BM_EraseOfAHundredRectanglesAlone);

}  // namespace
