/*
 * The scripted user and the idle wait. When the application looks for a
 * message and finds none, the next script step is played: input steps are
 * injected one at a time, a wait moves the manual clock (stopping early at
 * each timer that comes due), and "screenshot" and "close" act at once.
 * With no script left and nothing pending, a headless run closes the main
 * window, then lets timers run for a short while, then posts WM_QUIT (again
 * at each later blocking wait), so it never blocks. With a display
 * attached (setInputWaiter) the wait is the display's, up to the next timer,
 * and a script that is played out hands input back to the display's user.
 */
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gdi/surface_access.h"
#include "kernel/system_control.h"
#include "kernel/text_file.h"
#include "user/message_queue.h"
#include "user/user_control.h"
#include "user/user_input.h"
#include "winbase.h"

namespace win {
namespace {

// Timers may run this long (milliseconds of the clock) once the script is
// over and the main window was asked to close, before WM_QUIT ends the run.
constexpr DWORD kGraceAfterClose = 10000;
constexpr long kMaxScriptBytes = 1 << 20;

struct ScriptState {
  bool loadedFromEnvironment = false;
  bool active = false;  // a script drives input and the clock
  std::vector<InputStep> steps;
  size_t next = 0;
  bool waiting = false;
  DWORD waitUntil = 0;
  bool closeSent = false;
  DWORD closeTime = 0;
  bool quitSent = false;
  uint32_t mainWindow = 0;
  InputWaiter waiter = nullptr;
  void* waiterContext = nullptr;
};

ScriptState& script() {
  static auto* instance = new ScriptState;  // lives for the process
  return *instance;
}

void ensureEnvironmentScript() {
  if (script().loadedFromEnvironment) return;
  playEnvironmentScript();
}

}  // namespace

void playEnvironmentScript() {
  ScriptState& s = script();
  s.loadedFromEnvironment = true;
  const char* path = std::getenv("TBX_INPUT_SCRIPT");
  if (path == nullptr || *path == '\0') return;
  InputScript loaded;
  // A refused script plays nothing: the run ends as an unscripted one.
  if (!loadInputScriptFile(path, loaded)) loaded.clear();
  playInputScript(loaded);
}

namespace {

void closeMain() {
  HWND main = mainWindow();
  if (main != nullptr) PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void saveScreen(const std::string& path) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr || !gdi::saveSurfacePng(screen, path.c_str()))
    std::fprintf(stderr, "input script: cannot save the screen to %s\n", path.c_str());
  ReleaseDC(nullptr, screen);
}

// Plays the next step or part of a wait; false when the script is over.
bool playStep() {
  ScriptState& s = script();
  DWORD now = GetTickCount();
  if (s.waiting) {
    DWORD due;
    if (nextTimerDue(due) && clockDistance(due, s.waitUntil) > 0) {
      if (clockDistance(now, due) > 0) advanceManualClock(static_cast<DWORD>(clockDistance(now, due)));
      return true;
    }
    if (clockDistance(now, s.waitUntil) > 0) advanceManualClock(static_cast<DWORD>(clockDistance(now, s.waitUntil)));
    s.waiting = false;
    return true;
  }
  if (s.next >= s.steps.size()) return false;
  const InputStep step = s.steps[s.next++];
  switch (step.kind) {
    case InputStep::Kind::Move: injectMouseMove(step.x, step.y); break;
    case InputStep::Kind::Press: injectMouseButton(step.button, true); break;
    case InputStep::Kind::Release: injectMouseButton(step.button, false); break;
    case InputStep::Kind::KeyDown: injectKey(step.key, true); break;
    case InputStep::Kind::KeyUp: injectKey(step.key, false); break;
    case InputStep::Kind::Wait:
      s.waiting = true;
      s.waitUntil = now + step.milliseconds;
      break;
    case InputStep::Kind::SaveScreen: saveScreen(step.path); break;
    case InputStep::Kind::CloseMainWindow: closeMain(); break;
    case InputStep::Kind::Wheel: injectMouseWheel(step.wheelDelta); break;
  }
  return true;
}

void sleepMilliseconds(DWORD ms) {
  timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool scriptDriven() {
  ensureEnvironmentScript();
  return script().active;
}

bool waitForInput(bool blocking) {
  ensureEnvironmentScript();
  ScriptState& s = script();
  if (s.active && playStep()) return true;
  if (s.active && s.waiter != nullptr) {
    // On a display the person takes over once the script is played: their
    // input, on the real clock, instead of the headless close.
    s.active = false;
    useHostClock();
  }
  DWORD due = 0;
  bool timer = nextTimerDue(due);
  DWORD now = GetTickCount();
  if (s.waiter != nullptr && !s.active) {
    if (!blocking) {
      s.waiter(s.waiterContext, 0);
      return true;
    }
    s.waiter(s.waiterContext, timer ? static_cast<DWORD>(std::max(clockDistance(now, due), 0)) : kInfiniteWait);
    return true;
  }
  if (!blocking && !s.active) return false;
  // Headless, nothing more from the user.
  if (!s.closeSent) {
    s.closeSent = true;
    s.closeTime = now;
    if (mainWindow() != nullptr) {
      closeMain();
      return true;
    }
  }
  if (timer && static_cast<DWORD>(clockDistance(s.closeTime, due)) <= kGraceAfterClose) {
    int32_t ahead = clockDistance(now, due);
    if (ahead > 0) {
      if (s.active) advanceManualClock(static_cast<DWORD>(ahead));
      else sleepMilliseconds(static_cast<DWORD>(ahead));
    }
    return true;
  }
  // Every later blocking wait ends the same way, so that a loop that goes
  // on waiting after its WM_QUIT (a nested loop, an event loop that
  // reposts or ignores it) gets it again instead of spinning on a failed
  // wait; a poll then finds nothing, so that a loop of polls ends. A
  // WM_QUIT still pending was left by the caller's filter: nothing the
  // filter takes can come.
  if ((s.quitSent && !blocking) || quitPending()) return false;
  s.quitSent = true;
  PostQuitMessage(0);
  return true;
}

void resetInputScript() {
  ScriptState& s = script();
  InputWaiter waiter = s.waiter;
  void* context = s.waiterContext;
  s = ScriptState{};
  s.loadedFromEnvironment = true;  // tests drive their own scripts
  s.waiter = waiter;
  s.waiterContext = context;
}

void playInputScript(const InputScript& input) {
  ScriptState& s = script();
  s.loadedFromEnvironment = true;
  s.active = true;
  s.steps = input.steps();
  s.next = 0;
  s.waiting = false;
  s.closeSent = s.quitSent = false;
  useManualClock(GetTickCount());
}

bool inputScriptFinished() {
  ScriptState& s = script();
  return !s.waiting && s.next >= s.steps.size();
}

bool inputWaiterAttached() { return script().waiter != nullptr; }

void setInputWaiter(InputWaiter waiter, void* context) {
  script().waiter = waiter;
  script().waiterContext = context;
}

void setMainWindow(HWND window) { script().mainWindow = handleValue(window); }

HWND mainWindow() {
  ScriptState& s = script();
  if (lookupWindow(s.mainWindow) != nullptr) return handleOf(s.mainWindow);
  Window* best = nullptr;
  for (uint32_t t : desktop().children) {
    Window* w = lookupWindow(t);
    if (w == nullptr || w->owner != 0 || (w->style & WS_VISIBLE) == 0 || w->life != WindowLife::Alive) continue;
    if (best == nullptr || w->serial < best->serial) best = w;
  }
  return best != nullptr ? handleOf(*best) : nullptr;
}

// ---- Building scripts ----

InputScript& InputScript::add(InputStep::Kind kind, int32_t x, int32_t y, MouseButton button, UINT key) {
  InputStep step{kind};
  step.x = x, step.y = y, step.button = button, step.key = key;
  steps_.push_back(step);
  return *this;
}

InputScript& InputScript::move(int32_t x, int32_t y) { return add(InputStep::Kind::Move, x, y); }
InputScript& InputScript::press(MouseButton button) { return add(InputStep::Kind::Press, 0, 0, button); }
InputScript& InputScript::release(MouseButton button) { return add(InputStep::Kind::Release, 0, 0, button); }

InputScript& InputScript::click(int32_t x, int32_t y, MouseButton button) { return move(x, y).press(button).release(button); }

InputScript& InputScript::doubleClick(int32_t x, int32_t y) { return click(x, y).click(x, y); }

InputScript& InputScript::drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int steps) {
  if (steps < 1) steps = 1;
  move(x1, y1).press();
  for (int i = 1; i <= steps; ++i)
    move(x1 + static_cast<int32_t>(static_cast<int64_t>(x2 - x1) * i / steps),
         y1 + static_cast<int32_t>(static_cast<int64_t>(y2 - y1) * i / steps));
  return release();
}

InputScript& InputScript::keyDown(UINT virtualKey) {
  return add(InputStep::Kind::KeyDown, 0, 0, MouseButton::Left, virtualKey);
}
InputScript& InputScript::keyUp(UINT virtualKey) {
  return add(InputStep::Kind::KeyUp, 0, 0, MouseButton::Left, virtualKey);
}

InputScript& InputScript::key(UINT virtualKey, std::vector<UINT> modifiers) {
  for (UINT m : modifiers) keyDown(m);
  keyDown(virtualKey).keyUp(virtualKey);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) keyUp(*it);
  return *this;
}

