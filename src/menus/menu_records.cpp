/*
 * MenuInfo records in handles: the bounded walk over their items and the
 * splice every edit goes through.
 */
#include "menus/menu_records.h"

#include <cstring>

#include "MacMemory.h"

namespace tbx {

// A null handle, or one whose master pointer is null, yields null, so every reader below falls
// back to its empty result.
uint8_t* menuBytes(MenuHandle menu) {
  if (menu == nullptr || *menu == nullptr) return nullptr;
  return reinterpret_cast<uint8_t*>(*menu);
}

// A negative handle size is treated as 0.
size_t menuSize(MenuHandle menu) {
  if (menuBytes(menu) == nullptr) return 0;
  Size size = GetHandleSize(reinterpret_cast<Handle>(menu));
  return size > 0 ? static_cast<size_t>(size) : 0;
}

// Items start after the title at 14 + 1 + title length. For the title "File" that is 19. An item
// "Open" then has its text length byte at 19, its four bytes at 24 to 27, and the next item starts
// at 28.
std::vector<MenuItemView> menuItems(MenuHandle menu) {
  std::vector<MenuItemView> items;
  const uint8_t* p = menuBytes(menu);
  size_t size = menuSize(menu);
  if (p == nullptr || size <= kMenuHeaderSize) return items;
  size_t at = kMenuHeaderSize + 1 + p[kMenuHeaderSize];
  while (at < size && p[at] != 0) {
    size_t bytes = at + 1 + p[at];
    if (bytes + kItemBytes > size) break;  // a cut item is no item
    items.push_back(MenuItemView{at, bytes});
    at = bytes + kItemBytes;
  }
  return items;
}

// Runs the same bounded walk as menuItems but stops at the requested item, numbered from 1. Zero,
// negative or past-the-end items give false.
bool findMenuItem(MenuHandle menu, int item, MenuItemView& out) {
  if (item < 1) return false;
  const uint8_t* p = menuBytes(menu);
  size_t size = menuSize(menu);
  if (p == nullptr || size <= kMenuHeaderSize) return false;
  size_t at = kMenuHeaderSize + 1 + p[kMenuHeaderSize];
  for (int n = 1; at < size && p[at] != 0; ++n) {
    size_t bytes = at + 1 + p[at];
    if (bytes + kItemBytes > size) return false;
    if (n == item) {
      out = MenuItemView{at, bytes};
      return true;
    }
    at = bytes + kItemBytes;
  }
  return false;
}

// A cut item stops the walk at its own length byte, and that offset is returned. A title running
// past the handle makes the offset exceed the size, so it is clamped to the size.
size_t menuItemsEnd(MenuHandle menu) {
  const uint8_t* p = menuBytes(menu);
  size_t size = menuSize(menu);
  if (p == nullptr || size <= kMenuHeaderSize) return 0;
  size_t at = kMenuHeaderSize + 1 + p[kMenuHeaderSize];
  while (at < size && p[at] != 0) {
    size_t bytes = at + 1 + p[at];
    if (bytes + kItemBytes > size) break;
    at = bytes + kItemBytes;
  }
  return at > size ? size : at;
}

// Rebuilds the whole item list on each call.
int menuItemCount(MenuHandle menu) { return static_cast<int>(menuItems(menu).size()); }

std::string menuTitle(MenuHandle menu) {
  const uint8_t* p = menuBytes(menu);
  size_t size = menuSize(menu);
  if (p == nullptr || size <= kMenuHeaderSize) return {};
  size_t n = p[kMenuHeaderSize];
  // The title is clamped to the bytes actually present. Because size is above 14 here, size - 15
  // cannot underflow.
  if (kMenuHeaderSize + 1 + n > size) n = size - kMenuHeaderSize - 1;
  return std::string(reinterpret_cast<const char*>(p + kMenuHeaderSize + 1), n);
}

// The view must come from a walk over this same, unedited handle. Only that walk keeps the text
// within the handle.
std::string menuItemText(MenuHandle menu, const MenuItemView& view) {
  const uint8_t* p = menuBytes(menu);
  if (p == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(p + view.textOffset + 1), p[view.textOffset]);
}

// When growing, the handle is resized first and then the tail moves right. When shrinking, the
// tail moves left before the resize. Either way no tail byte is cut off. Example: size 40, offset
// 20, length 5, count 8 gives size 43, and 15 tail bytes move from 25 to 28.
bool spliceMenu(MenuHandle menu, size_t offset, size_t length, const uint8_t* bytes, size_t count) {
  size_t size = menuSize(menu);
  if (menuBytes(menu) == nullptr || offset > size || length > size - offset) return false;
  size_t newSize = size - length + count;
  if (newSize > 0x7FFFFFFF) return false;
  Handle h = reinterpret_cast<Handle>(menu);
  size_t tail = size - offset - length;
  if (count > length) {
    if (!SetHandleSize(h, static_cast<Size>(newSize))) return false;
    // The pointer is read again because resizing may move the block.
    uint8_t* p = menuBytes(menu);
    std::memmove(p + offset + count, p + offset + length, tail);
    if (count != 0) std::memcpy(p + offset, bytes, count);
    return true;
  }
  uint8_t* p = menuBytes(menu);
  std::memmove(p + offset + count, p + offset + length, tail);
  if (count != 0) std::memcpy(p + offset, bytes, count);
  SetHandleSize(h, static_cast<Size>(newSize));
  return true;
}

int16_t menuID(MenuHandle menu) {
  const uint8_t* p = menuBytes(menu);
  if (p == nullptr || menuSize(menu) < 2) return 0;
  int16_t id;
  std::memcpy(&id, p, 2);
  return id;
}

uint32_t enableFlags(MenuHandle menu) {
  const uint8_t* p = menuBytes(menu);
  if (p == nullptr || menuSize(menu) < kMenuHeaderSize) return 0;
  uint32_t flags;
  std::memcpy(&flags, p + 10, 4);
  return flags;
}

void setEnableFlags(MenuHandle menu, uint32_t flags) {
  uint8_t* p = menuBytes(menu);
  if (p == nullptr || menuSize(menu) < kMenuHeaderSize) return;
  std::memcpy(p + 10, &flags, 4);
}

// Bit n of the flags is item n, and bit 0 is the whole menu. Item 3, for example, tests (flags >>
// 3) & 1.
bool itemEnabled(MenuHandle menu, int item) {
  if (item > 31) return true;
  if (item < 0) return false;
  return (enableFlags(menu) >> item) & 1u;
}

}  // namespace tbx
