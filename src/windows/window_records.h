/*
 * The Window Manager's private state and the services it gives the Event
 * Manager and its translation calls: the window list, finding the Toolbox
 * window of a Windows handle, highlighting, and the update state of each
 * window record.
 */
#ifndef TBX_WINDOWS_WINDOW_RECORDS_H
#define TBX_WINDOWS_WINDOW_RECORDS_H

#include "MacWindows.h"
#include "TBXLib.h"
#include "windows.h"
#include "windows/window_info.h"

namespace tbx {

// Windows extra bytes of a Toolbox window (the shell's classes give 16).
constexpr int kExtraWindowId = 0;     // the window's 32-bit identifier
constexpr int kExtraSessionValue = 4;
constexpr int kExtraCreationStyle = 8;
constexpr int kExtraMinWidth = 12;   // a 16-bit word
constexpr int kExtraMinHeight = 14;  // a 16-bit word

// BeginUpdate levels kept; deeper calls are refused, and their EndUpdate
// pairs with them, so every level restores what it saved.
constexpr int kUpdateLevels = 8;

struct UpdateLevel {
  WindowPtr window;
  Point topLeft;  // of the port rectangle when the level opened
  GrafPtr savedPort;
  RgnHandle savedVisible;
};

struct WindowManagerState {
  bool initialised;
  WindowPtr forcedFront;
  bool creating;
  bool buildingDialog;
  WindowPtr closing;
  HWND closingHandle;
  UpdateLevel levels[kUpdateLevels];
  int updateDepth;  // counts refused levels beyond kUpdateLevels too
  bool deferredUpdate;
  bool holdUpdates;
  int changingDepth;  // the library itself moves or sizes a window
  short moveH, moveV;  // deltas of the last WM_MOVE
  bool moveRecorded;
  short scrollBarWidth, scrollBarHeight;
  short minWidth, minHeight;
  short libraryTitleHeight;
  RgnHandle grayRgn;
  RgnHandle scratch;
  // Window identifiers: entry i holds the window of identifier i + 1.
  WindowPtr* ids;
  UInt32 idCount, idCapacity;
};

WindowManagerState& windowManager();

// ---- Records ---------------------------------------------------------------

inline WindowPeek peek(WindowPtr w) { return reinterpret_cast<WindowPeek>(w); }
HWND handleOf(WindowPtr window);
WindowPtr windowListHead();
void setWindowListHead(WindowPtr head);
// Unlinks `window` from the list; true when it was there.
bool unlinkWindow(WindowPtr window);
// Links `window` after `previous` (at the head when null).
void linkWindowAfter(WindowPtr window, WindowPtr previous);
WindowPtr previousInList(WindowPtr window);

UInt32 assignWindowId(WindowPtr window);
void releaseWindowId(UInt32 id);

// The screen rectangles of a window's frame and client area.
bool outerScreenRect(HWND handle, Rect& r);
bool clientScreenRect(HWND handle, Rect& r);
// strucRgn, contRgn and the port's screen bounds from Windows.
void refreshWindowRegions(WindowPtr window);

// Deactivates `oldFront` and activates `newFront` (either may be null).
void pairActivation(WindowPtr oldFront, WindowPtr newFront);
// Front position in the list for `window` (the Windows stacking rules).
void placeAtFront(WindowPtr window);
// Shows or hides through Windows; `activate` for raising with activation.
void setWindowShown(WindowPtr window, bool show, bool activate);

// The outer rectangle of a window whose client area is `client` (in the
// coordinates its position is given in), by style and library title bar.
RECT outerOf(const RECT& client, DWORD style, DWORD exStyle, UInt16 stateFlags);
// Keeps a captioned window's client origin inside its parent's client area.
void keepInsideParent(HWND parent, DWORD style, POINT& origin);

// The parent a window's bounds are relative to (null: the screen).
HWND parentOf(HWND handle);

// ---- Creation ----------------------------------------------------------------

// What CreateWindowExA takes; every window the library makes goes through
// createLibraryWindow, which gives it the session's three-dimensional look
// and calls the window-creation hook.
struct LibraryWindowSpec {
  DWORD exStyle;
  const char* className;
  const char* title;
  DWORD style;
  int x, y, width, height;
  HWND parent;
  HMENU menu;
};
HWND createLibraryWindow(const LibraryWindowSpec& windowSpec, bool toolboxWindow);
void callCreationHook(HWND handle, const LibraryWindowSpec& windowSpec, bool toolboxWindow);

// Rewrites the Close item of a system menu with the application's key text.
void rewriteCloseItem(HMENU menu);

// ---- What the Event Manager asks -------------------------------------------

// The Toolbox window of a handle (property "TBX_wFlag" bit 0), or null.
WindowPtr toolboxWindow(HWND handle);
HWND windowHandle(WindowPtr window);

// The 32-bit value that names a window in an event's message (pointers are
// wider than the field), and back; 0 and unknown values name no window.
UInt32 windowEventMessage(WindowPtr window);
WindowPtr windowFromEventMessage(UInt32 message);

// The window list, front first.
WindowPtr firstWindow();
WindowPtr nextWindow(WindowPtr window);
WindowPtr frontWindow();
void bringToFront(WindowPtr window);

bool windowVisible(WindowPtr window);
bool windowHilited(WindowPtr window);
void setWindowHilited(WindowPtr window, bool hilited);
bool windowZoomed(WindowPtr window);

// Update state: `region` is in the client area's device coordinates and is
// kept in the port's local coordinates.
void addWindowUpdate(WindowPtr window, HRGN region);
bool windowNeedsUpdate(WindowPtr window);
void clearWindowUpdate(WindowPtr window);
// True when the update region meets the port rectangle; with `clear` an
// empty meeting clears the mark and the region.
bool windowUpdateVisible(WindowPtr window, bool clear);

// The library's own pending window changes (TBX_UpdateWindows).
void carryOutPendingUpdates();

// Windows moved or sized a window: the record follows. True when the user
// did it (the library was not moving the window itself).
bool windowMovedByWindows(WindowPtr window);
bool windowSizedByWindows(WindowPtr window, short width, short height);

// A button press on a window's frame.
LRESULT nonClientButtonDown(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

bool windowHasGrowBox(WindowPtr window);

// True while a modal dialog runs.
bool modalDialogUp();

}  // namespace tbx

#endif
