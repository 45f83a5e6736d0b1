/*
 * The display on SDL2: one host window holding the screen surface, scaled
 * by a whole factor, updated from the screen's damage box only; the host's
 * events become the stand-in's hardware input while the application waits.
 * Without SDL2 at build time every run is headless.
 */
#include "display/display.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/clipboard_bridge.h"
#include "display/host_cursor.h"
#include "display/host_text.h"
#include "gdi/gdi_objects.h"
#include "gdi/screen_damage.h"
#include "gdi/surface_access.h"
#include "tbxdisplay.h"
#include "user/message_queue.h"
#include "user/user_control.h"
#include "user/user_input.h"
#include "user/window.h"
#include "winbase.h"
#include "winuser.h"

#if TBX_HAVE_SDL2
#include <SDL2/SDL.h>
#endif

namespace win::display {
namespace {

bool headlessAsked() {
  const char* h = std::getenv("TBX_HEADLESS");
  return h != nullptr && *h != '\0' && std::strcmp(h, "0") != 0;
}

bool displayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
}

}  // namespace
}  // namespace win::display

#if TBX_HAVE_SDL2

namespace win::display {
namespace {

constexpr UINT kProcessKey = 0xE5;  // a key whose character comes as text
constexpr WPARAM kLineUp = 0, kLineDown = 1;
constexpr uint32_t kFrameMilliseconds = 16;

struct Presenter {
  SDL_Window* window = nullptr;
  int scale = 1;
  bool wholeFrame = true;  // the next present shows everything
  std::vector<uint32_t> converted;  // the screen as 32-bit pixels, for other depths
  SDL_Cursor* cursor = nullptr;
  HCURSOR shownCursor = nullptr;
  bool cursorShown = true;
  bool cursorKnown = false;
  uint32_t deactivated = 0;       // the window active when the host window lost focus
  UINT keyOfScancode[SDL_NUM_SCANCODES] = {};  // what each held key went in as
  uint32_t lastPresent = 0;  // SDL_GetTicks of the last present from a poll
  const char* snapshotFolder = nullptr;  // TBX_DISPLAY_SNAPSHOT_DIR
  bool snapshotDue = false;              // shown since the last snapshot
  uint32_t snapshots = 0;
};

Presenter*& presenter() {
  static Presenter* instance = nullptr;
  return instance;
}

int scaleFor(SDL_Window* probe, int width, int height) {
  if (const char* s = std::getenv("TBX_DISPLAY_SCALE")) {
    int v = std::atoi(s);
    if (v >= 1 && v <= 8) return v;
  }
  int index = probe != nullptr ? SDL_GetWindowDisplayIndex(probe) : 0;
  float dpi = 0;
  SDL_Rect bounds{};
  if (SDL_GetDisplayDPI(index < 0 ? 0 : index, &dpi, nullptr, nullptr) != 0 || dpi <= 0) dpi = 96;
  int factor = static_cast<int>(dpi / 96.0f + 0.25f);
  if (factor < 1) factor = 1;
  if (SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &bounds) == 0)
    while (factor > 1 && (width * factor > bounds.w || height * factor > bounds.h)) --factor;
  return factor;
}

// ---- Presenting ------------------------------------------------------------

// The screen's pixels in the box as 0x00RRGGBB rows: the screen itself when
// it is 32-bit, a converted copy otherwise.
SDL_Surface* screenRows(Presenter& p, const gdi::Surface& s, const gdi::Box& box) {
  if (s.bitsPerPixel == 32)
    return SDL_CreateRGBSurfaceWithFormatFrom(s.rowZero, s.width, s.height, 32, s.stride, SDL_PIXELFORMAT_RGB888);
  size_t whole = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
  if (p.converted.size() != whole) p.converted.assign(whole, 0);
  std::vector<uint32_t> row(static_cast<size_t>(s.width));
  for (int32_t y = box.y1; y < box.y2; ++y) {
    gdi::loadRow(s, box.x1, y, box.x2 - box.x1, row.data());
    uint32_t* out = p.converted.data() + static_cast<size_t>(y) * static_cast<size_t>(s.width);
    for (int32_t x = box.x1; x < box.x2; ++x) {
      COLORREF c = gdi::colorForPixel(s, row[static_cast<size_t>(x - box.x1)]);
      out[x] = (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
    }
  }
  return SDL_CreateRGBSurfaceWithFormatFrom(p.converted.data(), s.width, s.height, 32, s.width * 4,
                                            SDL_PIXELFORMAT_RGB888);
}

bool presentBox(Presenter& p, const gdi::Box& box) {
  const gdi::Surface& s = gdi::screenSurface();
  SDL_Surface* target = SDL_GetWindowSurface(p.window);
  if (target == nullptr || s.width <= 0) return false;
  SDL_Rect from{box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1};
  SDL_Rect to{box.x1 * p.scale, box.y1 * p.scale, from.w * p.scale, from.h * p.scale};
  if (p.scale == 1 && s.bitsPerPixel == 32 && target->format->format == SDL_PIXELFORMAT_RGB888 &&
      target->w >= s.width && target->h >= s.height && SDL_MUSTLOCK(target) == 0) {
    // The common case: rows straight into the window's pixels.
    size_t bytes = static_cast<size_t>(from.w) * 4;
    for (int32_t y = box.y1; y < box.y2; ++y)
      std::memcpy(static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(y) * target->pitch +
                      static_cast<size_t>(box.x1) * 4,
                  s.row(y) + static_cast<size_t>(box.x1) * 4, bytes);
  } else {
    SDL_Surface* source = screenRows(p, s, box);
    if (source == nullptr) return false;
    if (p.scale == 1) SDL_BlitSurface(source, &from, target, &to);
    else SDL_BlitScaled(source, &from, target, &to);
    SDL_FreeSurface(source);
  }
  return SDL_UpdateWindowSurfaceRects(p.window, &to, 1) == 0;
}

SDL_SystemCursor systemCursorFor(WORD id) {
  switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

SDL_Cursor* cursorFromPlanes(const CursorShape& shape) {
  HostCursorImage image;
  if (!hostCursorImage(shape, image)) return nullptr;
  return SDL_CreateCursor(image.data.data(), image.mask.data(), image.width, image.height, image.hotX, image.hotY);
}

void updateCursor(Presenter& p) {
  bool shown = false;
  HCURSOR current = currentCursor(shown);
  shown = shown && current != nullptr;
  if (p.cursorKnown && current == p.shownCursor && shown == p.cursorShown) return;
  p.cursorKnown = true;
  p.shownCursor = current;
  p.cursorShown = shown;
  if (!shown) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor* made = nullptr;
  if (const CursorShape* shape = cursorShape(current))
    made = shape->standardId != 0 ? SDL_CreateSystemCursor(systemCursorFor(shape->standardId)) : cursorFromPlanes(*shape);
  if (made == nullptr) made = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (made != nullptr) {
    SDL_SetCursor(made);
    if (p.cursor != nullptr) SDL_FreeCursor(p.cursor);
    p.cursor = made;
  }
  SDL_ShowCursor(SDL_ENABLE);
}

// ---- The clipboard -----------------------------------------------------------

bool setHostText(void*, const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; }

bool hostText(void*, std::string& utf8) {
  if (SDL_HasClipboardText() != SDL_TRUE) return false;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return false;
  utf8 = text;
  SDL_free(text);
  return true;
}

// ---- Snapshots -----------------------------------------------------------------
// With TBX_DISPLAY_SNAPSHOT_DIR set, each time the application goes idle
// after something was shown, the folder gets screen.png (the screen as the
// host window shows it) and then windows.txt (the windows, top of the
// z-order first), each replaced whole by a rename so that a reader never
// sees half a file.

bool replaceFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".part";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  written = std::fclose(f) == 0 && written;
  return written && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// One line a window: depth, frame rectangle on the screen, "active" or
// "focus" or "-", and the title; children follow their parent.
void describeWindows(HWND first, int depth, std::string& out) {
  HWND active = GetActiveWindow(), focus = GetFocus();
  for (HWND w = first; w != nullptr && depth < 16; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w)) continue;
    RECT r{};
    GetWindowRect(w, &r);
    char title[256] = {};
    GetWindowTextA(w, title, sizeof title);
    char line[400];
    std::snprintf(line, sizeof line, "%d %d %d %d %d %s %s\n", depth, static_cast<int>(r.left),
                  static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom),
                  w == active ? "active" : w == focus ? "focus" : "-", title);
    out += line;
    describeWindows(GetWindow(w, GW_CHILD), depth + 1, out);
  }
}

