// Menus from the resource fixtures (tools/make_rsrc.py): an 'MBAR' naming
// one menu that exists and two that do not, a 'MENU' too short to be one,
// and a menu without items.
#include "Menus.h"
#include "resources/resource_fixture.h"

namespace {

using restest::ourPath;

class MenuResources : public restest::ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    InitMenus();
  }
};

TEST_F(MenuResources, MenuBarFromMbarSkipsMissingMenus) {
  ASSERT_GT(open(ourPath("typed.rsrc")), 0);
  Handle list = GetNewMBar(128);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GetHandleSize(list), 4 + 6);
  SetMenuBar(list);
  DisposeHandle(list);
  MenuHandle file = GetMenuHandle(128);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(CountMItems(file), 1);
  Str255 text;
  GetMenuItemText(file, 1, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Open");
  UInt32 proc = (**file).menuProc;
  EXPECT_EQ(proc, 0u);
  EXPECT_EQ(GetNewMBar(999), nullptr);
  ClearMenuBar();
}

TEST_F(MenuResources, ShortOrMissingMenusAreRefused) {
  ASSERT_GT(open(ourPath("loading.rsrc")), 0);
  EXPECT_EQ(GetMen(1), nullptr);  // eight bytes: no title
  MenuHandle edit = GetMen(2);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(CountMItems(edit), 0);
  short id = (**edit).menuID;
  EXPECT_EQ(id, 2);
  EXPECT_EQ(GetMen(999), nullptr);
}

}  // namespace
