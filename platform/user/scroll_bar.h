/*
 * The scroll bars of a window's frame: where the thumb lies on a bar and
 * the modal loop that tracks a press on one, sending WM_HSCROLL or
 * WM_VSCROLL as the arrows, the page areas or the thumb are used.
 */
#ifndef TBXWIN_USER_SCROLL_BAR_H
#define TBXWIN_USER_SCROLL_BAR_H

#include "user/window.h"

namespace win {

// The thumb of a bar laid out at `bar` (any coordinates); empty when the
// bar's range leaves nothing to scroll.
RECT scrollThumb(const ScrollBarState& state, const RECT& bar, bool vertical);

// A press at `screen` on the window's SB_HORZ or SB_VERT bar, tracked until
// the button is released.
void trackScrollBar(HWND window, int bar, POINT screen);

}  // namespace win

#endif
