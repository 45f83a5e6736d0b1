/*
 * Menus.h: the Menu Manager. Its calls and records come with the manager;
 * the Toolbox names of the calls exported under shortened names, and the
 * older names, are mapped here.
 */
#ifndef TBX_MENUS_H
#define TBX_MENUS_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "Events.h"

#ifndef TBX_NO_TOOLBOX_NAMES
#define GetMenu GetMen
#define AppendMenu AppendMen
#define DeleteMenu DeleteMen
#define InsertMenu InsertMen
#define DrawMenuBar DrawMenuBa
#define InsertMenuItem InsertMenuIte
#define GetMHandle GetMenuHandle
#define AddResMenu AppendResMenu
#define DelMenuItem DeleteMenuItem
#define GetItem GetMenuItemText
#define SetItem SetMenuItemText
#define DisposMenu DisposeMenu
#define CountMenuItems CountMItems
#define CheckMenuItem CheckItem
#define NewMenuDefProc(userRoutine) (userRoutine)
#define NewMenuDefUPP(userRoutine) (userRoutine)
#endif

#endif
