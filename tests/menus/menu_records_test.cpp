// Menu records: NewMenu's layout, items appended and inserted with the
// metacharacters, enable bits as items come and go, the item calls, and a
// damaged record read without going past its handle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MacMemory.h"
#include "Menus.h"

namespace {

std::string pstr(const char* s) { return std::string(1, static_cast<char>(std::strlen(s))) + s; }
const unsigned char* p(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string itemText(MenuHandle m, short item) {
  Str255 text;
  GetMenuItemText(m, item, text);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

struct ItemBytes {
  short icon, key, mark;
  Style style;
};
ItemBytes bytesOf(MenuHandle m, short item) {
  ItemBytes b{};
  GetItemIcon(m, item, &b.icon);
  GetItemCmd(m, item, &b.key);
  GetItemMark(m, item, &b.mark);
  GetItemStyle(m, item, &b.style);
  return b;
}

TEST(MenuRecords, NewMenuLaysOutTheRecord) {
  MenuHandle m = NewMenu(128, p(pstr("File")));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(m)), 4 + 16);
  // Copies: packed fields cannot bind to references.
  short id = (**m).menuID;
  UInt32 proc = (**m).menuProc;
  SInt32 flags = (**m).enableFlags;
  EXPECT_EQ(id, 128);
  EXPECT_EQ(proc, 0u);
  EXPECT_EQ(flags, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>((**m).menuData + 1), (**m).menuData[0]), "File");
  EXPECT_EQ((**m).menuData[5], 0);
  EXPECT_EQ(CountMItems(m), 0);
  DisposeMenu(m);
}

