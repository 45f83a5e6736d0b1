// The version GetVersion reports, the tick clock (host or driven by hand,
// with Sleep advancing the manual clock) and the recorded debugger output.
#include <gtest/gtest.h>

#include "kernel/system_control.h"
#include "winbase.h"

namespace {

TEST(Version, DefaultIsWindowsNT4AndTestsMaySetAnother) {
  EXPECT_EQ(GetVersion(), 0x00000004u);
  win::setVersion(0xC0000004);
  EXPECT_EQ(GetVersion(), 0xC0000004u);
  win::resetVersion();
  EXPECT_EQ(GetVersion(), 0x00000004u);
}

TEST(TickCount, ManualClockMovesOnlyWhenAdvancedOrSlept) {
  win::useManualClock(0xFFFFFFF0);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  win::advanceManualClock(0x20);  // wraps like the platform's count
  EXPECT_EQ(GetTickCount(), 0x10u);
  Sleep(100);
  EXPECT_EQ(GetTickCount(), 0x74u);
  win::useHostClock();
}

TEST(TickCount, HostClockNeverGoesBack) {
  DWORD first = GetTickCount();
  Sleep(2);
  DWORD second = GetTickCount();
  EXPECT_GE(second - first, 2u);  // modulo 2^32, as callers compare
  EXPECT_LT(second - first, 1000u);
}

TEST(DebugOutput, IsRecordedAndBreaksAreCounted) {
  win::clearDebugRecord();
  OutputDebugStringA("one\r\n");
  OutputDebugStringA(nullptr);
  OutputDebugStringA("two");
  DebugBreak();
  DebugBreak();
  EXPECT_EQ(win::debugOutput(), "one\r\ntwo");
  EXPECT_EQ(win::debugBreakCount(), 2);
  win::clearDebugRecord();
  EXPECT_EQ(win::debugOutput(), "");
}

TEST(ThreadId, IsStableAndNonZero) {
  EXPECT_NE(GetCurrentThreadId(), 0u);
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

}  // namespace
