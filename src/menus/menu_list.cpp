/*
 * The menu bar of the Menu Manager: the MenuList handle, the hierarchical
 * menu list, the menu table that numbers menus for the command identifiers
 * of their Windows items, building those items into the frame window's
 * menu (DrawMenuBar), and reading choices back (MenuSelect, MenuKey).
 *
 * MenuList: size of the entries (16), right edge (16), then per menu the
 * 32-bit identifier of its MenuHandle and its left edge (16). Handles are
 * wider than 32 bits on this host, so the list holds identifiers from the
 * menu table's handle list.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "Resources.h"
#include "events/event_state.h"
#include "menus/menu_bar.h"
#include "menus/menu_records.h"
#include "menus/menu_state.h"
#include "session/session.h"
#include "session/traps.h"
#include "windows.h"

using namespace tbx;

namespace tbx {
namespace {

constexpr int kHierSlots = 128;
constexpr size_t kListHeader = 4, kListEntry = 6;
constexpr int kMaxMenuNumber = 255;  // the high byte of a 16-bit identifier
constexpr int kMaxCommandItem = 256;
bool insideDrawMenuBarPatch = false;

struct MenuTableEntry {
  int16_t id = 0;
  MenuHandle menu = nullptr;
  uint8_t flags = 0;
};

// Sizes InitMenus takes from the system for laying out Windows menus.
struct MenuLayout {
  int columnHeight = 0;     // the tallest column of a menu
  int fontHeight = 0;       // of the menu font
  int separatorHeight = 7;  // 11 with a menu font over 16 pixels
};

MenuLayout measureLayout() {
  MenuLayout layout;
  layout.columnHeight = GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU) -
                        2 * GetSystemMetrics(SM_CYBORDER) - 2 * GetSystemMetrics(SM_CYFRAME);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  layout.fontHeight = tm.tmHeight > 0 ? tm.tmHeight : 13;
  layout.separatorHeight = layout.fontHeight <= 16 ? 7 : 11;
  return layout;
}

struct MenuState {
  std::vector<MenuHandle> handles;  // identifier i + 1 names handles[i]
  MenuHandle hier[kHierSlots] = {};
  int hierCursor = -1;
  std::vector<MenuTableEntry> table;
  std::vector<HMENU> barPopups;
  int32_t pendingChoice = 0;
  int16_t pendingTitle = 0;  // the bar title MenuSelect marks with the choice
  bool tracking = false;     // the bar is being redrawn: no background erased
  long lastCommand = 0;
  int quitCommand = 0;
  std::vector<std::string> shownTitles;  // whole: a change past 16 characters shows too
  MenuLayout layout;
  HMENU ownMenu = nullptr;               // the application's own Windows menu
  UINT_PTR ownLastCommand = 0;           // the identifier of its last item
};

MenuState& state() {
  static auto* s = new MenuState;  // lives for the process
  return *s;
}

uint32_t idOfHandle(MenuHandle menu) {
  auto& handles = state().handles;
  auto it = std::find(handles.begin(), handles.end(), menu);
  if (it != handles.end()) return static_cast<uint32_t>(it - handles.begin()) + 1;
  auto freeSlot = std::find(handles.begin(), handles.end(), nullptr);
  if (freeSlot != handles.end()) {
    *freeSlot = menu;
    return static_cast<uint32_t>(freeSlot - handles.begin()) + 1;
  }
  handles.push_back(menu);
  return static_cast<uint32_t>(handles.size());
}

MenuHandle handleOfId(uint32_t id) {
  auto& handles = state().handles;
  return id >= 1 && id <= handles.size() ? handles[id - 1] : nullptr;
}

Handle menuList() { return loadGlobal<Handle>(kSlotMenuList); }

struct ListEntry {
  MenuHandle menu;
  int16_t left;
};

std::vector<ListEntry> readList(Handle list) {
  std::vector<ListEntry> out;
  if (list == nullptr || *list == nullptr) return out;
  size_t size = static_cast<size_t>(std::max<Size>(GetHandleSize(list), 0));
  if (size < kListHeader) return out;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*list);
  int16_t bytes;
  std::memcpy(&bytes, p, 2);
  size_t count = bytes > 0 ? static_cast<size_t>(bytes) / kListEntry : 0;
  count = std::min(count, (size - kListHeader) / kListEntry);
  for (size_t i = 0; i < count; ++i) {
    uint32_t id;
    int16_t left;
    std::memcpy(&id, p + kListHeader + i * kListEntry, 4);
    std::memcpy(&left, p + kListHeader + i * kListEntry + 4, 2);
    out.push_back(ListEntry{handleOfId(id), left});
  }
  return out;
}

int16_t menuWidthOf(MenuHandle menu) {
  int16_t w = 0;
  if (menuBytes(menu) != nullptr && menuSize(menu) >= 4) std::memcpy(&w, menuBytes(menu) + 2, 2);
  return w;
}

// Writes `entries` into `list` with left edges as running sums of widths.
bool writeList(Handle list, const std::vector<MenuHandle>& menus) {
  if (list == nullptr) return false;
  size_t size = kListHeader + menus.size() * kListEntry;
  if (!SetHandleSize(list, static_cast<Size>(size))) return false;
  uint8_t* p = reinterpret_cast<uint8_t*>(*list);
  int16_t bytes = static_cast<int16_t>(std::min<size_t>(menus.size() * kListEntry, 0x7FFE));
  int32_t left = 0;
  for (size_t i = 0; i < menus.size(); ++i) {
    uint32_t id = idOfHandle(menus[i]);
    int16_t edge = static_cast<int16_t>(std::clamp<int32_t>(left, -32768, 32767));
    std::memcpy(p + kListHeader + i * kListEntry, &id, 4);
    std::memcpy(p + kListHeader + i * kListEntry + 4, &edge, 2);
    left += menuWidthOf(menus[i]);
  }
  int16_t right = static_cast<int16_t>(std::clamp<int32_t>(left, -32768, 32767));
  std::memcpy(p, &bytes, 2);
  std::memcpy(p + 2, &right, 2);
  return true;
}

std::vector<MenuHandle> barMenus() {
  std::vector<MenuHandle> out;
  for (const ListEntry& e : readList(menuList())) out.push_back(e.menu);
  return out;
}

void setBarMenus(const std::vector<MenuHandle>& menus) {
  Handle list = menuList();
  if (list == nullptr) {
    list = NewHandleClear(static_cast<Size>(kListHeader));
    if (list == nullptr) return;
    storeGlobal<Handle>(kSlotMenuList, list);
  }
  writeList(list, menus);
}

MenuHandle findInBar(int16_t id) {
  for (MenuHandle m : barMenus())
    if (m != nullptr && menuID(m) == id) return m;
  return nullptr;
}

MenuHandle findInHier(int16_t id) {
  for (MenuHandle m : state().hier)
    if (m != nullptr && menuID(m) == id) return m;
  return nullptr;
}

// The active MDI child when it is maximised, else null.
HWND maximisedMDIChild() {
  HWND client = sessionBlock().hwndMDIClient;
  if (client == nullptr || !IsWindow(client)) return nullptr;
  BOOL isMaximised = FALSE;
  auto child = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&isMaximised)));
  return child != nullptr && isMaximised ? child : nullptr;
}

}  // namespace

MenuHandle hierMenuWithID(int16_t id) { return findInHier(id); }
const MenuFontAdvances& menuFontAdvances() {
  static auto* font = new MenuFontAdvances;  // lives for the process
  if (font->height != 0) return *font;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  for (int c = 32; c < 256; ++c) {
    char ch = static_cast<char>(c);
    SIZE extent = {};
    GetTextExtentPoint32A(dc, &ch, 1, &extent);
    font->advance[c] = static_cast<int>(extent.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  font->height = menuFontHeight();
  font->separatorHeight = state().layout.separatorHeight;
  return *font;
}

int menuFontHeight() {
  MenuState& s = state();
  if (s.layout.fontHeight == 0) s.layout = measureLayout();
  return s.layout.fontHeight;
}
uint32_t menuListID(MenuHandle menu) { return idOfHandle(menu); }
std::vector<MenuHandle> menuBarMenus() { return barMenus(); }
HMENU menuBarPopup(size_t index) {
  auto& popups = state().barPopups;
  return index < popups.size() ? popups[index] : nullptr;
}

// ---- Menu table and command identifiers ----------------------------------------

int menuNumber(MenuHandle menu, bool hierarchical) {
  auto& table = state().table;
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].menu == menu) {
      table[i].id = menuID(menu);
      return static_cast<int>(i) + 1;
    }
  MenuTableEntry entry{menuID(menu), menu, static_cast<uint8_t>(hierarchical ? 2 : 0)};
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].menu == nullptr) {
      table[i] = entry;
      return static_cast<int>(i) + 1;
    }
  table.push_back(entry);
  return static_cast<int>(table.size());
}

int commandFor(int number, int item) {
  // A number or item the 16-bit identifier cannot carry gets no identifier
  // rather than one that names another menu's item.
  if (number < 1 || number > kMaxMenuNumber || item < 1 || item > kMaxCommandItem) return 0;
  return (number << 8) + (item - 1);
}

bool decodeCommand(long command, int16_t& id, int& item) {
  if (command <= 0 || command > 0xFFFF) return false;
  size_t number = static_cast<size_t>(command >> 8);
  auto& table = state().table;
  if (number < 1 || number > table.size() || table[number - 1].menu == nullptr) return false;
  id = table[number - 1].id;
  item = static_cast<int>(command & 0xFF) + 1;
  return true;
}

void forgetMenu(MenuHandle menu) {
  forgetOwnerDrawEntries(menu);
  for (MenuTableEntry& e : state().table)
    if (e.menu == menu) e = MenuTableEntry{};
  for (MenuHandle& h : state().hier)
    if (h == menu) h = nullptr;
}

// ---- Building Windows menus -------------------------------------------------------

namespace {

// Title or item text for Windows, with a mnemonic when `used` is given.
std::string windowsText(const std::string& text, Boolean* used) {
  unsigned char counted[256];
  size_t n = std::min<size_t>(text.size(), 255);
  counted[0] = static_cast<unsigned char>(n);
  std::memcpy(counted + 1, text.data(), n);
  char out[1026];
  TBX_CopyMacPtoWinC(counted, out, used);
  return out;
}

}  // namespace

void buildItems(HMENU target, MenuHandle menu, bool bar, int depth) {
  int number = menuNumber(menu, depth > 0);
  if (number > kMaxMenuNumber) return;  // past the identifiers' range: no items
  MenuState& s = state();
  if (menuHasDefinition(menu)) {
    // The definition draws and chooses in one owner-drawn item.
    int command = commandFor(number, 1);
    int entry = ownerDrawEntryFor(menu, command, nullptr);
    if (entry >= 0) AppendMenuA(target, MF_OWNERDRAW, static_cast<UINT_PTR>(command), reinterpret_cast<LPCSTR>(entry));
    return;
  }
  std::vector<MenuItemView> items = menuItems(menu);
  uint32_t flags = enableFlags(menu);
  Boolean used[26] = {};
  menuFontHeight();  // measures the layout when InitMenus has not
  int columnTop = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    int item = static_cast<int>(i) + 1;
    const uint8_t* p = menuBytes(menu);
    std::string text = menuItemText(menu, items[i]);
    uint8_t icon = p[items[i].bytesOffset + kIconByte];
    uint8_t key = p[items[i].bytesOffset + kKeyByte], mark = p[items[i].bytesOffset + kMarkByte];
    bool ownerDrawn = itemIsOwnerDrawn(menu, item);
    // Items go down a column until the next would pass the column height.
    int height = text == "-" ? s.layout.separatorHeight : s.layout.fontHeight + 2;
    if (ownerDrawn && icon != 0 && (icon & 0x80) == 0) height = std::max(height, (key == 29 || key == 30 ? 16 : 32) + 2);
    UINT columnBreak = 0;
    if (columnTop > 0 && columnTop + height > s.layout.columnHeight) {
      columnBreak = MF_MENUBARBREAK;
      columnTop = 0;
    }
    columnTop += height;
    if (text == "-") {
      AppendMenuA(target, MF_SEPARATOR | columnBreak, 0, nullptr);
      continue;
    }
    // Every item with a bit (1 to 31) follows it and the menu's bit.
    bool enabled = item > 31 || ((flags & 1u) != 0 && ((flags >> item) & 1u) != 0);
    UINT f = (enabled ? MF_STRING : MF_STRING | MF_GRAYED | MF_DISABLED) | columnBreak;
    // An icon byte with bit 7 set keeps the text as it is.
    std::string label = (icon & 0x80) != 0 && systemValue(kSelectorMenuIconCommandKey) == 0
                            ? text
                            : windowsText(text, bar ? used : nullptr);
    int command = commandFor(number, item);
    if (key == hMenuCmd && enabled && depth < 8) {
      if (MenuHandle sub = hierMenuWithID(static_cast<int16_t>(mark)); sub != nullptr && sub != menu) {
        HMENU popup = CreatePopupMenu();
        buildItems(popup, sub, false, depth + 1);
        int entry = ownerDrawn ? ownerDrawEntryFor(menu, command, popup) : -1;
        if (entry >= 0)
          AppendMenuA(target, f | MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(popup), reinterpret_cast<LPCSTR>(entry));
        else
          AppendMenuA(target, f | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), label.c_str());
        continue;
      }
    }
    if (std::string keyText = commandKeyText(menu, item); !keyText.empty()) label += "\t" + keyText;
    if (mark != 0 && key != hMenuCmd) f |= MF_CHECKED;
    if (command == 0) f |= MF_GRAYED | MF_DISABLED;
    int entry = ownerDrawn && command != 0 ? ownerDrawEntryFor(menu, command, nullptr) : -1;
    if (entry >= 0)
      AppendMenuA(target, (f & ~MF_STRING) | MF_OWNERDRAW, static_cast<UINT_PTR>(command), reinterpret_cast<LPCSTR>(entry));
    else
      AppendMenuA(target, f, static_cast<UINT_PTR>(command), label.c_str());
  }
  // Without an item the application names, the quit command is the last
  // item of the first menu numbered.
  if (number == 1 && depth == 0 && !items.empty()) s.quitCommand = commandFor(1, static_cast<int>(items.size()));
}

}  // namespace tbx

extern "C" {

void InitMenus(void) {
  MenuState& s = state();
  for (MenuHandle& h : s.hier) h = nullptr;
  s.hierCursor = -1;
  s.pendingChoice = 0;
  s.pendingTitle = 0;
  s.barPopups.clear();
  s.handles.clear();
  s.table.clear();
  s.quitCommand = 0;
  s.shownTitles.clear();
  s.layout = measureLayout();
  clearOwnerDrawEntries();
  // The application's own Windows menu: the frame's menu, or the second of
  // two.
  s.ownMenu = nullptr;
  s.ownLastCommand = 0;
  HWND frame = sessionBlock().hwndMain;
  HMENU bar = IsWindow(frame) ? GetMenu(frame) : nullptr;
  int count = bar != nullptr ? GetMenuItemCount(bar) : 0;
  if (count > 0) {
    s.ownMenu = GetSubMenu(bar, count == 2 ? 1 : 0);
    int items = s.ownMenu != nullptr ? GetMenuItemCount(s.ownMenu) : 0;
    if (items > 0) s.ownLastCommand = GetMenuItemID(s.ownMenu, items - 1);
  }
  loadCommandKeyFormats();
  // A new list: the cell may still name one from a zone since released.
  Handle list = NewHandleClear(static_cast<Size>(kListHeader));
  storeGlobal<Handle>(kSlotMenuList, list);
}

Handle GetMenuBar(void) {
  Handle list = menuList();
  if (list == nullptr) return nullptr;
  Handle copy = list;
  return HandToHand(&copy) == noErr ? copy : nullptr;
}

void SetMenuBar(Handle list) {
  if (list == nullptr || *list == nullptr) return;
  std::vector<MenuHandle> menus;
  for (const ListEntry& e : readList(list)) menus.push_back(e.menu);
  setBarMenus(menus);
}

void ClearMenuBar(void) { setBarMenus({}); }

void InsertMen(MenuHandle menu, short beforeID) {
  if (menuBytes(menu) == nullptr) return;
  int16_t id = menuID(menu);
  if (beforeID == hierMenu) {
    MenuState& s = state();
    if (findInHier(id) != nullptr) return;
    for (MenuHandle& slot : s.hier)
      if (slot == nullptr) {
        slot = menu;
        return;
      }
    return;
  }
  if (findInBar(id) != nullptr) return;
  std::vector<MenuHandle> menus = barMenus();
  auto at = std::find_if(menus.begin(), menus.end(), [&](MenuHandle m) { return m != nullptr && menuID(m) == beforeID; });
  if (beforeID == 0) at = menus.end();
  menus.insert(at, menu);
  setBarMenus(menus);
}

void DeleteMen(short menuID) {
  MenuHandle menu = findInBar(menuID);
  if (menu == nullptr) menu = findInHier(menuID);
  if (menu == nullptr) return;
  forgetMenu(menu);
  std::vector<MenuHandle> menus = barMenus();
  menus.erase(std::remove(menus.begin(), menus.end(), menu), menus.end());
  setBarMenus(menus);
}

MenuHandle GetMenuHandle(short menuID) {
  if (MenuHandle m = findInBar(menuID); m != nullptr) return m;
  return findInHier(menuID);
}

short GetMBarHeight(void) {
  return static_cast<short>(GetSystemMetrics(SM_CYMENU) + (isWindows4OrLater() ? 0 : 2));
}

void DisposeMenu(MenuHandle menu) {
  if (menu == nullptr) return;
  forgetMenu(menu);
  auto& handles = state().handles;
  std::replace(handles.begin(), handles.end(), menu, static_cast<MenuHandle>(nullptr));
  DisposeHandle(reinterpret_cast<Handle>(menu));
}

MenuHandle TBX_SearchHierMenuList(Boolean first) {
  MenuState& s = state();
  int from = first ? 0 : s.hierCursor + 1;
  for (int i = std::max(from, 0); i < kHierSlots; ++i)
    if (s.hier[i] != nullptr) {
      s.hierCursor = i;
      return s.hier[i];
    }
  s.hierCursor = kHierSlots;
  return nullptr;
}

void DrawMenuBa(void) {
  if (!trapPatched(Trap::DrawMenuBar) || insideDrawMenuBarPatch) {
    drawMenuBarRoutine();
    return;
  }
  insideDrawMenuBarPatch = true;
  reinterpret_cast<void (*)()>(trapProcedure(Trap::DrawMenuBar))();
  insideDrawMenuBarPatch = false;
}

}  // extern "C"

void tbx::drawMenuBarRoutine() {
  HWND frame = sessionBlock().hwndMain;
  if (!IsWindow(frame)) return;
  HMENU bar = GetMenu(frame);
  if (bar == nullptr) {
    bar = CreateMenu();
    if (bar == nullptr) return;
    SetMenu(frame, bar);
  }
  MenuState& s = state();
  for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i) HiliteMenuItem(frame, bar, static_cast<UINT>(i), MF_BYPOSITION | MF_UNHILITE);
  // The library's popups go; the application's own menu stays.
  for (HMENU old : s.barPopups) {
    if (old == nullptr) continue;
    for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i)
      if (GetSubMenu(bar, i) == old) DeleteMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
  }
  s.barPopups.clear();
  // With an own Windows menu the first menu (the application's menu of
  // itself) is not shown: its first item names the last item of that
  // menu. Without one, nothing is dropped.
  bool merge = systemValue(kSelectorFirstMenuMerged) != 0 && IsMenu(s.ownMenu);
  Boolean used[26] = {};
  std::vector<std::string> titles;
  std::vector<MenuHandle> menus = barMenus();
  UINT position = 0;
  for (size_t i = 0; i < menus.size(); ++i) {
    MenuHandle menu = menus[i];
    if (menu == nullptr) {
      s.barPopups.push_back(nullptr);
      continue;
    }
    if (merge && i == 0) {
      s.barPopups.push_back(nullptr);
      MenuItemView first;
      int last = GetMenuItemCount(s.ownMenu) - 1;
      if (last >= 0 && findMenuItem(menu, 1, first))
        ModifyMenuA(s.ownMenu, static_cast<UINT>(last), MF_BYPOSITION | MF_STRING, s.ownLastCommand,
                    windowsText(menuItemText(menu, first), nullptr).c_str());
      continue;
    }
    HMENU popup = CreatePopupMenu();
    buildItems(popup, menu, true, 0);
    std::string title = windowsText(menuTitle(menu), used);
    InsertMenuA(bar, position++, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title.c_str());
    s.barPopups.push_back(popup);
    titles.push_back(title);
  }
  // Windows redraws its bar only when a title or their number changed.
  if (titles == s.shownTitles) return;
  s.shownTitles = titles;
  // A maximised MDI child shows its buttons in the bar, and the redraw
  // invalidates it; unless it was already waiting for an update, it is
  // validated again so that the redraw costs the application no update.
  HWND maximised = maximisedMDIChild();
  bool updatePending = maximised != nullptr && GetUpdateRect(maximised, nullptr, FALSE) != 0;
  // The windows under the bar keep their content: WM_ERASEBKGND is not
  // processed while the bar is redrawn.
  s.tracking = true;
  DrawMenuBar(frame);
  s.tracking = false;
  if (maximised != nullptr && !updatePending && IsWindow(maximised)) ValidateRect(maximised, nullptr);
}

bool tbx::menuTrackingRunning() { return state().tracking; }

extern "C" {

void TBX_InitMenuMsg(HMENU hmenu) {
  MenuState& s = state();
  std::vector<MenuHandle> menus = barMenus();
  for (size_t i = 0; i < s.barPopups.size() && i < menus.size(); ++i) {
    if (s.barPopups[i] != hmenu || menus[i] == nullptr) continue;
    while (GetMenuItemCount(hmenu) > 0) DeleteMenu(hmenu, 0, MF_BYPOSITION);
    buildItems(hmenu, menus[i], true, 0);
    // Keys go to the frame while the menu is open, unless the user is
    // typing into a library edit field.
    HWND focus = GetFocus();
    char className[16] = {};
    if (focus != nullptr) GetClassNameA(focus, className, sizeof className);
    HWND frame = sessionBlock().hwndMain;
    if (strcasecmp(className, "edit") != 0 && IsWindow(frame)) SetFocus(frame);
    return;
  }
}

short TBX_MenuIDFromCMD(HMENU hmenu, UINT command) {
  int16_t id = 0;
  int item = 0;
  if (decodeCommand(static_cast<long>(command), id, item)) return id;
  return TBX_MenuIDFromHMENU(hmenu);
}

short TBX_MenuIDFromHMENU(HMENU hmenu) {
  int count = GetMenuItemCount(hmenu);
  for (int i = 0; i < count; ++i) {
    UINT command = GetMenuItemID(hmenu, i);
    int16_t id = 0;
    int item = 0;
    if (command != 0xFFFFFFFFu && decodeCommand(static_cast<long>(command), id, item)) return id;
  }
  return 0;
}

void TBX_EventMenuSel(SInt32 command) {
  MenuState& s = state();
  s.lastCommand = command;
  // -1 stands for the application's quit command; before any menu has
  // been built there is none, and the application sees a menu-bar click
  // with no choice.
  if (command == -1) command = s.quitCommand;
  int16_t id = 0;
  int item = 0;
  if (!decodeCommand(command, id, item)) {
    if (command == 0) tbx::postFrameAction(tbx::FrameAction::MenuBar);
    return;
  }
  if (MenuHandle menu = GetMenuHandle(id); menu != nullptr && menuHasDefinition(menu)) {
    // The definition chose while its item was tracked; without a choice
    // nothing was chosen.
    int32_t choice = takeDefinitionChoice();
    if (choice == 0) return;
    item = static_cast<int>(choice & 0xFFFF);
  }
  s.pendingChoice = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(id)) << 16) | static_cast<uint32_t>(item));
  // The title is marked when MenuSelect hands the choice over, as the
  // Toolbox's MenuSelect returned with it marked; a choice the application
  // never takes (a loop that ignores inMenuBar) leaves no title marked for
  // a HiliteMenu(0) that will not come. A submenu's item marks none.
  s.pendingTitle = findInBar(id) != nullptr ? id : 0;
  tbx::postFrameAction(tbx::FrameAction::MenuBar);
}

long MenuSelect(Point startPt) {
  (void)startPt;
  MenuState& s = state();
  long choice = s.pendingChoice;
  int16_t title = s.pendingTitle;
  s.pendingChoice = 0;
  s.pendingTitle = 0;
  // The title stays marked until the application's HiliteMenu(0).
  if (choice != 0 && title != 0) HiliteMenu(title);
  return choice;
}

long MenuKey(short ch) {
  // Command keys match whatever the case of either side (ASCII letters).
  uint8_t c = static_cast<uint8_t>(ch & 0xFF);
  uint8_t upper = c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
  uint8_t lower = upper >= 'A' && upper <= 'Z' ? static_cast<uint8_t>(upper + 32) : upper;
  // With digits standing for function keys, a digit matches only when the
  // last key event was its key (F11 for "0", F1-F9 for "1"-"9"), by its
  // Macintosh key code.
  uint8_t functionDigit = 0;
  if (sessionFlag(kSessionFunctionKeyDigits)) {
    if (upper >= '0' && upper <= '9') upper = lower = 0;
    static constexpr uint8_t kKeyCodes[10] = {103, 122, 120, 99, 118, 96, 97, 98, 100, 101};
    const uint8_t* found = std::find(std::begin(kKeyCodes), std::end(kKeyCodes), lastKeyCode());
    if (found != std::end(kKeyCodes)) functionDigit = static_cast<uint8_t>('0' + (found - kKeyCodes));
  }
  auto search = [upper, lower, functionDigit](MenuHandle menu) -> long {
    const uint8_t* p = menuBytes(menu);
    size_t size = menuSize(menu);
    if (p == nullptr || size <= kMenuHeaderSize) return 0;
    // A record holding no form of the key anywhere has no item with it:
    // most keys are misses, and this spares the walk.
    auto holds = [p, size](uint8_t k) { return k != 0 && std::memchr(p, k, size) != nullptr; };
    if (!holds(upper) && !holds(lower) && !holds(functionDigit)) return 0;
    uint32_t flags;
    std::memcpy(&flags, p + 10, 4);
    size_t at = kMenuHeaderSize + 1 + p[kMenuHeaderSize];
    for (int item = 1; at < size && p[at] != 0; ++item) {
      size_t bytes = at + 1 + p[at];
      if (bytes + kItemBytes > size) break;
      uint8_t key = p[bytes + kKeyByte];
      at = bytes + kItemBytes;
      if (key == 0 || key == hMenuCmd || (key != upper && key != lower && key != functionDigit)) continue;
      if (item <= 31 && ((flags & 1u) == 0 || ((flags >> item) & 1u) == 0)) continue;
      return static_cast<long>((static_cast<uint32_t>(static_cast<uint16_t>(menuID(menu))) << 16) | static_cast<uint32_t>(item));
    }
    return 0;
  };
  Handle list = menuList();
  if (list != nullptr && *list != nullptr) {
    size_t size = static_cast<size_t>(std::max<Size>(GetHandleSize(list), 0));
    int16_t bytes = 0;
    if (size >= kListHeader) std::memcpy(&bytes, *list, 2);
    size_t count = bytes > 0 ? std::min<size_t>(static_cast<size_t>(bytes) / kListEntry, (size - kListHeader) / kListEntry) : 0;
    for (size_t i = 0; i < count; ++i) {
      uint32_t id;
      std::memcpy(&id, *list + kListHeader + i * kListEntry, 4);
      if (long found = search(handleOfId(id)); found != 0) return found;
    }
  }
  for (MenuHandle m : state().hier)
    if (m != nullptr)
      if (long found = search(m); found != 0) return found;
  return 0;
}

void InvalMenuBar(void) { reportUnsupported("InvalMenuBar"); }
void FlashMenuBar(short) { reportUnsupported("FlashMenuBar"); }
void DisposeMCInfo(Handle) { reportUnsupported("DisposeMCInfo"); }
void SetMCEntries(short, void*) { reportUnsupported("SetMCEntries"); }
void SetMCInfo(Handle) { reportUnsupported("SetMCInfo"); }

}  // extern "C"
