/*
 * Choosing from a menu outside the bar (PopUpMenuSelect: a Windows popup
 * menu, or the library's own popup for definition menus and while a menu
 * hook is set), highlighting bar titles (HiliteMenu), the menu hook, and
 * converting item texts to Windows text with their mnemonics
 * (TBX_CopyMacPtoWinC). PopUpMenuSelect and HiliteMenu are traps.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Events.h"
#include "menus/menu_records.h"
#include "menus/menu_state.h"
#include "session/session.h"
#include "session/traps.h"

using namespace tbx;

namespace tbx {
namespace {

MenuHookProcPtr menuHook = nullptr;       // made callable
MenuHookProcPtr menuHookGiven = nullptr;  // as the application passed it
bool insidePopUpPatch = false, insideHilitePatch = false;

// The tracking procedure of the PopUpMenuSelect running, made callable.
using TrackingProcPtr = Boolean (*)(Point);
TrackingProcPtr activeTracking = nullptr;

bool isVowel(char c) {
  char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u == 'A' || u == 'E' || u == 'I' || u == 'O' || u == 'U';
}

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Height the platform gives a text item of a popup menu.
int platformItemHeight() { return menuFontHeight() + 5; }

// How far above `top` the popup starts so that `popUpItem` opens at `top`.
int heightAbove(MenuHandle menu, int popUpItem) {
  std::vector<MenuItemView> items = menuItems(menu);
  int height = platformItemHeight(), total = 0;
  for (int i = 0; i + 1 < popUpItem && static_cast<size_t>(i) < items.size(); ++i) {
    std::string text = menuItemText(menu, items[static_cast<size_t>(i)]);
    if (!text.empty() && text[0] == '-') {
      total += 8;
      continue;
    }
    total += itemIsOwnerDrawn(menu, i + 1) ? static_cast<int>(measureMenuItem(menu, i + 1).cy) : height;
  }
  return total;
}

long windowsPopUpSelect(MenuHandle menu, short top, short left, short popUpItem) {
  HWND frame = sessionBlock().hwndMain;
  if (!IsWindow(frame)) return 0;
  HMENU popup = CreatePopupMenu();
  if (popup == nullptr) return 0;
  buildItems(popup, menu, false, 0);
  int y = top - (popUpItem > 1 ? heightAbove(menu, popUpItem) : 0);
  int x = left;
  int limit = GetSystemMetrics(SM_CXSCREEN) - (**menu).menuWidth - 48;
  if (x > limit) x = std::max(limit, 0);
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

}  // namespace

long popUpMenuSelectRoutine(MenuHandle menu, short top, short left, short popUpItem) {
  if (menuBytes(menu) == nullptr || menuSize(menu) <= kMenuHeaderSize) return 0;
  auto tracking = reinterpret_cast<TrackingProcPtr>(systemValuePointer(kSelectorOneShotPopUpTracking));
  if (tracking == nullptr && (menuHasDefinition(menu) || menuHook != nullptr))
    return libraryPopUpSelect(menu, top, left, popUpItem);
  activeTracking =
      tracking != nullptr ? reinterpret_cast<TrackingProcPtr>(makeProcedure(reinterpret_cast<void*>(tracking))) : nullptr;
  long result = windowsPopUpSelect(menu, top, left, popUpItem);
  Button();  // the button state as the popup left it
  if (activeTracking != nullptr) freeProcedure(reinterpret_cast<void*>(activeTracking));
  activeTracking = nullptr;
  // A tracking procedure serves one call.
  setSystemValue(kSelectorOneShotPopUpTracking, 0);
  return result;
}

void hiliteMenuRoutine(short menuID) {
  HWND frame = sessionBlock().hwndMain;
  HMENU bar = IsWindow(frame) ? GetMenu(frame) : nullptr;
  std::vector<MenuHandle> menus = menuBarMenus();
  HMENU wanted = nullptr;
  for (size_t i = 0; i < menus.size(); ++i)
    if (menus[i] != nullptr && tbx::menuID(menus[i]) == menuID && menuID != 0) wanted = menuBarPopup(i);
  // TheMenu names the highlighted title: 0 for none or a menu not in the bar.
  storeGlobal<int16_t>(kSlotTheMenu, wanted != nullptr ? menuID : 0);
  if (bar == nullptr) return;
  int count = GetMenuItemCount(bar);
  for (int i = 0; i < count; ++i) {
    bool on = wanted != nullptr && GetSubMenu(bar, i) == wanted;
    HiliteMenuItem(frame, bar, static_cast<UINT>(i), MF_BYPOSITION | (on ? MF_HILITE : MF_UNHILITE));
  }
}

bool trackingProcedureActive() { return activeTracking != nullptr; }
void callMenuHook() {
  if (menuHook != nullptr) menuHook();
}
bool callTrackingProcedure(Point pt) { return activeTracking != nullptr && activeTracking(pt) != 0; }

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
  if (!trapPatched(Trap::PopUpMenuSelect) || insidePopUpPatch)
    return popUpMenuSelectRoutine(menu, top, left, popUpItem);
  insidePopUpPatch = true;
  long result = reinterpret_cast<long (*)(MenuHandle, short, short, short)>(trapProcedure(Trap::PopUpMenuSelect))(
      menu, top, left, popUpItem);
  insidePopUpPatch = false;
  return result;
}

long TBX_PopUpMenuSelectUsingDiffFont(MenuHandle menu, short top, short left, short popUpItem, const char* faceName,
                                      short size) {
  OwnerDrawFont& font = ownerDrawFont();
  font.face = faceName != nullptr ? std::string(faceName, strnlen(faceName, 31)) : std::string();
  font.size = size;
  long result = PopUpMenuSelect(menu, top, left, popUpItem);
  font = OwnerDrawFont{};
  return result;
}

void HiliteMenu(short menuID) {
  if (!trapPatched(Trap::HiliteMenu) || insideHilitePatch) {
    hiliteMenuRoutine(menuID);
    return;
  }
  insideHilitePatch = true;
  reinterpret_cast<void (*)(short)>(trapProcedure(Trap::HiliteMenu))(menuID);
  insideHilitePatch = false;
}

void TBX_SetMenuHook(MenuHookProcPtr proc) {
  if (menuHook != nullptr) freeProcedure(reinterpret_cast<void*>(menuHook));
  menuHook = proc != nullptr ? reinterpret_cast<MenuHookProcPtr>(makeProcedure(reinterpret_cast<void*>(proc))) : nullptr;
  menuHookGiven = proc;
}
MenuHookProcPtr TBX_GetMenuHook(void) { return menuHookGiven; }

}  // extern "C"
