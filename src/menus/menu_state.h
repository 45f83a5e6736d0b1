/*
 * What the menu files share: the menu table that numbers menus for the
 * command identifiers of their Windows items (menu_list.cpp), the
 * command-key texts (menu_key_text.cpp) and the owner-draw table whose
 * entries owner-drawn Windows items carry (menu_owner_draw.cpp).
 */
#ifndef TBX_MENUS_MENU_STATE_H
#define TBX_MENUS_MENU_STATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "Menus.h"
#include "windows.h"

namespace tbx {

// Height of the menu font, measured by InitMenus.
int menuFontHeight();
// The menu font's advance of each character, its height and the
// separator height.
struct MenuFontAdvances {
  int advance[256] = {};
  int height = 0;
  int separatorHeight = 7;
};
const MenuFontAdvances& menuFontAdvances();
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

// Session flag: digit command keys stand for function keys.
constexpr uint32_t kSessionFunctionKeyDigits = 0x00000080;

// ---- Command-key texts (menu_key_text.cpp) -----------------------------------
// Reads the application's formats (string resources 1025, 1031, 1036, 1037).
void loadCommandKeyFormats();
// The text shown at the right of the item for its command key ("Ctrl+O"),
// empty when it has none.
std::string commandKeyText(MenuHandle menu, int item);

// ---- Owner-drawn items (menu_owner_draw.cpp) -----------------------------------
struct OwnerDrawEntry {
  MenuHandle menu = nullptr;
  int command = 0;
  HMENU submenu = nullptr;
};
// True when the item is drawn by the library rather than by Windows: it has
// an icon, or a style Windows cannot show.
bool itemIsOwnerDrawn(MenuHandle menu, int item);
// The entry for the item with `command` (reused when one exists); -1 when
// the table cannot grow.
int ownerDrawEntryFor(MenuHandle menu, int command, HMENU submenu);
const OwnerDrawEntry* ownerDrawEntry(ULONG_PTR index);
void forgetOwnerDrawEntries(MenuHandle menu);
void clearOwnerDrawEntries();
// The font TBX_PopUpMenuSelectUsingDiffFont asks for (empty face: the
// menu font).
struct OwnerDrawFont {
  std::string face;
  int size = 0;
};
OwnerDrawFont& ownerDrawFont();
// The resource file registered for the menu with TBX_SetMenuResFile, or 0.
short menuResFile(MenuHandle menu);
// The item measure the owner-drawn items and the standard definition share.
SIZE measureMenuItem(MenuHandle menu, int item);
// Draws one item in `r` as an owner-drawn item is drawn.
void paintMenuItem(HDC dc, const RECT& r, MenuHandle menu, int item, bool selected);

// ---- Menu definitions (menu_definition.cpp) ---------------------------------------
// The 'MDEF' registered for `resID` bound into the record; false (menuProc
// 0) when no procedure is registered.
bool bindMenuDefinition(MenuHandle menu, short resID);
bool menuHasDefinition(MenuHandle menu);
void measureDefinitionMenu(MEASUREITEMSTRUCT& mis, MenuHandle menu);
void drawDefinitionMenu(const DRAWITEMSTRUCT& dis, MenuHandle menu);
// The choice a definition made while its owner-drawn item was tracked
// (menu ID shl 16 + item), taken once; 0 when none.
int32_t takeDefinitionChoice();
// Tracks a definition menu, or any menu while a hook is set, in the
// library's own popup window.
// While PopUpMenuSelect runs with a tracking procedure (selector 49):
// true when the procedure asks to cancel the menu at `pt` (screen).
bool trackingProcedureActive();
// Calls the menu hook (TBX_SetMenuHook) when one is set.
void callMenuHook();
bool callTrackingProcedure(Point pt);
long libraryPopUpSelect(MenuHandle menu, short top, short left, short popUpItem);

}  // namespace tbx

#endif
