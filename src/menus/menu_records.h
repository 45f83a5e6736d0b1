/*
 * Reading and editing MenuInfo records in their handles. Every walk is
 * bounded by the handle's size, so a damaged record ends the walk instead
 * of reading past the block.
 *
 *   offset  size  field
 *   0       2     menuID
 *   2       2     menuWidth
 *   4       2     menuHeight
 *   6       4     menuProc (identifier of the definition's handle)
 *   10      4     enableFlags (bit 0 the menu, bit n item n)
 *   14      1+n   title (Pascal string)
 *   ...           per item: text (Pascal), icon, keyEquivalent, mark, style
 *   ...     1     0 after the last item
 */
#ifndef TBX_MENUS_MENU_RECORDS_H
#define TBX_MENUS_MENU_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Menus.h"

namespace tbx {

constexpr size_t kMenuHeaderSize = 14;
constexpr int kItemBytes = 4;
enum ItemByte : int { kIconByte = 0, kKeyByte = 1, kMarkByte = 2, kStyleByte = 3 };

struct MenuItemView {
  size_t textOffset = 0;  // the length byte of the item's text
  size_t bytesOffset = 0; // its four bytes
};

// The items of a record, in order; stops at the terminating zero or at the
// end of the handle (a record without its zero ends there).
std::vector<MenuItemView> menuItems(MenuHandle menu);
// The item's view, false for a null handle or an item that does not exist.
bool findMenuItem(MenuHandle menu, int item, MenuItemView& out);
// Offset of the terminating zero (where items are appended), 0 when the
// record is too short to hold a title.
size_t menuItemsEnd(MenuHandle menu);
int menuItemCount(MenuHandle menu);
uint8_t* menuBytes(MenuHandle menu);
size_t menuSize(MenuHandle menu);
std::string menuTitle(MenuHandle menu);
std::string menuItemText(MenuHandle menu, const MenuItemView& view);

// Replaces `length` bytes at `offset` by `bytes`, resizing the handle;
// false (record unchanged) when the memory cannot be had.
bool spliceMenu(MenuHandle menu, size_t offset, size_t length, const uint8_t* bytes, size_t count);

int16_t menuID(MenuHandle menu);
uint32_t enableFlags(MenuHandle menu);
void setEnableFlags(MenuHandle menu, uint32_t flags);
// Item 0 is the menu; items above 31 count as enabled.
bool itemEnabled(MenuHandle menu, int item);

}  // namespace tbx

#endif
