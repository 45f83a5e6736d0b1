/*
 * The Menu Manager's calls on one menu record: NewMenu, appending and
 * inserting items with the metacharacters, the items' texts, marks,
 * command keys, icons and styles, enabling, and the menu's size.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "MacMemory.h"
#include "menus/menu_records.h"
#include "menus/menu_state.h"

using namespace tbx;

namespace tbx {
namespace {

struct ParsedItem {
  std::string text;
  uint8_t bytes[kItemBytes] = {0, 0, 0, 0};
  bool disabled = false;
};

// Splits an AppendMenu string into items at ";" and return, taking the
// metacharacters out of each item's text.
std::vector<ParsedItem> parseItems(ConstStr255Param data) {
  std::vector<ParsedItem> items;
  if (data == nullptr) return items;
  size_t n = data[0];
  const unsigned char* s = data + 1;
  ParsedItem current;
  for (size_t i = 0; i <= n; ++i) {
    if (i == n || s[i] == ';' || s[i] == '\r') {
      // An empty text would read as the record's end and hide the items
      // after it, so an empty item is left out.
      if (!current.text.empty()) items.push_back(current);
      current = ParsedItem{};
      continue;
    }
    unsigned char c = s[i];
    bool hasNext = i + 1 < n && s[i + 1] != ';' && s[i + 1] != '\r';
    switch (c) {
      case '!':
        if (hasNext) current.bytes[kMarkByte] = s[++i];
        continue;
      case '/':
        if (hasNext) current.bytes[kKeyByte] = s[++i];
        continue;
      case '^':
        if (hasNext) current.bytes[kIconByte] = static_cast<uint8_t>(s[++i] - '0');
        continue;
      case '<':
        if (hasNext) {
          switch (s[++i]) {
            case 'B': current.bytes[kStyleByte] |= 1; break;
            case 'I': current.bytes[kStyleByte] |= 2; break;
            case 'U': current.bytes[kStyleByte] |= 4; break;
            case 'O': current.bytes[kStyleByte] |= 8; break;
            case 'S': current.bytes[kStyleByte] |= 0x10; break;
            default: break;
          }
        }
        continue;
      case '(':
        current.disabled = true;
        continue;
      default: current.text += static_cast<char>(c); break;
    }
  }
  return items;
}

// Item `position` (1-based) comes in: the enable bits from it up move one
// higher and its own bit is set or cleared.
void openEnableBit(MenuHandle menu, int position, bool enabled) {
  if (position > 31) return;
  uint64_t flags = enableFlags(menu);
  uint64_t low = flags & ((uint64_t{1} << position) - 1);
  uint64_t high = (flags >> position) << (position + 1);
  uint64_t result = low | high | (enabled ? uint64_t{1} << position : 0);
  setEnableFlags(menu, static_cast<uint32_t>(result));
}

// Item `position` leaves: the bits above it move one lower, and the item
// that becomes 31 was enabled as every item above 31 is.
void closeEnableBit(MenuHandle menu, int position) {
  if (position > 31) return;
  uint64_t flags = enableFlags(menu);
  uint64_t low = flags & ((uint64_t{1} << position) - 1);
  uint64_t high = (flags >> (position + 1)) << position;
  setEnableFlags(menu, static_cast<uint32_t>(low | high | (uint64_t{1} << 31)));
}

bool insertItems(MenuHandle menu, ConstStr255Param data, int afterItem, bool reverse) {
  if (menuBytes(menu) == nullptr) return false;
  std::vector<ParsedItem> items = parseItems(data);
  // One walk finds where the items go: after item `afterItem`, or after
  // the last when there are fewer.
  const uint8_t* p = menuBytes(menu);
  size_t size = menuSize(menu);
  if (size <= kMenuHeaderSize) return false;
  size_t offset = kMenuHeaderSize + 1 + p[kMenuHeaderSize];
  if (offset > size) return false;
  int after = 0;
  while (after < std::max(afterItem, 0) && offset < size && p[offset] != 0) {
    size_t bytes = offset + 1 + p[offset];
    if (bytes + kItemBytes > size) break;
    offset = bytes + kItemBytes;
    ++after;
  }
  if (reverse) std::reverse(items.begin(), items.end());
  // One splice for all the items keeps a long string linear.
  std::vector<uint8_t> bytes;
  for (const ParsedItem& item : items) {
    size_t n = std::min<size_t>(item.text.size(), 255);
    bytes.push_back(static_cast<uint8_t>(n));
    bytes.insert(bytes.end(), item.text.begin(), item.text.begin() + static_cast<std::ptrdiff_t>(n));
    bytes.insert(bytes.end(), item.bytes, item.bytes + kItemBytes);
  }
  if (!spliceMenu(menu, offset, 0, bytes.data(), bytes.size())) return false;
  int position = after + 1;
  for (const ParsedItem& item : items) openEnableBit(menu, position++, !item.disabled);
  return true;
}

uint8_t* itemByte(MenuHandle menu, int item, ItemByte which) {
  MenuItemView view;
  if (!findMenuItem(menu, item, view)) return nullptr;
  return menuBytes(menu) + view.bytesOffset + which;
}

void setItemByte(MenuHandle menu, short item, ItemByte which, short value) {
  if (uint8_t* b = itemByte(menu, item, which); b != nullptr) *b = static_cast<uint8_t>(value);
}

short getItemByte(MenuHandle menu, short item, ItemByte which) {
  uint8_t* b = itemByte(menu, item, which);
  return b != nullptr ? *b : 0;
}

void storeShort(MenuHandle menu, size_t offset, int16_t value) {
  if (uint8_t* p = menuBytes(menu); p != nullptr && menuSize(menu) >= offset + 2) std::memcpy(p + offset, &value, 2);
}

constexpr int kMargins = 40, kKeyColumn = 40;

// What CalcMenuSize measured last for a few menus: the record's bytes up
// to its terminating zero and the size they gave.
struct MenuSizeMemo {
  MenuHandle menu = nullptr;
  size_t first = 0;  // offset of the first item
  std::vector<uint8_t> bytes;
  int width = 0, height = 0;
};

MenuSizeMemo& memoFor(MenuHandle menu) {
  static auto* memos = new MenuSizeMemo[4];  // lives for the process
  static size_t next = 0;
  for (int i = 0; i < 4; ++i)
    if (memos[i].menu == menu) return memos[i];
  MenuSizeMemo& taken = memos[next++ % 4];
  taken = MenuSizeMemo{};
  return taken;
}

}  // namespace
}  // namespace tbx

extern "C" {

MenuHandle NewMenu(short menuID, ConstStr255Param menuTitle) {
  size_t n = menuTitle != nullptr ? menuTitle[0] : 0;
  Handle h = NewHandleClear(static_cast<Size>(n + 16));
  if (h == nullptr) return nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(*h);
  std::memcpy(p, &menuID, 2);
  uint32_t flags = 1;
  std::memcpy(p + 10, &flags, 4);
  p[kMenuHeaderSize] = static_cast<uint8_t>(n);
  if (n != 0) std::memcpy(p + kMenuHeaderSize + 1, menuTitle + 1, n);
  return reinterpret_cast<MenuHandle>(h);
}

void AppendMen(MenuHandle menu, ConstStr255Param data) {
  if (insertItems(menu, data, 0x7FFF, false)) CalcMenuSize(menu);
}

void InsertMenuIte(MenuHandle menu, ConstStr255Param itemString, short afterItem) {
  if (insertItems(menu, itemString, afterItem, true)) CalcMenuSize(menu);
}

void InsMenuItem(MenuHandle menu, ConstStr255Param itemString, short afterItem) {
  InsertMenuIte(menu, itemString, afterItem);
}

short CountMItems(MenuHandle menu) { return static_cast<short>(std::min(menuItemCount(menu), 0x7FFF)); }

void DeleteMenuItem(MenuHandle menu, short item) {
  MenuItemView view;
  if (!findMenuItem(menu, item, view)) return;
  if (!spliceMenu(menu, view.textOffset, view.bytesOffset + kItemBytes - view.textOffset, nullptr, 0)) return;
  closeEnableBit(menu, item);
  CalcMenuSize(menu);
}

void GetMenuItemText(MenuHandle menu, short item, Str255 itemString) {
  if (itemString == nullptr) return;
  itemString[0] = 0;
  MenuItemView view;
  if (!findMenuItem(menu, item, view)) return;
  const uint8_t* p = menuBytes(menu);
  std::memcpy(itemString, p + view.textOffset, p[view.textOffset] + 1u);
}

void SetMenuItemText(MenuHandle menu, short item, ConstStr255Param itemString) {
  MenuItemView view;
  // An empty text would end the record there (see parseItems).
  if (itemString == nullptr || itemString[0] == 0 || !findMenuItem(menu, item, view)) return;
  size_t oldLength = menuBytes(menu)[view.textOffset] + 1u;
  if (!spliceMenu(menu, view.textOffset, oldLength, itemString, itemString[0] + 1u)) return;
  CalcMenuSize(menu);
}

void CheckItem(MenuHandle menu, short item, Boolean checked) {
  setItemByte(menu, item, kMarkByte, static_cast<short>(checked ? static_cast<int>(checkMark) : static_cast<int>(noMark)));
}
void SetItemMark(MenuHandle menu, short item, short markChar) { setItemByte(menu, item, kMarkByte, markChar); }
void GetItemMark(MenuHandle menu, short item, short* markChar) {
  if (markChar != nullptr) *markChar = getItemByte(menu, item, kMarkByte);
}
void SetItemCmd(MenuHandle menu, short item, short cmdChar) { setItemByte(menu, item, kKeyByte, cmdChar); }
void GetItemCmd(MenuHandle menu, short item, short* cmdChar) {
  if (cmdChar != nullptr) *cmdChar = getItemByte(menu, item, kKeyByte);
}
void SetItemIcon(MenuHandle menu, short item, short iconIndex) { setItemByte(menu, item, kIconByte, iconIndex); }
void GetItemIcon(MenuHandle menu, short item, short* iconIndex) {
  if (iconIndex != nullptr) *iconIndex = getItemByte(menu, item, kIconByte);
}
void SetItemStyle(MenuHandle menu, short item, short chStyle) { setItemByte(menu, item, kStyleByte, chStyle); }
void GetItemStyle(MenuHandle menu, short item, Style* chStyle) {
  if (chStyle != nullptr) *chStyle = static_cast<Style>(getItemByte(menu, item, kStyleByte));
}

void EnableItem(MenuHandle menu, short item) {
  if (menuBytes(menu) == nullptr || item < 0 || item > 31) return;
  setEnableFlags(menu, enableFlags(menu) | (1u << item));
}

void DisableItem(MenuHandle menu, short item) {
  if (menuBytes(menu) == nullptr || item < 0 || item > 31) return;
  setEnableFlags(menu, enableFlags(menu) & ~(1u << item));
}

Boolean TBX_GetItemEnabled(MenuHandle menu, short item) {
  if (item == 0) return enableFlags(menu) != 0;
  return itemEnabled(menu, item);
}

void CalcMenuSize(MenuHandle menu) {
  if (menuBytes(menu) == nullptr || menuSize(menu) < kMenuHeaderSize) return;
  // Widths are the Windows text extents of the menu font, summed from its
  // character advances.
  const MenuFontAdvances& font = menuFontAdvances();
  const uint8_t* p = menuBytes(menu);
  size_t size = menuSize(menu);
  size_t first = kMenuHeaderSize + 1 + p[kMenuHeaderSize];
  // A menu built item by item is sized after every append: the items
  // measured last time are taken as they were when their bytes are.
  MenuSizeMemo& memo = memoFor(menu);
  size_t at = first;
  int width = 0, height = 0;
  if (memo.first == first && memo.bytes.size() <= size &&
      std::memcmp(memo.bytes.data() + kMenuHeaderSize, p + kMenuHeaderSize, memo.bytes.size() - kMenuHeaderSize) == 0) {
    at = memo.bytes.size();
    width = memo.width;
    height = memo.height;
  }
  bool whole = false;
  while (at < size) {
    if (p[at] == 0) {
      whole = true;
      break;
    }
    size_t bytes = at + 1 + p[at];
    if (bytes + kItemBytes > size) break;
    bool separator = p[at] == 1 && p[at + 1] == '-';
    int text = p[bytes + kKeyByte] > 0x20 && p[bytes + kKeyByte] != hMenuCmd ? kKeyColumn : 0;
    for (size_t i = at + 1; i < bytes; ++i) text += font.advance[p[i]];
    width = std::max(width, text + kMargins);
    height += separator ? font.separatorHeight : font.height + 2;
    at = bytes + kItemBytes;
  }
  memo.menu = menu;
  memo.first = first;
  memo.width = width;
  memo.height = height;
  // Only a record read to its end is remembered (up to its last item).
  memo.bytes.assign(p, p + (whole ? at : 0));
  if (!whole) memo.menu = nullptr;
  storeShort(menu, 2, static_cast<int16_t>(std::min(width, 0x7FFF)));
  storeShort(menu, 4, static_cast<int16_t>(std::min(height, 0x7FFF)));
}

}  // extern "C"
