// The Menu Manager on the frame window: DrawMenuBar builds the Windows menu
// bar from the records (mnemonics, grayed items, command identifiers,
// hierarchical submenus), TBX_InitMenuMsg brings a popup up to date,
// HiliteMenu marks a title, and PopUpMenuSelect is chosen from by the
// scripted user.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Events.h"
#include "MacWindows.h"
#include "Quickdraw.h"
#include "MacMemory.h"
#include "Menus.h"
#include "Resources.h"
#include "TBXLib.h"
#include "platform/gdi/gdi_test_util.h"
#include "resources/resource_fixture.h"
#include "session/session.h"
#include "session/session_fixture.h"
#include "events/event_state.h"
#include "menus/menu_state.h"
#include "quickdraw/text_state.h"
#include "user/menu.h"
#include "user/user_input.h"

namespace {

std::string pstr(const char* s) { return std::string(1, static_cast<char>(std::strlen(s))) + s; }
const unsigned char* p(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The frame forwards the menu messages as an application's does.
LRESULT CALLBACK frameProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      if (wp == 0) return TBX_MenuUserItem(w, m, wp, lp);
      break;
    case WM_MENUSELECT: TBX_MenuSelect(w, m, wp, lp); break;
    case WM_ENTERIDLE: TBX_EnterIdle(w, m, wp, lp); break;
    case WM_COMMAND:
      if (lp == 0) TBX_EventMenuSel(static_cast<SInt16>(LOWORD(wp)));
      return 0;
    default: break;
  }
  return DefWindowProcA(w, m, wp, lp);
}

class MenuWindows : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = frameProcedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MenuFrame";
    RegisterClassA(&wc);
    frame_ = CreateWindowExA(0, "MenuFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 500, 300, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    TBX_SessionBlock block = {};
    block.size = sizeof block;
    block.hInstance = GetModuleHandleA(nullptr);
    block.hwndMain = frame_;
    if (withMDIClient_) {
      CLIENTCREATESTRUCT clientCreate{nullptr, 1000};
      client_ = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 200, frame_,
                                nullptr, GetModuleHandleA(nullptr), &clientCreate);
      block.hwndMDIClient = client_;
    }
    TBX_InitSession(&block);
    // Toolbox windows (the library's popup) are windows of the session's
    // class.
    WNDCLASSA sub = {};
    sub.lpfnWndProc = DefWindowProcA;
    sub.hInstance = GetModuleHandleA(nullptr);
    sub.lpszClassName = "TBXSubWndClass";
    RegisterClassA(&sub);
    static GrafPtr thePort = nullptr;
    InitGraf(&thePort);
    InitWindows();
    InitMenus();
  }
  void TearDown() override {
    ClearMenuBar();
    for (MenuHandle m : made_) DisposeMenu(m);
    if (IsWindow(frame_)) DestroyWindow(frame_);
    win::resetWindowManager();
    SessionTest::TearDown();
  }
  MenuHandle make(short id, const char* title, const char* items) {
    MenuHandle m = NewMenu(id, p(pstr(title)));
    AppendMen(m, p(pstr(items)));
    made_.push_back(m);
    return m;
  }
  static std::string text(HMENU m, UINT position) {
    char buffer[256];
    GetMenuStringA(m, position, buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
  }
  HWND frame_ = nullptr;
  bool withMDIClient_ = false;
  HWND client_ = nullptr;
  std::vector<MenuHandle> made_;
};

class MenuWindowsMDI : public MenuWindows {
 protected:
  MenuWindowsMDI() { withMDIClient_ = true; }
};

TEST_F(MenuWindows, DrawMenuBarBuildsTheWindowsMenus) {
  MenuHandle file = make(128, "File", "Open/O;Save/S;-;More");
  MenuHandle edit = make(129, "Edit", "Undo/Z");
  MenuHandle sub = make(200, "Sub", "Deep");
  SetItemCmd(file, 4, hMenuCmd);
  SetItemMark(file, 4, 200);
  DisableItem(file, 2);
  InsertMen(file, 0);
  InsertMen(edit, 0);
  InsertMen(sub, hierMenu);
  DrawMenuBa();
  HMENU bar = GetMenu(frame_);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(text(bar, 0), "&File");
  EXPECT_EQ(text(bar, 1), "&Edit");
  HMENU popup = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(popup), 4);
  EXPECT_EQ(text(popup, 0), "&Open\tCtrl+O");
  EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), static_cast<UINT>(MF_GRAYED | MF_DISABLED));
  EXPECT_EQ(GetMenuState(popup, 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  ASSERT_NE(GetSubMenu(popup, 3), nullptr);
  // Identifiers carry the menu and item back.
  UINT open = GetMenuItemID(popup, 0);
  EXPECT_EQ(TBX_MenuIDFromCMD(nullptr, open), 128);
  EXPECT_EQ(TBX_MenuIDFromHMENU(GetSubMenu(bar, 1)), 129);
  TBX_EventMenuSel(static_cast<long>(GetMenuItemID(GetSubMenu(popup, 3), 0)));
  EXPECT_EQ(MenuSelect(Point{0, 0}), (200L << 16) | 1);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_HILITE, 0u);  // a submenu's item marks no title
  TBX_EventMenuSel(static_cast<long>(open));
  EXPECT_EQ(MenuSelect(Point{0, 0}), (128L << 16) | 1);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_HILITE, static_cast<UINT>(MF_HILITE));

  // Opening the popup rebuilds it from the record.
  EnableItem(file, 2);
  SetMenuItemText(file, 1, p(pstr("Open again")));
  TBX_InitMenuMsg(popup);
  EXPECT_EQ(text(popup, 0), "&Open again\tCtrl+O");
  EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION) & MF_GRAYED, 0u);

  HiliteMenu(129);
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) & MF_HILITE, static_cast<UINT>(MF_HILITE));
  HiliteMenu(0);
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) & MF_HILITE, 0u);
}

