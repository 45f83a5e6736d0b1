/*
 * GetVersion, GetTickCount, Sleep and GetCurrentThreadId. The tick clock is
 * the host's monotonic clock, or a manual clock that tests advance (Sleep
 * advances it instead of waiting, so waits stay deterministic).
 */
#include <errno.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>

#include "kernel/system_control.h"
#include "winbase.h"

namespace win {
namespace {

constexpr DWORD kWindowsNT4 = 0x00000004;

struct ClockState {
  bool versionSet;
  DWORD version;
  bool manual;
  DWORD manualMilliseconds;
};
ClockState clockState;  // zero-initialised: host clock, default version

DWORD hostMilliseconds(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);  // wraps at 2^32 like the platform's count
}

}  // namespace

void setVersion(DWORD version) {
  clockState.versionSet = true;
  clockState.version = version;
}
void resetVersion() { clockState.versionSet = false; }

void useManualClock(DWORD startMilliseconds) {
  clockState.manual = true;
  clockState.manualMilliseconds = startMilliseconds;
}
void advanceManualClock(DWORD milliseconds) { clockState.manualMilliseconds += milliseconds; }
void useHostClock() { clockState.manual = false; }

DWORD coarseTickCount() {
  return clockState.manual ? clockState.manualMilliseconds : hostMilliseconds(CLOCK_MONOTONIC_COARSE);
}

}  // namespace win

extern "C" {

DWORD WINAPI GetVersion(void) { return win::clockState.versionSet ? win::clockState.version : win::kWindowsNT4; }

DWORD WINAPI GetTickCount(void) {
  return win::clockState.manual ? win::clockState.manualMilliseconds : win::hostMilliseconds(CLOCK_MONOTONIC);
}

void WINAPI Sleep(DWORD milliseconds) {
  if (win::clockState.manual) {
    win::clockState.manualMilliseconds += milliseconds;
    return;
  }
  timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

DWORD WINAPI GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }

}  // extern "C"
