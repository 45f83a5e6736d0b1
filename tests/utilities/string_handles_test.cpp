// NewString and SetString on real handles, with every allocation failing in
// turn: a string handle either takes the whole string or keeps its bytes.
#include <gtest/gtest.h>

#include <string>

#include "MacMemory.h"
#include "TextUtils.h"
#include "memory/fault_injection.h"
#include "session/subsystems.h"

namespace {

class StringHandleTest : public ::testing::Test {
 protected:
  // Clearing any failure left by an earlier test before memoryStartUp keeps the start-up
  // allocations from tripping it.
  void SetUp() override {
    tbx::clearAllocationFailure();
    tbx::memoryStartUp();
  }
  void TearDown() override {
    tbx::memoryShutDown();
    tbx::clearAllocationFailure();
  }
  // Reads the handle's whole size, length byte included, so "\x03abc" comes back as 4 bytes and
  // "\x0bhello world" as 12.
  static std::string textOf(StringHandle h) {
    return std::string(reinterpret_cast<const char*>(*h), static_cast<size_t>(GetHandleSize(reinterpret_cast<Handle>(h))));
  }
};

const unsigned char kShort[] = "\x03" "abc";
const unsigned char kLong[] = "\x0b" "hello world";

TEST_F(StringHandleTest, NewStringCopiesTheLengthByteAndText) {
  StringHandle h = NewString(kShort);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(textOf(h), std::string("\x03" "abc", 4));
  SetString(h, kLong);
  EXPECT_EQ(textOf(h), std::string("\x0b" "hello world", 12));
  SetString(h, reinterpret_cast<const unsigned char*>(""));
  EXPECT_EQ(textOf(h), std::string(1, '\0'));
  DisposeHandle(reinterpret_cast<Handle>(h));
}

TEST_F(StringHandleTest, FailuresLeaveNilOrTheOldString) {
  // Failing the first, then the second, then the third allocation, and so on, reaches each
  // allocation NewString makes; the loop ends on the first run where no failure fires, which must
  // return a real handle.
  for (uint32_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    tbx::injectAllocationFailure(n);
    StringHandle h = NewString(kShort);
    bool fired = tbx::allocationFailureFired();
    // The hook is cleared before DisposeHandle so the cleanup itself cannot be made to fail.
    tbx::clearAllocationFailure();
    EXPECT_EQ(h == nullptr, fired);
    if (h != nullptr) DisposeHandle(reinterpret_cast<Handle>(h));
    if (!fired) break;
  }
  StringHandle h = NewString(kShort);
  ASSERT_NE(h, nullptr);
  // A persistent failure from the first allocation on means SetString cannot get the room to grow
  // the handle from 4 to 12 bytes, and the handle must still hold the old 4 bytes.
  tbx::injectAllocationFailure(1, tbx::FaultPersistence::Persistent);
  SetString(h, kLong);
  bool fired = tbx::allocationFailureFired();
  tbx::clearAllocationFailure();
  EXPECT_TRUE(fired) << "the growth never reached the failure hook";
  EXPECT_EQ(textOf(h), std::string("\x03" "abc", 4));
  DisposeHandle(reinterpret_cast<Handle>(h));
}

}  // namespace