TEST_F(MenuWindows, OpeningAMenuTakesTheFocusUnlessAnEditFieldHasIt) {
  MenuHandle m = make(132, "Edit", "Cut");
  InsertMen(m, 0);
  DrawMenuBa();
  HMENU popup = GetSubMenu(GetMenu(frame_), 0);
  const struct {
    const char* className;
    bool keepsFocus;
  } cases[] = {{"edit", true}, {"button", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    HWND child = CreateWindowExA(0, c.className, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, frame_, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    SetFocus(child);
    TBX_InitMenuMsg(popup);
    EXPECT_EQ(GetFocus(), c.keepsFocus ? child : frame_);
    DestroyWindow(child);
  }
}

TEST_F(MenuWindows, ItemThirtyOneFollowsItsBit) {
  MenuHandle big = make(130, "Big", "i");
  for (int i = 1; i < 34; ++i) AppendMen(big, p(pstr("i")));
  DisableItem(big, 31);
  DisableItem(big, 30);
  InsertMen(big, 0);
  DrawMenuBa();
  HMENU popup = GetSubMenu(GetMenu(frame_), 0);
  for (UINT item : {29u, 30u, 31u, 32u}) {
    SCOPED_TRACE(item);
    bool grayed = (GetMenuState(popup, item - 1, MF_BYPOSITION) & MF_GRAYED) != 0;
    EXPECT_EQ(grayed, item == 30 || item == 31);
  }
}

TEST_F(MenuWindows, ALongMenuBreaksIntoColumns) {
  MenuHandle big = make(131, "Long", "i");
  for (int i = 1; i < 120; ++i) AppendMen(big, p(pstr(i == 60 ? "-" : "i")));
  InsertMen(big, 0);
  DrawMenuBa();
  HMENU popup = GetSubMenu(GetMenu(frame_), 0);
  HDC dc = GetDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(nullptr, dc);
  int columnHeight = GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU) - 2 * GetSystemMetrics(SM_CYBORDER) -
                     2 * GetSystemMetrics(SM_CYFRAME);
  // Item heights are the font height + 2, the separator (item 61) 7.
  std::vector<int> expected, breaks;
  int top = 0;
  for (int i = 0; i < 120; ++i) {
    int height = i == 60 ? 7 : tm.tmHeight + 2;
    if (top > 0 && top + height > columnHeight) {
      expected.push_back(i);
      top = 0;
    }
    top += height;
    if (GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBARBREAK) breaks.push_back(i);
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(breaks, expected);
}

TEST_F(MenuWindows, PopUpMenuSelectTakesTheUsersChoice) {
  MenuHandle m = make(140, "Pop", "One;Two;Three");
  HDC dc = GetDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(nullptr, dc);
  int h = tm.tmHeight + 5;
  // The popup opens at (left - 1, top - 1); the third item's middle.
  win::playInputScript(win::InputScript().click(120, 199 + 3 + 2 * h + h / 2));
  EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 0), (140L << 16) | 3);
  win::playInputScript(win::InputScript().click(5, 5));
  EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 0), 0);
}

// Runs the frame's messages until the scripted user is done and what the
// menus posted is taken.
void pumpScript(const win::InputScript& script) {
  win::playInputScript(script);
  MSG msg;
  while (!win::inputScriptFinished() || win::pendingInputCount() != 0)
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// The owner-draw entry an owner-drawn Windows item carries.
ULONG_PTR itemData(HMENU menu, size_t position) {
  win::Menu* m = win::lookupMenu(menu);
  return m != nullptr && position < m->items.size() ? m->items[position].data : ~ULONG_PTR{0};
}

int countColour(const Canvas& c, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) n += c.at(x, y) == colour;
  return n;
}

