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

// The TBX_SystemValue selectors, by the setting each holds (25, 42 and 43
// are none).
enum SystemValueSelector : int {
  kSelectorBitImagePlayed = 1,             // DrawPicture played a bit-image opcode
  kSelectorOneShotChildWindow = 2,         // next dialog frame window a sizing child
  kSelectorVerticalScrollBarWidth = 3,     // read only
  kSelectorHorizontalScrollBarHeight = 4,  // read only
  kSelectorEventSynthesisInterval = 5,     // update and activate events
  kSelectorYieldInterval = 6,              // of the message pump
  kSelectorScrollRectKeepsUncovered = 7,
  kSelectorContainerFile = 8,              // reference number, -1 none
  kSelectorFontMapOffset = 9,              // in the container file
  kSelectorSystemForkOffset = 10,          // in the container file
  kSelectorApplicationForkOffset = 11,     // in the container file
  kSelectorAlertProcID = 12,
  kSelectorFirstMenuMerged = 13,           // into the application's Windows menu
  kSelectorStored14 = 14,                  // stored only
  kSelectorSubAllocationThreshold = 15,
  kSelectorTextEditClearsLines = 16,
  kSelectorStored17 = 17,                  // stored only
  kSelectorDialogFocusOrder = 18,          // first focus check follows 'TBXD'
  kSelectorThinPatternedPens = 19,         // not drawn as device pens
  kSelectorResourceFilesReadOnly = 20,
  kSelectorDisplayProbeState = 21,         // read only
  kSelectorLibraryPalette = 22,            // read only
  kSelectorClipNotSelected = 23,           // clip regions stay out of the DC
  kSelectorCharacterConversion = 24,       // Macintosh and Windows character sets
  kSelectorColourTableSearch = 26,         // instead of the inverse table
  kSelectorUnused27 = 27,                  // read only, nothing sets it
  kSelectorModalLeavesWindowsEnabled = 28,
  kSelectorTrueRGBColours = 29,
  kSelectorWindowChange = 30,
  kSelectorOneShotWindowBits = 31,
  kSelectorOneShotPopupWindow = 32,
  kSelectorOneShotProcID = 33,             // -1 none
  kSelectorOneShotWindowMenu = 34,
  kSelectorAllFilesFilter = 35,
  kSelectorDefaultFileType = 36,
  kSelectorCopyMaskByCopyBits = 37,
  kSelectorStandardStateFillsParent = 38,
  kSelectorWindowCreationHook = 39,        // a set also sets 44
  kSelectorOwnerDrawnComboBoxes = 40,
  kSelectorOffscreenDCChoice = 41,         // negative: top-down bitmaps
  kSelectorPrinterDCKept = 44,
  kSelectorStrikeOutStyle = 45,            // text style 0x40
  kSelectorScaleFontSizes = 46,            // by logical pixels per inch over 72
  kSelectorTextMetricFlags = 47,
  kSelectorOneShotMDIChildClass = 48,
  kSelectorOneShotPopUpTracking = 49,
  kSelectorMemoryReserve = 50,             // subtracted by FreeMem
  kSelectorMenuIconCommandKey = 51,
  kSelectorPictureAspectNote = 52,
  kSelectorOneShot3DDialogClass = 53,
  kSelectorHiliteRedrawsFrame = 54,
  kSelectorPaletteManagement = 55,
  kSelectorCtrlSetsControlKey = 56,
};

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

// ---- Additions ---------------------------------------------------------------

// Bytes of the global kept in `slot` on this build (pointers native width);
// every fallback store is at least this large.
size_t globalSize(int slot);

// DebugStr on a Pascal string: the message box result, or 0.
int32_t debugStr(const unsigned char* message);

// " Name - Not Supported, System 7" through DebugStr.
void reportUnsupportedSystem7(const char* callName);

// Setting values that hold pointers (selectors 34, 39, 48, 49), whole.
void* systemValuePointer(int selector);
// Stores a setting as the library's own code does (one-shot resets, DrawPicture,
// TBX_WindChange, the palette): width rules apply, read-only selectors too.
void setSystemValue(int selector, intptr_t value);
// The next window creation resets the one-shot window settings.
void resetOneShotWindowSettings();
// The pump's yield countdown; a set of selector 6 restarts it from its value.
int32_t& yieldCountdown();

// The system version word (low byte major, high byte minor) and what derives
// from it, as read at session start.
uint16_t windowsVersionWord();
bool isWin32s();
bool isWindowsNT();
bool isWindows4OrLater();
// The configuration word Gestalt and SysEnvirons report from (0x0421).
uint16_t configurationWord();
// Double-byte text (WIN.INI [intl] iCountry 81, 82 or 86).
bool dbcsMode();

// The session's window identity.
HWND desktopWindow();
// The property that marks a Toolbox window, and its atom.
constexpr const char* kWindowFlagProperty = "TBX_wFlag";
ATOM windowFlagAtom();

// 3-D dialogs: whether they are in force, and the services of the 3-D library
// when it is loaded (each does nothing otherwise).
bool threeDInForce();
bool threeDLibraryLoaded();
void threeDSubclassControl(HWND control);
// Window class registered for 3-D dialogs.
constexpr const char* kThreeDClassName = "_TBX_THREED_";

// The three session brushes: 0 window text, 1 active caption, 2 inactive
// caption colours (null until created).
HBRUSH sessionBrush(int which);

// Makes an application procedure callable (the session's makeProc) and
// releases what that made (freeProc); both are identities under
// kSessionDirectProcs or when the application gave no procedure.
void* makeProcedure(void* procedure);
void freeProcedure(void* made);

// Procedures and tables the application handed over.
void* scrapProcedure();
void* swapResourceProcedure();
const ResType* swapResourceTypes();
void* fileTypeTable();
void* menuTable();

// The sound volume setting (low three bits 0: SysBeep flashes instead).
uint8_t soundVolume();
void setSoundVolume(uint8_t volume);

// Ticks: system milliseconds divided by 16, 28 bits, wrapping to 0.
uint32_t currentTicks();
constexpr uint32_t kTickMask = 0x0FFFFFFF;

// Local time in seconds since 1 January 1904 for a host time (seconds since
// 1 January 1970, universal time), with the host's time zone and daylight
// saving time.
uint32_t macSecondsFromHost(int64_t unixSeconds);

// The 16 x 16 one-bit bitmap of the installed notification's icon, or null
// when no notification is installed.
HBITMAP notificationBitmap();

}  // namespace tbx

#endif
