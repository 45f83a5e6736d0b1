/*
 * What the rest of the library reads of the session: the session flags, the
 * TBX_SystemValue settings, the library's copy of the session parameter
 * block, and the Toolbox globals bound through the globals pointer block.
 */
#ifndef TBX_SESSION_SESSION_H
#define TBX_SESSION_SESSION_H

#include <cstdint>
#include <cstring>

#include "TBXLib.h"

namespace tbx {

// Offsets of the globals pointer block's slots, by the global they hold.
enum GlobalSlot : int {
  kSlotSFSaveDisk = 4,
  kSlotCurDirStore = 8,
  kSlotCurrentVRefNum = 12,
  kSlotMainDevice = 16,
  kSlotDeviceList = 20,
  kSlotWMgrPort = 24,
  kSlotEventQueue = 28,
  kSlotMenuBarHeight = 32,
  kSlotMemErr = 36,
  kSlotGrayRgn = 40,
  kSlotWindowList = 44,
  kSlotThePort = 48,
  kSlotQuickDraw1 = 52,
  kSlotQuickDraw2 = 56,
  kSlotQuickDraw3 = 60,
  kSlotQuickDraw4 = 64,
  kSlotQuickDraw5 = 68,
  kSlotArrow = 72,
  kSlotScreenBits = 76,
  kSlotScrapInfo = 84,
  kSlotPrintErr = 88,
  kSlotTicks = 92,
  kSlotCaretTime = 112,
  kSlotCurActivate = 116,
  kSlotHiliteMode = 120,
  kSlotTheGDevice = 124,
  kSlotResErr = 128,
  kSlotFlag132 = 132,
  kSlotHiliteRGB = 136,
  kSlotMBState = 140,
  kSlotFractEnable = 156,
  kSlotFontState = 160,
  kSlotTheMenu = 164,
  kSlotDialogState = 168,
  kSlotSysEvtMask = 172,
  kSlotDoubleTime = 176,
  kSlotTheZone = 180,
  kSlotMenuList = 184,
  kSlotMenuState = 188,
  kSlotTEScrapLength = 192,
  kSlotTEScrapHandle = 196,
  kSlotResLoad = 200,
  kSlotCurDeactive = 212,
  kSlotTEStyleFlag = 220,
  kSlotTEStyleScrap = 224,
  kSlotAppParms = 228,
  kSlotAtMenuBottom = 232,
  kSlotTopMenuItem = 236,
};

// The storage of the global kept in `slot`. Before TBX_InitGlobals binds the
// application's block, and for slots the application left null, this is
// storage of the library's own, large enough for the global.
void* globalSlot(int slot);

// Globals may sit at any address in the application's storage, so they are
// read and written bytewise.
template <class T>
inline T loadGlobal(int slot) {
  T value;
  std::memcpy(&value, globalSlot(slot), sizeof(T));
  return value;
}
template <class T>
inline void storeGlobal(int slot, T value) {
  std::memcpy(globalSlot(slot), &value, sizeof(T));
}

// The session flags in force (kSession...).
uint32_t sessionFlags();
inline bool sessionFlag(uint32_t flag) { return (sessionFlags() & flag) != 0; }

// The value of a TBX_SystemValue selector (1..56), as TBX_SystemValue(0, ...)
// would return it.
int32_t systemValue(int selector);

// The state of a TBX_SetFlags switch, named by its selector bit.
bool sessionSwitch(uint16_t bit);

// The library's copy of the session parameter block, defaults applied.
const TBX_SessionBlock& sessionBlock();

// True between TBX_InitSession and TBX_ExitSession.
bool sessionActive();

// Reports a message through DebugStr (a C string; the Pascal form is built).
void debugMessage(const char* text);

// Reports a call the library does not carry out (" Name" through DebugStr).
void reportUnsupported(const char* callName);

}  // namespace tbx

#endif