TEST_F(MenuWindows, StyledItemsAreOwnerDrawnInTheMacintoshManner) {
  MenuHandle m = make(150, "Styles", "Word;Word<B;Word<I;Word<B/K;Word<B");
  DisableItem(m, 5);
  InsertMen(m, 0);
  DrawMenuBa();
  HMENU popup = GetSubMenu(GetMenu(frame_), 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetMenuState(popup, 0, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
  for (UINT i = 1; i < 5; ++i) EXPECT_NE(GetMenuState(popup, i, MF_BYPOSITION) & MF_OWNERDRAW, 0u) << i;

  auto measure = [&](size_t position) {
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, GetMenuItemID(popup, static_cast<int>(position)), 0, 0, itemData(popup, position)};
    EXPECT_EQ(TBX_MenuUserItem(frame_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), 1);
    return mis;
  };
  // A command key adds its text and a gap; the rows are as high as the text.
  MEASUREITEMSTRUCT bold = measure(1), keyed = measure(3);
  EXPECT_GT(keyed.itemWidth, bold.itemWidth + 12);
  EXPECT_GT(bold.itemHeight, 8u);

  auto draw = [&](size_t position, UINT state) {
    auto canvas = std::make_unique<Canvas>(120, 20);
    DRAWITEMSTRUCT dis{ODT_MENU, 0, GetMenuItemID(popup, static_cast<int>(position)), ODA_DRAWENTIRE, state,
                       reinterpret_cast<HWND>(popup), canvas->dc, RECT{0, 0, 120, 20}, itemData(popup, position)};
    EXPECT_EQ(TBX_MenuUserItem(frame_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 1);
    return canvas;
  };
  COLORREF text = GetSysColor(COLOR_MENUTEXT), gray = GetSysColor(COLOR_GRAYTEXT);
  // Bold doubles the weight: more ink than the plain text of item 1 would
  // have, measured against the italic item of the same word.
  auto boldCanvas = draw(1, 0), italicCanvas = draw(2, 0);
  EXPECT_GT(countColour(*boldCanvas, text), countColour(*italicCanvas, text));
  EXPECT_EQ(boldCanvas->at(0, 0), GetSysColor(COLOR_MENU));
  // Selected: the highlight colours.
  auto selected = draw(1, ODS_SELECTED);
  EXPECT_EQ(selected->at(0, 0), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_GT(countColour(*selected, GetSysColor(COLOR_HIGHLIGHTTEXT)), 0);
  // Disabled: gray text, also when selected.
  for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED)}) {
    auto dim = draw(4, state);
    EXPECT_GT(countColour(*dim, gray), 0);
    EXPECT_EQ(countColour(*dim, text), 0);
  }
  // A data value that names no entry draws nothing.
  DRAWITEMSTRUCT stray{ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, nullptr, boldCanvas->dc, RECT{0, 0, 10, 10}, 9999};
  EXPECT_EQ(TBX_MenuUserItem(frame_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&stray)), 1);
}

