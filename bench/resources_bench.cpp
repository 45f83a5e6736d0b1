// Resource lookup and map reading by file size. Inputs are built in memory;
// the open benchmark writes its file once, in setup, to the temporary
// directory, since opening is what it measures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "Resources.h"
#include "kernel/drives.h"
#include "resources/resource_decompress.h"
#include "resources/resource_map.h"
#include "session/subsystems.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr ResType kText = 0x54455854;  // 'TEXT'
constexpr ResType kData = 0x44415441;  // 'DATA'

void put16(Bytes& b, int v) {
  b.push_back(static_cast<unsigned char>(v >> 8));
  b.push_back(static_cast<unsigned char>(v));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, static_cast<int>(v >> 16));
  put16(b, static_cast<int>(v & 0xFFFF));
}

// A resource fork of `count` 4-byte resources split over two types, IDs in
// a shuffled order so the map is not already sorted.
Bytes buildFork(int count) {
  Bytes data;
  Bytes refs[2];
  for (int i = 0; i < count; ++i) {
    int t = i % 2;
    auto id = static_cast<int16_t>((i * 7919) % 30000);
    put16(refs[t], id);
    put16(refs[t], -1);
    put32(refs[t], static_cast<uint32_t>(data.size()));
    put32(refs[t], 0);
    put32(data, 4);
    put32(data, static_cast<uint32_t>(i));
  }
  Bytes map(16, 0);
  for (int i = 0; i < 8; ++i) map.push_back(0);
  uint32_t typeBytes = 2 + 16;
  uint32_t nameList = 28 + typeBytes + static_cast<uint32_t>(refs[0].size() + refs[1].size());
  put16(map, 28);
  put16(map, static_cast<int>(nameList));
  put16(map, 1);
  const ResType types[2] = {kText, kData};
  uint32_t refOffset = typeBytes;
  for (int t = 0; t < 2; ++t) {
    put32(map, types[t]);
    put16(map, static_cast<int>(refs[t].size() / 12) - 1);
    put16(map, static_cast<int>(refOffset));
    refOffset += static_cast<uint32_t>(refs[t].size());
  }
  for (const Bytes& r : refs) map.insert(map.end(), r.begin(), r.end());
  Bytes header;
  put32(header, 256);
  put32(header, 256 + static_cast<uint32_t>(data.size()));
  put32(header, static_cast<uint32_t>(data.size()));
  put32(header, static_cast<uint32_t>(map.size()));
  std::copy(header.begin(), header.end(), map.begin());
  Bytes fork = header;
  fork.resize(256, 0);
  fork.insert(fork.end(), data.begin(), data.end());
  fork.insert(fork.end(), map.begin(), map.end());
  return fork;
}

struct OpenFile {
  std::string path;
  short refNum = -1;
};

OpenFile writeAndOpen(int count) {
  OpenFile f;
  f.path = "/tmp/tbxbench_" + std::to_string(count) + "_" + std::to_string(getpid()) + ".rsrc";
  Bytes fork = buildFork(count);
  FILE* out = std::fopen(f.path.c_str(), "wb");
  std::fwrite(fork.data(), 1, fork.size(), out);
  std::fclose(out);
  std::string windows;
  win::windowsFormOf(f.path, windows);
  unsigned char name[256];
  name[0] = static_cast<unsigned char>(windows.size());
  windows.copy(reinterpret_cast<char*>(name + 1), 255);
  f.refNum = OpenResFile(name);
  return f;
}

void startManagers() {
  tbx::memoryStartUp();
  tbx::fileHandlesReset();
  SetResLoad(true);
}

void stopManagers() {
  tbx::resourcesCloseAll();
  tbx::fileHandlesCloseAll();
  tbx::memoryShutDown();
}

// Get1Resource of loaded resources, cycling through every ID of the file.
void BM_Get1ResourceByTypeAndId(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  startManagers();
  OpenFile file = writeAndOpen(count);
  std::vector<int16_t> ids;
  for (int i = 0; i < count; i += 2) ids.push_back(static_cast<int16_t>((i * 7919) % 30000));
  for (int16_t id : ids) Get1Resource(kText, id);  // load once
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Get1Resource(kText, ids[next]));
    if (++next == ids.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  stopManagers();
  std::remove(file.path.c_str());
}
BENCHMARK(BM_Get1ResourceByTypeAndId)->Arg(100)->Arg(2500);

