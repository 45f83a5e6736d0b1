// The Menu Manager on the frame window: DrawMenuBar builds the Windows menu
// bar from the records (mnemonics, grayed items, command identifiers,
// hierarchical submenus), TBX_InitMenuMsg brings a popup up to date,
// HiliteMenu marks a title, and PopUpMenuSelect is chosen from by the
// scripted user.
#include <string>

#include "MacMemory.h"
#include "Menus.h"
#include "session/session_fixture.h"
#include "user/user_input.h"

namespace {

std::string pstr(const char* s) { return std::string(1, static_cast<char>(std::strlen(s))) + s; }
const unsigned char* p(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

LRESULT CALLBACK frameProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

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
    TBX_InitSession(&block);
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
  std::vector<MenuHandle> made_;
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
