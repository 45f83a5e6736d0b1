/*
 * The library's own information about a Toolbox window, kept in the
 * 24-byte handle that the window record's dataHandle names.
 */
#ifndef TBX_WINDOWS_WINDOW_INFO_H
#define TBX_WINDOWS_WINDOW_INFO_H

#include <cstdint>

#include "MacWindows.h"

namespace tbx {

#pragma pack(push, 2)
struct WindowInfo {
  Rect userState;      // global bounds kept in step with the user's moves and sizes
  Rect standardState;  // where ZoomWindow's zoomed state puts the window
  UInt32 handle;       // the Windows window (handle values fit in 32 bits)
  UInt16 windowFlags;  // low 8 bits: the procID's low 8 bits; WindowFlag below
  UInt16 stateFlags;   // WindowState below
};
#pragma pack(pop)
static_assert(sizeof(WindowInfo) == 24, "the window information is 24 bytes");

enum WindowFlag : UInt16 {
  kWindowNeedsUpdate = 0x0100,
  kWindowMDIChild = 0x0200,
  kWindowGrowBox = 0x1000,  // a sizing frame
  kWindowPopup = 0x2000,
  kWindowFloating = 0x4000,
  kWindowDialog = 0x8000,
};

enum WindowState : UInt16 {
  kStateResized = 0x0001,        // resized by the user, not yet reported by GrowWindow
  kStateCallerStorage = 0x0002,  // the record's storage belongs to the caller
  kStateTakeFocus = 0x0004,
  kStateLibraryTitle = 0x0010,   // the library draws the title bar
  kStateWhiteDialog = 0x0020,
};

// The information of a window, or null when the window has none.
inline WindowInfo* windowInfo(WindowPtr window) {
  if (window == nullptr) return nullptr;
  Handle data = reinterpret_cast<WindowPeek>(window)->dataHandle;
  return data != nullptr && *data != nullptr ? reinterpret_cast<WindowInfo*>(*data) : nullptr;
}

}  // namespace tbx

#endif
