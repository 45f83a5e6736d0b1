/*
 * Choosing from a menu outside the bar (PopUpMenuSelect, tracked by the
 * platform's popup menu), highlighting bar titles (HiliteMenu), the menu
 * hook, the frame window's owner-drawn item messages, and converting item
 * texts to Windows text with their mnemonics (TBX_CopyMacPtoWinC).
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "menus/menu_records.h"
#include "menus/menu_state.h"
#include "session/session.h"

using namespace tbx;

namespace tbx {
namespace {

MenuHookProcPtr menuHook = nullptr;

bool isVowel(char c) {
  char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u == 'A' || u == 'E' || u == 'I' || u == 'O' || u == 'U';
}

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Height the platform gives a text item of a popup menu.
int estimatedItemHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + 5;
}

}  // namespace
}  // namespace tbx

extern "C" {

void TBX_CopyMacPtoWinC(ConstStr255Param text, char* out, Boolean* usedLetters) {
  if (out == nullptr) return;
  out[0] = '\0';
  if (text == nullptr) return;
  bool raw = sessionFlag(kSessionRawItemText);
  std::string s;
  size_t n = text[0];
  int mnemonicAt = -1;
  if (usedLetters != nullptr && !raw) {
    // First pass: is there an unused letter that starts a word, and an
    // unused consonant?
    bool wordStart = false, consonant = false;
    for (size_t i = 1; i <= n; ++i) {
      unsigned char c = text[i];
      if (!isLetter(c) || usedLetters[std::toupper(c) - 'A']) continue;
      if (i == 1 || !isLetter(text[i - 1])) wordStart = true;
      if (!isVowel(static_cast<char>(c))) consonant = true;
    }
    for (size_t i = 1; i <= n && mnemonicAt < 0; ++i) {
      unsigned char c = text[i];
      if (!isLetter(c) || usedLetters[std::toupper(c) - 'A']) continue;
      bool starts = i == 1 || !isLetter(text[i - 1]);
      if (wordStart ? starts : consonant ? !isVowel(static_cast<char>(c)) : true) mnemonicAt = static_cast<int>(i);
    }
    if (mnemonicAt > 0) usedLetters[std::toupper(text[mnemonicAt]) - 'A'] = true;
  }
  for (size_t i = 1; i <= n; ++i) {
    unsigned char c = text[i];
    if (static_cast<int>(i) == mnemonicAt) s += '&';
    switch (c) {
      case '&':
        if (raw) {
          s += '&';
          if (usedLetters != nullptr && i < n && isLetter(text[i + 1])) usedLetters[std::toupper(text[i + 1]) - 'A'] = true;
        } else {
          s += "&&";
        }
        break;
      case 0xAA: s += "(tm)"; break;
      case 0xC9: s += "..."; break;
      case 0xD0: s += static_cast<char>(0xAD); break;
      case 0xD1: s += '-'; break;
      case 0xD2:
      case 0xD3: s += '"'; break;
      default:
        if (c >= 0x80) {
          char converted = static_cast<char>(c);
          TBX_MacToAnsiBuf(&c, &converted, 1, 0);
          s += converted;
        } else {
          s += static_cast<char>(c);
        }
        break;
    }
  }
  // The longest result (every character "(tm)" and a mnemonic) fits the
  // 1024 + 2 bytes callers give.
  size_t length = std::min<size_t>(s.size(), 1024);
  std::memcpy(out, s.data(), length);
  out[length] = '\0';
}

long PopUpMenuSelect(MenuHandle menu, short top, short left, short popUpItem) {
  HWND frame = sessionBlock().hwndMain;
  if (menuBytes(menu) == nullptr || !IsWindow(frame)) return 0;
  setSystemValue(kSelectorOneShotPopUpTracking, 0);  // a tracking procedure serves one call
  int y = top;
  if (popUpItem > 1) {
    std::vector<MenuItemView> items = menuItems(menu);
    int height = estimatedItemHeight();
    for (int i = 0; i + 1 < popUpItem && static_cast<size_t>(i) < items.size(); ++i) {
      std::string text = menuItemText(menu, items[static_cast<size_t>(i)]);
      y -= !text.empty() && text[0] == '-' ? 8 : height;
    }
  }
  int x = left;
  int limit = GetSystemMetrics(SM_CXSCREEN) - (**menu).menuWidth - 48;
  if (x > limit) x = std::max(limit, 0);
  HMENU popup = CreatePopupMenu();
  if (popup == nullptr) return 0;
  buildItems(popup, menu, false, 0);
  storeGlobal<int16_t>(kSlotAtMenuBottom, 0);
  storeGlobal<int16_t>(kSlotTopMenuItem, 1);
  UINT command = static_cast<UINT>(TrackPopupMenu(popup, TPM_LEFTBUTTON | TPM_RETURNCMD, std::max(x - 1, 0),
                                                  std::max(y - 1, 0), 0, frame, nullptr));
  DestroyMenu(popup);
  int16_t id = 0;
  int item = 0;
  if (command == 0 || !decodeCommand(static_cast<long>(command), id, item)) return 0;
  return static_cast<long>((static_cast<uint32_t>(static_cast<uint16_t>(id)) << 16) | static_cast<uint32_t>(item));
}

long TBX_PopUpMenuSelectUsingDiffFont(MenuHandle menu, short top, short left, short popUpItem, const char* faceName,
                                      short size) {
  // FIXME: owner-drawn items in a chosen font are not drawn yet; the menu
  // shows in the menu font.
  (void)faceName;
  (void)size;
  return PopUpMenuSelect(menu, top, left, popUpItem);
}

void HiliteMenu(short menuID) {
  storeGlobal<int16_t>(kSlotTheMenu, menuID);
  HWND frame = sessionBlock().hwndMain;
  HMENU bar = IsWindow(frame) ? GetMenu(frame) : nullptr;
  if (bar == nullptr) return;
  std::vector<MenuHandle> menus = menuBarMenus();
  HMENU wanted = nullptr;
  for (size_t i = 0; i < menus.size(); ++i)
    if (menus[i] != nullptr && tbx::menuID(menus[i]) == menuID && menuID != 0) wanted = menuBarPopup(i);
  int count = GetMenuItemCount(bar);
  for (int i = 0; i < count; ++i) {
    bool on = wanted != nullptr && GetSubMenu(bar, i) == wanted;
    HiliteMenuItem(frame, bar, static_cast<UINT>(i), MF_BYPOSITION | (on ? MF_HILITE : MF_UNHILITE));
  }
}

void TBX_SetMenuHook(MenuHookProcPtr proc) { menuHook = proc; }
MenuHookProcPtr TBX_GetMenuHook(void) { return menuHook; }

LRESULT TBX_MenuUserItem(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)hwnd;
  (void)wParam;
  // FIXME: items with icons and styles are still plain Windows items; an
  // owner-drawn item gets the menu's item height and its text.
  if (message == WM_MEASUREITEM && lParam != 0) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (mis->CtlType == ODT_MENU) {
      mis->itemHeight = static_cast<UINT>(estimatedItemHeight());
      mis->itemWidth = std::max<UINT>(mis->itemWidth, 80);
    }
  }
  return 1;
}

LRESULT TBX_MenuSelect(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)hwnd;
  (void)message;
  (void)wParam;
  (void)lParam;
  return 0;
}

LRESULT TBX_EnterIdle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)hwnd;
  (void)message;
  (void)wParam;
  (void)lParam;
  return 0;
}

}  // extern "C"