TEST_F(MenuWindows, IconItemsDrawTheirIcons) {
  // The icons' file is opened after another, which is then made current:
  // its resources are out of the chain's reach until registered for the
  // menu.
  short other = OpenResFile(restest::windowsName(restest::outsidePath("testfile.rsrc")));
  short file = OpenResFile(restest::windowsName(std::string(TBX_SOURCE_DIR) + "/tests/menus/fixtures/menus.rsrc"));
  ASSERT_GT(other, 0);
  ASSERT_GT(file, 0);
  UseResFile(other);
  MenuHandle m = make(153, "Icons", "Big^1;Small^2;Gone^9");
  SetItemCmd(m, 2, 30);  // the small icon
  InsertMen(m, 0);
  DrawMenuBa();
  HMENU popup = GetSubMenu(GetMenu(frame_), 0);
  auto measure = [&](size_t position) {
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, GetMenuItemID(popup, static_cast<int>(position)), 0, 0, itemData(popup, position)};
    TBX_MenuUserItem(frame_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return mis.itemHeight;
  };
  EXPECT_LT(measure(0), 34u);
  EXPECT_EQ(TBX_SetMenuResFile(0, m, file), 1);
  EXPECT_EQ(TBX_SetMenuResFile(2, m, file), 0);
  EXPECT_EQ(measure(0), 34u);  // the icon's 32 + 2
  EXPECT_EQ(measure(1), 18u);
  EXPECT_LT(measure(2), 34u);  // no such icon: a text row
  // ICON 257 has its left half black, SICN 258 its top half. Icons start
  // after the margin and the check-mark column, centred vertically.
  int x = 4 + GetSystemMetrics(SM_CXMENUCHECK);
  const struct {
    size_t position;
    int height, blackX, blackY, clearX, clearY;
  } cases[] = {{0, 40, x + 2, 4 + 10, x + 20, 4 + 10}, {1, 20, x + 2, 2 + 3, x + 2, 2 + 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    Canvas canvas(120, c.height);
    DRAWITEMSTRUCT dis{ODT_MENU, 0, GetMenuItemID(popup, static_cast<int>(c.position)), ODA_DRAWENTIRE, 0,
                       reinterpret_cast<HWND>(popup), canvas.dc, RECT{0, 0, 120, c.height}, itemData(popup, c.position)};
    TBX_MenuUserItem(frame_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(canvas.at(c.blackX, c.blackY), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(c.clearX, c.clearY), GetSysColor(COLOR_MENU));
  }
  EXPECT_EQ(CurResFile(), other);
  TBX_SetMenuResFile(0, nullptr, 0);
  CloseResFile(file);
  CloseResFile(other);
}

TEST_F(MenuWindows, ColourIconsArePlottedByQuickDraw) {
  static GrafPtr screen = nullptr;
  InitGraf(&screen);
  SetResLoad(true);
  short file = OpenResFile(restest::windowsName(restest::outsidePath("Finder.rsrc")));
  ASSERT_GT(file, 0);
  CIconHandle icon = GetCIcon(301);
  ASSERT_NE(icon, nullptr);
  Rect bounds = (**icon).iconPMap.bounds;
  DisposeCIcon(icon);
  MenuHandle m = make(154, "Colour", "Finder");
  SetItemIcon(m, 1, 301 - 256);
  InsertMen(m, 0);
  DrawMenuBa();
  HMENU popup = GetSubMenu(GetMenu(frame_), 0);
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, GetMenuItemID(popup, 0), 0, 0, itemData(popup, 0)};
  TBX_MenuUserItem(frame_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  EXPECT_EQ(static_cast<int>(mis.itemHeight), bounds.bottom - bounds.top + 2);
  int height = static_cast<int>(mis.itemHeight);
  Canvas canvas(120, height);
  DRAWITEMSTRUCT dis{ODT_MENU, 0, GetMenuItemID(popup, 0), ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(popup),
                     canvas.dc, RECT{0, 0, 120, height}, itemData(popup, 0)};
  TBX_MenuUserItem(frame_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  // Something of the icon lands in its cell after the check-mark column.
  int left = 4 + GetSystemMetrics(SM_CXMENUCHECK), painted = 0;
  for (int y = 1; y < height - 1; ++y)
    for (int x = left; x < left + bounds.right - bounds.left; ++x) painted += canvas.at(x, y) != GetSysColor(COLOR_MENU);
  EXPECT_GT(painted, 0);
  CloseResFile(file);
}

TEST_F(MenuWindows, CommandKeyTexts) {
  MenuHandle m = make(151, "Keys", "Open/o;Shifted/S;Hier;Dash/D");
  SetItemStyle(m, 2, 0x80);  // with Shift
  SetItemCmd(m, 3, hMenuCmd);
  SetItemMark(m, 3, 0);
  SetMenuItemText(m, 4, p(pstr("-Dash")));
  InsertMen(m, 0);
  DrawMenuBa();
  HMENU popup = GetSubMenu(GetMenu(frame_), 0);
  EXPECT_EQ(text(popup, 0), "&Open\tCtrl+O");
  EXPECT_EQ(text(popup, 2).find('\t'), std::string::npos);
  EXPECT_EQ(text(popup, 3).find('\t'), std::string::npos);
  char buffer[64];
  GetMenuStringA(popup, 1, buffer, sizeof buffer, MF_BYPOSITION);
  EXPECT_NE(std::string(buffer).find("\tCtrl+Shift+S"), std::string::npos);

  // With digit keys standing for function keys, and with the icon byte
  // naming the key.
  MenuHandle fkeys = make(152, "Fn", "One/1;Zero/0;Twelve/<;Plain/2;Icon/3;None/4");
  SetItemIcon(fkeys, 5, 0x80 | 5);
  SetItemIcon(fkeys, 6, 0x40);
  TBX_SetFlags(0x80, 0x80, 0, 0);
  const struct {
    short item;
    const char* key;
  } cases[] = {{1, "Ctrl+F1"}, {2, "Ctrl+F11"}, {3, "Ctrl+F12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(tbx::commandKeyText(fkeys, c.item), c.key);
  }
  TBX_SetFlags(0x80, 0, 0, 0);
  EXPECT_EQ(tbx::commandKeyText(fkeys, 4), "Ctrl+2");
  TBX_SystemValue(1, tbx::kSelectorMenuIconCommandKey, 1);
  EXPECT_EQ(tbx::commandKeyText(fkeys, 5), "F5");
  EXPECT_EQ(tbx::commandKeyText(fkeys, 6), "");
  TBX_SystemValue(1, tbx::kSelectorMenuIconCommandKey, 0);
}

TEST_F(MenuWindows, FirstMenuMergesIntoTheApplicationsOwnMenu) {
  HMENU own = CreateMenu(), help = CreatePopupMenu();
  AppendMenuA(help, MF_STRING, 900, "About Windows");
  AppendMenuA(own, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "Help");
  SetMenu(frame_, own);
  InitMenus();
  MenuHandle apple = make(1, "\x14", "About Sampler\xC9;-;Desk");
  MenuHandle file = make(128, "File", "Quit/Q");
  InsertMen(apple, 0);
  InsertMen(file, 0);
  DrawMenuBa();
  ASSERT_EQ(GetMenuItemCount(own), 2);
  EXPECT_EQ(text(own, 0), "&File");
  EXPECT_EQ(text(own, 1), "Help");
  EXPECT_EQ(text(help, 0), "About Sampler...");
  EXPECT_EQ(GetMenuItemID(help, 0), 900u);
  HiliteMenu(128);
  EXPECT_NE(GetMenuState(own, 0, MF_BYPOSITION) & MF_HILITE, 0u);

  // With the setting off, every menu is in the bar, before the own menu.
  TBX_SystemValue(1, tbx::kSelectorFirstMenuMerged, 0);
  DrawMenuBa();
  ASSERT_EQ(GetMenuItemCount(own), 3);
  EXPECT_EQ(text(own, 1), "&File");
  EXPECT_EQ(text(own, 2), "Help");
  TBX_SystemValue(1, tbx::kSelectorFirstMenuMerged, 1);
}

TEST_F(MenuWindows, DigitKeysStandForFunctionKeys) {
  MenuHandle m = make(162, "Fn", "Ten/0;One/1;Two/2;Quit/Q");
  InsertMen(m, 0);
  EXPECT_EQ(MenuKey('2'), (162L << 16) | 3);
  TBX_SetFlags(0x80, 0x80, 0, 0);
  // The item is found by the key code of the last key event, whatever the
  // character: Ctrl+2 is not F2, and a key up does not count.
  const struct {
    const char* name;
    std::vector<std::pair<UINT, WPARAM>> keys;
    short ch;
    long expected;
  } cases[] = {
      {"Ctrl+2", {{WM_KEYDOWN, '2'}}, '2', 0},
      {"F2", {{WM_KEYDOWN, VK_F2}}, 0x10, (162L << 16) | 3},
      {"F2 released", {{WM_KEYDOWN, VK_F2}, {WM_KEYUP, VK_F2}}, 0x10, (162L << 16) | 3},
      {"F11", {{WM_KEYDOWN, VK_F11}}, 0x10, (162L << 16) | 1},
      {"F2 then A", {{WM_KEYDOWN, VK_F2}, {WM_KEYDOWN, 'A'}}, 0x10, 0},
      {"letters still match", {{WM_KEYDOWN, 'Q'}}, 'q', (162L << 16) | 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [message, key] : c.keys) TBX_EventKey(frame_, message, key, 1);
    EXPECT_EQ(MenuKey(c.ch), c.expected);
  }
  FlushEvents(everyEvent, 0);
  TBX_SetFlags(0x80, 0, 0, 0);
}

TEST_F(MenuWindows, FontMenusListQuickDrawsFamiliesByKind) {
  MenuHandle outline = make(163, "Outline", "");
  MenuHandle bitmap = make(164, "Bitmap", "");
  AppendResMenu(outline, 0x73666E74);  // 'sfnt'
  AppendResMenu(bitmap, 0x464F4E54);   // 'FONT'
  const auto& families = tbx::fontState().families;
  ASSERT_FALSE(families.empty());
  EXPECT_EQ(static_cast<size_t>(CountMItems(outline) + CountMItems(bitmap)), families.size());
  short item = 0;
  for (const tbx::FontFamily& f : families) {
    if (f.fontType != TRUETYPE_FONTTYPE) continue;
    Str255 text;
    GetMenuItemText(outline, ++item, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), f.name);
  }
  EXPECT_GT(item, 0);
}

TEST_F(MenuWindows, TitlesChangedPastSixteenCharactersAreRedrawn) {
  MenuHandle m = make(165, "A rather long menu title", "Item");
  InsertMen(m, 0);
  DrawMenuBa();
  RECT title = win::menuBarItemRects(*win::lookupWindow(frame_)).at(0);
  auto barPixels = [&] {
    std::vector<COLORREF> pixels;
    HDC screen = GetDC(nullptr);
    for (int y = title.top; y < title.bottom; ++y)
      for (int x = title.left; x < title.right; ++x) pixels.push_back(GetPixel(screen, x, y));
    ReleaseDC(nullptr, screen);
    return pixels;
  };
  std::vector<COLORREF> before = barPixels();
  // Only the 23rd character changes: the bar on the screen shows it.
  (**m).menuData[23] = 'X';
  DrawMenuBa();
  EXPECT_EQ(text(GetMenu(frame_), 0), "&A rather long menu titXe");
  EXPECT_NE(barPixels(), before);
}

TEST_F(MenuWindows, QuitCommandIsTheFirstMenusLastItem) {
  MenuHandle file = make(160, "File", "New;Quit/Q");
  InsertMen(file, 0);
  DrawMenuBa();
  TBX_EventMenuSel(-1);
  EXPECT_EQ(MenuSelect(Point{0, 0}), (160L << 16) | 2);
}

TEST_F(MenuWindowsMDI, RedrawingTheBarCostsAMaximisedChildNoUpdate) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HWND client = client_;
  ASSERT_NE(client, nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefMDIChildProcA;
  wc.hInstance = instance;
  wc.lpszClassName = "MenuMDIChild";
  RegisterClassA(&wc);
  MDICREATESTRUCTA create{"MenuMDIChild", "Doc", instance, 0, 0, 200, 100, WS_MAXIMIZE, 0};
  auto child = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  ASSERT_NE(child, nullptr);
  BOOL maximised = FALSE;
  ASSERT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised))), child);
  ASSERT_TRUE(maximised);
  ValidateRect(child, nullptr);
  // The bar gains its row and the client moves: no update for the child.
  MenuHandle file = make(167, "File", "New");
  InsertMen(file, 0);
  DrawMenuBa();
  EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
  // An update the child was waiting for survives the redraw.
  RECT part{0, 0, 10, 10};
  InvalidateRect(child, &part, FALSE);
  MenuHandle edit = make(168, "Edit", "Undo");
  InsertMen(edit, 0);
  DrawMenuBa();
  EXPECT_TRUE(GetUpdateRect(child, nullptr, FALSE));
}

