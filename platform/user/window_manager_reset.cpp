/*
 * A fresh start of the window manager for tests (resetWindowManager):
 * every window destroyed, the queue, input, focus, capture, timers and the
 * script forgotten, the screen painted with the desktop's colour.
 */
#include "user/message_queue.h"
#include "user/user_control.h"

namespace win {

void resetWindowManager() {
  std::vector<uint32_t> top = desktop().children;
  for (uint32_t t : top)
    if (lookupWindow(t) != nullptr) DestroyWindow(handleOf(t));
  resetMessageQueue();
  resetInput();
  resetFocus();
  resetInputScript();
  SetCursor(nullptr);
  resetPaintedPixelCount();
}

}  // namespace win
