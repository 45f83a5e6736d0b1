// File Manager throughput against the host's own calls on the same file:
// FSRead/FSWrite in 64 KB blocks through a reference number beside raw
// read/write, and opening by name in a known directory beside raw open.
// The files live in a temporary directory mapped to drive T:.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Files.h"
#include "TBXLib.h"
#include "kernel/drives.h"
#include "kernel/paths.h"
#include "session/subsystems.h"

namespace {

constexpr size_t kBlock = 64 * 1024;
// A 16 MB file read in 64 KB blocks gives 256 blocks before the read and write loops wrap back to
// the start.
constexpr size_t kFileSize = 16 * 1024 * 1024;
constexpr SInt16 kVolumeT = -4;  // A, B, C, T

struct BenchDrive {
  std::string root;
  SInt32 dirID = 0;
  // The constructor maps a fresh temporary directory as drive T. It then rebuilds the drive table,
  // volumes and file handles in that order, so later opens see the new volume. Finally it writes
  // Data.bin with 16 MB of 'x' and an empty Out.bin.
  BenchDrive() {
    char pattern[] = "/tmp/tbxbench.XXXXXX";
    root = mkdtemp(pattern);
    setenv("TBX_DRIVES", ("T=" + root).c_str(), 1);
    win::reloadDriveTable();
    tbx::volumesBuild();
    tbx::fileHandlesReset();
    std::vector<char> data(kFileSize, 'x');
    int fd = ::open((root + "/Data.bin").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // A short write aborts the run, so the read benchmarks never meet a file shorter than 16 MB.
    if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::abort();
    ::close(fd);
    ::close(::open((root + "/Out.bin").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644));
    dirID = TBX_DirIDFromPath("T:\\", nullptr, nullptr);
  }
  ~BenchDrive() {
    tbx::fileHandlesCloseAll();
    std::filesystem::remove_all(root);
  }
};

BenchDrive& benchDrive() {
  // The drive is created on the first call and shared by every benchmark here. Because it is never
  // deleted, its destructor does not run at exit.
  static BenchDrive* drive = new BenchDrive();
  return *drive;
}

const unsigned char* pstr(const char* text) {
  // Every call overwrites the same static buffer, so the returned name is valid only until the
  // next call.
  static unsigned char buffer[256];
  TBX_CopyCtoP(text, buffer);
  return buffer;
}

void FSReadBlocks(benchmark::State& state) {
  benchDrive();
  SInt16 ref = 0;
  // The names given differ in case from the files on disk ("DATA.BIN", "out.bin" against
  // "Data.bin", "Out.bin"). These opens therefore depend on the lookup ignoring case, and a
  // failure aborts.
  if (HOpen(kVolumeT, 2, pstr("DATA.BIN"), fsRdPerm, &ref) != noErr) std::abort();
  std::vector<char> buffer(kBlock);
  for (auto _ : state) {
    SInt32 count = kBlock;
    // After the 256th block the read fails at end of file and the position returns to the start.
    // That iteration still counts a full block.
    if (FSRead(ref, &count, buffer.data()) != noErr) SetFPos(ref, fsFromStart, 0);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlock));
  FSClose(ref);
}

void RawReadBlocks(benchmark::State& state) {
  int fd = ::open((benchDrive().root + "/Data.bin").c_str(), O_RDONLY);
  std::vector<char> buffer(kBlock);
  for (auto _ : state) {
    // A short read at end of file rewinds the same way, keeping the two loops comparable.
    if (::read(fd, buffer.data(), kBlock) != static_cast<ssize_t>(kBlock)) ::lseek(fd, 0, SEEK_SET);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlock));
  ::close(fd);
}

void FSWriteBlocks(benchmark::State& state) {
  benchDrive();
  SInt16 ref = 0;
  if (HOpen(kVolumeT, 2, pstr("out.bin"), fsRdWrPerm, &ref) != noErr) std::abort();
  std::vector<char> buffer(kBlock, 'y');
  size_t written = 0;
  for (auto _ : state) {
    SInt32 count = kBlock;
    FSWrite(ref, &count, buffer.data());
    // The position is rewound after every 16 MB, so Out.bin never grows past kFileSize.
    if ((written += kBlock) >= kFileSize) {
      SetFPos(ref, fsFromStart, 0);
      written = 0;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlock));
  FSClose(ref);
}

void RawWriteBlocks(benchmark::State& state) {
  int fd = ::open((benchDrive().root + "/Out.bin").c_str(), O_WRONLY);
  std::vector<char> buffer(kBlock, 'y');
  size_t written = 0;
  for (auto _ : state) {
    if (::write(fd, buffer.data(), kBlock) != static_cast<ssize_t>(kBlock)) std::abort();
    if ((written += kBlock) >= kFileSize) {
      ::lseek(fd, 0, SEEK_SET);
      written = 0;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlock));
  ::close(fd);
}

// Open and close by Pascal name in a registered directory; the counter shows
// the directory reads and status calls the name lookups made (none).
void OpenByName(benchmark::State& state) {
  benchDrive();
  SInt16 ref = 0;
  // One open and close before the baseline is taken keeps the first lookup's cost out of the
  // counter.
  HOpen(kVolumeT, 2, pstr("data.bin"), fsRdPerm, &ref);
  FSClose(ref);
  uint64_t before = win::pathLookupSystemCalls();
  for (auto _ : state) {
    HOpen(kVolumeT, 2, pstr("data.bin"), fsRdPerm, &ref);
    FSClose(ref);
  }
  // The counter covers only the timed opens: it is the system-call count after the loop minus the
  // count before it.
  state.counters["lookup_syscalls"] = static_cast<double>(win::pathLookupSystemCalls() - before);
}

void RawOpen(benchmark::State& state) {
  std::string path = benchDrive().root + "/Data.bin";
  // The raw open takes the full host path, with no name lookup.
  for (auto _ : state) ::close(::open(path.c_str(), O_RDONLY));
}

}  // namespace

BENCHMARK(FSReadBlocks);
BENCHMARK(RawReadBlocks);
BENCHMARK(FSWriteBlocks);
BENCHMARK(RawWriteBlocks);
BENCHMARK(OpenByName);
BENCHMARK(RawOpen);
