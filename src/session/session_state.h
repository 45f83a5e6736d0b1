/*
 * The session's private state, shared by the files of src/session: the
 * library's copy of the session parameter block and what start-up derived,
 * the bound global slots and their fallback storage, and the procedures the
 * application handed over.
 */
#ifndef TBX_SESSION_SESSION_STATE_H
#define TBX_SESSION_SESSION_STATE_H

#include "session/session.h"
#include "windows.h"

namespace tbx {

#pragma pack(push, 2)
// Globals whose records other managers publish, laid out as on this build.
struct BitMapLayout {  // screen bits
  Ptr baseAddr;
  SInt16 rowBytes;
  Rect bounds;
};
struct ScrapInfoLayout {  // scrap information
  SInt32 scrapSize;
  UInt32 scrapHandle;  // 32-bit as published; always 0 (no scrap data kept)
  SInt16 scrapCount;
  SInt16 scrapState;
  StringPtr scrapName;
};
#pragma pack(pop)

// Fallback storage of one global slot: as large as the widest global (the
// 68-byte arrow cursor), aligned for any pointer.
struct alignas(16) SlotStorage {
  unsigned char bytes[80];
};

// Entry points of the 3-D controls library, by role.
struct ThreeDLibrary {
  HMODULE module;
  BOOL (*start)(HINSTANCE);              // ordinal 12
  BOOL (*subclassAll)(HINSTANCE);        // ordinal 16
  BOOL (*stop)(HINSTANCE);               // ordinal 13
  BOOL (*subclassControl)(HWND, WORD);   // ordinal 3
  HBRUSH (*controlColor)(UINT, WPARAM, LPARAM);  // ordinal 18
  LRESULT (*framePainted)(HWND, UINT, WPARAM, LPARAM);  // ordinal 20
  WNDPROC wrappedProcedure;              // of the class threeDBaseClassName
};

struct SessionState {
  TBX_SessionBlock block;  // flags here are the flags in force
  bool active;
  void* slots[kTBXGlobalSlots];  // bound application storage, null: fallback
  SlotStorage fallback[kTBXGlobalSlots];

  uint16_t versionWord;
  bool win32s;
  bool windowsNT;
  bool windows4;
  uint16_t configuration;
  bool dbcs;
  ATOM windowFlag;
  HWND desktop;
  HHOOK keyboardHook;
  ThreeDLibrary threeD;
  bool threeDInForce;

  void* scrapProc;  // made callable
  void* swapResourceProc;
  void* fileTypes;
  void* menus;
  HBRUSH brushes[3];
};

SessionState& sessionState();

// The slot index (0-58) of a byte offset 4-236, or -1.
int slotIndex(int slotOffset);

// Clears the fallback storage (session start), unbinds every slot and
// stores the globals that do not start at zero.
void resetGlobalSlots();
// Stores the Toolbox's starting value of every global that is not zero
// (ResLoad on, the mouse button up, the highlight mode, the event mask).
void storeGlobalDefaults();
// Binds slot `index` to application storage (null: the fallback).
void bindGlobalSlot(int index, void* storage);

// Settings and switches back to their values at load.
void resetSystemValues();

// The trap table: back to the library's routines; application procedures
// that were installed go to freeProc (end of session).
void releaseTrapProcedures();
// DebugStr's settings back to their values at load (tests).
void resetDebugSettings();

// The notification of NMInstall, dropped at the end of the session.
void releaseNotification();

}  // namespace tbx

#endif
