/*
 * The frames the library draws itself (windows whose state marks a
 * library-drawn title bar): their non-client size, painting, activation
 * and the presses on their close and zoom boxes.
 */
#ifndef TBX_WINDOWS_LIBRARY_FRAME_H
#define TBX_WINDOWS_LIBRARY_FRAME_H

#include "MacWindows.h"
#include "windows.h"
#include "windows/frame_geometry.h"

namespace tbx {

// Takes WM_NCCALCSIZE, WM_NCPAINT, WM_NCACTIVATE and WM_NCLBUTTONDOWN on
// a box of a window with a library-drawn title bar: true with *result
// set; false for every other message and window (the caller passes those
// on to the default procedures).
bool libraryFrameMessage(HWND hwnd, WindowPtr window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// True when the library draws the window's title bar.
bool hasLibraryFrame(WindowPtr window);

// The frame's layout for the window's present outer size.
FrameGeometry libraryFrameGeometry(HWND hwnd, WindowPtr window);

// The outer rectangle a library-drawn frame needs around `client` (any
// coordinates), for a window about to be made or sized: `sizingFrame` is
// window flag 0x1000.
RECT libraryFrameOuterRect(int procID, bool sizingFrame, const RECT& client);

// Paints the whole frame as the window's state has it.
void paintLibraryFrame(HWND hwnd, WindowPtr window);

}  // namespace tbx

#endif
