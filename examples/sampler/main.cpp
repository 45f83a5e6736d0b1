// The sample Toolbox application: runs in the application shell as a
// classic application ported with the library does (the shell starts and
// ends the session around main), asks the environment a few questions and
// does a little work with each manager that exists.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fonts.h"
#include "Events.h"
#include "Gestalt.h"
#include "MacWindows.h"
#include "MacMemory.h"
#include "Menus.h"
#include "OSUtils.h"
#include "TBXApp.h"
#include "TBXLib.h"
#include "Quickdraw.h"
#include "ToolUtils.h"
#include "Traps.h"
#include "gdi/surface_access.h"
#include "screens.h"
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

std::string screenPath(const char* name) {
  const char* dir = std::getenv("TBX_SCREEN_DIR");
  return std::string(dir != nullptr && dir[0] != '\0' ? dir : ".") + "/" + name + ".png";
}

namespace {

// Clears the screen port, lets a screen draw on it, and saves the screen
// framebuffer as screenPath(name).
void showScreen(const char* name, void (*draw)()) {
  GrafPtr screen = nullptr;
  GetPort(&screen);
  if (screen == nullptr) return;
  PenNormal();
  ForeColor(blackColor);
  BackColor(whiteColor);
  ClipRect(&screen->portRect);
  EraseRect(&screen->portRect);
  draw();
  std::string path = screenPath(name);
  bool saved = win::gdi::saveSurfacePng(TBX_GetCurrentDC(), path.c_str());
  std::printf("sampler: screen %s %s\n", path.c_str(), saved ? "saved" : "NOT saved");
}

// The shape sampler, placed a little way into the screen.
void drawShapesOnScreen() {
  drawLabel(20, 30, "Shapes: rectangles, ovals, rounded rectangles, arcs, polygons and lines");
  drawLabel(20, 46, "frame, 3 x 2 pen, paint, erase, invert, fill, patXor 4 x 5 pen, 5 x 4 bricks pen");
  SetOrigin(-20, -60);
  drawShapeScreen();
  SetOrigin(0, 0);
  drawShapeGallery();
}

}  // namespace

// The shell asks the application for its session settings and the storage
// of the globals it reads directly.
extern "C" void TBXApp_Configure(TBX_SessionBlock* session, TBX_GlobalsBlock* block) {
  SetStringTableEntryA(nullptr, 1029, "Sampler");
  session->flags = kSessionDirectProcs;
  session->scrapProc = reinterpret_cast<void*>(&samplerScrapProc);
  block->slot[offsetSlot(28)] = &globals.eventQueue;
  block->slot[offsetSlot(32)] = &globals.menuBarHeight;
  block->slot[offsetSlot(36)] = &globals.memErr;
  block->slot[offsetSlot(92)] = &globals.ticks;
  block->slot[offsetSlot(112)] = &globals.caretTime;
  block->slot[offsetSlot(120)] = &globals.hiliteMode;
  block->slot[offsetSlot(128)] = &globals.resErr;
  block->slot[offsetSlot(136)] = &globals.hiliteRGB;
  block->slot[offsetSlot(172)] = &globals.sysEvtMask;
  block->slot[offsetSlot(176)] = &globals.doubleTime;
}

// The classic loop: the last screen stays up, a click brings a document
// window to the front, until the user quits, by
// File > Quit, its command key, or closing the frame window (which arrives
// as a menu-bar click that chooses nothing). Headless, the scripted user
// closes the frame once its script is played, so the loop ends at once.
void runEventLoop() {
  constexpr short kFileMenu = 128, kQuitItem = 4;
  EventRecord event;
  invalidateSamplerWindows();
  for (;;) {
    if (!WaitNextEvent(everyEvent, &event, 30, nullptr)) continue;
    if (event.what == updateEvt) {
      updateSamplerWindow(TBX_EventWindow(event.message));
      continue;
    }
    SInt32 choice = -1;
    if (event.what == mouseDown && event.where.h == -1 && event.where.v == -1)
      choice = MenuSelect(event.where);
    else if (event.what == keyDown && (event.modifiers & cmdKey) != 0)
      choice = MenuKey(static_cast<short>(event.message & charCodeMask));
    WindowPtr clicked = nullptr;
    if (choice < 0 && event.what == mouseDown && FindWindo(event.where, &clicked) == inContent &&
        clicked != FrontWindow())
      SelectWindow(clicked);
    if (choice == 0 && event.what == mouseDown) return;
    if (HiWord(choice) == kFileMenu && LoWord(choice) == kQuitItem) return;
    if (choice > 0) HiliteMenu(0);
  }
}

int main(int argc, char** argv) {
  std::printf("sampler: session started by the shell; flags=0x%08X\n", TBX_SetFlags(0, 0, 0, 0));
  std::printf("sampler: menu bar %d, ticks %u, double-click %u ticks, caret %u ms\n", globals.menuBarHeight,
              globals.ticks, globals.doubleTime, globals.caretTime);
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

  static GrafPtr thePort = nullptr;
  InitGraf(&thePort);
  InitFonts();
  InitWindows();
  buildSamplerMenuBar();
  showScreen("1-regions", drawRegionScreen);
  showScreen("2-shapes", drawShapesOnScreen);
  showScreen("3-text", drawTextScreen);
  showScreen("4-color", drawColorScreen);
  showScreen("5-offscreen", drawOffscreenScreen);
  showScreen("6-pictures", drawPicturesScreen);
  runWindowsDemo();
  runCursorDemo();
  runClipboardDemo();
  runMenuDemo();
  runEventLoop();

  TBX_SetFlags(kSessionQuiet, kSessionQuiet, 0, 0);
  Debugger();  // silent now
  std::printf("sampler: done; the shell ends the session\n");
  return 0;
}