TEST_F(MenuWindows, OnlyAChoiceTakenMarksItsTitle) {
  MenuHandle file = make(166, "File", "New;Quit/Q");
  InsertMen(file, 0);
  DrawMenuBa();
  HMENU bar = GetMenu(frame_);
  auto marked = [&] { return (GetMenuState(bar, 0, MF_BYPOSITION) & MF_HILITE) != 0; };
  // The frame closes (the quit command) while a loop that answers no
  // menu-bar click runs: no title stays marked.
  TBX_EventMenuSel(-1);
  EXPECT_FALSE(marked());
  EXPECT_EQ(tbx::loadGlobal<int16_t>(tbx::kSlotTheMenu), 0);
  // MenuSelect hands the choice over with its title marked, until
  // HiliteMenu(0).
  EXPECT_EQ(MenuSelect(Point{0, 0}), (166L << 16) | 2);
  EXPECT_TRUE(marked());
  EXPECT_EQ(tbx::loadGlobal<int16_t>(tbx::kSlotTheMenu), 166);
  HiliteMenu(0);
  EXPECT_FALSE(marked());
  // Nothing pending: nothing marked.
  EXPECT_EQ(MenuSelect(Point{0, 0}), 0);
  EXPECT_FALSE(marked());
}

TEST_F(MenuWindows, HiliteMenuKeepsTheMenuCell) {
  MenuHandle file = make(161, "File", "New");
  InsertMen(file, 0);
  DrawMenuBa();
  HiliteMenu(161);
  EXPECT_EQ(tbx::loadGlobal<int16_t>(tbx::kSlotTheMenu), 161);
  HiliteMenu(0);
  EXPECT_EQ(tbx::loadGlobal<int16_t>(tbx::kSlotTheMenu), 0);
  EXPECT_EQ(GetMenuState(GetMenu(frame_), 0, MF_BYPOSITION) & MF_HILITE, 0u);
  HiliteMenu(999);  // not in the bar
  EXPECT_EQ(tbx::loadGlobal<int16_t>(tbx::kSlotTheMenu), 0);
}

