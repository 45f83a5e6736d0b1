// Handles against the host allocator: a handle's round trip beside a
// malloc/free pair of the same size, the cost of a handle or a pointer with
// few or many live ones around it, and growth by small steps beside realloc.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "MacMemory.h"
#include "session/subsystems.h"

namespace {

void sizes(benchmark::internal::Benchmark* b) {
  for (int size : {16, 64, 256, 1024, 4096}) b->Arg(size);
}

void BM_NewDisposeHandle(benchmark::State& state) {
  tbx::memoryStartUp();
  auto size = static_cast<Size>(state.range(0));
  for (auto _ : state) {
    Handle h = NewHandle(size);
    benchmark::DoNotOptimize(h);
    DisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations());
  tbx::memoryShutDown();
}
BENCHMARK(BM_NewDisposeHandle)->Apply(sizes);

void BM_MallocFree(benchmark::State& state) {
  auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MallocFree)->Apply(sizes);

// Handles come zero-filled; this is the host doing the same.
void BM_CallocFree(benchmark::State& state) {
  auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::calloc(1, size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallocFree)->Apply(sizes);

// A batch of 1000 new handles with range(0) live ones around them: the
// cost of a handle must not grow with the number of handles alive.
void BM_NewHandleAmongLive(benchmark::State& state) {
  tbx::memoryStartUp();
  std::vector<Handle> live;
  for (int64_t i = 0; i < state.range(0); ++i) live.push_back(NewHandle(16));
  constexpr int kBatch = 1000;
  Handle batch[kBatch];
  for (auto _ : state) {
    for (Handle& h : batch) h = NewHandle(16);
    benchmark::DoNotOptimize(batch);
    state.PauseTiming();
    for (Handle h : batch) DisposeHandle(h);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  tbx::memoryShutDown();
}
BENCHMARK(BM_NewHandleAmongLive)->Arg(1000)->Arg(100000);

// A pointer's round trip with range(0) live pointers around it: checking
// the pointer must not grow with the number of pointers alive.
void BM_NewDisposePtrAmongLive(benchmark::State& state) {
  tbx::memoryStartUp();
  std::vector<Ptr> live;
  for (int64_t i = 0; i < state.range(0); ++i) live.push_back(NewPtr(64));
  for (auto _ : state) {
    Ptr p = NewPtr(64);
    benchmark::DoNotOptimize(p);
    DisposePtr(p);
  }
  state.SetItemsProcessed(state.iterations());
  tbx::memoryShutDown();
}
BENCHMARK(BM_NewDisposePtrAmongLive)->Arg(0)->Arg(1000)->Arg(100000);

constexpr Size kGrowthTarget = 1 << 20;
constexpr Size kGrowthStep = 64;

void BM_SetHandleSizeGrowth(benchmark::State& state) {
  tbx::memoryStartUp();
  for (auto _ : state) {
    Handle h = NewHandle(0);
    for (Size size = kGrowthStep; size <= kGrowthTarget; size += kGrowthStep) SetHandleSize(h, size);
    benchmark::DoNotOptimize(*h);
    DisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations() * (kGrowthTarget / kGrowthStep));
  tbx::memoryShutDown();
}
BENCHMARK(BM_SetHandleSizeGrowth);

void BM_ReallocGrowth(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(0);
    for (Size size = kGrowthStep; size <= kGrowthTarget; size += kGrowthStep) {
      p = std::realloc(p, static_cast<size_t>(size));
      benchmark::DoNotOptimize(p);
    }
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * (kGrowthTarget / kGrowthStep));
}
BENCHMARK(BM_ReallocGrowth);

}  // namespace
