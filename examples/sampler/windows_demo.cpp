// The sampler's windows: three document windows from the 'WIND' resources
// of windows.rsrc (tools/make_windows_rsrc.py), drawn on update events. The
// scripted user brings one to the front with a click, drags one by its
// title, grows one by its frame, zooms one and closes one with its close
// box; the screen is saved after each step. The application answers the
// coded mouse-downs as a classic event loop does: FindWindow, then
// DragWindow, GrowWindow, TrackBox or TrackGoAway.
#include <cstdio>
#include <string>

#include "Events.h"
#include "MacWindows.h"
#include "Quickdraw.h"
#include "Resources.h"
#include "TBXLib.h"
#include "ToolUtils.h"
#include "kernel/drives.h"
#include "kernel/system_control.h"
#include "screens.h"
#include "user/user_input.h"
#include "windows.h"

namespace {

constexpr short kFirstWindow = 128, kWindowCount = 3;
// A floating-window procID with bit 3 (a zoom box) and bit 1 (the title
// shown in the caption).
constexpr short kFloatingPalette = 730;

short openWindowResources() {
  const char* candidates[] = {"windows.rsrc", "examples/sampler/windows.rsrc"};
  for (const char* name : candidates) {
    std::string here;
    if (!win::currentWindowsDirectory(here)) break;
    std::string path = here + "\\" + name;
    for (char& c : path)
      if (c == '/') c = '\\';
    short ref = OpenResFile(PascalString(path.c_str()).get());
    if (ref > 0) return ref;
  }
  return -1;
}

void drawWindow(WindowPtr w) {
  const short colours[] = {redColor, greenColor, blueColor};
  SInt32 which = GetWRefCon(w) - 1;
  Rect r = w->portRect;
  EraseRect(&r);
  Rect band{static_cast<short>(r.top + 24), static_cast<short>(r.left + 8), static_cast<short>(r.bottom - 8),
            static_cast<short>(r.right - 8)};
  ForeColor(colours[which >= 0 && which < 3 ? which : 0]);
  PaintRect(&band);
  ForeColor(blackColor);
  FrameRec(&band);
  Str255 title;
  GetWTitle(w, title);
  char text[300];
  std::snprintf(text, sizeof text, "%.*s: %d x %d", title[0], reinterpret_cast<const char*>(title + 1),
                r.right - r.left, r.bottom - r.top);
  drawLabel(static_cast<short>(r.left + 8), static_cast<short>(r.top + 16), text);
}

void update(WindowPtr w) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(w);
  BeginUpdate(w);
  drawWindow(w);
  EndUpdate(w);
  SetPort(saved);
}

void invalidateAll(WindowPtr w) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(w);
  InvalRect(&w->portRect);
  SetPort(saved);
}

void mouseDownAt(const EventRecord& e) {
  WindowPtr w = nullptr;
  short part = FindWindo(e.where, &w);
  switch (part) {
    case inContent:
      if (w != FrontWindow()) SelectWindow(w);
      break;
    case inDrag: {
      Rect limit = (**GetGrayRgn()).rgnBBox;
      DragWindow(w, e.where, &limit);
      break;
    }
    case inGrow: {
      Rect limits{64, 64, 2000, 2000};
      SInt32 size = GrowWindow(w, e.where, &limits);
      if (size != 0) {
        SizeWindow(w, LoWord(size), HiWord(size), true);
        invalidateAll(w);
      }
      break;
    }
    case inGoAway:
      if (TrackGoAway(w, e.where)) DisposeWindow(w);
      break;
    case inZoomIn:
    case inZoomOut:
      if (TrackBox(w, e.where, part)) {
        ZoomWindow(w, part, true);
        invalidateAll(w);
      }
      break;
    default:
      break;
  }
}

// Plays `script` and answers every event until it is played and nothing
// more comes.
void answer(const win::InputScript& script) {
  win::playInputScript(script);
  int idle = 0;
  for (int i = 0; i < 20000 && idle < 40; ++i) {
    EventRecord e;
    if (!GetNextEvent(everyEvent, &e)) {
      if (win::inputScriptFinished() && win::pendingInputCount() == 0) ++idle;
      continue;
    }
    idle = 0;
    if (e.what == mouseDown)
      mouseDownAt(e);
    else if (e.what == updateEvt && TBX_EventWindow(e.message) != nullptr)
      update(TBX_EventWindow(e.message));
  }
}

// Plays `script`, answers what it caused, then saves the screen as `name`.
void play(win::InputScript script, const char* name) {
  answer(script);
  win::InputScript save;
  save.saveScreen(screenPath(name));
  answer(save);
}

struct Frame {
  RECT outer;
  int captionY;      // the middle of the title bar
  int closeX, zoomX;  // the middle of the close and zoom boxes
};