// A definition that records its messages and chooses item 2 wherever the
// mouse is inside its rectangle.
std::vector<short> definitionMessages;
// Where the Event Manager had the mouse, and its button, at the last
// mChooseMsg.
Point choosingMouse;
bool choosingButton = false;
Rect popUpRect, drawingPortRect;
HWND drawingWindow = nullptr;
pascal void recordingDefinition(short message, MenuHandle menu, Rect* r, Point hit, short* item) {
  definitionMessages.push_back(message);
  if (message == mPopUpMsg) popUpRect = *r;
  if (message == mDrawMsg) {
    // The definition draws into the library popup's own window.
    GrafPtr port = nullptr;
    GetPort(&port);
    drawingPortRect = port != nullptr ? port->portRect : Rect{};
    drawingWindow = port != nullptr ? TBX_GethWnd(port) : nullptr;
  }
  if (message == mChooseMsg) {
    choosingMouse = tbx::eventState().mouse;
    choosingButton = tbx::buttonDown();
  }
  if (message == mSizeMsg) {
    (**menu).menuWidth = 60;
    (**menu).menuHeight = 40;
  }
  if (message == mChooseMsg && hit.v >= r->top && hit.v < r->bottom && hit.h >= r->left && hit.h < r->right) *item = 2;
}

