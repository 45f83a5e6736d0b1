/*
 * Controls of the stand-in window manager for tests and displays: the
 * record of message boxes, beeps and flashes, scripted answers for message
 * boxes, system metrics, raising the hooks of the calling thread, the
 * cursor's shape, paint counts and a fresh start.
 */
#ifndef TBXWIN_USER_USER_CONTROL_H
#define TBXWIN_USER_USER_CONTROL_H

#include <cstdint>
#include <string>
#include <vector>

#include "windef.h"

namespace win {

struct MessageBoxRecord {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
  int answer;
};

// Message boxes shown since the last clearUserRecord, oldest first.
const std::vector<MessageBoxRecord>& messageBoxes();
// The next message boxes take these answers in turn; then the default
// button answers again.
void scriptMessageBoxAnswers(const std::vector<int>& answers);

// MessageBeep types and FlashWindow windows, in order.
const std::vector<UINT>& beeps();
const std::vector<HWND>& flashes();

void clearUserRecord();

// Overrides one system metric; resetSystemMetrics restores the defaults
// (a 1024 x 768 screen with the classic frame sizes), the colours, the caret
// blink and double-click times.
void setSystemMetric(int index, int value);
void resetSystemMetrics();

// Raises the hooks of kind `idHook` of the calling thread, newest first; the
// result of the newest one, or 0 when there is none.
LRESULT callHooks(int idHook, int code, WPARAM wParam, LPARAM lParam);
int hookCount(int idHook);
// Bit idHook + 1 set while a hook of that kind is installed: the cheap test
// the message paths make before raising one.
inline uint32_t installedHookKinds = 0;
inline bool hooksInstalled(int idHook) { return ((installedHookKinds >> (idHook + 1)) & 1u) != 0; }
// WH_CBT, when installed: true when a hook refuses the action.
bool cbtRefuses(int code, WPARAM wParam, LPARAM lParam);

// Forgets every string registered for `module` (null: the executable).
void clearStringTable(HINSTANCE module);

// A cursor as a display draws it: a standard one by its IDC_ number, or
// AND and XOR planes (rows of whole 16-bit words, one bit a pixel).
struct CursorShape {
  WORD standardId = 0;
  bool shared = false;
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<uint8_t> andPlane, xorPlane;
};
const CursorShape* cursorShape(HCURSOR cursor);
// The cursor to draw now, and whether ShowCursor leaves it shown.
HCURSOR currentCursor(bool& shown);

// Pixels handed to painting (BeginPaint's visible update area and the
// desktop's background) since the last reset.
uint64_t paintedPixelCount();
void resetPaintedPixelCount();

// Messages posted and not yet taken.
size_t postedMessageCount();

// Destroys every window and forgets the queue, input, focus, capture,
// timers and the script: a fresh start for each test.
void resetWindowManager();

}  // namespace win

#endif
