/*
 * How input reaches the stand-in window manager: the hardware calls a
 * display (or a test) makes, and the scripted user that plays a script of
 * steps while the application waits.
 *
 * Input is queued as a real user's would be, stamped with the clock's time,
 * and turned into window messages when the application takes it. Under a
 * script the clock is the kernel's manual clock: it moves only by the
 * script's waits and the timers' due times, so a run is deterministic.
 * A headless run never blocks: once the script is used up and nothing is
 * pending, waiting behaves as if the user closed the main window.
 */
#ifndef TBXWIN_USER_USER_INPUT_H
#define TBXWIN_USER_USER_INPUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "windef.h"

namespace win {

enum class MouseButton : uint8_t { Left, Right, Middle };

// ---- Hardware input ----------------------------------------------------------
// The pointer moves (clipped by ClipCursor); a button or key goes down or
// up. Each is queued at once with the time of GetTickCount.
void injectMouseMove(int32_t x, int32_t y);
void injectMouseButton(MouseButton button, bool down);
void injectKey(UINT virtualKey, bool down);
// The wheel turned by `delta` (WHEEL_DELTA a notch, positive away from the
// user): WM_MOUSEWHEEL to the focus window, as the platform delivers it.
void injectMouseWheel(int delta);
size_t pendingInputCount();

// A display that shows the screen waits for its user's input here while the
// application has nothing to do; it injects what comes and returns by the
// timeout (milliseconds, or INFINITE_WAIT). Null restores the headless run.
constexpr DWORD kInfiniteWait = 0xFFFFFFFFu;
using InputWaiter = void (*)(void* context, DWORD timeoutMilliseconds);
void setInputWaiter(InputWaiter waiter, void* context);

// ---- The scripted user -------------------------------------------------------
struct InputStep {
  enum class Kind : uint8_t { Move, Press, Release, KeyDown, KeyUp, Wait, SaveScreen, CloseMainWindow, Wheel };
  Kind kind;
  int32_t x = 0, y = 0;
  MouseButton button = MouseButton::Left;
  UINT key = 0;
  int wheelDelta = 0;
  DWORD milliseconds = 0;
  std::string path;
};

// Builds a script step by step; compound steps expand to primitive ones.
class InputScript {
 public:
  InputScript& move(int32_t x, int32_t y);
  InputScript& press(MouseButton button = MouseButton::Left);
  InputScript& release(MouseButton button = MouseButton::Left);
  InputScript& click(int32_t x, int32_t y, MouseButton button = MouseButton::Left);
  InputScript& doubleClick(int32_t x, int32_t y);
  // Press at the start, `steps` moves to the end, release.
  InputScript& drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int steps = 8);
  InputScript& keyDown(UINT virtualKey);
  InputScript& keyUp(UINT virtualKey);
  // Down and up, with modifiers held around it (VK_SHIFT, VK_CONTROL, VK_MENU).
  InputScript& key(UINT virtualKey, std::vector<UINT> modifiers = {});
  // Each character as a US keyboard types it (Shift where needed).
  InputScript& type(const std::string& text);
  // The wheel turned `notches` notches (negative: towards the user).
  InputScript& wheel(int notches);
  InputScript& wait(DWORD milliseconds);
  InputScript& saveScreen(const std::string& pngPath);
  InputScript& closeMainWindow();

  const std::vector<InputStep>& steps() const { return steps_; }
  void clear() { steps_.clear(); }

 private:
  InputScript& add(InputStep::Kind kind, int32_t x = 0, int32_t y = 0, MouseButton button = MouseButton::Left,
                   UINT key = 0);
  std::vector<InputStep> steps_;
};

struct ScriptError {
  int line;
  std::string message;
};
// Parses the script language (README, "The input script"). On any error
// the script is refused whole: false, with every bad line listed.
bool parseInputScript(const std::string& text, InputScript& out, std::vector<ScriptError>& errors);
// Reads and parses TBX_INPUT_SCRIPT's file; errors go to the standard error
// stream with their line numbers, and the script is refused.
bool loadInputScriptFile(const char* path, InputScript& out);
// Plays the script TBX_INPUT_SCRIPT names, if any (the first wait for input
// does this by itself). A refused script plays as an empty one.
void playEnvironmentScript();

// Plays `script` from now on, in place of any other; the clock becomes the
// manual clock at its present time.
void playInputScript(const InputScript& script);
bool inputScriptFinished();
// The window "close" and the end of a headless run close; by default the
// oldest visible top-level window without an owner.
void setMainWindow(HWND window);
HWND mainWindow();

}  // namespace win

#endif
