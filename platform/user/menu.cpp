/*
 * Menu objects: their items and flags, a window's menu bar handle and its
 * system menu. Menus live in the kernel's object table, so a destroyed
 * menu's handle is refused. A search by command walks into submenus, as
 * the platform's does.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "user/menu.h"
#include "winbase.h"

namespace win {
namespace {

// Unrelated to the comment already on this line; nothing to add.
constexpr int kMaxDepth = 16;  // submenus nest no deeper; also stops a menu inserted into itself

// A found item: the menu that holds it, which may be a submenu of the one searched, and its index
// there. A null menu means nothing matched, and that is how every caller tests for failure.
struct ItemRef {
  Menu* menu = nullptr;
  size_t index = 0;
};

// Depth-first search by command. Each popup's submenu is searched before the popup item itself is
// compared, so a command inside a submenu wins over a popup item whose id matches. Past kMaxDepth
// levels the search gives up, and a popup naming its own menu is skipped, so a cycle ends.
// Separators never match, so id 0 does not find the first separator.
ItemRef findByCommand(Menu& menu, UINT_PTR id, int depth) {
  if (depth > kMaxDepth) return {};
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    if ((item.flags & MF_POPUP) != 0) {
      // A submenu handle that no longer resolves is skipped, but the popup item itself can still
      // match below.
      if (Menu* sub = lookupMenu(submenuOf(item)); sub != nullptr && sub != &menu) {
        ItemRef found = findByCommand(*sub, id, depth + 1);
        if (found.menu != nullptr) return found;
      }
      // The platform also answers for a popup item named by its submenu.
      if (item.id == id) return ItemRef{&menu, i};
    } else if (item.id == id && !isSeparator(item)) {
      return ItemRef{&menu, i};
    }
  }
  return {};
}

// Resolves the position and flags pair that most item calls take. With MF_BYPOSITION, position is
// an index into this menu only, and an index out of range gives no item. Otherwise position is a
// command searched through submenus. Only a bad handle sets the last error.
ItemRef findItem(HMENU handle, UINT position, UINT flags) {
  Menu* menu = lookupMenu(handle);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return {};
  }
  if ((flags & MF_BYPOSITION) != 0) {
    if (position >= menu->items.size()) return {};
    return ItemRef{menu, position};
  }
  return findByCommand(*menu, position, 0);
}

// Fills an item from the arguments of AppendMenuA, InsertMenuA and
// ModifyMenuA; false when a popup names no menu.
bool makeItem(UINT flags, UINT_PTR id, LPCSTR text, MenuItem& out) {
  // Reset first so nothing that out held before survives.
  out = MenuItem{};
  // MF_APPEND, MF_DELETE and MF_REMOVE share their values with item flags
  // (MF_OWNERDRAW, MF_USECHECKBITMAPS, MF_DEFAULT), so only the position
  // flag and MF_CHANGE (MF_HILITE's value) are taken off.
  out.flags = flags & ~(MF_BYPOSITION | MF_CHANGE);
  // A popup's id is its submenu handle, so it must name a live menu.
  if ((flags & MF_POPUP) != 0) {
    if (lookupMenu(reinterpret_cast<HMENU>(id)) == nullptr) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
  }
  // Commands are kept to 16 bits, as WM_COMMAND carries them: an id of 0x12345 is stored as
  // 0x2345. A popup keeps its full handle.
  out.id = (flags & MF_POPUP) != 0 ? id : static_cast<UINT_PTR>(static_cast<WORD>(id));
  // For owner-drawn and bitmap items the text argument is an opaque value kept in data and never
  // read as a string.
  if ((flags & (MF_OWNERDRAW | MF_BITMAP)) != 0) {
    out.data = reinterpret_cast<ULONG_PTR>(text);
  } else if ((flags & MF_SEPARATOR) == 0 && text != nullptr) {
    // At most 4096 bytes are read, even when no terminator comes sooner.
    out.text.assign(text, strnlen(text, 4096));
  }
  return true;
}

// Destroys a menu and then every submenu it named, down to kMaxDepth levels. Submenu handles are
// collected while the menu still resolves, before it leaves the table. A handle already removed,
// such as a submenu reached twice, stops at the lookup.
void destroyTree(uint32_t handle, int depth) {
  Menu* menu = lookupMenu(makeHandle<HMENU>(handle));
  if (menu == nullptr) return;
  std::vector<uint32_t> subs;
  for (const MenuItem& item : menu->items)
    if ((item.flags & MF_POPUP) != 0) subs.push_back(handleValue(submenuOf(item)));
  removeObject(handle);
  if (depth < kMaxDepth)
    for (uint32_t s : subs) destroyTree(s, depth + 1);
}

// Maps a window's handle value to its system menu's handle value. It is allocated once and never
// destroyed, so it stays usable during static destruction.
std::map<uint32_t, uint32_t>& systemMenus() {
  static auto* menus = new std::map<uint32_t, uint32_t>();
  return *menus;
}

// Creates an empty menu and registers it in the object table. self records its own handle value so
// handleOf can rebuild the HMENU. Null comes back when allocation or insertion fails.
HMENU newMenu(bool popup) {
  auto* menu = new (std::nothrow) Menu();
  if (menu == nullptr) return nullptr;
  menu->popup = popup;
  uint32_t handle = insertObject(menu);
  if (handle == 0) return nullptr;
  menu->self = handle;
  return makeHandle<HMENU>(handle);
}

}  // namespace

Menu* lookupMenu(HMENU menu) { return lookup<Menu>(menu); }

// An item counts as a separator when flagged so, or when it is a plain string item with empty text
// and id 0, as AppendMenuA(menu, MF_STRING, 0, nullptr) makes.
bool isSeparator(const MenuItem& item) {
  return (item.flags & MF_SEPARATOR) != 0 ||
         ((item.flags & (MF_POPUP | MF_OWNERDRAW | MF_BITMAP)) == 0 && item.text.empty() && item.id == 0);
}

// Grayed, disabled and separator items can neither be chosen nor open a submenu.
bool isEnabled(const MenuItem& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) == 0 && !isSeparator(item); }

// Only popup items name a submenu; for any other item the id is a command, and null is returned.
HMENU submenuOf(const MenuItem& item) {
  return (item.flags & MF_POPUP) != 0 ? reinterpret_cast<HMENU>(item.id) : nullptr;
}

// Example: "&File\tCtrl+F" gives label "File", column "Ctrl+F" and mnemonic 'f', while "A&&B"
// gives "A&B" and no mnemonic. Only the first tab splits, and later tabs stay in the column. "&"
// is literal in the column, only the first marker sets the mnemonic, and a trailing "&" is
// dropped.
void splitItemText(const std::string& text, std::string& label, std::string& column, char& mnemonic) {
  label.clear();
  column.clear();
  mnemonic = 0;
  std::string* out = &label;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\t' && out == &label) {
      out = &column;
      continue;
    }
    if (c == '&' && out == &label) {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        label += '&';
        ++i;
      } else if (i + 1 < text.size() && mnemonic == 0) {
        mnemonic = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
      }
      continue;
    }
    *out += c;
  }
}

// Compares case-insensitively against splitItemText's lower-cased letter. Disabled items match
// too; items without a marker never do.
int findMnemonic(const Menu& menu, char ch) {
  char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::string label, column;
  char mnemonic = 0;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    splitItemText(menu.items[i].text, label, column, mnemonic);
    if (mnemonic != 0 && mnemonic == wanted) return static_cast<int>(i);
  }
  return -1;
}

// Destroys the window's system menu copy with its submenus and drops the map entry. A window
// without a copy is left alone.
void forgetSystemMenu(HWND window) {
  auto& menus = systemMenus();
  auto it = menus.find(handleValue(window));
  if (it == menus.end()) return;
  destroyTree(it->second, 0);
  menus.erase(it);
}

}  // namespace win

using namespace win;

extern "C" {

HMENU WINAPI CreateMenu(void) { return newMenu(false); }
HMENU WINAPI CreatePopupMenu(void) { return newMenu(true); }

// destroyTree also destroys every submenu reached through popup items.
BOOL WINAPI DestroyMenu(HMENU menu) {
  if (lookupMenu(menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  destroyTree(handleValue(menu), 0);
  return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu) { return lookupMenu(menu) != nullptr; }

// Checks run in order: the handle, then the item (a popup must name a live menu), then whether a
// popup names this same menu. By position the index is clamped, so any position past the end
// appends. By command, the new item goes before the found item in whichever menu holds it, which
// may be a submenu.
BOOL WINAPI InsertMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* menu = lookupMenu(handle);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  MenuItem item;
  if (!makeItem(flags, id, text, item)) return FALSE;
  if ((flags & MF_POPUP) != 0 && reinterpret_cast<HMENU>(id) == handle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((flags & MF_BYPOSITION) != 0) {
    size_t at = std::min<size_t>(position, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
  }
  ItemRef before = findByCommand(*menu, position, 0);
  if (before.menu == nullptr) {
    // An unknown command appends, as the platform does.
    menu->items.push_back(std::move(item));
    return TRUE;
  }
  before.menu->items.insert(before.menu->items.begin() + static_cast<std::ptrdiff_t>(before.index), std::move(item));
  return TRUE;
}

// InsertMenuA clamps 0xFFFFFFFF by position to the end, so the item is appended.
BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  return InsertMenuA(menu, 0xFFFFFFFFu, (flags & ~MF_BYCOMMAND) | MF_BYPOSITION, id, text);
}

// The new item is built before anything changes, so a failed makeItem leaves the old item intact.
// The highlight state is carried over, because MF_CHANGE shares MF_HILITE's value and makeItem
// strips it from the new flags.
BOOL WINAPI ModifyMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  ItemRef ref = findItem(handle, position, flags);
  if (ref.menu == nullptr) return FALSE;
  MenuItem item;
  if (!makeItem(flags, id, text, item)) return FALSE;
  MenuItem& old = ref.menu->items[ref.index];
  // A replaced submenu is destroyed unless the new item keeps it.
  HMENU oldSub = submenuOf(old);
  item.flags |= old.flags & MF_HILITE;
  old = std::move(item);
  // The old submenu is destroyed only after the item is replaced, so no item of this menu still
  // names it.
  if (oldSub != nullptr && submenuOf(old) != oldSub) DestroyMenu(oldSub);
  return TRUE;
}

// Unlike DeleteMenu, RemoveMenu leaves a removed popup's submenu alive for the caller to reuse or
// destroy.
BOOL WINAPI RemoveMenu(HMENU handle, UINT position, UINT flags) {
  ItemRef ref = findItem(handle, position, flags);
  if (ref.menu == nullptr) return FALSE;
  ref.menu->items.erase(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index));
  return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU handle, UINT position, UINT flags) {
  ItemRef ref = findItem(handle, position, flags);
  if (ref.menu == nullptr) return FALSE;
  // The submenu handle is read before the erase, which invalidates the item reference.
  HMENU sub = submenuOf(ref.menu->items[ref.index]);
  ref.menu->items.erase(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index));
  if (sub != nullptr) DestroyMenu(sub);
  return TRUE;
}

// A top-level window keeps its menu bar handle in its id field; child windows report no menu.
HMENU WINAPI GetMenu(HWND window) {
  Window* w = lookupWindow(window);
  if (w == nullptr || (w->style & WS_CHILD) != 0) return nullptr;
  return reinterpret_cast<HMENU>(w->id);
}

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
  Window* w = lookupWindow(window);
  if (w == nullptr || (w->style & WS_CHILD) != 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Null is accepted and removes the bar.
  if (menu != nullptr && lookupMenu(menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  w->id = reinterpret_cast<LONG_PTR>(menu);
  // The client area gains or loses the bar's height.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

// Null for a bad handle, an index out of range, or an item with no submenu.
HMENU WINAPI GetSubMenu(HMENU handle, int position) {
  Menu* menu = lookupMenu(handle);
  if (menu == nullptr || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
  return submenuOf(menu->items[static_cast<size_t>(position)]);
}

int WINAPI GetMenuItemCount(HMENU handle) {
  Menu* menu = lookupMenu(handle);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(menu->items.size());
}

// 0xFFFFFFFF for a bad index or a popup item, 0 for a separator, and otherwise the 16-bit command.
UINT WINAPI GetMenuItemID(HMENU handle, int position) {
  Menu* menu = lookupMenu(handle);
  if (menu == nullptr || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return 0xFFFFFFFFu;
  const MenuItem& item = menu->items[static_cast<size_t>(position)];
  if ((item.flags & MF_POPUP) != 0) return 0xFFFFFFFFu;
  return isSeparator(item) ? 0 : static_cast<UINT>(item.id);
}

// Only state bits are kept. For a popup, the low byte holds the state and bits 8 and up hold the
// submenu's item count, capped at 255. For example, a popup (MF_POPUP, 0x10) whose submenu has 3
// items gives 0x310. A dead submenu counts as 0 items.
UINT WINAPI GetMenuState(HMENU handle, UINT id, UINT flags) {
  ItemRef ref = findItem(handle, id, flags);
  if (ref.menu == nullptr) return 0xFFFFFFFFu;
  const MenuItem& item = ref.menu->items[ref.index];
  UINT state = item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_POPUP | MF_MENUBARBREAK |
                             MF_MENUBREAK | MF_OWNERDRAW | MF_BITMAP | MF_DEFAULT | MF_HELP);
  // An implied separator, with empty text and id 0, reports MF_SEPARATOR too.
  if (isSeparator(item)) state |= MF_SEPARATOR;
  if ((item.flags & MF_POPUP) != 0) {
    Menu* sub = lookupMenu(submenuOf(item));
    UINT count = sub != nullptr ? static_cast<UINT>(std::min<size_t>(sub->items.size(), 255)) : 0;
    return (count << 8) | (state & 0xFF);
  }
  return state;
}

// With no buffer, or a size of 0 or less, the text's length without the terminator is returned.
// Otherwise at most size - 1 bytes are copied and terminated: "File" into a 4-byte buffer gives
// "Fil" and returns 3. Owner-drawn and bitmap items have no text and give 0.
int WINAPI GetMenuStringA(HMENU handle, UINT id, LPSTR buffer, int size, UINT flags) {
  ItemRef ref = findItem(handle, id, flags);
  if (ref.menu == nullptr) return 0;
  const MenuItem& item = ref.menu->items[ref.index];
  if ((item.flags & (MF_OWNERDRAW | MF_BITMAP)) != 0) return 0;
  const std::string& text = item.text;
  if (buffer == nullptr || size <= 0) return static_cast<int>(text.size());
  size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// The check argument serves both as the MF_BYPOSITION selector for findItem and as the new state.
// The previous MF_CHECKED bit (0 or MF_CHECKED) is returned, or 0xFFFFFFFF when no item is found.
DWORD WINAPI CheckMenuItem(HMENU handle, UINT id, UINT check) {
  ItemRef ref = findItem(handle, id, check);
  if (ref.menu == nullptr) return 0xFFFFFFFFu;
  MenuItem& item = ref.menu->items[ref.index];
  DWORD previous = item.flags & MF_CHECKED;
  item.flags = (item.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

// Returns the previous MF_GRAYED and MF_DISABLED bits, or -1 when no item is found. MF_ENABLED,
// being 0, clears both.
BOOL WINAPI EnableMenuItem(HMENU handle, UINT id, UINT enable) {
  ItemRef ref = findItem(handle, id, enable);
  if (ref.menu == nullptr) return -1;
  MenuItem& item = ref.menu->items[ref.index];
  BOOL previous = static_cast<BOOL>(item.flags & (MF_GRAYED | MF_DISABLED));
  item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

// Only MF_HILITE changes. The bar is redrawn only when the bit really changed and handle is the
// window's own bar.
BOOL WINAPI HiliteMenuItem(HWND window, HMENU handle, UINT id, UINT hilite) {
  Window* w = lookupWindow(window);
  ItemRef ref = findItem(handle, id, hilite);
  if (w == nullptr || ref.menu == nullptr) return FALSE;
  MenuItem& item = ref.menu->items[ref.index];
  UINT before = item.flags;
  item.flags = (item.flags & ~MF_HILITE) | (hilite & MF_HILITE);
  if (before != item.flags && reinterpret_cast<HMENU>(w->id) == handle) DrawMenuBar(window);
  return TRUE;
}

// Recomputes the client rectangle for the current bar. If its top moved, because the bar wrapped
// into more or fewer rows, the frame is recalculated through SetWindowPos; otherwise only the
// non-client area is repainted. A minimized window is always just repainted.
BOOL WINAPI DrawMenuBar(HWND window) {
  Window* w = lookupWindow(window);
  if (w == nullptr || !hasMenuBar(*w)) return FALSE;
  RECT client = defaultClientRect(*w, w->window);
  if ((w->style & WS_MINIMIZE) == 0 && client.top != w->client.top)
    // The bar gained or lost a row: the client area moves.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  else
    SendMessageA(window, WM_NCPAINT, 1, 0);
  return TRUE;
}

// With revert set, the window's copy is discarded and null returned. Otherwise the stored copy is
// returned while it still resolves. A copy destroyed through DestroyMenu is rebuilt with the
// default items, and the map entry is replaced.
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
  if (lookupWindow(window) == nullptr) return nullptr;
  auto& menus = systemMenus();
  if (revert) {
    forgetSystemMenu(window);
    return nullptr;
  }
  auto it = menus.find(handleValue(window));
  if (it != menus.end() && lookupMenu(makeHandle<HMENU>(it->second)) != nullptr) return makeHandle<HMENU>(it->second);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  const struct {
    UINT command;
    const char* text;
  } kItems[] = {{SC_RESTORE, "&Restore"},   {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
                {SC_MINIMIZE, "Mi&nimize"}, {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
                {SC_CLOSE, "&Close\tAlt+F4"}};
  // The {0, nullptr} entry becomes a separator.
  for (const auto& item : kItems)
    AppendMenuA(menu, item.text == nullptr ? MF_SEPARATOR : MF_STRING, item.command, item.text);
  menus[handleValue(window)] = handleValue(menu);
  return menu;
}

// Width goes in the low word and height in the high word.
LONG WINAPI GetMenuCheckMarkDimensions(void) {
  return MAKELONG(static_cast<WORD>(GetSystemMetrics(SM_CXMENUCHECK)), static_cast<WORD>(GetSystemMetrics(SM_CYMENUCHECK)));
}

}  // extern "C"