TEST_F(MenuWindows, DefinitionMenuRunsInTheLibraryPopup) {
  TBX_CodeResource(kCodeResourceRegister, 0x4D444546, 300,
                   reinterpret_cast<ProcPtr>(reinterpret_cast<void*>(recordingDefinition)));
  MenuHandle m = make(170, "Custom", "A;B;C");
  EXPECT_TRUE(tbx::bindMenuDefinition(m, 300));
  definitionMessages.clear();
  // Press inside the menu, move, let go inside: item 2.
  win::playInputScript(win::InputScript().move(110, 210).press().move(115, 215).release());
  EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 0), (170L << 16) | 2);
  ASSERT_GE(definitionMessages.size(), 4u);
  EXPECT_EQ(definitionMessages[0], mSizeMsg);
  EXPECT_EQ(definitionMessages[1], mPopUpMsg);
  EXPECT_EQ(definitionMessages[2], mDrawMsg);
  EXPECT_EQ(definitionMessages.back(), mChooseMsg);
  // It drew in a Toolbox window without a title bar over the menu, in the
  // menu's own coordinates; the window is gone with the menu.
  EXPECT_EQ(popUpRect.top, 200);
  EXPECT_EQ(popUpRect.left, 100);
  EXPECT_TRUE(EqualRec(&drawingPortRect, &popUpRect));
  ASSERT_NE(drawingWindow, nullptr);
  EXPECT_FALSE(IsWindow(drawingWindow));
  EXPECT_EQ(FrontWindow(), nullptr);
  // Let go far outside: nothing.
  win::playInputScript(win::InputScript().move(5, 5).press().move(8, 8).release());
  EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 0), 0);
  // In the bar the definition is one owner-drawn item.
  InsertMen(m, 0);
  DrawMenuBa();
  HMENU popup = GetSubMenu(GetMenu(frame_), 0);
  ASSERT_EQ(GetMenuItemCount(popup), 1);
  EXPECT_NE(GetMenuState(popup, 0, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
  TBX_CodeResource(kCodeResourceRemove, 0x4D444546, 300, nullptr);
}

TEST_F(MenuWindows, DefinitionMenuInTheBarChoosesThroughItsItem) {
  TBX_CodeResource(kCodeResourceRegister, 0x4D444546, 301,
                   reinterpret_cast<ProcPtr>(reinterpret_cast<void*>(recordingDefinition)));
  MenuHandle m = make(173, "Custom", "A;B;C");
  ASSERT_TRUE(tbx::bindMenuDefinition(m, 301));
  InsertMen(m, 0);
  DrawMenuBa();
  definitionMessages.clear();
  std::vector<RECT> titles = win::menuBarItemRects(*win::lookupWindow(frame_));
  ASSERT_EQ(titles.size(), 1u);
  int x = (titles[0].left + titles[0].right) / 2, y = (titles[0].top + titles[0].bottom) / 2;
  // Open the menu, then press inside the definition's item and hold the
  // button while the menu idles, so the definition chooses; let go.
  pumpScript(win::InputScript().click(x, y).wait(20).move(titles[0].left + 30, titles[0].bottom + 20).press().wait(20).release());
  EXPECT_NE(std::find(definitionMessages.begin(), definitionMessages.end(), mDrawMsg), definitionMessages.end());
  EXPECT_NE(std::find(definitionMessages.begin(), definitionMessages.end(), mChooseMsg), definitionMessages.end());
  EXPECT_EQ(MenuSelect(Point{0, 0}), (173L << 16) | 2);
  // The Windows menu loop took the mouse messages; the definition still
  // saw the Event Manager's mouse where the button went down.
  EXPECT_EQ(choosingMouse.h, titles[0].left + 30);
  EXPECT_EQ(choosingMouse.v, titles[0].bottom + 20);
  EXPECT_TRUE(choosingButton);
  TBX_CodeResource(kCodeResourceRemove, 0x4D444546, 301, nullptr);
}

int hookCalls = 0;
// Pixels of the menu text colour on the screen inside `popUpArea` while
// the hook runs, that is while the popup is up.
RECT popUpArea{};
int popUpTextPixels = 0;
pascal void countingHook() {
  ++hookCalls;
  HDC screen = GetDC(nullptr);
  popUpTextPixels = 0;
  for (int y = popUpArea.top; y < popUpArea.bottom; ++y)
    for (int x = popUpArea.left; x < popUpArea.right; ++x)
      popUpTextPixels += GetPixel(screen, x, y) == GetSysColor(COLOR_MENUTEXT);
  ReleaseDC(nullptr, screen);
}

TEST_F(MenuWindows, MenuHookRunsTheStandardDefinition) {
  MenuHandle m = make(172, "Pop", "One;Two;Three");
  TBX_SetMenuHook(countingHook);
  int first = tbx::measureMenuItem(m, 1).cy, second = tbx::measureMenuItem(m, 2).cy;
  // The menu's items, inside the popup window's border.
  popUpArea = RECT{100, 200, 100 + tbx::measureMenuItem(m, 1).cx, 200 + first + second};
  // Press outside (the hook runs), then let go over item 2.
  win::playInputScript(win::InputScript().move(20, 20).press().move(40, 40).move(110, 200 + first + second / 2).release());
  EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 0), (172L << 16) | 2);
  EXPECT_GT(hookCalls, 0);
  EXPECT_GT((**m).menuWidth, 0);  // sized by mSizeMsg
  // The items were drawn in the popup where the menu stands.
  EXPECT_GT(popUpTextPixels, 20);
  TBX_SetMenuHook(nullptr);
  EXPECT_EQ(TBX_GetMenuHook(), nullptr);
}