void writeSnapshot(Presenter& p) {
  p.snapshotDue = false;
  std::string folder = p.snapshotFolder;
  std::string png = folder + "/screen.png";
  HDC screen = GetDC(nullptr);
  bool saved = screen != nullptr && gdi::saveSurfacePng(screen, (png + ".part").c_str()) &&
               std::rename((png + ".part").c_str(), png.c_str()) == 0;
  ReleaseDC(nullptr, screen);
  std::string windows = "snapshot " + std::to_string(++p.snapshots) + "\n";
  describeWindows(GetWindow(GetDesktopWindow(), GW_CHILD), 0, windows);
  if (!saved || !replaceFile(folder + "/windows.txt", windows))
    std::fprintf(stderr, "display: cannot write the snapshot in %s\n", folder.c_str());
}

// ---- Input -----------------------------------------------------------------

UINT punctuationKey(SDL_Keycode k) {
  switch (k) {
    case '-': return VK_OEM_MINUS;
    case '=': return VK_OEM_PLUS;
    case '[': return VK_OEM_4;
    case ']': return VK_OEM_6;
    case ';': return VK_OEM_1;
    case '\'': return VK_OEM_7;
    case '`': return VK_OEM_3;
    case '\\': return VK_OEM_5;
    case ',': return VK_OEM_COMMA;
    case '.': return VK_OEM_PERIOD;
    case '/': return VK_OEM_2;
    default: return 0;
  }
}