InputScript& InputScript::type(const std::string& text) {
  for (char c : text) {
    SHORT scan = c == '\n' ? VK_RETURN : VkKeyScanA(c);
    if (scan == -1) continue;  // not on this keyboard
    std::vector<UINT> modifiers;
    if (scan & 0x100) modifiers.push_back(VK_SHIFT);
    if (scan & 0x200) modifiers.push_back(VK_CONTROL);
    key(static_cast<UINT>(scan & 0xFF), modifiers);
  }
  return *this;
}

InputScript& InputScript::wait(DWORD milliseconds) {
  add(InputStep::Kind::Wait);
  steps_.back().milliseconds = milliseconds;
  return *this;
}

InputScript& InputScript::saveScreen(const std::string& pngPath) {
  add(InputStep::Kind::SaveScreen);
  steps_.back().path = pngPath;
  return *this;
}

InputScript& InputScript::closeMainWindow() { return add(InputStep::Kind::CloseMainWindow); }

InputScript& InputScript::wheel(int notches) {
  add(InputStep::Kind::Wheel);
  steps_.back().wheelDelta = notches * WHEEL_DELTA;
  return *this;
}

bool loadInputScriptFile(const char* path, InputScript& out) {
  std::vector<std::string> lines;
  if (!readTextLines(path, kMaxScriptBytes, lines)) {
    std::fprintf(stderr, "TBX_INPUT_SCRIPT: cannot read %s\n", path);
    return false;
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  std::vector<ScriptError> errors;
  if (parseInputScript(text, out, errors)) return true;
  for (const ScriptError& e : errors) std::fprintf(stderr, "%s:%d: %s\n", path, e.line, e.message.c_str());
  std::fprintf(stderr, "TBX_INPUT_SCRIPT: script refused, nothing played\n");
  return false;
}

}  // namespace win
