// Menu objects: items and their flags, searches by command into submenus,
// destruction of submenus, a window's menu bar and its system menu.
#include "platform/user/user_test_util.h"
#include "user/menu.h"

namespace {

using usertest::WindowTest;

// Adds nothing to WindowTest. The tests here only need its windows and teardown.
class MenuObjects : public WindowTest {};

TEST_F(MenuObjects, ItemsKeepTheirFlagsAndTexts) {
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(sub, MF_STRING, 201, "&Inner"));
  HMENU m = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(m, MF_STRING, 101, "&Open\tCtrl+O"));
  ASSERT_TRUE(AppendMenuA(m, MF_STRING | MF_GRAYED, 102, "Save"));
  ASSERT_TRUE(AppendMenuA(m, MF_SEPARATOR, 0, nullptr));
  // For an MF_POPUP item, the submenu handle is passed in the id argument.
  ASSERT_TRUE(AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More"));
  ASSERT_TRUE(AppendMenuA(m, MF_OWNERDRAW | MF_MENUBARBREAK, 103, reinterpret_cast<LPCSTR>(0x1234)));
  // Inserting by command 102 puts the new item before Save. Save moves to position 2 and
  // everything after it shifts by one.
  ASSERT_TRUE(InsertMenuA(m, 102, MF_BYCOMMAND | MF_CHECKED, 104, "Before save"));
  EXPECT_EQ(GetMenuItemCount(m), 6);

  const struct {
    UINT position;
    UINT state;
    UINT id;
  } cases[] = {
      {0, 0, 101},
      {1, MF_CHECKED, 104},
      {2, MF_GRAYED, 102},
      {3, MF_SEPARATOR, 0},
      {4, (1u << 8) | MF_POPUP, 0xFFFFFFFFu},
      {5, MF_OWNERDRAW | MF_MENUBARBREAK, 103},
  };
  // For the popup at position 4, the high byte of the state carries the submenu's item count (1 <<
  // 8) and the id reads 0xFFFFFFFF. A separator reads MF_SEPARATOR with id 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(GetMenuState(m, c.position, MF_BYPOSITION), c.state);
    EXPECT_EQ(GetMenuItemID(m, static_cast<int>(c.position)), c.id);
  }
  EXPECT_EQ(GetSubMenu(m, 4), sub);
  EXPECT_EQ(GetSubMenu(m, 0), nullptr);
  char text[8];
  // "&Open\tCtrl+O" has 12 characters. The 8-byte buffer takes the first 7 plus a terminator, and
  // a null buffer of size 0 returns the full length.
  EXPECT_EQ(GetMenuStringA(m, 101, text, sizeof text, MF_BYCOMMAND), 7);
  EXPECT_STREQ(text, "&Open\tC");  // cut to the buffer
  EXPECT_EQ(GetMenuStringA(m, 101, nullptr, 0, MF_BYCOMMAND), 12);
  // A command inside the submenu is found from the parent.
  EXPECT_EQ(GetMenuStringA(m, 201, text, sizeof text, MF_BYCOMMAND), 6);
  // Both an unknown command and a position past the last item (six items, 0 to 5) answer
  // 0xFFFFFFFF.
  EXPECT_EQ(GetMenuState(m, 999, MF_BYCOMMAND), 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuState(m, 6, MF_BYPOSITION), 0xFFFFFFFFu);

  // Check and enable answer the previous state.
  EXPECT_EQ(CheckMenuItem(m, 201, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, 201, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  // Position 2 is Save after the insert, so it reports its old MF_GRAYED state. The next call
  // finds Save by command (the default) and sees it enabled.
  EXPECT_EQ(EnableMenuItem(m, 2, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m, 102, MF_DISABLED | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(CheckMenuItem(m, 999, MF_CHECKED), 0xFFFFFFFFu);
  // For an unknown item, EnableMenuItem gives -1 and CheckMenuItem gives 0xFFFFFFFF.
  EXPECT_EQ(EnableMenuItem(m, 999, MF_GRAYED), -1);

  // Modify replaces the item; a replaced submenu is destroyed.
  ASSERT_TRUE(ModifyMenuA(m, 4, MF_BYPOSITION | MF_STRING, 105, "Plain"));
  // ModifyMenuA destroyed sub along with the popup item it replaced.
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_EQ(GetMenuItemID(m, 4), 105u);
  EXPECT_FALSE(ModifyMenuA(m, 999, MF_BYCOMMAND, 1, "x"));
  // A popup item must name a live menu.
  EXPECT_FALSE(AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Gone"));
  // sub is dead after the modify, so appending it fails with ERROR_INVALID_MENU_HANDLE.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  // A menu may not be appended as its own submenu.
  EXPECT_FALSE(AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(m), "Itself"));
  EXPECT_TRUE(DestroyMenu(m));
  // A destroyed handle fails a second destroy and reports -1 items.
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), -1);
}

TEST_F(MenuObjects, RemoveKeepsTheSubmenuDeleteDestroysIt) {
  HMENU m = CreateMenu();
  HMENU a = CreatePopupMenu(), b = CreatePopupMenu(), deep = CreatePopupMenu();
  AppendMenuA(b, MF_POPUP, reinterpret_cast<UINT_PTR>(deep), "Deep");
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(a), "A");
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(b), "B");
  AppendMenuA(m, MF_STRING, 7, "C");
  // RemoveMenu only detaches a, so the test must destroy it itself at the end.
  EXPECT_TRUE(RemoveMenu(m, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(a));
  EXPECT_TRUE(DeleteMenu(m, 7, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(m), 1);
  // DeleteMenu of command 7 leaves only B. A second delete of the same command finds nothing.
  EXPECT_FALSE(DeleteMenu(m, 7, MF_BYCOMMAND));
  // Destroying m destroys the attached submenu b, and b's own submenu deep with it.
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(b));
  EXPECT_FALSE(IsMenu(deep));
  EXPECT_TRUE(DestroyMenu(a));
}

