// Menus from the resource fixtures (tools/make_rsrc.py): an 'MBAR' naming
// one menu that exists and two that do not, a 'MENU' too short to be one,
// and a menu without items.
#include "Menus.h"
#include "menus/menu_state.h"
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

pascal void emptyDefinition(short, MenuHandle, Rect*, Point, short*) {}

TEST_F(MenuResources, MenuDefinitionsAreBoundFromTheirRegistration) {
  ASSERT_GT(open(std::string(TBX_SOURCE_DIR) + "/tests/menus/fixtures/menus.rsrc"), 0);
  TBX_CodeResource(kCodeResourceRegister, 0x4D444546, 300,
                   reinterpret_cast<ProcPtr>(reinterpret_cast<void*>(emptyDefinition)));
  MenuHandle custom = GetMen(300);
  ASSERT_NE(custom, nullptr);
  UInt32 bound = (**custom).menuProc;
  EXPECT_NE(bound, 0u);
  EXPECT_TRUE(tbx::menuHasDefinition(custom));
  // Nothing registered for 301: a standard menu. It loads although
  // resource loading is off: the menu is asked for to be used.
  SetResLoad(false);
  MenuHandle missing = GetMen(301);
  SetResLoad(true);
  ASSERT_NE(missing, nullptr);
  UInt32 unbound = (**missing).menuProc;
  EXPECT_EQ(unbound, 0u);
  EXPECT_FALSE(tbx::menuHasDefinition(missing));
  TBX_CodeResource(kCodeResourceRemove, 0x4D444546, 300, nullptr);
}

}  // namespace