// Reading and checking a map from memory.
void BM_ParseMap(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  Bytes fork = buildFork(count);
  tbx::ForkHeader header = tbx::readForkHeader(fork.data());
  for (auto _ : state) {
    tbx::ResourceMap map;
    benchmark::DoNotOptimize(tbx::parseResourceMap(fork.data() + header.mapOffset, header.mapLength, &map, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ParseMap)->Arg(100)->Arg(250)->Arg(2500);

// OpenResFile and CloseResFile of a file (the map read from disk).
void BM_OpenResFile(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  startManagers();
  OpenFile file = writeAndOpen(count);
  CloseResFile(file.refNum);
  std::string windows;
  win::windowsFormOf(file.path, windows);
  unsigned char name[256];
  name[0] = static_cast<unsigned char>(windows.size());
  windows.copy(reinterpret_cast<char*>(name + 1), 255);
  for (auto _ : state) {
    short ref = OpenResFile(name);
    CloseResFile(ref);
  }
  state.SetItemsProcessed(state.iterations() * count);
  stopManagers();
  std::remove(file.path.c_str());
}
BENCHMARK(BM_OpenResFile)->Arg(100)->Arg(250)->Arg(2500);

}  // namespace

namespace {

// Creating a file, adding `count` resources of 8 bytes and closing it,
// which writes them all and the map.
void BM_AddResourcesAndClose(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  startManagers();
  std::string path = "/tmp/tbxbench_add_" + std::to_string(getpid()) + ".rsrc";
  std::string windows;
  win::windowsFormOf(path, windows);
  unsigned char name[256];
  name[0] = static_cast<unsigned char>(windows.size());
  windows.copy(reinterpret_cast<char*>(name + 1), 255);
  const unsigned char empty[1] = {0};
  for (auto _ : state) {
    std::remove(path.c_str());
    CreateResFile(name);
    short ref = OpenResFile(name);
    for (int i = 0; i < count; ++i) {
      Handle h = NewHandle(8);
      AddResource(h, kText, static_cast<short>(i), empty);
    }
    CloseResFile(ref);
  }
  state.SetItemsProcessed(state.iterations() * count);
  stopManagers();
  std::remove(path.c_str());
}
BENCHMARK(BM_AddResourcesAndClose)->Arg(250)->Arg(2500)->Unit(benchmark::kMicrosecond);

// UpdateResFile after one resource of a 2,500-resource file changed: the
// resource goes back to its place and the map is written; nothing else.
void BM_UpdateOneChangedResource(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  startManagers();
  OpenFile file = writeAndOpen(count);
  Handle h = Get1Resource(kText, 0);
  for (auto _ : state) {
    ChangedResource(h);
    UpdateResFile(file.refNum);
  }
  state.SetItemsProcessed(state.iterations());
  stopManagers();
  std::remove(file.path.c_str());
}
BENCHMARK(BM_UpdateOneChangedResource)->Arg(100)->Arg(2500)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Decompressing 64 KB of resource data with each decompressor, from
// streams built here: a remembered literal emitted again and again (0, 1),
// table words by index (2). Bytes processed are the bytes produced.
Bytes compressedStream(int decompressor, uint32_t length) {
  Bytes b = {0xA8, 0x9F, 0x65, 0x72, 0x00, 0x12, static_cast<unsigned char>(decompressor == 2 ? 9 : 8), 0x01};
  put32(b, length);
  if (decompressor == 2) {
    b.insert(b.end(), {0x00, 0x02, 0x00, 0x00, 0x00, 0x00});
    for (uint32_t i = 0; i < length / 2; ++i) b.push_back(static_cast<unsigned char>(i * 37));
    return b;
  }
  b.insert(b.end(), {0x00, 0x00, 0x00, static_cast<unsigned char>(decompressor), 0x00, 0x00});
  // A remembered literal of 16 bytes: 8 words for decompressor 0.
  b.push_back(decompressor == 0 ? 0x18 : 0x1F);
  for (int i = 0; i < 16; ++i) b.push_back(static_cast<unsigned char>(i * 11));
  for (uint32_t produced = 16; produced < length; produced += 16) b.push_back(decompressor == 0 ? 0x23 : 0x20);
  b.push_back(0xFF);
  return b;
}

void BM_Decompress(benchmark::State& state) {
  const uint32_t length = 0x10000;
  const Bytes stored = compressedStream(static_cast<int>(state.range(0)), length);
  Bytes out(length);
  const char* problem = nullptr;
  for (auto _ : state) {
    bool ok = tbx::decompressResource(stored.data(), static_cast<uint32_t>(stored.size()), out.data(), length, &problem);
    if (!ok) {
      state.SkipWithError(problem);
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_Decompress)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
