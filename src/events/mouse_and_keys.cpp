/*
 * The mouse, the keyboard and the clock as the Event Manager reports them:
 * Button, StillDown, InitStillDown, WaitMouseUp, GetMouse, GetKeys,
 * TickCount, GetDblTime and GetCaretTime. The modifier word and the mouse
 * location they keep are refreshed by every message the pump takes.
 */
#include <cstring>

#include "events/event_state.h"
#include "windows/window_records.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "session/traps.h"

namespace tbx {
namespace {

// StillDown reads the hardware on every 65th call.
constexpr int16_t kStillDownPollEvery = 64;

// Macintosh key codes GetKeys reports.
enum MacKey : uint8_t {
  kMacKeySpace = 49,
  kMacKeyEscape = 53,
  kMacKeyCommand = 55,
  kMacKeyShift = 56,
  kMacKeyCapsLock = 57,
  kMacKeyOption = 58,
  kMacKeyControl = 59,
};

bool keyIsDown(int virtualKey) { return GetAsyncKeyState(virtualKey) != 0; }

void setKey(unsigned char* map, MacKey key) { map[key / 8] = static_cast<unsigned char>(map[key / 8] | (1u << (key % 8))); }

// Button and GetMouse let a replacement call the exported entry to reach
// the library's routine: inside the replacement the entry runs our own.
bool insideButton = false;
bool insideGetMouse = false;

}  // namespace

Boolean buttonRoutine() {
  EventState& s = eventState();
  bool down = GetAsyncKeyState(VK_LBUTTON) != 0 || GetAsyncKeyState(VK_RBUTTON) != 0;
  if (down)
    s.modifiers = static_cast<UInt16>(s.modifiers & ~btnState);
  else
    s.modifiers = static_cast<UInt16>(s.modifiers | btnState);
  return down;
}

void getMouseRoutine(Point* mouseLoc) {
  POINT p{0, 0};
  GetCursorPos(&p);
  setMouseLocation(p.x, p.y);
  if (mouseLoc == nullptr) return;
  // NOT YET: a port with a coordinate transform maps the point back through it.
  HWND window = windowHandle(currentPort());
  if (window != nullptr) ScreenToClient(window, &p);
  mouseLoc->h = static_cast<short>(p.x);
  mouseLoc->v = static_cast<short>(p.y);
}

Boolean stillDownRoutine() {
  EventState& s = eventState();
  pumpAndSearch(mUpMask, nullptr, 0, nullptr);
  if ((s.pendingMask & mUpMask) != 0) return false;
  if (++s.stillDownPolls > kStillDownPollEvery) {
    s.stillDownPolls = 0;
    return Button();
  }
  return buttonDown();
}

Boolean waitMouseUpRoutine() {
  if (StillDown()) return true;
  EventRecord discarded;
  GetNextEvent(mUpMask, &discarded);
  return false;
}

UInt32 refreshTicks() {
  UInt32 ticks = currentTicks();
  storeGlobal<UInt32>(kSlotTicks, ticks);
  return ticks;
}

void setMouseLocation(int32_t x, int32_t y) {
  eventState().mouse = Point{static_cast<short>(y), static_cast<short>(x)};
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI Boolean Button(void) {
  if (!trapPatched(Trap::Button) || insideButton) return buttonRoutine();
  insideButton = true;
  Boolean result = reinterpret_cast<Boolean (*)()>(trapProcedure(Trap::Button))();
  insideButton = false;
  return result;
}

TBXAPI void GetMouse(Point* mouseLoc) {
  if (!trapPatched(Trap::GetMouse) || insideGetMouse) {
    getMouseRoutine(mouseLoc);
    return;
  }
  insideGetMouse = true;
  reinterpret_cast<void (*)(Point*)>(trapProcedure(Trap::GetMouse))(mouseLoc);
  insideGetMouse = false;
}

TBXAPI Boolean StillDown(void) { return dispatchTrap(Trap::StillDown, stillDownRoutine); }

TBXAPI void InitStillDown(void) { eventState().stillDownPolls = kStillDownPollEvery + 1; }

TBXAPI Boolean WaitMouseUp(void) { return dispatchTrap(Trap::WaitMouseUp, waitMouseUpRoutine); }

TBXAPI void GetKeys(KeyMap theKeys) {
  if (theKeys == nullptr) return;
  unsigned char map[16] = {};
  if (keyIsDown(VK_SPACE)) setKey(map, kMacKeySpace);
  if (keyIsDown(VK_CONTROL)) {
    setKey(map, kMacKeyCommand);
    if (systemValue(kSelectorCtrlSetsControlKey) != 0) setKey(map, kMacKeyControl);
  }
  if (keyIsDown(VK_SHIFT)) setKey(map, kMacKeyShift);
  if (keyIsDown(VK_MENU)) setKey(map, kMacKeyOption);
  if (keyIsDown(VK_ESCAPE)) setKey(map, kMacKeyEscape);
  if ((GetKeyState(VK_CAPITAL) & 1) != 0) setKey(map, kMacKeyCapsLock);
  std::memcpy(theKeys, map, sizeof map);
}

TBXAPI UInt32 TickCount(void) { return refreshTicks(); }

TBXAPI UInt32 GetDblTime(void) { return loadGlobal<UInt32>(kSlotDoubleTime); }

TBXAPI UInt32 GetCaretTime(void) {
  UInt32 caret = GetCaretBlinkTime() / 16;
  storeGlobal<UInt32>(kSlotCaretTime, caret);
  return caret;
}

}  // extern "C"
