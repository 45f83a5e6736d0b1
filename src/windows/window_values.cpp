/*
 * The plain values of a window: its title, reference constant, picture and
 * variant; the Window Manager's port and gray region; the calls that name
 * a window by its Windows handle and the keyboard focus; the system menu's
 * fix-ups.
 */
#include <cstdio>
#include <cstring>

#include "MacMemory.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "windows/window_records.h"

namespace tbx {
namespace {

constexpr short kCloseKeyFormat = 1025;

bool floatingWithoutTitle(WindowPtr window) {
  auto procID = static_cast<short>(reinterpret_cast<intptr_t>(peek(window)->windowDefProc));
  short magnitude = static_cast<short>(procID < 0 ? -procID : procID);
  return magnitude >= 720 && magnitude <= 735 && ((magnitude - 720) & 2) == 0;
}

}  // namespace

// The Close item keeps the text before its tab and gets the application's
// string 1025, a format naming the key that follows the first "+" after
// the tab; an item without a tab or a "+" is left as it is.
void rewriteCloseItem(HMENU menu) {
  char text[256];
  if (GetMenuStringA(menu, SC_CLOSE, text, sizeof text, MF_BYCOMMAND) <= 0) return;
  char* tab = std::strchr(text, '\t');
  if (tab == nullptr) return;
  char* plus = std::strchr(tab, '+');
  if (plus == nullptr) return;
  char formatText[256];
  if (LoadStringA(sessionBlock().hInstance, kCloseKeyFormat, formatText, sizeof formatText) <= 0) return;
  char key[64];
  std::snprintf(key, sizeof key, "%s", plus + 1);
  char rewritten[600];
  *tab = '\0';
  char keyText[340];
  // The format names the key with one %s, as the string table gives it.
  const char* mark = std::strstr(formatText, "%s");
  if (mark == nullptr) return;
  std::snprintf(keyText, sizeof keyText, "%.*s%s%s", static_cast<int>(mark - formatText), formatText, key, mark + 2);
  std::snprintf(rewritten, sizeof rewritten, "%s%s", text, keyText);
  ModifyMenuA(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, rewritten);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void SetWTitle(WindowPtr theWindow, ConstStr255Param title) {
  WindowInfo* info = windowInfo(theWindow);
  if (info == nullptr || title == nullptr) return;
  WindowPeek w = peek(theWindow);
  if (w->titleHandle != nullptr && SetHandleSize(reinterpret_cast<Handle>(w->titleHandle), title[0] + 1))
    std::memcpy(*w->titleHandle, title, title[0] + 1u);
  if (floatingWithoutTitle(theWindow)) return;
  HWND handle = handleOf(theWindow);
  bool quiet = (info->windowFlags & kWindowFloating) && w->visible;
  if (quiet) SendMessageA(handle, WM_SETREDRAW, FALSE, 0);
  char text[256];
  TBX_CopyPtoC(title, text);
  TBX_MacToAnsiBuf(text, text, static_cast<SInt16>(std::strlen(text)), 0);
  SetWindowTextA(handle, text);
  if (quiet) SendMessageA(handle, WM_SETREDRAW, TRUE, 0);
  SendMessageA(handle, WM_NCPAINT, 1, 0);
}

TBXAPI void GetWTitle(WindowPtr theWindow, Str255 title) {
  if (title == nullptr) return;
  title[0] = 0;
  if (windowInfo(theWindow) == nullptr) return;
  StringHandle h = peek(theWindow)->titleHandle;
  if (h != nullptr && *h != nullptr) std::memcpy(title, *h, (*h)[0] + 1u);
}

TBXAPI void SetWRefCon(WindowPtr theWindow, SInt32 data) {
  if (theWindow != nullptr) peek(theWindow)->refCon = data;
}

TBXAPI SInt32 GetWRefCon(WindowPtr theWindow) { return theWindow == nullptr ? 0 : peek(theWindow)->refCon; }

TBXAPI void SetWindowPic(WindowPtr theWindow, PicHandle pic) {
  if (theWindow != nullptr) peek(theWindow)->windowPic = pic;
}

TBXAPI PicHandle GetWindowPic(WindowPtr theWindow) {
  return theWindow == nullptr ? nullptr : peek(theWindow)->windowPic;
}

TBXAPI short GetWVariant(WindowPtr theWindow) {
  if (theWindow == nullptr) return 0;
  return static_cast<short>(reinterpret_cast<intptr_t>(peek(theWindow)->windowDefProc) & 0xFFFF);
}

TBXAPI void GetWMgrPort(GrafPtr* wPort) {
  if (wPort != nullptr) *wPort = loadGlobal<GrafPtr>(kSlotWMgrPort);
}

TBXAPI void GetCWMgrPort(CGrafPtr* wMgrCPort) {
  if (wMgrCPort != nullptr) *wMgrCPort = reinterpret_cast<CGrafPtr>(loadGlobal<GrafPtr>(kSlotWMgrPort));
}

TBXAPI RgnHandle GetGrayRgn(void) { return windowManager().grayRgn; }

TBXAPI Boolean GetAuxWin(WindowPtr, Handle* awHndl) {
  reportUnsupported("GetAuxWin");
  if (awHndl != nullptr) *awHndl = nullptr;
  return false;
}

TBXAPI GrafPtr TBX_GetwPtr(HWND hwnd, GrafPtr* window) {
  WindowPtr found = toolboxWindow(hwnd);
  if (window != nullptr) *window = found;
  return found;
}

TBXAPI HWND TBX_GethWnd(GrafPtr window) { return windowHandle(window); }

TBXAPI GrafPtr TBX_EventWindow(UInt32 message) { return windowFromEventMessage(message); }

TBXAPI void TBX_GetCurHDCs(HDC* hdc, HDC* printerDC, SInt16* postScript) {
  // NOT YET: the print job of the Printing Manager; none is in progress.
  if (hdc != nullptr) *hdc = TBX_GetCurrentDC();
  if (printerDC != nullptr) *printerDC = nullptr;
  if (postScript != nullptr) *postScript = 0;
}

TBXAPI WindowPtr TBX_FocusWindow(void) {
  HWND focus = GetFocus();
  const TBX_SessionBlock& block = sessionBlock();
  if (focus == nullptr || focus == block.hwndMain || focus == block.hwndMDIClient) return FrontWindow();
  if (WindowPtr w = toolboxWindow(focus)) return w;
  if (WindowPtr w = toolboxWindow(GetParent(focus))) return w;
  return FrontWindow();
}

TBXAPI void TBX_FixupSystemMenu(HWND hwnd, SInt32) {
  WindowPtr window = toolboxWindow(hwnd);
  WindowInfo* info = windowInfo(window);
  if (sessionFlag(kSessionMDI) || info == nullptr || (info->windowFlags & kWindowDialog)) return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (menu == nullptr) return;
  RemoveMenu(menu, SC_TASKLIST, MF_BYCOMMAND);
  RemoveMenu(menu, 7, MF_BYPOSITION);
  bool zoomed = peek(window)->spareFlag != 0;
  EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | (zoomed ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | (zoomed ? MF_ENABLED : MF_GRAYED));
  rewriteCloseItem(menu);
}

}  // extern "C"
