// The sampler's menu bar: File, Edit, and a Show menu with styles, marks,
// an icon, a submenu and command keys. The bar comes from 'MBAR' 128 of
// menus.rsrc; without that file it is built here with the same items,
// written with AppendMenu's metacharacters.
#include <cstdio>
#include <string>
#include <vector>

#include "Events.h"
#include "MacMemory.h"
#include "Resources.h"
#include "Menus.h"
#include "ToolUtils.h"
#include "kernel/drives.h"
#include "screens.h"
#include "user/menu.h"
#include "user/user_input.h"
#include "user/window.h"
#include "windows.h"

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
  // The bar and the Show menu's icon come from menus.rsrc
  // (tools/make_menu_rsrc.py), found from the repository root where the
  // demo runs; it stays open, current while the menus load.
  short previous = CurResFile();
  std::string directory;
  short resources = -1;
  if (win::currentWindowsDirectory(directory))
    resources = OpenResFile(PascalString((directory + "\\examples\\sampler\\menus.rsrc").c_str()).get());
  Handle bar = GetNewMBar(128);
  MenuHandle sizes = bar != nullptr ? GetMen(kSizeMenu) : nullptr;
  UseResFile(previous);
  std::printf("sampler: menu bar %s\n", bar != nullptr ? "from 'MBAR' 128" : "built in code");
  if (bar != nullptr) {
    SetMenuBar(bar);
    DisposeHandle(bar);
    if (sizes != nullptr) InsertMen(sizes, hierMenu);
  } else {
    addMenu(kFileMenu, "File", "New/N;Open\xC9/O;-;Quit/Q", 0);
    addMenu(kEditMenu, "Edit", "Undo/Z;-;Cut/X;Copy/C;Paste/V;(Clear", 0);
    addMenu(kShowMenu, "Show", "Bold<B;Italic<I;Underlined<U;Checked!\x12;Icon^3;Sizes;Key/K", 0);
    addMenu(kSizeMenu, "Sizes", "9 point;10 point;12 point!\x12", hierMenu);
    if (MenuHandle show = GetMenuHandle(kShowMenu); show != nullptr) {
      // Item 6 opens the Sizes submenu.
      SetItemCmd(show, 6, hMenuCmd);
      SetItemMark(show, 6, kSizeMenu);
    }
  }
  if (MenuHandle show = GetMenuHandle(kShowMenu); show != nullptr && resources > 0)
    TBX_SetMenuResFile(0, show, resources);
  DrawMenuBa();
}

// The scripted user opens the Show menu with the mouse (the screen is saved
// while it is open), chooses Bold from it, then types Ctrl+K for its Key
// item; each choice reaches the loop as a classic event.
void runMenuDemo() {
  HWND frame = GetActiveWindow();
  win::Window* window = win::lookupWindow(frame);
  if (window == nullptr) return;
  std::vector<RECT> titles = win::menuBarItemRects(*window);
  if (titles.size() < 3) return;
  const RECT& show = titles[2];
  int titleX = (show.left + show.right) / 2, titleY = (show.top + show.bottom) / 2;
  win::InputScript script;
  script.click(titleX, titleY)
      .wait(50)
      .saveScreen(screenPath("15-menu"))
      .click(titleX + 10, show.bottom + 9)
      .wait(50)
      .key('K', {VK_CONTROL});
  win::playInputScript(script);
  EventRecord event;
  while (!win::inputScriptFinished() || win::pendingInputCount() != 0) {
    if (!WaitNextEvent(everyEvent, &event, 1, nullptr)) continue;
    SInt32 choice = 0;
    if (event.what == mouseDown && event.where.h == -1 && event.where.v == -1)
      choice = MenuSelect(event.where);
    else if (event.what == keyDown && (event.modifiers & cmdKey) != 0)
      choice = MenuKey(static_cast<short>(event.message & charCodeMask));
    if (choice == 0) continue;
    std::printf("sampler: menu %d item %d chosen\n", HiWord(choice), LoWord(choice));
    if (HiWord(choice) == kFileMenu) return;  // Quit: the main loop ends the run
    if (HiWord(choice) == kShowMenu) {
      MenuHandle menu = GetMenuHandle(kShowMenu);
      short mark = 0;
      GetItemMark(menu, LoWord(choice), &mark);
      CheckItem(menu, LoWord(choice), mark == 0);
    }
    HiliteMenu(0);
  }
}
