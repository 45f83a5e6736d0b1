// A fresh Memory Manager for each test: start-up before, shutdown after
// (which also frees whatever a test left behind).
#ifndef TBX_TESTS_MEMORY_MEMORY_FIXTURE_H
#define TBX_TESTS_MEMORY_MEMORY_FIXTURE_H

#include <gtest/gtest.h>

#include "MacMemory.h"
#include "TBXLib.h"
#include "memory/fault_injection.h"
#include "memory/memory_testing.h"
#include "session/subsystems.h"

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbx::clearMemorySettingsOverride();
    tbx::clearAllocationFailure();
    tbx::memoryStartUp();
  }
  void TearDown() override {
    tbx::memoryShutDown();
    tbx::clearMemorySettingsOverride();
    tbx::clearAllocationFailure();
  }

  // Small blocks on, with the usual 4096-byte threshold.
  static void subAllocate(uint32_t extraFlags = 0, int32_t threshold = 4096) {
    tbx::overrideMemorySettings(kSessionSubAllocate | extraFlags, threshold);
  }

  static Ptr sizeZeroMarker() { return reinterpret_cast<Ptr>(static_cast<uintptr_t>(0xFFFF)); }

  static bool allZero(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
      if (b[i] != 0) return false;
    return true;
  }
};

#endif
