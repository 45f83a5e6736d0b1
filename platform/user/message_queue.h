/*
 * The thread's message queue, shared by its parts: posted messages
 * (message_queue.cpp), input (input.cpp), the scripted user and the idle
 * wait (user_script.cpp).
 */
#ifndef TBXWIN_USER_MESSAGE_QUEUE_H
#define TBXWIN_USER_MESSAGE_QUEUE_H

#include "user/window.h"

namespace win {

struct MessageFilter {
  uint32_t window = 0;       // 0: every window
  bool threadOnly = false;   // (HWND)-1: messages for no window
  UINT first = 0, last = 0;  // both 0: every message
  bool takesWindow(uint32_t hwnd) const;
  bool takesMessage(UINT message) const;
};

// Input (input.cpp): takes the first input message that passes the filter,
// routing it now (capture, hit test, activation on removal).
bool takeInput(const MessageFilter& filter, bool remove, MSG& out);
bool inputPending();
// Where the pointer is, as GetCursorPos tells it.
POINT pointerPosition();
void releaseCaptureOf(uint32_t window);

// The idle wait (user_script.cpp): when the application finds nothing, the
// scripted user or a display gives more input, or the clock moves to the
// next timer. `blocking` is GetMessageA's wait; false when nothing more can
// ever come (the caller then gives up).
bool waitForInput(bool blocking);
bool scriptDriven();
// A display takes its user's input in waitForInput (setInputWaiter).
bool inputWaiterAttached();
// The next time a timer comes due after now (message_queue.cpp); false
// when none. Timers due already are the ones the caller's filter left.
bool nextTimerDue(DWORD& due);
// Whether a WM_QUIT waits to be retrieved.
bool quitPending();
// Caret blinking on the clock, and its end with its window (caret.cpp).
void blinkCaret();
void destroyCaretOf(uint32_t window);

// Fresh state for tests (user_control.h's resetWindowManager).
void resetMessageQueue();
void resetInput();
void resetFocus();
void resetInputScript();

// Signed distance from a to b on the wrapping millisecond clock.
inline int32_t clockDistance(DWORD a, DWORD b) { return static_cast<int32_t>(b - a); }

}  // namespace win

#endif
