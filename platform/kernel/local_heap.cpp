/*
 * The local heap of the stand-in kernel: LocalAlloc and its family on the
 * host allocator, and GlobalMemoryStatus from the host's memory figures.
 * Each block is one host allocation: a 16-byte header naming the block's
 * handle (so LocalHandle can go back from an address), then the data.
 */
#include "kernel/local_heap.h"

#include <malloc.h>
#include <sys/sysinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/object_table.h"
#include "winbase.h"

namespace win {
namespace {

constexpr uint32_t kHeaderMagic = 0x4C484250;  // 'LHBP'
constexpr size_t kHeaderBytes = 16;
// Below this a block comes from malloc and is cleared by hand; above it
// calloc can hand out fresh pages that need no clearing.
constexpr size_t kCallocThreshold = 128 * 1024;
// No block may be so large that header + data overflows.
constexpr size_t kMaxBlockBytes = SIZE_MAX / 2;

struct BlockHeader {
  uint32_t magic;
  uint32_t handle;
  uint64_t reserved;
};
static_assert(sizeof(BlockHeader) == kHeaderBytes);

struct HeapState {
  size_t bytesInUse;
  size_t ceiling;  // 0: none
};
HeapState heap;  // zero-initialised

// Blocks come and go with every handle of the Memory Manager, so their
// records are kept on a free list instead of going back to the host.
struct PoolNode {
  PoolNode* next;
};
PoolNode* blockPool;

class LocalBlock final : public Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::LocalMemory;

  LocalBlock(unsigned char* base, size_t size, UINT flags)
      : Object(kKind), base_(base), size_(size), flags_(flags) {}

  bool close() override {
    heap.bytesInUse -= size_;
    std::free(base_);
    base_ = nullptr;
    return true;
  }

  static void* operator new(size_t bytes) {
    if (blockPool != nullptr) {
      PoolNode* node = blockPool;
      blockPool = node->next;
      return node;
    }
    return std::malloc(bytes < sizeof(PoolNode) ? sizeof(PoolNode) : bytes);
  }
  static void operator delete(void* memory) {
    PoolNode* node = static_cast<PoolNode*>(memory);
    node->next = blockPool;
    blockPool = node;
  }

  unsigned char* data() const { return base_ + kHeaderBytes; }
  unsigned char* base_;
  size_t size_;
  UINT flags_;
  uint32_t lockCount_ = 0;
};

bool withinCeiling(size_t growth) {
  return heap.ceiling == 0 || (growth <= heap.ceiling && heap.bytesInUse <= heap.ceiling - growth);
}

unsigned char* hostAllocate(size_t bytes, bool zero) {
  size_t total = kHeaderBytes + bytes;
  if (zero && bytes >= kCallocThreshold) return static_cast<unsigned char*>(std::calloc(1, total));
  auto* base = static_cast<unsigned char*>(std::malloc(total));
  if (base != nullptr && zero) std::memset(base + kHeaderBytes, 0, bytes);
  return base;
}

LocalBlock* blockOf(HLOCAL mem) { return lookup<LocalBlock>(mem); }

void writeHeader(LocalBlock* block, uint32_t handle) {
  BlockHeader header{kHeaderMagic, handle, 0};
  std::memcpy(block->base_, &header, sizeof header);
}

// Bytes the host could still give: available physical memory plus free swap.
size_t hostAvailableBytes() {
  MEMORYSTATUS status;
  GlobalMemoryStatus(&status);
  return status.dwAvailPageFile;
}

}  // namespace

size_t localHeapBytesInUse() { return heap.bytesInUse; }

void setLocalHeapCeiling(size_t bytes) { heap.ceiling = bytes; }

}  // namespace win

using win::LocalBlock;

