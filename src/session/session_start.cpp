/*
 * Start and end of a session: TBX_InitSession, TBX_InitGlobals and
 * TBX_ExitSession, the 3-D dialog support and TBX_InitColors. Each step calls
 * into the manager that owns it through subsystems.h.
 */
#include <cstddef>
#include <cstring>
#include <iterator>

#include "MacMemory.h"
#include "Resources.h"
#include "session/session_state.h"
#include "session/subsystems.h"
#include "tbxdisplay.h"

namespace tbx {
namespace {

constexpr const char* kThreeDLibraryName = "CTL3D32.DLL";
constexpr WORD kThreeDStart = 12, kThreeDSubclassAll = 16, kThreeDStop = 13, kThreeDSubclassControl = 3,
               kThreeDControlColor = 18, kThreeDFramePainted = 20;

// Bytes of a record to copy in and back: the caller's count, at most the
// whole record, a negative count meaning the whole record.
size_t copyCount(SInt16 size, size_t whole) {
  if (size < 0 || static_cast<size_t>(size) > whole) return whole;
  return static_cast<size_t>(size);
}

// Where each field of the session block ends. Pointers are wider here than
// the sizes older applications pass were counted for, so a count may end
// inside a field: only the fields it covers whole are taken.
#define TBX_FIELD_END(field) (offsetof(TBX_SessionBlock, field) + sizeof(TBX_SessionBlock::field))
constexpr size_t kSessionFieldEnds[] = {
    TBX_FIELD_END(size),           TBX_FIELD_END(reserved),         TBX_FIELD_END(started),
    TBX_FIELD_END(hInstance),      TBX_FIELD_END(hwndMain),         TBX_FIELD_END(hwndMDIClient),
    TBX_FIELD_END(flags),          TBX_FIELD_END(hAccel),           TBX_FIELD_END(makeProc),
    TBX_FIELD_END(freeProc),       TBX_FIELD_END(scrapProc),        TBX_FIELD_END(swapResourceProc),
    TBX_FIELD_END(swapResourceTypes), TBX_FIELD_END(commandLine),   TBX_FIELD_END(printDlgHook),
    TBX_FIELD_END(startDirectory), TBX_FIELD_END(mainClassName),    TBX_FIELD_END(subClassName),
    TBX_FIELD_END(subMDIClassName), TBX_FIELD_END(systemResFileName), TBX_FIELD_END(dibDriverName),
    TBX_FIELD_END(prSetupDlgHook), TBX_FIELD_END(threeDBaseClassName),
};
#undef TBX_FIELD_END
static_assert(kSessionFieldEnds[std::size(kSessionFieldEnds) - 1] == sizeof(TBX_SessionBlock));

size_t wholeSessionFields(size_t count) {
  size_t whole = 0;
  for (size_t end : kSessionFieldEnds)
    if (end <= count) whole = end;
  return whole;
}

// Slots of the globals block that `count` bytes cover whole.
int wholeGlobalSlots(size_t count) {
  constexpr size_t kFirstSlot = offsetof(TBX_GlobalsBlock, slot);
  return count < kFirstSlot ? 0 : static_cast<int>((count - kFirstSlot) / sizeof(void*));
}

// Fields of the packed block may sit at odd addresses: they are assigned,
// never bound to references.
#define TBX_SET_DEFAULT(field, value) \
  if ((field) == nullptr) (field) = (value)

// The window procedure of the 3-D dialog class: the wrapped class's own,
// with the 3-D library's painting and control colours while it is loaded.
LRESULT CALLBACK threeDWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const ThreeDLibrary& t = sessionState().threeD;
  bool loaded = t.module != nullptr;
  if (loaded && t.controlColor != nullptr && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    return reinterpret_cast<LRESULT>(t.controlColor(message, wParam, lParam));
  LRESULT result = t.wrappedProcedure != nullptr ? t.wrappedProcedure(window, message, wParam, lParam) : 0;
  if (loaded && t.framePainted != nullptr && (message == WM_NCPAINT || message == WM_NCACTIVATE))
    t.framePainted(window, message, wParam, lParam);
  return result;
}

template <class F>
F entryByOrdinal(HMODULE module, WORD ordinal) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

void startThreeD(SessionState& s) {
  HINSTANCE instance = s.block.hInstance;
  bool requested = (s.block.flags & kSession3D) != 0 || s.windows4;
  s.threeD = ThreeDLibrary{};
  if (requested && !s.windows4) {
    // The platform's convention: a module value of 32 or less is an error.
    HMODULE module = LoadLibraryA(kThreeDLibraryName);
    if (reinterpret_cast<uintptr_t>(module) <= 32) {
      requested = false;
    } else {
      ThreeDLibrary& t = s.threeD;
      t.module = module;
      t.start = entryByOrdinal<decltype(t.start)>(module, kThreeDStart);
      t.subclassAll = entryByOrdinal<decltype(t.subclassAll)>(module, kThreeDSubclassAll);
      t.stop = entryByOrdinal<decltype(t.stop)>(module, kThreeDStop);
      t.subclassControl = entryByOrdinal<decltype(t.subclassControl)>(module, kThreeDSubclassControl);
      t.controlColor = entryByOrdinal<decltype(t.controlColor)>(module, kThreeDControlColor);
      t.framePainted = entryByOrdinal<decltype(t.framePainted)>(module, kThreeDFramePainted);
    }
  }
  if (s.threeD.module != nullptr) {
    if (s.threeD.start == nullptr || !s.threeD.start(instance)) {
      FreeLibrary(s.threeD.module);
      s.threeD = ThreeDLibrary{};
      if (!s.windows4) requested = false;
    } else if (s.threeD.subclassAll != nullptr) {
      s.threeD.subclassAll(instance);
    }
  }
  if (requested) {
    WNDCLASSA base;
    if (GetClassInfoA(instance, s.block.threeDBaseClassName, &base)) {
      s.threeD.wrappedProcedure = base.lpfnWndProc;
      base.hInstance = instance;
      base.lpfnWndProc = threeDWindowProcedure;
      base.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
      base.lpszClassName = kThreeDClassName;
      requested = RegisterClassA(&base) != 0;
    } else {
      requested = false;
    }
  }
  s.threeDInForce = requested;
  if (requested)
    s.block.flags |= kSession3D;
  else
    s.block.flags &= ~static_cast<UInt32>(kSession3D);
}

void stopThreeD(SessionState& s) {
  if (s.threeD.module != nullptr) {
    if (s.threeD.stop != nullptr) s.threeD.stop(s.block.hInstance);
    FreeLibrary(s.threeD.module);
  }
  // A later session in the same process registers the class again.
  if (s.threeDInForce) UnregisterClassA(kThreeDClassName, s.block.hInstance);
  s.threeD = ThreeDLibrary{};
  s.threeDInForce = false;
}

// The Pascal string the scrap information names.
unsigned char scrapFileName[] = "\x09scrapfile";

void fillScrapInformation() {
  ScrapInfoLayout scrap{};
  scrap.scrapCount = 1;
  scrap.scrapName = scrapFileName;
  std::memcpy(globalSlot(kSlotScrapInfo), &scrap, sizeof scrap);
}

}  // namespace
}  // namespace tbx