TEST_F(MenuObjects, MenuBarTakesClientHeightAndDiesWithTheWindow) {
  HWND w = topLevel(50, 50, 300, 200);
  RECT before, after;
  GetClientRect(w, &before);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "&File");
  ASSERT_TRUE(SetMenu(w, bar));
  EXPECT_EQ(GetMenu(w), bar);
  GetClientRect(w, &after);
  // Attaching the bar takes one SM_CYMENU row off the bottom of the client area.
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  // The test expects SetMenu to reject a handle that no menu was created with.
  EXPECT_FALSE(SetMenu(w, reinterpret_cast<HMENU>(static_cast<uintptr_t>(0x7FFF0))));
  EXPECT_TRUE(DrawMenuBar(w));

  // The first call creates the system menu, and later calls return the same handle. It has 7
  // items, with SC_CLOSE at position 6.
  HMENU system = GetSystemMenu(w, FALSE);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(GetSystemMenu(w, FALSE), system);
  EXPECT_EQ(GetMenuItemCount(system), 7);
  EXPECT_EQ(GetMenuItemID(system, 6), static_cast<UINT>(SC_CLOSE));
  // Passing TRUE destroys the copy and returns null. The FALSE call after it builds a new one.
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(system));
  system = GetSystemMenu(w, FALSE);

  // Destroying the window destroys both the bar and the system menu it owns.
  DestroyWindow(w);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(system));
  // The width goes in the low word and the height in the high word.
  EXPECT_EQ(GetMenuCheckMarkDimensions(), MAKELONG(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)));
}

TEST_F(MenuObjects, AMenuBarWrapsIntoRowsThatTakeClientHeight) {
  HWND w = topLevel(50, 50, 200, 200);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "&File");
  ASSERT_TRUE(SetMenu(w, bar));
  RECT oneRow, wrapped, back;
  GetClientRect(w, &oneRow);
  // Titles past the right edge go to a second row once drawn again.
  for (UINT id = 2; id < 9; ++id) AppendMenuA(bar, MF_STRING, id, "Longer title");
  ASSERT_TRUE(DrawMenuBar(w));
  GetClientRect(w, &wrapped);
  int rowHeight = GetSystemMetrics(SM_CYMENU);
  int lost = static_cast<int>(oneRow.bottom - wrapped.bottom);
  // The height lost must be a whole number of rows, and at least two of them.
  EXPECT_GE(lost, 2 * rowHeight);
  EXPECT_EQ(lost % rowHeight, 0);
  // The titles of the later rows are under the first and still clickable.
  win::Window* window = win::lookupWindow(w);
  ASSERT_NE(window, nullptr);
  // There is one rect per title (8). The last title lies lower than the first, and a hit test at
  // its centre returns index 7.
  std::vector<RECT> rects = win::menuBarItemRects(*window);
  ASSERT_EQ(rects.size(), 8u);
  EXPECT_GT(rects.back().top, rects.front().top);
  POINT inLast{(rects.back().left + rects.back().right) / 2, (rects.back().top + rects.back().bottom) / 2};
  EXPECT_EQ(win::menuBarItemAt(*window, inLast), 7);
  // Back to one title: one row again.
  for (int i = 7; i >= 1; --i) DeleteMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
  DrawMenuBar(w);
  GetClientRect(w, &back);
  EXPECT_EQ(back.bottom, oneRow.bottom);
  DestroyWindow(w);
}

}  // namespace