extern "C" {

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
  if ((flags & ~static_cast<UINT>(LMEM_VALID_FLAGS)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bytes > win::kMaxBlockBytes || !win::withinCeiling(bytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  unsigned char* base = win::hostAllocate(bytes, (flags & LMEM_ZEROINIT) != 0);
  if (base == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* block = new LocalBlock(base, bytes, flags & (LMEM_MOVEABLE | LMEM_DISCARDABLE));
  uint32_t handle = win::insertObject(block);
  if (handle == 0) {  // the table deleted the block; its data is ours to free
    std::free(base);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  win::writeHeader(block, handle);
  win::heap.bytesInUse += bytes;
  return win::makeHandle<HLOCAL>(handle);
}

HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) {
  LocalBlock* block = win::blockOf(mem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((flags & LMEM_MODIFY) != 0) {
    block->flags_ = (block->flags_ & LMEM_MOVEABLE) | (flags & LMEM_DISCARDABLE);
    return mem;
  }
  if (bytes > win::kMaxBlockBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  size_t old = block->size_;
  if (bytes > old && !win::withinCeiling(bytes - old)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  size_t room = malloc_usable_size(block->base_) - win::kHeaderBytes;
  if (bytes > room) {
    if ((flags & LMEM_MOVEABLE) == 0) {  // may not move: only the slack can be used
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    void* moved = std::realloc(block->base_, win::kHeaderBytes + bytes);
    if (moved == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    block->base_ = static_cast<unsigned char*>(moved);
  }
  if (bytes > old && (flags & LMEM_ZEROINIT) != 0) std::memset(block->data() + old, 0, bytes - old);
  block->size_ = bytes;
  win::heap.bytesInUse = win::heap.bytesInUse - old + bytes;
  return mem;
}

LPVOID WINAPI LocalLock(HLOCAL mem) {
  LocalBlock* block = win::blockOf(mem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((block->flags_ & LMEM_MOVEABLE) != 0 && block->lockCount_ < LMEM_LOCKCOUNT) ++block->lockCount_;
  return block->data();
}

BOOL WINAPI LocalUnlock(HLOCAL mem) {
  LocalBlock* block = win::blockOf(mem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->lockCount_ == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --block->lockCount_;
  if (block->lockCount_ == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

SIZE_T WINAPI LocalSize(HLOCAL mem) {
  LocalBlock* block = win::blockOf(mem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size_;
}

UINT WINAPI LocalFlags(HLOCAL mem) {
  LocalBlock* block = win::blockOf(mem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return LMEM_INVALID_HANDLE;
  }
  return (block->flags_ & LMEM_DISCARDABLE) | block->lockCount_;
}

HLOCAL WINAPI LocalHandle(LPCVOID address) {
  // Only an address this heap handed out is looked at: it is 16-aligned and
  // its header must name a live block whose data is at `address`.
  auto raw = reinterpret_cast<uintptr_t>(address);
  if (raw < win::kHeaderBytes || (raw & 15) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  win::BlockHeader header;
  std::memcpy(&header, static_cast<const unsigned char*>(address) - win::kHeaderBytes, sizeof header);
  LocalBlock* block = header.magic == win::kHeaderMagic
                          ? win::lookup<LocalBlock>(win::makeHandle<HLOCAL>(header.handle))
                          : nullptr;
  if (block == nullptr || block->data() != address) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return win::makeHandle<HLOCAL>(header.handle);
}

HLOCAL WINAPI LocalFree(HLOCAL mem) {
  if (win::blockOf(mem) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  win::removeObject(win::handleValue(mem));
  return nullptr;
}

SIZE_T WINAPI LocalCompact(UINT minFree) {
  size_t available = win::hostAvailableBytes();
  if (win::heap.ceiling != 0) {
    size_t left = win::heap.ceiling > win::heap.bytesInUse ? win::heap.ceiling - win::heap.bytesInUse : 0;
    if (left < available) available = left;
  }
  return available;
}

SIZE_T WINAPI LocalShrink(HLOCAL mem, UINT newSize) { return LocalCompact(0); }

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (status == nullptr) return;
  uint64_t totalKb = 0, availableKb = 0, freeKb = 0, swapTotalKb = 0, swapFreeKb = 0;
  bool haveAvailable = false;
  if (FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, meminfo) != nullptr) {
      unsigned long long kb = 0;
      if (std::sscanf(line, "MemTotal: %llu", &kb) == 1) totalKb = kb;
      else if (std::sscanf(line, "MemAvailable: %llu", &kb) == 1) availableKb = kb, haveAvailable = true;
      else if (std::sscanf(line, "MemFree: %llu", &kb) == 1) freeKb = kb;
      else if (std::sscanf(line, "SwapTotal: %llu", &kb) == 1) swapTotalKb = kb;
      else if (std::sscanf(line, "SwapFree: %llu", &kb) == 1) swapFreeKb = kb;
    }
    std::fclose(meminfo);
  }
  if (totalKb == 0) {  // no /proc: ask the kernel directly
    struct sysinfo info;
    if (sysinfo(&info) == 0) {
      uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
      totalKb = info.totalram * unit / 1024;
      freeKb = (info.freeram + info.bufferram) * unit / 1024;
      swapTotalKb = info.totalswap * unit / 1024;
      swapFreeKb = info.freeswap * unit / 1024;
    }
  }
  if (!haveAvailable) availableKb = freeKb;
  if (availableKb > totalKb) availableKb = totalKb;
  if (swapFreeKb > swapTotalKb) swapFreeKb = swapTotalKb;

  status->dwLength = sizeof(MEMORYSTATUS);
  status->dwMemoryLoad =
      totalKb == 0 ? 0 : static_cast<DWORD>(100 - availableKb * 100 / totalKb);
  status->dwTotalPhys = static_cast<SIZE_T>(totalKb * 1024);
  status->dwAvailPhys = static_cast<SIZE_T>(availableKb * 1024);
  status->dwTotalPageFile = static_cast<SIZE_T>((totalKb + swapTotalKb) * 1024);
  status->dwAvailPageFile = static_cast<SIZE_T>((availableKb + swapFreeKb) * 1024);
  // A 47-bit user address space, as the host gives a 64-bit process.
  status->dwTotalVirtual = static_cast<SIZE_T>(1) << 47;
  status->dwAvailVirtual = status->dwTotalVirtual - win::heap.bytesInUse;
}

}  // extern "C"
