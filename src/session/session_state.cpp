/*
 * The session state the other managers read (session.h): the global slots
 * and their fallback storage, the session flags and TBX_SetFlags switches,
 * the 56 TBX_SystemValue settings, and the accessors of what start-up
 * recorded. Start-up and shutdown themselves are in session_start.cpp.
 */
#include "session/session_state.h"

#include <initializer_list>

#include "session/subsystems.h"

namespace tbx {
namespace {

SessionState state;  // zero-initialised; no constructor runs

// ---- TBX_SystemValue --------------------------------------------------------

enum class ValueKind : uint8_t {
  Unused,    // 25, 42, 43, out of range: reads 0, never stored
  Signed16,  // low 16 bits kept, returned sign-extended
  Unsigned16,  // low 16 bits kept, returned zero-extended
  Signed32,
  Pointer,   // pointer-wide, for settings that hold a procedure, menu or name
  ReadOnly,  // computed or set by the library only
};

constexpr int kSelectorCount = 57;  // index 0 unused

constexpr ValueKind kValueKind[kSelectorCount] = {
    ValueKind::Unused,
    ValueKind::Unsigned16,  // 1 bit image played (zero-extended store)
    ValueKind::Unsigned16,  // 2 one-shot child window
    ValueKind::ReadOnly,    // 3 vertical scroll bar width
    ValueKind::ReadOnly,    // 4 horizontal scroll bar height
    ValueKind::Signed16,    // 5 update/activate synthesis interval
    ValueKind::Signed16,    // 6 pump yield interval
    ValueKind::Signed16,    // 7 ScrollRect leaves the uncovered area
    ValueKind::Signed16,    // 8 container file reference number
    ValueKind::Signed32,    // 9 font map offset
    ValueKind::Signed32,    // 10 system resource fork offset
    ValueKind::Signed32,    // 11 application resource fork offset
    ValueKind::Signed16,    // 12 alert procID
    ValueKind::Signed32,    // 13 first menu merged into the frame menu
    ValueKind::Signed32,    // 14 stored only
    ValueKind::Signed32,    // 15 small-block threshold
    ValueKind::Signed32,    // 16 TextEdit clears lines
    ValueKind::Signed32,    // 17 stored only
    ValueKind::Signed32,    // 18 focus follows the dialog extension order
    ValueKind::Signed32,    // 19 thin patterned pens
    ValueKind::Signed32,    // 20 resource files read-only
    ValueKind::ReadOnly,    // 21 display probe state
    ValueKind::ReadOnly,    // 22 the library's palette
    ValueKind::Signed32,    // 23 clip regions not selected
    ValueKind::Signed32,    // 24 character set conversion
    ValueKind::Unused,      // 25
    ValueKind::Signed32,    // 26 colour table search
    ValueKind::ReadOnly,    // 27
    ValueKind::Signed32,    // 28 modal dialogs leave windows enabled
    ValueKind::Signed32,    // 29 true RGB colours
    ValueKind::Signed16,    // 30 window change
    ValueKind::Unsigned16,  // 31 one-shot window bits
    ValueKind::Unsigned16,  // 32 one-shot popup window (zero-extended store)
    ValueKind::Signed16,    // 33 one-shot procID
    ValueKind::Pointer,     // 34 one-shot menu handle
    ValueKind::Signed32,    // 35 all-files filter
    ValueKind::Signed32,    // 36 default file type
    ValueKind::Signed32,    // 37 CopyMask by three CopyBits
    ValueKind::Signed32,    // 38 standard state fills the parent
    ValueKind::Pointer,     // 39 window-creation hook
    ValueKind::Signed32,    // 40 owner-drawn combo boxes
    ValueKind::Signed16,    // 41 offscreen device context choice
    ValueKind::Unused,      // 42
    ValueKind::Unused,      // 43
    ValueKind::Pointer,     // 44 printer DC kept (shares a set with 39)
    ValueKind::Signed32,    // 45 strike-out style
    ValueKind::Signed32,    // 46 font sizes scaled
    ValueKind::Unsigned16,  // 47 text metric flags
    ValueKind::Pointer,     // 48 one-shot MDI child class name
    ValueKind::Pointer,     // 49 one-shot popup tracking procedure
    ValueKind::Signed32,    // 50 memory reserve
    ValueKind::Signed32,    // 51 icon byte carries the command key
    ValueKind::Signed32,    // 52 picture aspect note
    ValueKind::Signed32,    // 53 one-shot 3-D dialog class
    ValueKind::Signed32,    // 54 HiliteWindow redraws the frame
    ValueKind::Signed32,    // 55 palette management
    ValueKind::Signed32,    // 56 Ctrl sets the Control key
};

struct Settings {
  intptr_t values[kSelectorCount];
  uint16_t switches;  // bit set: switch on
  int32_t yieldCountdown;
  uint8_t soundVolume;
};

// The values at load. Constant-initialised: no constructor runs.
constexpr Settings kSettingsAtLoad = {
    {0, 0, 0, 0, 0, 32, 64, 0, -1, 0, 0, 0, 1, 1, 0, 4096, 1, 0, 1, 0, 0,  // 0-20
     0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0x3F3F3F3F, 0, 0, 0, 0,  // 21-40
     0, 0, 0, 0, 0, 0, 0x220, 0, 0, 0, 0, 0, 0, 1, 0, 0},  // 41-56
    0,
    64,
    7,
};
Settings settings = kSettingsAtLoad;

intptr_t storedForm(int selector, intptr_t value) {
  switch (kValueKind[selector]) {
    case ValueKind::Signed16:
      return static_cast<int16_t>(value);
    case ValueKind::Unsigned16:
      return static_cast<uint16_t>(value);
    case ValueKind::Signed32:
      return static_cast<int32_t>(value);
    case ValueKind::Pointer:
    case ValueKind::ReadOnly:
      return value;
    case ValueKind::Unused:
      return 0;
  }
  return 0;
}

intptr_t readValue(int selector) {
  switch (selector) {
    case kSelectorVerticalScrollBarWidth:
      return GetSystemMetrics(SM_CXVSCROLL);
    case kSelectorHorizontalScrollBarHeight:
      return GetSystemMetrics(SM_CYHSCROLL);
    default:
      return settings.values[selector];
  }
}

// ---- TBX_SetFlags switches ---------------------------------------------------

constexpr uint16_t kKnownSwitches = 0xF7FF;  // every bit but 0x0800
constexpr uint16_t kInvertedSwitches = 0x0001;
constexpr uint16_t kPenSwitch = 0x0002;

}  // namespace

SessionState& sessionState() { return state; }

// ---- Global slots -----------------------------------------------------------

int slotIndex(int slotOffset) {
  if (slotOffset < 4 || slotOffset > 4 * kTBXGlobalSlots || (slotOffset & 3) != 0) return -1;
  return slotOffset / 4 - 1;
}

void* globalSlot(int slot) {
  int index = slotIndex(slot);
  if (index < 0) return state.fallback[0].bytes;  // never read: every caller names a real slot
  void* bound = state.slots[index];
  return bound != nullptr ? bound : state.fallback[index].bytes;
}

size_t globalSize(int slot) {
  switch (slot) {
    case kSlotEventQueue:
      return sizeof(QHdr);
    case kSlotArrow:
      return 68;
    case kSlotScreenBits:
      return sizeof(BitMapLayout);
    case kSlotScrapInfo:
      return sizeof(ScrapInfoLayout);
    case kSlotHiliteRGB:
      return 6;
    case kSlotQuickDraw1:
    case kSlotQuickDraw2:
    case kSlotQuickDraw3:
    case kSlotQuickDraw4:
    case kSlotQuickDraw5:
      return 8;  // a pattern
    case kSlotMenuBarHeight:
    case kSlotMemErr:
    case kSlotPrintErr:
    case kSlotResErr:
    case kSlotTheMenu:
    case kSlotSysEvtMask:
    case kSlotTEStyleFlag:
    case kSlotAtMenuBottom:
    case kSlotTopMenuItem:
      return 2;
    case kSlotHiliteMode:
    case kSlotFlag132:
    case kSlotMBState:
    case kSlotResLoad:
      return 1;
    case kSlotTicks:
    case kSlotCaretTime:
    case kSlotDoubleTime:
    case kSlotCurDirStore:
    case kSlotTEScrapLength:
      return 4;
    default:
      return slotIndex(slot) < 0 ? 0 : sizeof(void*);
  }
}

// The globals whose Toolbox value at start is not zero. Everything reads
// them through their slot, so a slot the application left unbound must hold
// the same value as one it bound (an unbound ResLoad read as off loaded
// every resource empty).
namespace {
struct GlobalDefault {
  int slot;
  uint32_t value;
};
constexpr UInt8 kHiliteModeNormal = 128;
constexpr UInt8 kMouseButtonUp = 1;
constexpr UInt16 kEveryEventButKeyUp = 0xFFEF;
constexpr UInt8 kResourcesLoad = 1;
constexpr GlobalDefault kGlobalDefaults[] = {
    {kSlotHiliteMode, kHiliteModeNormal},
    {kSlotMBState, kMouseButtonUp},
    {kSlotSysEvtMask, kEveryEventButKeyUp},
    {kSlotResLoad, kResourcesLoad},
};
}  // namespace

void storeGlobalDefaults() {
  for (const GlobalDefault& d : kGlobalDefaults) {
    switch (globalSize(d.slot)) {
      case 1: storeGlobal<uint8_t>(d.slot, static_cast<uint8_t>(d.value)); break;
      case 2: storeGlobal<uint16_t>(d.slot, static_cast<uint16_t>(d.value)); break;
      default: storeGlobal<uint32_t>(d.slot, d.value); break;
    }
  }
}

void resetGlobalSlots() {
  for (int i = 0; i < kTBXGlobalSlots; ++i) {
    state.slots[i] = nullptr;
    std::memset(state.fallback[i].bytes, 0, sizeof state.fallback[i].bytes);
  }
  storeGlobalDefaults();
}

void bindGlobalSlot(int index, void* storage) {
  if (index >= 0 && index < kTBXGlobalSlots) state.slots[index] = storage;
}

// ---- Flags, switches and settings -------------------------------------------

uint32_t sessionFlags() { return state.block.flags; }

bool sessionSwitch(uint16_t bit) { return (settings.switches & bit) != 0; }

int32_t systemValue(int selector) {
  if (selector < 1 || selector >= kSelectorCount || kValueKind[selector] == ValueKind::Unused) return 0;
  return static_cast<int32_t>(readValue(selector));
}

void* systemValuePointer(int selector) {
  if (selector < 1 || selector >= kSelectorCount || kValueKind[selector] != ValueKind::Pointer) return nullptr;
  return reinterpret_cast<void*>(settings.values[selector]);
}

void setSystemValue(int selector, intptr_t value) {
  if (selector < 1 || selector >= kSelectorCount || kValueKind[selector] == ValueKind::Unused) return;
  settings.values[selector] = storedForm(selector, value);
  if (selector == kSelectorYieldInterval)
    settings.yieldCountdown = static_cast<int32_t>(settings.values[kSelectorYieldInterval]);
}

void resetOneShotWindowSettings() {
  for (int selector : {kSelectorOneShotChildWindow, kSelectorOneShotWindowBits, kSelectorOneShotPopupWindow,
                       kSelectorOneShotWindowMenu, kSelectorOneShotMDIChildClass, kSelectorOneShot3DDialogClass})
    settings.values[selector] = 0;
  settings.values[kSelectorOneShotProcID] = -1;
}

int32_t& yieldCountdown() { return settings.yieldCountdown; }

void resetSystemValues() { settings = kSettingsAtLoad; }

uint8_t soundVolume() { return settings.soundVolume; }
void setSoundVolume(uint8_t volume) { settings.soundVolume = volume; }

const TBX_SessionBlock& sessionBlock() { return state.block; }
bool sessionActive() { return state.active; }

uint16_t windowsVersionWord() { return state.versionWord; }
bool isWin32s() { return state.win32s; }
bool isWindowsNT() { return state.windowsNT; }
bool isWindows4OrLater() { return state.windows4; }
uint16_t configurationWord() { return state.configuration; }
bool dbcsMode() { return state.dbcs; }
HWND desktopWindow() { return state.desktop; }
ATOM windowFlagAtom() { return state.windowFlag; }
bool threeDInForce() { return state.threeDInForce; }
bool threeDLibraryLoaded() { return state.threeD.module != nullptr; }
void threeDSubclassControl(HWND control) {
  if (state.threeD.module != nullptr && state.threeD.subclassControl != nullptr)
    state.threeD.subclassControl(control, 0xFFFF);
}
HBRUSH sessionBrush(int which) { return (which >= 0 && which < 3) ? state.brushes[which] : nullptr; }
void* scrapProcedure() { return state.scrapProc; }
void* swapResourceProcedure() { return state.swapResourceProc; }
const ResType* swapResourceTypes() { return state.block.swapResourceTypes; }
void* fileTypeTable() { return state.fileTypes; }
void* menuTable() { return state.menus; }

void* makeProcedure(void* procedure) {
  if (procedure == nullptr || sessionFlag(kSessionDirectProcs) || state.block.makeProc == nullptr) return procedure;
  return state.block.makeProc(procedure, state.block.hInstance);
}

void freeProcedure(void* made) {
  if (made == nullptr || sessionFlag(kSessionDirectProcs) || state.block.freeProc == nullptr) return;
  state.block.freeProc(made);
}

uint32_t currentTicks() { return (GetTickCount() / 16) & kTickMask; }

}  // namespace tbx