// The virtual key of a host key, by its meaning in the host's layout.
UINT virtualKeyFor(const SDL_Keysym& key) {
  SDL_Keycode k = key.sym;
  if (k >= 'a' && k <= 'z') return static_cast<UINT>(k - 'a' + 'A');
  if (k >= '0' && k <= '9') return static_cast<UINT>(k);
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<UINT>(VK_F1 + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + 1 + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    default: return punctuationKey(k);
  }
}

// The character the stand-in's own layout makes of the key now.
int standInCharacter(UINT vk) {
  BYTE keys[256] = {};
  for (UINT held : {VK_SHIFT, VK_CONTROL, VK_MENU})
    if (GetAsyncKeyState(static_cast<int>(held)) & 0x8000) keys[held] = 0x80;
  WORD chars[2] = {};
  return ToAscii(vk, 0, keys, chars, 0) == 1 ? chars[0] : -1;
}

HWND textTarget() {
  HWND focus = GetFocus();
  return focus != nullptr ? focus : GetActiveWindow();
}

// Typed text the keys did not make: each character the application can
// take, as the character message a layout with that key would give.
void postText(const char* text) {
  HWND target = textTarget();
  size_t length = std::strlen(text), at = 0;
  while (at < length) {
    uint32_t c = 0;
    uint8_t code = 0;
    if (nextUtf8(text, length, at, c) && c >= 0x20 && typedCharacterCode(c, code) && target != nullptr)
      PostMessageA(target, WM_CHAR, code, 1);
  }
}