extern "C" {

TBXAPI SInt32 TBX_InitSession(TBX_SessionBlock* block) {
  using namespace tbx;
  SessionState& s = sessionState();
  s.active = true;
  size_t count = block != nullptr ? wholeSessionFields(copyCount(block->size, sizeof(TBX_SessionBlock))) : 0;
  std::memset(&s.block, 0, sizeof s.block);
  if (count > 0) std::memcpy(&s.block, block, count);

  TBX_SET_DEFAULT(s.block.mainClassName, "TBXMainWndClass");
  TBX_SET_DEFAULT(s.block.subClassName, "TBXSubWndClass");
  TBX_SET_DEFAULT(s.block.subMDIClassName, "TBXSubMDIWndClass");
  TBX_SET_DEFAULT(s.block.threeDBaseClassName, s.block.subClassName);
  TBX_SET_DEFAULT(s.block.systemResFileName, "TBXPORT.RSR");
  TBX_SET_DEFAULT(s.block.dibDriverName, "DIB");

  DWORD version = GetVersion();
  s.versionWord = LOWORD(version);
  s.win32s = (version >> 30) == 2;
  s.windowsNT = (version & 0x80000000u) == 0;
  s.windows4 = (s.versionWord & 0x0F) >= 4;
  s.configuration = 0x0421;

  s.windowFlag = GlobalAddAtomA(kWindowFlagProperty);
  s.desktop = GetDesktopWindow();

  startThreeD(s);

  // NOT YET: record the menu and the original window procedure of hwndMain
  // (the stand-in's USER has no GetMenu or window procedures yet); the
  // accelerators are in the block copy.
  s.scrapProc = makeProcedure(s.block.scrapProc);
  s.swapResourceProc = makeProcedure(s.block.swapResourceProc);
  printingHooksSet(s.block.printDlgHook, s.block.prSetupDlgHook);

  // Until the globals are bound every global, the memory error word among
  // them, lives in the library's own cleared storage.
  resetGlobalSlots();

  memoryStartUp();
  TBX_CodeResource(2, 0, 0, nullptr);
  listTableAllocate();
  fileHandlesReset();

  UINT country = GetProfileIntA("intl", "iCountry", 1);
  s.dbcs = country == 81 || country == 82 || country == 86;

  TBX_InitColors();
  sessionFontsCreate();
  standardFileDefaults();
  printingDefaults();

  if (s.block.hwndMain != nullptr)
    s.keyboardHook = SetWindowsHookExA(WH_KEYBOARD, T_DlgKeyHook, nullptr, GetCurrentThreadId());

  // Shown in a host window when the desktop has one; headless otherwise.
  TbxStartDisplay();

  s.block.started = 1;
  if (count > 0) std::memcpy(block, &s.block, count);
  return static_cast<SInt32>(count);
}

TBXAPI SInt32 TBX_InitGlobals(TBX_GlobalsBlock* block) {
  using namespace tbx;
  SessionState& s = sessionState();
  TBX_GlobalsBlock copy;
  std::memset(&copy, 0, sizeof copy);
  int slots = 0;
  if (block != nullptr) {
    slots = wholeGlobalSlots(copyCount(block->size, sizeof copy));
    std::memcpy(copy.slot, block->slot, static_cast<size_t>(slots) * sizeof(void*));
  }
  constexpr int kReservedIndex = 216 / 4 - 1;
  for (int i = 0; i < kTBXGlobalSlots; ++i)
    bindGlobalSlot(i, i == kReservedIndex || i >= slots ? nullptr : copy.slot[i]);
  storeGlobalDefaults();

  std::memset(globalSlot(kSlotEventQueue), 0, sizeof(QHdr));
  storeGlobal<Handle>(kSlotGrayRgn, nullptr);
  storeGlobal<SInt16>(kSlotMenuBarHeight, static_cast<SInt16>(GetSystemMetrics(SM_CYMENU) + 2));
  storeGlobal<SInt16>(kSlotMemErr, 0);
  printingBindGlobals();
  storeGlobal<SInt16>(kSlotPrintErr, 0);
  storeGlobal<UInt32>(kSlotTicks, currentTicks());
  storeGlobal<UInt32>(kSlotCaretTime, GetCaretBlinkTime());
  storeGlobal<void*>(kSlotCurActivate, nullptr);
  storeGlobal<SInt16>(kSlotResErr, 0);
  storeGlobal<UInt8>(kSlotFlag132, 0);
  COLORREF hilite = GetSysColor(COLOR_HIGHLIGHT);
  UInt16 rgb[3] = {static_cast<UInt16>(GetRValue(hilite) << 8), static_cast<UInt16>(GetGValue(hilite) << 8),
                   static_cast<UInt16>(GetBValue(hilite) << 8)};
  std::memcpy(globalSlot(kSlotHiliteRGB), rgb, sizeof rgb);
  storeGlobal<SInt16>(kSlotTheMenu, 0);
  storeGlobal<THz>(kSlotTheZone, ApplicationZone());
  storeGlobal<void*>(kSlotCurDeactive, nullptr);

  storeGlobal<UInt32>(kSlotDoubleTime, GetDoubleClickTime() / 16);
  fillScrapInformation();
  standardFileBindGlobals();
  volumesBuild();
  appFilesBuild(s.block.commandLine);
  eventQueueReset();
  return (s.versionWord & 0xFF) < 3 ? 1 : 0;
}

TBXAPI SInt32 TBX_ExitSession(void) {
  using namespace tbx;
  SessionState& s = sessionState();
  TbxStopDisplay();
  if (s.block.hwndMain != nullptr && s.keyboardHook != nullptr) {
    UnhookWindowsHookEx(s.keyboardHook);
    s.keyboardHook = nullptr;
  }
  if (s.active) {
    alertSoundReset();
    resourcesCloseAll();
    windowsDisposeAll();
    quickdrawRelease();
    sessionFontsDelete();
    for (HBRUSH& brush : s.brushes) {
      if (brush != nullptr) DeleteObject(brush);
      brush = nullptr;
    }
    fileHandlesCloseAll();
    listTableRelease();
    TBX_CodeResource(4, 0, 0, nullptr);
    if (s.windowFlag != 0) GlobalDeleteAtom(s.windowFlag);
    s.windowFlag = 0;
    releaseNotification();
    s.active = false;
  }
  freeProcedure(s.block.printDlgHook);
  freeProcedure(s.block.prSetupDlgHook);
  freeProcedure(s.scrapProc);
  freeProcedure(s.swapResourceProc);
  s.block.printDlgHook = nullptr;
  s.block.prSetupDlgHook = nullptr;
  s.scrapProc = nullptr;
  s.swapResourceProc = nullptr;
  // Patches may call each other through addresses they saved, so they are
  // released only now that nothing runs any more.
  releaseTrapProcedures();
  memoryShutDown();
  stopThreeD(s);
  // The application's storage may not outlive its session.
  for (int i = 0; i < kTBXGlobalSlots; ++i) bindGlobalSlot(i, nullptr);
  return 0;
}

TBXAPI HBRUSH TBX_InitColors(void) {
  static constexpr int kColors[3] = {COLOR_WINDOWTEXT, COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION};
  tbx::SessionState& s = tbx::sessionState();
  for (int i = 0; i < 3; ++i) {
    if (s.brushes[i] != nullptr) DeleteObject(s.brushes[i]);
    s.brushes[i] = CreateSolidBrush(GetSysColor(kColors[i]));
  }
  return s.brushes[2];
}

}  // extern "C"
