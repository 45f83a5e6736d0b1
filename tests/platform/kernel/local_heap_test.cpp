// The stand-in local heap: fixed and moveable blocks, locking, sizes,
// reallocation in place or moving, handles checked on every use, and the
// memory status from the host.
#include "kernel/local_heap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "winbase.h"

namespace {

// Returns true when all n bytes at p are zero; for n == 0 it returns true at once, which the empty
// case needs.
bool allZero(const void* p, size_t n) {
  auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

// Every allocation that succeeds must report the requested size, lock to a 16-byte aligned,
// zero-filled pointer, map back to its handle through LocalHandle, and free to null. An undefined
// flag bit and a size near SIZE_MAX must return null instead.
TEST(LocalHeap, AllocatesZeroedAlignedBlocks) {
  struct Case {
    const char* name;
    UINT flags;
    SIZE_T bytes;
    bool succeeds;
  };
  const Case cases[] = {
      {"fixed, zeroed", LPTR, 100, true},
      {"moveable, zeroed", LHND, 100, true},
      {"moveable, large", LHND, 1 << 20, true},
      {"empty", LHND, 0, true},
      {"unknown flag", 0x1000, 10, false},
      {"absurd size", LPTR, ~SIZE_T{0} - 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HLOCAL h = LocalAlloc(c.flags, c.bytes);
    if (!c.succeeds) {
      EXPECT_EQ(h, nullptr);
      continue;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LocalSize(h), c.bytes);
    void* p = LocalLock(h);
    ASSERT_NE(p, nullptr);
    // The alignment check covers the zero-byte block too, which must still lock to a non-null
    // pointer.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_TRUE(allZero(p, c.bytes));
    EXPECT_EQ(LocalHandle(p), h);
    LocalUnlock(h);
    EXPECT_EQ(LocalFree(h), nullptr);
  }
}

// Only moveable blocks keep a lock count in the LMEM_LOCKCOUNT bits of LocalFlags. A fixed block
// reads 0 even after LocalLock.
TEST(LocalHeap, LockCountsMoveableBlocksOnly) {
  HLOCAL moveable = LocalAlloc(LHND, 16);
  LocalLock(moveable);
  LocalLock(moveable);
  EXPECT_EQ(LocalFlags(moveable) & LMEM_LOCKCOUNT, 2u);
  // Going from two locks to one returns TRUE. Going from one to zero returns FALSE, but the last
  // error becomes NO_ERROR and overwrites the 123. Unlocking at zero fails with ERROR_NOT_LOCKED.
  EXPECT_TRUE(LocalUnlock(moveable));
  SetLastError(123);
  EXPECT_FALSE(LocalUnlock(moveable));  // now unlocked
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(LocalUnlock(moveable));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

  HLOCAL fixed = LocalAlloc(LPTR, 16);
  LocalLock(fixed);
  EXPECT_EQ(LocalFlags(fixed) & LMEM_LOCKCOUNT, 0u);
  LocalFree(moveable);
  LocalFree(fixed);
}

TEST(LocalHeap, ReallocateInPlaceOrMoving) {
  HLOCAL h = LocalAlloc(LHND, 64);
  auto* p = static_cast<char*>(LocalLock(h));
  std::memset(p, 'x', 64);

  // Shrinking and regrowing within the block stays put and zero-fills.
  ASSERT_EQ(LocalReAlloc(h, 32, LMEM_ZEROINIT), h);
  // Shrinking to 32 bytes and growing back to 64 stays inside the original block, so the address
  // is unchanged and LMEM_ZEROINIT clears bytes 32 to 63.
  ASSERT_EQ(LocalReAlloc(h, 64, LMEM_ZEROINIT), h);
  EXPECT_EQ(LocalLock(h), p);
  LocalUnlock(h);
  EXPECT_TRUE(allZero(p + 32, 32));

  // Growing far without LMEM_MOVEABLE fails and leaves the block.
  SetLastError(0);
  // One MiB cannot fit in place, so without LMEM_MOVEABLE the call fails with
  // ERROR_NOT_ENOUGH_MEMORY and leaves the size (64) and the data untouched.
  EXPECT_EQ(LocalReAlloc(h, 1 << 20, LMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(LocalSize(h), 64u);
  EXPECT_EQ(p[0], 'x');

  // With it the block may move; the handle stays and the data follows.
  ASSERT_EQ(LocalReAlloc(h, 1 << 20, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
  auto* q = static_cast<char*>(LocalLock(h));
  EXPECT_EQ(q[0], 'x');
  EXPECT_EQ(q[31], 'x');
  // The 32 'x' bytes left after the shrink move with the block, and the rest of the new MiB is
  // zeroed.
  EXPECT_TRUE(allZero(q + 32, (1 << 20) - 32));
  EXPECT_EQ(LocalHandle(q), h);
  LocalUnlock(h);
  LocalFree(h);
}

// A freed handle, null and a value never issued must all be refused the same way. Each call
// returns its failure value, LocalFree hands the handle back, and the last error is
// ERROR_INVALID_HANDLE.
TEST(LocalHeap, StaleAndForgedHandlesAreRefused) {
  HLOCAL h = LocalAlloc(LHND, 8);
  void* p = LocalLock(h);
  LocalUnlock(h);
  ASSERT_EQ(LocalFree(h), nullptr);
  for (HLOCAL bad : {h, static_cast<HLOCAL>(nullptr), reinterpret_cast<HLOCAL>(uintptr_t{0x12345})}) {
    EXPECT_EQ(LocalLock(bad), nullptr);
    EXPECT_EQ(LocalSize(bad), 0u);
    EXPECT_EQ(LocalFlags(bad), static_cast<UINT>(LMEM_INVALID_HANDLE));
    EXPECT_EQ(LocalReAlloc(bad, 16, LMEM_MOVEABLE), nullptr);
    EXPECT_EQ(LocalFree(bad), bad);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  // A stack address not handed out by the heap maps to no handle.
  char notOurs[32];
  EXPECT_EQ(LocalHandle(notOurs + 16), nullptr);
  (void)p;
}

// The ceiling is set 1000 bytes above current use. The first 600 bytes fit, but a second 600 or a
// growth to 2000 would pass it. LocalCompact then reports at most the 400 bytes left, and setting
// 0 before the free resets the ceiling.
TEST(LocalHeap, CeilingRefusesGrowthPastIt) {
  win::setLocalHeapCeiling(win::localHeapBytesInUse() + 1000);
  HLOCAL a = LocalAlloc(LHND, 600);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(LocalAlloc(LHND, 600), nullptr);
  EXPECT_EQ(LocalReAlloc(a, 2000, LMEM_MOVEABLE), nullptr);
  EXPECT_LE(LocalCompact(0), 400u);
  win::setLocalHeapCeiling(0);
  LocalFree(a);
}

// The host's figures vary from run to run, so only relations between the fields are checked. A
// null pointer must be accepted without crashing.
TEST(LocalHeap, MemoryStatusComesFromTheHost) {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
  EXPECT_GT(status.dwTotalPhys, 0u);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
  EXPECT_LE(status.dwAvailPageFile, status.dwTotalPageFile);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  GlobalMemoryStatus(nullptr);
}

}  // namespace
