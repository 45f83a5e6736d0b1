// The menu bar list, the hierarchical list, command keys, and the command
// identifiers that carry menu choices back from Windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "Menus.h"
#include "TBXLib.h"
#include "menus/menu_state.h"

namespace {

// The result is a Pascal string, a length byte followed by the characters, so texts longer than
// 255 characters do not fit.
std::string pstr(const char* s) { return std::string(1, static_cast<char>(std::strlen(s))) + s; }
// The pointer aliases the string's buffer, so in make each temporary lasts only until the end of
// the call it is passed to.
const unsigned char* p(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

class MenuBar : public ::testing::Test {
 protected:
  void SetUp() override { InitMenus(); }
  void TearDown() override {
    // The bar is cleared before the menus are disposed, so it never points at a disposed record.
    ClearMenuBar();
    for (MenuHandle m : made_) DisposeMenu(m);
  }
  MenuHandle make(short id, const char* title, const char* items) {
    MenuHandle m = NewMenu(id, p(pstr(title)));
    AppendMen(m, p(pstr(items)));
    made_.push_back(m);
    return m;
  }
  std::vector<MenuHandle> made_;
};

TEST_F(MenuBar, InsertDeleteAndFind) {
  MenuHandle file = make(128, "File", "Open/O;Quit/Q");
  MenuHandle edit = make(129, "Edit", "Cut/x;Copy/C");
  MenuHandle font = make(130, "Font", "Geneva");
  MenuHandle sub = make(200, "Sub", "Deep/D");
  InsertMen(edit, 0);
  // With a beforeID of 129, File goes in ahead of Edit. Inserting it again with 0 leaves it where
  // it is.
  InsertMen(file, 129);   // before Edit
  InsertMen(file, 0);     // already there: nothing
  InsertMen(font, 999);   // unknown: at the end
  InsertMen(sub, hierMenu);
  InsertMen(sub, hierMenu);
  EXPECT_EQ(GetMenuHandle(128), file);
  EXPECT_EQ(GetMenuHandle(200), sub);
  EXPECT_EQ(GetMenuHandle(5), nullptr);
  // Only the hierarchical list holds sub, so searching the other list finds nothing.
  EXPECT_EQ(TBX_SearchHierMenuList(true), sub);
  EXPECT_EQ(TBX_SearchHierMenuList(false), nullptr);

  Handle saved = GetMenuBar();
  ASSERT_NE(saved, nullptr);
  short bytes;
  std::memcpy(&bytes, *saved, 2);
  // The leading short counts bytes: File, Edit and Font at 6 bytes each make 18, and the
  // hierarchical sub is not counted.
  EXPECT_EQ(bytes, 18);  // three menus of 6 bytes
  DeleteMen(129);
  EXPECT_EQ(GetMenuHandle(129), nullptr);
  ClearMenuBar();
  EXPECT_EQ(GetMenuHandle(128), nullptr);
  SetMenuBar(saved);
  EXPECT_EQ(GetMenuHandle(129), edit);
  DisposeHandle(saved);
  EXPECT_GT(GetMBarHeight(), 0);
}

// Keys match in either case. Save is disabled by its '(' so 's' gives 0, and 'd' is found in the
// hierarchical menu 200.
TEST_F(MenuBar, MenuKeyMatchesEitherCaseAndSkipsDisabledItems) {
  MenuHandle file = make(128, "File", "Open/O;(Save/S;Quit/q");
  MenuHandle sub = make(200, "Sub", "Deep/D");
  InsertMen(file, 0);
  InsertMen(sub, hierMenu);
  const struct {
    short ch;
    long expected;
  } cases[] = {
      {'o', (128L << 16) | 1}, {'O', (128L << 16) | 1}, {'Q', (128L << 16) | 3}, {'q', (128L << 16) | 3},
      {'s', 0},                {'d', (200L << 16) | 1}, {'z', 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.ch));
    EXPECT_EQ(MenuKey(c.ch), c.expected);
  }
  // Item 0 stands for the whole menu, so Open's key stops matching too.
  DisableItem(file, 0);  // the whole menu
  EXPECT_EQ(MenuKey('o'), 0);
}

// From the cases, commandFor gives (number << 8) + item − 1. For example, (1, 256) gives 256 + 255
// = 0x1FF. Item 257 would give 0x200, the same value as (2, 1), so it answers 0, as do numbers
// outside 1 to 255 and item 0.
TEST_F(MenuBar, CommandIdentifiersNeverAlias) {
  const struct {
    int number, item, command;
  } cases[] = {
      {1, 1, 0x100}, {1, 256, 0x1FF}, {255, 1, 0xFF00}, {1, 257, 0}, {256, 1, 0}, {0, 1, 0}, {1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << "," << c.item);
    EXPECT_EQ(tbx::commandFor(c.number, c.item), c.command);
  }
  MenuHandle file = make(128, "File", "Open;Quit");
  int number = tbx::menuNumber(file, false);
  TBX_EventMenuSel(tbx::commandFor(number, 2));
  EXPECT_EQ(MenuSelect(Point{0, 0}), (128L << 16) | 2);
  EXPECT_EQ(MenuSelect(Point{0, 0}), 0);  // taken once
  // 0x7F00 decodes to number 127, item 1, which names no menu, so MenuSelect answers 0.
  TBX_EventMenuSel(0x7F00);  // no such menu
  EXPECT_EQ(MenuSelect(Point{0, 0}), 0);
  tbx::forgetMenu(file);
}

}  // namespace
