/*
 * Controls of the stand-in window manager for tests: the record of message
 * boxes, beeps and flashes, scripted answers for message boxes, system
 * metrics, and raising the hooks of the calling thread.
 */
#ifndef TBXWIN_USER_USER_CONTROL_H
#define TBXWIN_USER_USER_CONTROL_H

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

// Forgets every string registered for `module` (null: the executable).
void clearStringTable(HINSTANCE module);

}  // namespace win

#endif
