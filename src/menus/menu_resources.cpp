/*
 * Menus from resources: 'MENU' (a MenuInfo record, in host order once
 * loaded), 'MBAR' (a count, then menu resource IDs), AppendResMenu's items
 * named after resources or after the fonts of QuickDraw's font list, and
 * the resource file a menu's icons come from.
 */
#include <algorithm>
#include <cstring>

#include "MacMemory.h"
#include "Resources.h"
#include "menus/menu_records.h"
#include "menus/menu_state.h"
#include "quickdraw/text_state.h"

using namespace tbx;

namespace tbx {
namespace {

constexpr ResType kMenuType = 0x4D454E55;  // 'MENU'
constexpr ResType kMbarType = 0x4D424152;  // 'MBAR'
constexpr ResType kFontType = 0x464F4E54;  // 'FONT'
constexpr ResType kOutlineFontType = 0x73666E74;  // 'sfnt'

struct MenuResFile {
  MenuHandle menu = nullptr;
  short refNum = 0;
};
MenuResFile menuResFiles[2];

// The resource with its data: a menu is asked for to be used, so one found
// while resource loading is off is loaded all the same.
Handle loadedResource(ResType type, short id) {
  Handle h = GetResource(type, id);
  if (h != nullptr && *h == nullptr) LoadResourc(h);
  return h != nullptr && *h != nullptr ? h : nullptr;
}

// Appends an item whose text stays literal: metacharacters in it are not
// read.
void appendLiteralItem(MenuHandle menu, ConstStr255Param text) {
  unsigned char placeholder[2] = {1, 'x'};
  int before = CountMItems(menu);
  AppendMen(menu, placeholder);
  if (CountMItems(menu) > before) SetMenuItemText(menu, CountMItems(menu), text);
}

}  // namespace

short menuResFile(MenuHandle menu) {
  for (const MenuResFile& f : menuResFiles)
    if (f.menu == menu && menu != nullptr) return f.refNum;
  return 0;
}

}  // namespace tbx

extern "C" {

MenuHandle GetMen(short resourceID) {
  Handle h = loadedResource(kMenuType, resourceID);
  if (h == nullptr) return nullptr;
  MenuHandle menu = reinterpret_cast<MenuHandle>(h);
  if (menuSize(menu) <= kMenuHeaderSize) return nullptr;  // too short to be a menu
  std::memcpy(menuBytes(menu), &resourceID, 2);
  // Loading marked the low word; the high word names the 'MDEF'.
  uint32_t proc;
  std::memcpy(&proc, menuBytes(menu) + 6, 4);
  short definition = static_cast<short>(proc >> 16);
  proc = 0;
  std::memcpy(menuBytes(menu) + 6, &proc, 4);
  if (definition != 0) bindMenuDefinition(menu, definition);
  CalcMenuSize(menu);
  return menu;
}

Handle GetNewMBar(short menuBarID) {
  Handle bar = loadedResource(kMbarType, menuBarID);
  if (bar == nullptr) return nullptr;
  size_t size = static_cast<size_t>(std::max<Size>(GetHandleSize(bar), 0));
  std::vector<short> ids;
  if (size >= 2) {
    short count;
    std::memcpy(&count, *bar, 2);
    size_t n = std::min<size_t>(count > 0 ? static_cast<size_t>(count) : 0, (size - 2) / 2);
    for (size_t i = 0; i < n; ++i) {
      short id;
      std::memcpy(&id, *bar + 2 + 2 * i, 2);
      ids.push_back(id);
    }
  }
  ReleaseResource(bar);
  Handle list = NewHandleClear(static_cast<Size>(4 + 6 * ids.size()));
  if (list == nullptr) return nullptr;
  int32_t left = 0;
  size_t used = 0;
  for (short id : ids) {
    MenuHandle menu = GetMen(id);
    if (menu == nullptr) continue;
    uint32_t ref = menuListID(menu);
    int16_t edge = static_cast<int16_t>(std::clamp<int32_t>(left, -32768, 32767));
    std::memcpy(*list + 4 + 6 * used, &ref, 4);
    std::memcpy(*list + 4 + 6 * used + 4, &edge, 2);
    left += (**menu).menuWidth;
    ++used;
  }
  int16_t bytes = static_cast<int16_t>(6 * used), right = static_cast<int16_t>(std::clamp<int32_t>(left, -32768, 32767));
  std::memcpy(*list, &bytes, 2);
  std::memcpy(*list + 2, &right, 2);
  SetHandleSize(list, static_cast<Size>(4 + 6 * used));
  return list;
}

void AppendResMenu(MenuHandle menu, ResType theType) {
  if (menuBytes(menu) == nullptr) return;
  if (theType == kFontType || theType == kOutlineFontType) {
    TBX_AddResFontMenu(menu, theType == kOutlineFontType);
    CalcMenuSize(menu);
    return;
  }
  SetResLoad(false);
  short count = CountResources(theType);
  for (short i = 1; i <= count; ++i) {
    Handle h = GetIndResource(theType, i);
    if (h == nullptr) continue;
    short id = 0;
    ResType type = 0;
    Str255 name;
    name[0] = 0;
    GetResInfo(h, &id, &type, name);
    if (name[0] == 0) continue;
    appendLiteralItem(menu, name);
  }
  SetResLoad(true);
  CalcMenuSize(menu);
}

void TBX_AddResFontMenu(MenuHandle menu, Boolean outline) {
  if (menuBytes(menu) == nullptr) return;
  fontListEnsure();
  for (const FontFamily& family : fontState().families) {
    if ((family.fontType == TRUETYPE_FONTTYPE) != (outline != 0)) continue;
    Str255 name;
    size_t length = strnlen(family.name, sizeof family.name);
    name[0] = static_cast<unsigned char>(length);
    std::memcpy(name + 1, family.name, length);
    appendLiteralItem(menu, name);
  }
}

short TBX_SetMenuResFile(short index, MenuHandle menu, short refNum) {
  if (index < 0 || index > 1) return 0;
  menuResFiles[index] = MenuResFile{menu, refNum};
  return 1;
}

}  // extern "C"
