/*
 * TBX_NCMessage: the non-client messages of every Toolbox window. Windows
 * draws ordinary frames; the library passes their messages to the default
 * procedures with the Toolbox zoom state applied, and keeps the record in
 * step after a press on the frame has moved or sized the window.
 */
#include "session/session.h"
#include "windows/library_frame.h"
#include "windows/window_records.h"

namespace tbx {
namespace {

bool isMDIChild(HWND handle) {
  HWND client = sessionBlock().hwndMDIClient;
  return client != nullptr && GetParent(handle) == client && sessionFlag(kSessionMDI);
}

LRESULT defaultProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return isMDIChild(handle) ? DefMDIChildProcA(handle, message, wParam, lParam)
                            : DefWindowProcA(handle, message, wParam, lParam);
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI LRESULT TBX_NCMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const TBX_SessionBlock& block = sessionBlock();
  WindowManagerState& wm = windowManager();
  if (message == WM_NCLBUTTONDOWN && modalDialogUp() && systemValue(kSelectorModalLeavesWindowsEnabled) != 0)
    return 0;
  if (hwnd != nullptr && hwnd == block.hwndMain) {
    return TBX_DefFrameWndProc(hwnd, message, wParam, lParam);
  }
  WindowPtr window = toolboxWindow(hwnd);
  if (window == nullptr || hwnd == wm.closingHandle) return defaultProcedure(hwnd, message, wParam, lParam);

  WindowInfo* info = windowInfo(window);
  if (info->stateFlags & kStateLibraryTitle) {
    LRESULT result = 0;
    if (libraryFrameMessage(hwnd, window, message, wParam, lParam, &result)) return result;
  }

  bool zoomedFrame = peek(window)->spareFlag != 0 && (message == WM_NCPAINT || message == WM_NCACTIVATE);
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  if (zoomedFrame) SetWindowLongA(hwnd, GWL_STYLE, style | WS_MAXIMIZE);
  LRESULT result = defaultProcedure(hwnd, message, wParam, lParam);
  if (zoomedFrame) SetWindowLongA(hwnd, GWL_STYLE, style);
  // Deactivation proceeds only when the answer is true, whatever the
  // default procedure drew.
  if (message == WM_NCACTIVATE) result = TRUE;
  if (message == WM_NCLBUTTONDOWN && toolboxWindow(hwnd) == window) refreshWindowRegions(window);
  return result;
}

}  // extern "C"
