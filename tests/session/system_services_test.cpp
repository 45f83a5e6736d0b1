// Delay across the wrap of the tick count, SysBeep, the clock with the
// host's time zone, the environment queries and the Notification Manager.
#include <stdlib.h>
#include <time.h>

#include <cstring>

#include "Gestalt.h"
#include "MacMemory.h"
#include "Notification.h"
#include "OSUtils.h"
#include "session/session_fixture.h"

namespace {

// Delay returns the ticks it waited and writes the final tick count, masked to 28 bits, and a
// negative count waits 0. For the wrap case, the start tick is 0x0FFFFFFF, and waiting 5 gives
// (0x0FFFFFFF + 5) & 0x0FFFFFFF = 4.
TEST_F(SessionTest, DelayWaitsModuloTheTickWrap) {
  struct Case {
    const char* name;
    DWORD startMs;
    SInt32 ticks;
    SInt32 waited;
  };
  const Case cases[] = {
      {"no wait", 1600, 0, 0},
      {"negative is no wait", 1600, -5, 0},
      {"short wait", 1600, 5, 5},
      {"across the wrap", 0xFFFFFFF0, 5, 5},       // ticks 0x0FFFFFFF, 0, 1, ...
      {"long wait, pumped", 0xFFFFF000, 300, 300},
      {"mid-tick start", 1609, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fixes the host's millisecond clock at startMs, so the start tick is derived from that
    // number.
    win::useManualClock(c.startMs);
    UInt32 start = tbx::currentTicks();
    // 12345 is a sentinel that shows Delay overwrote finalTicks.
    UInt32 finalTicks = 12345;
    EXPECT_EQ(Delay(c.ticks, &finalTicks), c.waited);
    EXPECT_EQ(finalTicks, (start + static_cast<UInt32>(c.waited)) & 0x0FFFFFFF);
    // The tick count Delay reports must be the session's own current count, so the clock really
    // moved by the wait.
    EXPECT_EQ(finalTicks, tbx::currentTicks());
  }
}

// The beep and flash lists grow across the rows. Volumes 7 and 1 each add one beep and wait the 10
// ticks. Volume 8 adds one flash of the main window, no beep, and waits nothing.
TEST_F(SessionTest, SysBeepFlashesWhenTheVolumeIsOff) {
  TBX_SessionBlock block = {};
  block.size = sizeof block;
  // An arbitrary handle value, so the flash check after the loop can recognise it.
  block.hwndMain = reinterpret_cast<HWND>(0x99);
  TBX_InitSession(&block);
  const struct {
    uint8_t volume;
    size_t beeps, flashes;
    UInt32 ticksWaited;
  } cases[] = {{7, 1, 0, 10}, {8, 1, 1, 0}, {1, 2, 1, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    tbx::setSoundVolume(c.volume);
    UInt32 start = tbx::currentTicks();
    SysBeep(10);
    EXPECT_EQ(win::beeps().size(), c.beeps);
    EXPECT_EQ(win::flashes().size(), c.flashes);
    EXPECT_EQ(tbx::currentTicks() - start, c.ticksWaited);
  }
  // The single flash was sent to the hwndMain given to TBX_InitSession.
  EXPECT_EQ(win::flashes()[0], reinterpret_cast<HWND>(0x99));
}

// Sets TZ for its own lifetime and restores the earlier value, or unsets TZ if there was none. It
// calls tzset both times so the C library rereads the zone.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = getenv("TZ");
    // had_ tells an unset TZ apart from a set one, so the destructor can unset it rather than
    // write back a value.
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_;
  std::string old_;
};

// kMac2000 is kJan2000 + 2082844800 = 3029529600, where 2082844800 is Unix time 0 counted from
// 1904, as the last row shows. Local time is added on top. New York in January is 5 hours behind,
// giving kMac2000 - 18000. In July, daylight saving makes it 4 hours behind.
TEST_F(SessionTest, ClockCountsLocalSecondsSince1904) {
  const int64_t kJan2000 = 946684800;  // universal time
  const int64_t kJul2000 = 962409600;
  const int64_t kMac2000 = 3029529600;  // 1 January 2000 0:00 local
  struct Case {
    const char* zone;
    int64_t unixSeconds;
    uint32_t expected;
  };
  const Case cases[] = {
      {"UTC0", kJan2000, kMac2000},
      {"EST5EDT,M4.1.0,M10.5.0", kJan2000, kMac2000 - 5 * 3600},                     // standard time
      {"EST5EDT,M4.1.0,M10.5.0", kJul2000, kMac2000 + (kJul2000 - kJan2000) - 4 * 3600},  // daylight saving
      {"JST-9", kJan2000, kMac2000 + 9 * 3600},
      {"UTC0", 0, 2082844800u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    TimeZone zone(c.zone);
    EXPECT_EQ(tbx::macSecondsFromHost(c.unixSeconds), c.expected);
  }

  // Under UTC the live clock must equal time(nullptr) plus the 1904 offset, within 2 seconds.
  TimeZone zone("UTC0");
  UInt32 seconds = 0;
  GetDateTime(&seconds);
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(time(nullptr) + 2082844800), 2.0);
  UInt32 again = 0;
  EXPECT_EQ(ReadDateTime(&again), noErr);
  // ReadDateTime runs after GetDateTime, so its seconds can only be equal or later.
  EXPECT_GE(again, seconds);

  DateTimeRec d;
  GetTime(&d);
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // DateTimeRec counts years in full and months and weekdays from 1, where struct tm counts them
  // from 1900 and from 0.
  EXPECT_EQ(d.year, local.tm_year + 1900);
  EXPECT_EQ(d.month, local.tm_mon + 1);
  EXPECT_EQ(d.dayOfWeek, local.tm_wday + 1);
  EXPECT_GE(d.day, 1);
}

// Known selectors answer fixed values with noErr. 'zzzz' and 0 return gestaltUndefSelectorErr and
// still write 0 into the response.
TEST_F(SessionTest, GestaltAnswers) {
  startSession();
  const struct {
    OSType selector;
    OSErr err;
    SInt32 response;
  } cases[] = {
      {gestaltVersion, noErr, 1},           {gestaltMachineType, noErr, 11},
      {gestaltSystemVersion, noErr, 0x0605}, {gestaltProcessorType, noErr, 4},
      {gestaltFPUType, noErr, -1},          {gestaltQuickdrawVersion, noErr, 0x0200},
      {gestaltKeyboardType, noErr, 4},      {gestaltScriptMgrVersion, noErr, 1},
      {gestaltTextEditVersion, noErr, 1},   {gestaltFindFolderAttr, noErr, 1},
      {gestaltAppleTalkVersion, noErr, 0},  {gestaltPopupAttr, noErr, 0},
      {0x65766E74 /* 'evnt' */, noErr, 0},  {0x7A7A7A7A /* 'zzzz' */, gestaltUndefSelectorErr, 0},
      {0, gestaltUndefSelectorErr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    // 77 is a sentinel that shows Gestalt wrote the response in every row, including the failing
    // ones.
    SInt32 response = 77;
    EXPECT_EQ(Gestalt(c.selector, &response), c.err);
    EXPECT_EQ(response, c.response);
  }
}

TEST_F(SessionTest, EnvironmentRecords) {
  startSession();
  SysEnvRec world;
  // Fills the record with 0x55 so that a field SysEnvirons left unwritten could not pass as a
  // matching 0 or 1.
  std::memset(&world, 0x55, sizeof world);
  EXPECT_EQ(SysEnvirons(2, &world), noErr);
  EXPECT_EQ(world.environsVersion, 2);
  EXPECT_EQ(world.machineType, 4);
  EXPECT_EQ(world.systemVersion, 0x0605);
  EXPECT_EQ(world.processor, 0);
  EXPECT_EQ(world.hasFPU, 1);
  EXPECT_EQ(world.hasColorQD, 1);
  EXPECT_EQ(world.keyBoardType, 0);
  EXPECT_EQ(world.atDrvrVersNum, 0);
  EXPECT_EQ(world.sysVRefNum, 0);
  short rom = 0, machine = 0;
  Environs(&rom, &machine);
  EXPECT_EQ(rom, 0x0605);
  EXPECT_EQ(machine, 1);
}

// NMInstall wants an icon of at least 32 bytes, so nil, empty and 31-byte handles all get
// nmTypErr. The installed icon becomes a 16 by 16, 1-bit bitmap, which is 16 rows of 2 bytes,
// whose 32 bytes match the handle byte for byte.
TEST_F(SessionTest, NotificationNeedsAFullIcon) {
  startSession();
  // With nothing installed, NMRemove returns -1.
  EXPECT_EQ(NMRemove(nullptr), -1);  // nothing installed
  Handle shortIcon = NewHandleClear(31);
  Handle emptyIcon = NewEmptyHandle();
  Handle icon = NewHandle(32);
  // Distinct byte values make any reordering or shifted row fail the memcmp.
  for (int i = 0; i < 32; ++i) (*icon)[i] = static_cast<char>(i);
  const struct {
    const char* name;
    Handle icon;
    OSErr result;
  } cases[] = {
      {"nil icon", nullptr, nmTypErr},
      {"empty handle", emptyIcon, nmTypErr},
      {"one byte short of the image", shortIcon, nmTypErr},
      {"a full icon", icon, noErr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NMRec request = {};
    request.qType = nmType;
    request.nmIcon = c.icon;
    EXPECT_EQ(NMInstall(&request), c.result);
  }
  HBITMAP bitmap = tbx::notificationBitmap();
  ASSERT_NE(bitmap, nullptr);
  BITMAP shape{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof shape, &shape), static_cast<int>(sizeof shape));
  EXPECT_EQ(shape.bmWidth, 16);
  EXPECT_EQ(shape.bmHeight, 16);
  EXPECT_EQ(shape.bmBitsPixel, 1);
  unsigned char bits[32] = {};
  EXPECT_EQ(GetBitmapBits(bitmap, sizeof bits, bits), 32);
  EXPECT_EQ(std::memcmp(bits, *icon, sizeof bits), 0);
  // Removing the request releases its bitmap, and a second remove finds nothing and returns -1.
  EXPECT_EQ(NMRemove(nullptr), noErr);
  EXPECT_EQ(tbx::notificationBitmap(), nullptr);
  EXPECT_EQ(NMRemove(nullptr), -1);
  EXPECT_EQ(NMInstall(nullptr), nmTypErr);
  DisposeHandle(shortIcon);
  DisposeHandle(emptyIcon);
  DisposeHandle(icon);
}

}  // namespace
