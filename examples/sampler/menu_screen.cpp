// The sampler's menu bar: File, Edit, and a Show menu with styles, marks,
// an icon, a submenu and command keys. The bar comes from 'MBAR' 128 when
// the sampler's resources hold one, else it is built here with the same
// items, written with AppendMenu's metacharacters.
#include "MacMemory.h"
#include "Menus.h"
#include "screens.h"

// Menu IDs and the items the sampler's script chooses.
enum { kFileMenu = 128, kEditMenu = 129, kShowMenu = 130, kSizeMenu = 200 };

namespace {

void addMenu(short id, const char* title, const char* items, short before) {
  MenuHandle menu = NewMenu(id, PascalString(title).get());
  if (menu == nullptr) return;
  AppendMen(menu, PascalString(items).get());
  InsertMen(menu, before);
}

}  // namespace

void buildSamplerMenuBar() {
  InitMenus();
  if (Handle bar = GetNewMBar(128); bar != nullptr) {
    SetMenuBar(bar);
    DisposeHandle(bar);
  } else {
    addMenu(kFileMenu, "File", "New/N;Open\xC9/O;-;Quit/Q", 0);
    addMenu(kEditMenu, "Edit", "Undo/Z;-;Cut/X;Copy/C;Paste/V;(Clear", 0);
    addMenu(kShowMenu, "Show", "Bold<B;Italic<I;Underlined<U;Checked!\x12;Icon^1;Sizes;Key/K", 0);
    addMenu(kSizeMenu, "Sizes", "9 point;10 point;12 point!\x12", hierMenu);
    if (MenuHandle show = GetMenuHandle(kShowMenu); show != nullptr) {
      // Item 6 opens the Sizes submenu.
      SetItemCmd(show, 6, hMenuCmd);
      SetItemMark(show, 6, kSizeMenu);
    }
  }
  DrawMenuBa();
}