Frame frameOf(WindowPtr w) {
  Frame f{};
  GetWindowRect(TBX_GethWnd(w), &f.outer);
  int borderX = GetSystemMetrics(SM_CXFRAME), borderY = GetSystemMetrics(SM_CYFRAME);
  int buttonWidth = GetSystemMetrics(SM_CXSIZE) - 2;
  f.captionY = f.outer.top + borderY + GetSystemMetrics(SM_CYCAPTION) / 2;
  f.closeX = f.outer.right - borderX - 2 - buttonWidth / 2;
  f.zoomX = f.closeX - buttonWidth - 2;
  return f;
}

// The middle of the close box of a library-drawn frame without a sizing
// border: a square as high as the title bar at its left end, or at its
// right end with the three-dimensional look.
POINT libraryCloseBox(WindowPtr w) {
  HWND h = TBX_GethWnd(w);
  RECT outer;
  GetWindowRect(h, &outer);
  POINT client{0, 0};
  ClientToScreen(h, &client);
  int border = 1, title = client.y - outer.top - border;
  bool threeD = (TBX_SetFlags(0, 0, 0, 0) & kSession3D) != 0;
  int left = threeD ? outer.right - border - 1 - title : outer.left + border + 1;
  return POINT{left + title / 2, outer.top + border + title / 2};
}

}  // namespace

void runWindowsDemo() {
  short ref = openWindowResources();
  if (ref <= 0) {
    std::printf("sampler: windows.rsrc not found\n");
    return;
  }
  WindowPtr windows[kWindowCount] = {};
  for (short i = 0; i < kWindowCount; ++i)
    windows[i] = GetNewWindow(static_cast<short>(kFirstWindow + i), nullptr, reinterpret_cast<WindowPtr>(-1));
  CloseResFile(ref);
  for (WindowPtr w : windows) {
    if (w == nullptr) {
      std::printf("sampler: a window of windows.rsrc could not be made\n");
      return;
    }
  }
  WindowPtr alpha = windows[0], gamma = windows[2];

  win::InputScript opened;
  opened.wait(50);
  play(opened, "7-windows");

  Frame a = frameOf(alpha);
  win::InputScript select;
  select.click(a.outer.left + 40, a.outer.top + 60);
  play(select, "8-window-selected");

  Frame g = frameOf(gamma);
  win::InputScript drag;
  drag.drag(g.outer.left + 60, g.captionY, g.outer.left - 40, g.captionY + 90);
  play(drag, "9-window-dragged");

  g = frameOf(gamma);
  win::InputScript grow;
  grow.drag(g.outer.right - 2, g.outer.bottom - 2, g.outer.right + 90, g.outer.bottom + 60);
  play(grow, "10-window-grown");

  a = frameOf(alpha);
  win::InputScript zoom;
  zoom.click(a.zoomX, a.captionY);
  play(zoom, "11-window-zoomed");

  a = frameOf(alpha);
  win::InputScript close;
  close.click(a.closeX, a.captionY);
  play(close, "12-window-closed");

  // A floating palette whose slim frame the library draws: a close box
  // (goAwayFlag) and a zoom box (procID bit 3). A click on the close box
  // comes back as a press in its go-away region.
  Rect paletteBounds{110, 440, 210, 600};
  WindowPtr palette = NewWindow(nullptr, &paletteBounds, reinterpret_cast<ConstStr255Param>("\7Palette"), true,
                                kFloatingPalette, reinterpret_cast<WindowPtr>(-1), true, 1);
  if (palette != nullptr) {
    win::InputScript shown;
    shown.wait(20);
    play(shown, "12a-floating-window");
    POINT box = libraryCloseBox(palette);
    win::InputScript closePalette;
    closePalette.click(box.x, box.y);
    play(closePalette, "12b-floating-window-closed");
  }

  // The scripts ran on the manual clock; the event loop after them runs on
  // the real one.
  win::useHostClock();
  // The scripted user then closes the main window, as a headless run ends;
  // the event loop after the demo takes that as the quit command.
  win::InputScript end;
  end.closeMainWindow();
  win::playInputScript(end);
  int left = 0;
  for (WindowPtr w = FrontWindow(); w != nullptr; w = reinterpret_cast<WindowPtr>(
                                                       reinterpret_cast<WindowPeek>(w)->nextWindow))
    ++left;
  std::printf("sampler: windows opened, selected, dragged, grown, zoomed and closed; %d left\n", left);
}

void updateSamplerWindow(WindowPtr window) {
  if (window != nullptr) update(window);
}

void invalidateSamplerWindows() {
  for (WindowPeek w = reinterpret_cast<WindowPeek>(FrontWindow()); w != nullptr; w = w->nextWindow)
    invalidateAll(reinterpret_cast<WindowPtr>(w));
}
