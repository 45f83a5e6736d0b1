/*
 * The modal loops DefWindowProc runs for a press on the frame: moving by
 * the caption, sizing by a border or the size box, and tracking a caption
 * button until the button is released.
 */
#ifndef TBXWIN_USER_SIZE_MOVE_H
#define TBXWIN_USER_SIZE_MOVE_H

#include "winuser.h"

namespace win {

// SC_MOVE or SC_SIZE + WMSZ_ edge, from the press at lParam (screen).
void runSizeMoveLoop(HWND window, WPARAM command, LPARAM lParam);
void trackCaptionButton(HWND window, int hit);

}  // namespace win

#endif
