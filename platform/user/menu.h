/*
 * The menu object of the stand-in window manager, shared by the object
 * calls (menu.cpp), the menu bar in the frame (menu_bar.cpp) and the
 * tracking loop with its popup windows (menu_tracking.cpp).
 */
#ifndef TBXWIN_USER_MENU_H
#define TBXWIN_USER_MENU_H

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/object_table.h"
#include "user/window.h"

namespace win {

struct MenuItem {
  UINT flags = 0;        // MF_ flags as given, MF_HILITE kept here too
  UINT_PTR id = 0;       // command, or the submenu's handle for MF_POPUP
  std::string text;      // with its "&" mnemonic marker and "\t" column
  ULONG_PTR data = 0;    // an owner-drawn item's data
  SIZE ownerSize = {};   // what WM_MEASUREITEM answered
  bool measured = false;
};

struct Menu : Object {
  static constexpr ObjectKind kKind = ObjectKind::Menu;
  Menu() : Object(kKind) {}
  uint32_t self = 0;
  bool popup = false;  // made by CreatePopupMenu
  std::vector<MenuItem> items;
};

Menu* lookupMenu(HMENU menu);
inline HMENU handleOf(const Menu& m) { return makeHandle<HMENU>(m.self); }
bool isSeparator(const MenuItem& item);
bool isEnabled(const MenuItem& item);
HMENU submenuOf(const MenuItem& item);
// The item's text without the "&" markers, split at the tab into the
// label and the right-hand column; `mnemonic` gets the marked letter
// (lower case) or 0.
void splitItemText(const std::string& text, std::string& label, std::string& column, char& mnemonic);
// The first item whose mnemonic is `ch` (either case), or -1.
int findMnemonic(const Menu& menu, char ch);

// ---- Menu bar (menu_bar.cpp) -------------------------------------------------
// Rows the window's menu bar takes at `width` pixels (at least 1).
int menuBarRows(const Window& w, int width);
// Item rectangles of the window's menu bar, screen coordinates.
std::vector<RECT> menuBarItemRects(const Window& w);
void paintMenuBar(Window& w, HDC windowDc, const RECT& barInWindow);
// Item under a screen point in the bar, or -1.
int menuBarItemAt(const Window& w, POINT screen);

// ---- Tracking (menu_tracking.cpp) --------------------------------------------
// DefWindowProc's SC_MOUSEMENU (lParam the screen point, the button down
// on the bar or the system menu box) and SC_KEYMENU (lParam 0 for Alt or
// F10 alone, ' ' for the system menu, else a mnemonic).
void trackMenuBar(HWND window, WPARAM command, LPARAM lParam);
// The window's death: its system menu copy goes with it.
void forgetSystemMenu(HWND window);

}  // namespace win

#endif