void keyDown(Presenter& p, const SDL_KeyboardEvent& e) {
  UINT vk = virtualKeyFor(e.keysym);
  SDL_Event text;
  bool textFollows = SDL_PeepEvents(&text, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1;
  if (textFollows) {
    // The stand-in's layout may make another character of the key than the
    // host's: then the key goes in as one whose character comes as text.
    size_t at = 0;
    uint32_t c = 0;
    size_t length = std::strlen(text.text.text);
    bool single = nextUtf8(text.text.text, length, at, c) && at == length;
    if (vk != 0 && single && standInCharacter(vk) == static_cast<int>(c)) {
      SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    } else {
      vk = kProcessKey;
    }
  }
  if (vk == 0) return;
  p.keyOfScancode[e.keysym.scancode] = vk;
  injectKey(vk, true);
}

void keyUp(Presenter& p, const SDL_KeyboardEvent& e) {
  UINT vk = p.keyOfScancode[e.keysym.scancode];
  if (vk == 0) vk = virtualKeyFor(e.keysym);
  p.keyOfScancode[e.keysym.scancode] = 0;
  if (vk != 0) injectKey(vk, false);
}

void wheel(const SDL_MouseWheelEvent& e) {
  int flip = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  if (e.y != 0) {
    // The wheel goes through the input queue as the platform's does.
    injectMouseWheel(flip * e.y * WHEEL_DELTA);
    return;
  }
  // The platform has no sideways wheel: its lines go to the window under
  // the pointer as a scroll bar's would, three a notch.
  POINT at{};
  GetCursorPos(&at);
  HWND under = WindowFromPoint(at);
  int notches = flip * e.x;
  if (under == nullptr || notches == 0) return;
  for (int n = 0; n < 3 * (notches < 0 ? -notches : notches) && n < 60; ++n)
    PostMessageA(under, WM_HSCROLL, notches < 0 ? kLineUp : kLineDown, 0);
}

void windowEvent(Presenter& p, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      if (HWND main = mainWindow()) PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      HWND active = GetActiveWindow();
      p.deactivated = active != nullptr ? lookupWindow(active)->self : 0;
      if (p.deactivated != 0) activateWindow(0, WA_INACTIVE);
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (p.deactivated != 0 && lookupWindow(p.deactivated) != nullptr && GetActiveWindow() == nullptr)
        activateWindow(p.deactivated, WA_ACTIVE);
      p.deactivated = 0;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      p.wholeFrame = true;
      break;
    default: break;
  }
}

void handle(Presenter& p, const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      injectMouseMove(e.motion.x / p.scale, e.motion.y / p.scale);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                      : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                             : MouseButton::Left;
      if (e.button.button > SDL_BUTTON_RIGHT) break;
      injectMouseMove(e.button.x / p.scale, e.button.y / p.scale);
      injectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: wheel(e.wheel); break;
    case SDL_KEYDOWN: keyDown(p, e.key); break;
    case SDL_KEYUP: keyUp(p, e.key); break;
    case SDL_TEXTINPUT: postText(e.text.text); break;
    case SDL_WINDOWEVENT: windowEvent(p, e.window); break;
    case SDL_CLIPBOARDUPDATE: hostClipboardChanged(); break;
    default: break;
  }
}

void waitForHost(void*, DWORD timeout) { pump(timeout); }

}  // namespace

bool startIfAvailable() {
  if (presenter() != nullptr) return true;
  if (headlessAsked() || !displayNamed()) return false;
  const gdi::Surface& screen = gdi::screenSurface();
  if (screen.width <= 0) return false;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "display: cannot open the display (%s); running headless\n", SDL_GetError());
    return false;
  }
  // On X11 the window's own shared-memory image shows a frame for about
  // the cost of copying it; the accelerated surface goes through OpenGL,
  // which with a software renderer (Xvfb, remote and virtual displays)
  // costs about ten times as much. SDL_FRAMEBUFFER_ACCELERATION in the
  // environment still decides. Other drivers keep SDL's choice.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  int factor = scaleFor(nullptr, screen.width, screen.height);
  const char* title = std::getenv("TBX_DISPLAY_TITLE");
  if (title == nullptr || *title == '\0') title = program_invocation_short_name;
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        screen.width * factor, screen.height * factor, SDL_WINDOW_SHOWN);
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    std::fprintf(stderr, "display: cannot open a window on the display (%s); running headless\n", SDL_GetError());
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  auto* p = new Presenter;
  p->window = window;
  p->scale = factor;
  const char* snapshots = std::getenv("TBX_DISPLAY_SNAPSHOT_DIR");
  if (snapshots != nullptr && *snapshots != '\0') p->snapshotFolder = snapshots;
  presenter() = p;
  SDL_StartTextInput();
  setInputWaiter(waitForHost, nullptr);
  connectClipboard(HostClipboard{nullptr, setHostText, hostText});
  present();
  return true;
}

