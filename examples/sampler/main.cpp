// The sample Toolbox application: starts a session as a classic application
// ported with the library does, asks the environment a few questions, does a
// little work with each manager that exists, and ends the session.
#include <cstdio>

#include "Gestalt.h"
#include "MacMemory.h"
#include "OSUtils.h"
#include "TBXLib.h"
#include "Traps.h"
#include "windows.h"

namespace {

// The application's own storage of the Toolbox globals it reads directly.
struct ApplicationGlobals {
  QHdr eventQueue;
  SInt16 menuBarHeight;
  SInt16 memErr;
  SInt16 resErr;
  UInt32 ticks;
  UInt32 doubleTime;
  UInt32 caretTime;
  UInt16 sysEvtMask;
  UInt8 hiliteMode;
  UInt16 hiliteRGB[3];
};
ApplicationGlobals globals;

int offsetSlot(int offset) { return offset / 4 - 1; }

}  // namespace

int main(int argc, char** argv) {
  SetStringTableEntryA(nullptr, 1029, "Sampler");

  TBX_SessionBlock session = {};
  session.size = sizeof session;
  session.hInstance = GetModuleHandleA(nullptr);
  session.flags = kSessionDirectProcs;
  session.commandLine = argc > 1 ? argv[1] : "";
  SInt32 copied = TBX_InitSession(&session);
  std::printf("sampler: TBX_InitSession copied %d bytes back; started=%d, flags=0x%08X\n", copied,
              session.started, session.flags);
  std::printf("sampler: window classes %s, %s, %s; system resource file %s\n", session.mainClassName,
              session.subClassName, session.subMDIClassName, session.systemResFileName);

  TBX_GlobalsBlock block = {};
  block.size = sizeof block;
  block.slot[offsetSlot(28)] = &globals.eventQueue;
  block.slot[offsetSlot(32)] = &globals.menuBarHeight;
  block.slot[offsetSlot(36)] = &globals.memErr;
  block.slot[offsetSlot(92)] = &globals.ticks;
  block.slot[offsetSlot(112)] = &globals.caretTime;
  block.slot[offsetSlot(120)] = &globals.hiliteMode;
  block.slot[offsetSlot(128)] = &globals.resErr;
  block.slot[offsetSlot(136)] = &globals.hiliteRGB;
  block.slot[offsetSlot(172)] = &globals.sysEvtMask;
  block.slot[offsetSlot(176)] = &globals.doubleTime;
  SInt32 old = TBX_InitGlobals(&block);
  std::printf("sampler: TBX_InitGlobals -> %d; menu bar %d, ticks %u, double-click %u ticks, caret %u ms\n", old,
              globals.menuBarHeight, globals.ticks, globals.doubleTime, globals.caretTime);
  std::printf("sampler: event mask 0x%04X, hilite mode %u, hilite colour %04X %04X %04X\n", globals.sysEvtMask,
              globals.hiliteMode, globals.hiliteRGB[0], globals.hiliteRGB[1], globals.hiliteRGB[2]);

  SInt32 response = 0;
  Gestalt(gestaltSystemVersion, &response);
  std::printf("sampler: Gestalt('sysv') = 0x%04X\n", response);
  bool hasWaitNextEvent = NGetTrapAddress(_WaitNextEvent, ToolTrap) != NGetTrapAddress(_Unimplemented, ToolTrap);
  std::printf("sampler: WaitNextEvent %s\n", hasWaitNextEvent ? "available" : "missing");

  UInt32 finalTicks = 0;
  SInt32 waited = Delay(3, &finalTicks);
  std::printf("sampler: Delay(3) waited %d ticks, now %u\n", waited, finalTicks);

  UInt32 seconds = 0;
  GetDateTime(&seconds);
  DateTimeRec now;
  GetTime(&now);
  std::printf("sampler: %04d-%02d-%02d, %u seconds since 1904\n", now.year, now.month, now.day, seconds);

  Handle h = NewHandle(100);
  std::printf("sampler: NewHandle(100) -> %d bytes, MemError %d\n", GetHandleSize(h), MemError());
  SetHandleSize(h, 4000);
  HLock(h);
  std::snprintf(*h, 4000, "kept in a handle");
  HUnlock(h);
  std::printf("sampler: SetHandleSize(4000) -> %d bytes, \"%s\", MemError %d (global %d)\n", GetHandleSize(h), *h,
              MemError(), globals.memErr);
  DisposeHandle(h);

  char path[256];
  TBX_MakeAppPathName(path, ".RSR");
  std::printf("sampler: resource file beside the application: %s\n", path);

  TBX_SetFlags(kSessionQuiet, kSessionQuiet, 0, 0);
  Debugger();  // silent now
  TBX_ExitSession();
  std::printf("sampler: session ended\n");
  return 0;
}
