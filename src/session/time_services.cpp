/*
 * Delays, the beep and the clock: Delay, SysBeep, GetDateTime, ReadDateTime,
 * SetDateTime and GetTime. Ticks are system milliseconds / 16 in 28 bits, so
 * every tick difference is taken modulo 2^28 and survives the wrap of the
 * system's millisecond count.
 */
#include <time.h>

#include "OSUtils.h"
#include "session/session_state.h"
#include "session/subsystems.h"

namespace tbx {
namespace {

// Seconds from 1 January 1904 to 1 January 1970.
constexpr int64_t kMacEpochOffset = 2082844800;
constexpr uint32_t kLongWaitTicks = 20;
constexpr uint32_t kMaxPumpWaitMs = 32752;
constexpr uint32_t kMillisecondsPerTick = 16;

// Waits until `ticks` ticks have passed since `start`; returns the last tick
// count read.
uint32_t waitTicks(uint32_t start, uint32_t ticks) {
  uint32_t now = currentTicks();
  while (((now - start) & kTickMask) < ticks) {
    uint32_t remaining = ticks - ((now - start) & kTickMask);
    if (ticks > kLongWaitTicks) {
      uint32_t timeout = remaining * kMillisecondsPerTick;
      eventPumpWait(timeout < kMaxPumpWaitMs ? timeout : kMaxPumpWaitMs);
    } else {
      // To the tick boundary, not a whole tick past the current one.
      Sleep(remaining * kMillisecondsPerTick - GetTickCount() % kMillisecondsPerTick);
    }
    now = currentTicks();
  }
  return now;
}

}  // namespace

uint32_t macSecondsFromHost(int64_t unixSeconds) {
  time_t host = static_cast<time_t>(unixSeconds);
  struct tm local;
  localtime_r(&host, &local);
  // tm_gmtoff is east of universal time and already holds daylight saving.
  return static_cast<uint32_t>(unixSeconds + local.tm_gmtoff + kMacEpochOffset);
}

}  // namespace tbx

extern "C" {

TBXAPI SInt32 Delay(SInt32 numTicks, UInt32* finalTicks) {
  uint32_t start = tbx::currentTicks();
  uint32_t last = start;
  if (numTicks > 0) last = tbx::waitTicks(start, static_cast<uint32_t>(numTicks) & tbx::kTickMask);
  if (finalTicks != nullptr) *finalTicks = last;
  return static_cast<SInt32>((last - start) & tbx::kTickMask);
}

TBXAPI void SysBeep(short duration) {
  if ((tbx::soundVolume() & 7) == 0) {
    FlashWindow(tbx::sessionBlock().hwndMain, TRUE);
    return;
  }
  MessageBeep(MB_OK);
  if (duration > 0) tbx::waitTicks(tbx::currentTicks(), static_cast<uint32_t>(duration));
}

TBXAPI void GetDateTime(UInt32* secs) {
  if (secs != nullptr) *secs = tbx::macSecondsFromHost(static_cast<int64_t>(time(nullptr)));
}

TBXAPI OSErr ReadDateTime(UInt32* secs) {
  GetDateTime(secs);
  return noErr;
}

TBXAPI OSErr SetDateTime(UInt32 secs) {
  tbx::reportUnsupported("SetDateTime");
  return -1;
}

TBXAPI void GetTime(DateTimeRec* d) {
  if (d == nullptr) return;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  d->year = static_cast<short>(local.tm_year + 1900);
  d->month = static_cast<short>(local.tm_mon + 1);
  d->day = static_cast<short>(local.tm_mday);
  d->hour = static_cast<short>(local.tm_hour);
  d->minute = static_cast<short>(local.tm_min);
  d->second = static_cast<short>(local.tm_sec);
  d->dayOfWeek = static_cast<short>(local.tm_wday + 1);
}

}  // extern "C"