bool active() { return presenter() != nullptr; }

void stop() {
  Presenter* p = presenter();
  if (p == nullptr) return;
  setInputWaiter(nullptr, nullptr);
  disconnectClipboard();
  presenter() = nullptr;
  if (p->cursor != nullptr) SDL_FreeCursor(p->cursor);
  SDL_DestroyWindow(p->window);
  // The library is ours alone: closing it whole also ends its session-bus
  // connection.
  SDL_Quit();
  delete p;
}

int scale() { return presenter() != nullptr ? presenter()->scale : 1; }

bool present() {
  Presenter* p = presenter();
  if (p == nullptr) return false;
  updateCursor(*p);
  gdi::Box box{};
  bool damaged = gdi::takeScreenDamage(box);
  if (p->wholeFrame) {
    const gdi::Surface& s = gdi::screenSurface();
    box = gdi::Box{0, 0, s.width, s.height};
    damaged = true;
    p->wholeFrame = false;
  }
  bool shown = damaged && presentBox(*p, box);
  if (shown) p->snapshotDue = true;
  return shown;
}

void pump(uint32_t milliseconds) {
  Presenter* p = presenter();
  if (p == nullptr) return;
  // An application that polls while it draws is shown at most at the
  // host's frame rate; one about to sleep is shown at once.
  uint32_t now = SDL_GetTicks();
  if (milliseconds != 0 || now - p->lastPresent >= kFrameMilliseconds) {
    present();
    p->lastPresent = now;
  }
  if (milliseconds != 0 && p->snapshotDue && p->snapshotFolder != nullptr && pendingInputCount() == 0 &&
      SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE)
    writeSnapshot(*p);
  SDL_Event e;
  bool got = milliseconds == kInfiniteWait ? SDL_WaitEvent(&e) == 1
             : milliseconds == 0           ? SDL_PollEvent(&e) == 1
                                           : SDL_WaitEventTimeout(&e, static_cast<int>(milliseconds)) == 1;
  while (got && presenter() == p) {
    handle(*p, e);
    got = SDL_PollEvent(&e) == 1;
  }
  if (presenter() == p && p->wholeFrame) present();
}

bool offerClipboardText(const char* macText, size_t length) {
  if (presenter() == nullptr || (macText == nullptr && length != 0)) return false;
  std::string utf8 = macRomanToUtf8(macText, length);
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool clipboardText(std::string& macText) {
  if (presenter() == nullptr || SDL_HasClipboardText() != SDL_TRUE) return false;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return false;
  macText = utf8ToMacRoman(text, std::strlen(text));
  SDL_free(text);
  return true;
}

}  // namespace win::display

#else  // no SDL2: always headless

namespace win::display {

bool startIfAvailable() {
  if (!headlessAsked() && displayNamed())
    std::fprintf(stderr, "display: built without a display library; running headless\n");
  return false;
}
bool active() { return false; }
void stop() {}
int scale() { return 1; }
bool present() { return false; }
void pump(uint32_t) {}
bool offerClipboardText(const char*, size_t) { return false; }
bool clipboardText(std::string&) { return false; }

}  // namespace win::display

#endif

extern "C" BOOL WINAPI TbxStartDisplay(void) { return win::display::startIfAvailable() ? TRUE : FALSE; }

extern "C" void WINAPI TbxStopDisplay(void) { win::display::stop(); }
