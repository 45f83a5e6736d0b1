/*
 * What the Event Manager and the translation calls need of window records:
 * finding the Toolbox window of a handle, the window list, highlighting and
 * the update state of each window.
 *
 * NOT YET: the Window Manager keeps these in its window records; until it
 * exists a small table of bound windows stands in for them.
 */
#ifndef TBX_EVENTS_WINDOW_GLUE_H
#define TBX_EVENTS_WINDOW_GLUE_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "windows.h"

namespace tbx {

// Binds `window` (a port the caller owns) to `handle` as a Toolbox window,
// in front of the others; forgetting it clears it wherever it is recorded.
void bindToolboxWindow(HWND handle, GrafPtr window);
void forgetToolboxWindow(HWND handle);
void resetWindowGlue();

// The Toolbox window of a handle (property "TBX_wFlag" bit 0), or null.
GrafPtr toolboxWindow(HWND handle);
HWND windowHandle(GrafPtr window);

// The 32-bit value that names a window in an event's message (pointers are
// wider than the field), and back; 0 and unknown values name no window.
UInt32 windowEventMessage(GrafPtr window);
GrafPtr windowFromEventMessage(UInt32 message);

// The window list, front first.
GrafPtr firstWindow();
GrafPtr nextWindow(GrafPtr window);
GrafPtr frontWindow();
void bringToFront(GrafPtr window);

bool windowVisible(GrafPtr window);
bool windowHilited(GrafPtr window);
void setWindowHilited(GrafPtr window, bool hilited);
bool windowZoomed(GrafPtr window);

// Update state: the region (device coordinates of the client area) still to
// be drawn and the needs-update mark.
void addWindowUpdate(GrafPtr window, HRGN region);
bool windowNeedsUpdate(GrafPtr window);
void clearWindowUpdate(GrafPtr window);
// True when the update region meets the visible client area; with `clear`
// an empty meeting clears the mark and the region.
bool windowUpdateVisible(GrafPtr window, bool clear);

// The library's own pending window changes (none yet).
void carryOutPendingUpdates();

// A button press on a window's frame (the frame handling's own call).
LRESULT nonClientButtonDown(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// True when the window has a grow box the library draws.
bool windowHasGrowBox(GrafPtr window);

// True while a modal dialog runs.
bool modalDialogUp();

}  // namespace tbx

#endif