TEST(MenuRecords, AppendTakesOutTheMetacharacters) {
  MenuHandle m = NewMenu(1, p(pstr("T")));
  AppendMen(m, p(pstr("Open/O;(Save!x<B<U^3;-\rQuit/q")));
  ASSERT_EQ(CountMItems(m), 4);
  const struct {
    short item;
    const char* text;
    ItemBytes bytes;
    bool enabled;
  } cases[] = {
      {1, "Open", {0, 'O', 0, 0}, true},
      {2, "Save", {3, 0, 'x', 1 | 4}, false},
      {3, "-", {0, 0, 0, 0}, true},
      {4, "Quit", {0, 'q', 0, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(itemText(m, c.item), c.text);
    ItemBytes b = bytesOf(m, c.item);
    EXPECT_EQ(b.icon, c.bytes.icon);
    EXPECT_EQ(b.key, c.bytes.key);
    EXPECT_EQ(b.mark, c.bytes.mark);
    EXPECT_EQ(b.style, c.bytes.style);
    EXPECT_EQ(TBX_GetItemEnabled(m, c.item), c.enabled);
  }
  short width = (**m).menuWidth, height = (**m).menuHeight;
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  DisposeMenu(m);
}

TEST(MenuRecords, SizeFollowsTheItemsHoweverTheMenuWasBuilt) {
  struct Size {
    short width, height;
    bool operator==(const Size&) const = default;
  };
  auto sizeOf = [](MenuHandle m) { return Size{(**m).menuWidth, (**m).menuHeight}; };
  MenuHandle whole = NewMenu(1, p(pstr("T")));
  AppendMen(whole, p(pstr("Open/O;-;A rather longer item;Quit")));
  MenuHandle stepwise = NewMenu(2, p(pstr("T")));
  for (const char* item : {"Open/O", "-", "A rather longer item", "Quit"}) AppendMen(stepwise, p(pstr(item)));
  EXPECT_EQ(sizeOf(stepwise), sizeOf(whole));
  Size before = sizeOf(whole);
  EXPECT_GT(before.width, 0);
  // An earlier item changed, then one appended: the change counts.
  SetMenuItemText(stepwise, 1, p(pstr("Open a great deal more than before")));
  AppendMen(stepwise, p(pstr("X")));
  EXPECT_GT(sizeOf(stepwise).width, before.width);
  EXPECT_GT(sizeOf(stepwise).height, before.height);
  // Items taken out: sized as a menu made with the items left.
  DeleteMenuItem(stepwise, 1);
  DeleteMenuItem(stepwise, 4);
  CalcMenuSize(stepwise);
  MenuHandle left = NewMenu(3, p(pstr("T")));
  AppendMen(left, p(pstr("-;A rather longer item;Quit")));
  EXPECT_EQ(sizeOf(stepwise), sizeOf(left));
  EXPECT_LT(sizeOf(left).height, before.height);
  DisposeMenu(left);
  DisposeMenu(whole);
  DisposeMenu(stepwise);
}

TEST(MenuRecords, InsertShiftsItemsAndTheirEnableBits) {
  MenuHandle m = NewMenu(1, p(pstr("T")));
  AppendMen(m, p(pstr("A;(B;C")));
  InsertMenuIte(m, p(pstr("X;(Y")), 1);  // several items go in reverse order
  InsMenuItem(m, p(pstr("Z")), 99);      // past the last: at the end
  const char* texts[] = {"A", "Y", "X", "B", "C", "Z"};
  const bool enabled[] = {true, false, true, false, true, true};
  ASSERT_EQ(CountMItems(m), 6);
  for (short i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(itemText(m, i), texts[i - 1]);
    EXPECT_EQ(TBX_GetItemEnabled(m, i), enabled[i - 1]);
  }
  DeleteMenuItem(m, 2);
  EXPECT_EQ(itemText(m, 2), "X");
  EXPECT_TRUE(TBX_GetItemEnabled(m, 2));
  EXPECT_FALSE(TBX_GetItemEnabled(m, 3));
  DeleteMenuItem(m, 40);  // none: nothing changes
  EXPECT_EQ(CountMItems(m), 5);
  SetMenuItemText(m, 1, p(pstr("A much longer text")));
  EXPECT_EQ(itemText(m, 1), "A much longer text");
  EXPECT_EQ(itemText(m, 5), "Z");
  // An empty text would end the record: it is refused, as are empty items.
  SetMenuItemText(m, 1, p(pstr("")));
  EXPECT_EQ(itemText(m, 1), "A much longer text");
  AppendMen(m, p(pstr(";W;")));
  EXPECT_EQ(CountMItems(m), 6);
  EXPECT_EQ(itemText(m, 6), "W");
  DisposeMenu(m);
}

TEST(MenuRecords, EnableBitsStopAtItem31) {
  MenuHandle m = NewMenu(1, p(pstr("T")));
  for (int i = 0; i < 40; ++i) AppendMen(m, p(pstr("i")));
  ASSERT_EQ(CountMItems(m), 40);
  DisableItem(m, 31);
  EXPECT_FALSE(TBX_GetItemEnabled(m, 31));
  DisableItem(m, 35);  // past 31 items have no bit and stay enabled
  EXPECT_TRUE(TBX_GetItemEnabled(m, 35));
  EnableItem(m, 31);
  EXPECT_TRUE(TBX_GetItemEnabled(m, 31));
  DisableItem(m, 0);
  EXPECT_TRUE(TBX_GetItemEnabled(m, 0));  // other bits are still set
  CheckItem(m, 3, true);
  short mark = 0;
  GetItemMark(m, 3, &mark);
  EXPECT_EQ(mark, checkMark);
  CheckItem(m, 3, false);
  GetItemMark(m, 3, &mark);
  EXPECT_EQ(mark, noMark);
  // Calls on a null menu or a missing item do nothing.
  EnableItem(nullptr, 1);
  short value = 7;
  GetItemCmd(m, 41, &value);
  EXPECT_EQ(value, 0);
  DisposeMenu(m);
}

TEST(MenuRecords, ADamagedRecordIsReadWithinItsHandle) {
  MenuHandle m = NewMenu(1, p(pstr("T")));
  AppendMen(m, p(pstr("One;Two")));
  // The second item's length now runs past the end of the handle.
  (**m).menuData[2 + 4 + 4] = 200;
  EXPECT_EQ(CountMItems(m), 1);
  EXPECT_EQ(itemText(m, 2), "");
  AppendMen(m, p(pstr("Three")));
  EXPECT_EQ(itemText(m, 1), "One");
  (**m).menuData[0] = 250;  // the title itself is too long
  EXPECT_EQ(CountMItems(m), 0);
  AppendMen(m, p(pstr("Four")));
  EXPECT_EQ(CountMItems(m), 0);
  DisposeMenu(m);
}

}  // namespace