TEST_F(MenuWindows, StandardDefinitionLaysLongMenusOutInColumns) {
  MenuHandle m = make(174, "Long", "i");
  for (int i = 1; i < 120; ++i) AppendMen(m, p(pstr("i")));
  TBX_SetMenuHook(countingHook);
  SIZE item = tbx::measureMenuItem(m, 1);
  int columnHeight = GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU) - 2 * GetSystemMetrics(SM_CYBORDER) -
                     2 * GetSystemMetrics(SM_CYFRAME);
  int perColumn = columnHeight / static_cast<int>(item.cy);
  // The first item of the second column, then a point below the last item
  // of the third (short) column, which chooses nothing.
  int secondColumn = 100 + item.cx + item.cx / 2;
  win::playInputScript(win::InputScript().move(5, 5).press().move(20, 20).move(secondColumn, 10 + item.cy / 2).release());
  EXPECT_EQ(PopUpMenuSelect(m, 10, 100, 0), (174L << 16) | (perColumn + 1));
  EXPECT_EQ((**m).menuWidth, item.cx);
  EXPECT_EQ((**m).menuHeight, perColumn * item.cy);
  int thirdColumn = 100 + 2 * item.cx + item.cx / 2, rows = 120 - 2 * perColumn;
  ASSERT_GT(rows, 0);
  ASSERT_LT(rows, perColumn);
  win::playInputScript(
      win::InputScript().move(5, 5).press().move(20, 20).move(thirdColumn, 10 + rows * item.cy + item.cy / 2).release());
  EXPECT_EQ(PopUpMenuSelect(m, 10, 100, 0), 0);
  TBX_SetMenuHook(nullptr);
}

TEST_F(MenuWindows, ADifferentFontServesOnePopUp) {
  MenuHandle m = make(175, "Pop", "One;Two");
  TBX_SetMenuHook(countingHook);
  auto heightAfter = [&](bool bigFont) {
    win::playInputScript(win::InputScript().move(5, 5).press().move(20, 20).release());
    if (bigFont)
      TBX_PopUpMenuSelectUsingDiffFont(m, 10, 100, 0, "DejaVu Sans", 30);
    else
      PopUpMenuSelect(m, 10, 100, 0);
    return static_cast<int>((**m).menuHeight);
  };
  int normal = heightAfter(false), big = heightAfter(true);
  EXPECT_GT(big, normal + 20);
  EXPECT_EQ(heightAfter(false), normal);
  TBX_SetMenuHook(nullptr);
}

std::vector<Point> trackedPoints;
Boolean cancellingTracker(Point pt) {
  trackedPoints.push_back(pt);
  return true;
}

TEST_F(MenuWindows, TrackingProcedureCancelsAndServesOnePopUp) {
  MenuHandle m = make(171, "Pop", "One;Two");
  TBX_SystemValue(1, tbx::kSelectorOneShotPopUpTracking, reinterpret_cast<intptr_t>(cancellingTracker));
  trackedPoints.clear();
  // Down on the first item, then dragged out of the menu and held there:
  // the idle menu asks the procedure, which cancels.
  win::playInputScript(win::InputScript().move(110, 205).press().move(110, 210).move(5, 7).wait(100));
  EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 0), 0);
  ASSERT_FALSE(trackedPoints.empty());
  EXPECT_EQ(trackedPoints.back().h, 5);
  EXPECT_EQ(trackedPoints.back().v, 7);
  EXPECT_EQ(TBX_SystemValue(0, tbx::kSelectorOneShotPopUpTracking, 0), 0);
  win::playInputScript(win::InputScript().release());
}

TEST(MenuText, CopyMacPtoWinCMakesMnemonicsAndSpellsCharacters) {
  Boolean used[26] = {};
  const struct {
    const char* mac;
    const char* windows;
  } cases[] = {
      {"File", "&File"},   {"Find", "Fi&nd"},  {"Format", "Fo&rmat"},
      {"A & B", "&A && B"}, {"\xC9" "x", "...&x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mac);
    char out[1026];
    TBX_CopyMacPtoWinC(p(pstr(c.mac)), out, used);
    EXPECT_STREQ(out, c.windows);
  }
  char out[1026];
  TBX_CopyMacPtoWinC(p(pstr("Plain")), out, nullptr);
  EXPECT_STREQ(out, "Plain");
}

}  // namespace