extern "C" {

TBXAPI intptr_t TBX_SystemValue(SInt16 operation, SInt16 selector, intptr_t value) {
  using tbx::settings;
  if (selector < 1 || selector >= tbx::kSelectorCount) return 0;
  tbx::ValueKind kind = tbx::kValueKind[selector];
  if (kind == tbx::ValueKind::Unused) return 0;
  if (selector == tbx::kSelectorWindowCreationHook) {
    // The hook is kept; the call then reads and sets the printer setting.
    if (operation == 1) settings.values[tbx::kSelectorWindowCreationHook] = value;
    selector = tbx::kSelectorPrinterDCKept;
  }
  intptr_t before = tbx::readValue(selector);
  if (operation == 1 && kind != tbx::ValueKind::ReadOnly) tbx::setSystemValue(selector, value);
  return before;
}

TBXAPI UInt32 TBX_SetFlags(UInt32 mask, UInt32 value, UInt16 selector, UInt16 bits) {
  tbx::SessionState& s = tbx::state;
  UInt32 old = s.block.flags;
  s.block.flags = (value & mask) | (old & ~mask);
  uint16_t named = selector & tbx::kKnownSwitches;
  uint16_t on = static_cast<uint16_t>(bits ^ tbx::kInvertedSwitches);
  uint16_t before = tbx::settings.switches;
  tbx::settings.switches = static_cast<uint16_t>((before & ~named) | (on & named));
  if (((before ^ tbx::settings.switches) & tbx::kPenSwitch) != 0) tbx::portPenOptionChanged();
  return old;
}

TBXAPI void* TBX_Set_MacWin(void* fileTypeTable, void* menuTable) {
  tbx::state.fileTypes = fileTypeTable;
  tbx::state.menus = menuTable;
  return fileTypeTable;
}

}  // extern "C"
