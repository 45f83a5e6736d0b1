/*
 * What the menu files share: the menu table that numbers menus for the
 * command identifiers of their Windows items (menu_list.cpp).
 */
#ifndef TBX_MENUS_MENU_STATE_H
#define TBX_MENUS_MENU_STATE_H

#include "Menus.h"

namespace tbx {

// The menu's number in the menu table (entry index + 1), given on first use.
int menuNumber(MenuHandle menu, bool hierarchical);
// (number shl 8) + item - 1, or 0 when the number or item does not fit.
int commandFor(int number, int item);
// The menu ID and item of a command identifier; false when it names none.
bool decodeCommand(long command, int16_t& id, int& item);
// The menu leaves the menu table and the hierarchical list.
void forgetMenu(MenuHandle menu);

}  // namespace tbx

#endif
