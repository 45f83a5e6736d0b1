/*
 * What the menu files share: the menu table that numbers menus for the
 * command identifiers of their Windows items (menu_list.cpp).
 */
#ifndef TBX_MENUS_MENU_STATE_H
#define TBX_MENUS_MENU_STATE_H

#include <cstdint>
#include <vector>

#include "Menus.h"
#include "windows.h"

namespace tbx {

// The menu's number in the menu table (entry index + 1), given on first use.
int menuNumber(MenuHandle menu, bool hierarchical);
// (number shl 8) + item - 1, or 0 when the number or item does not fit.
int commandFor(int number, int item);
// The menu ID and item of a command identifier; false when it names none.
bool decodeCommand(long command, int16_t& id, int& item);
// The menu leaves the menu table and the hierarchical list.
void forgetMenu(MenuHandle menu);

// Builds the Windows items of `menu` into `target` with their command
// identifiers, submenus for hierarchical items; `bar` gives mnemonics.
void buildItems(HMENU target, MenuHandle menu, bool bar, int depth);
MenuHandle hierMenuWithID(int16_t id);
// The 32-bit identifier a MenuList entry holds for `menu`.
uint32_t menuListID(MenuHandle menu);
std::vector<MenuHandle> menuBarMenus();
// The Windows popup DrawMenuBar made for the bar's menu `index`, or null.
HMENU menuBarPopup(size_t index);

}  // namespace tbx

#endif
