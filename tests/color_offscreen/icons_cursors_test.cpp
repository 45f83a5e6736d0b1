// Icons drawn into the window surface and Toolbox cursors turned into
// platform cursors, with the markers that tie the two together.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Icons.h"
#include "MacErrors.h"
#include "ToolUtils.h"
#include "color/colour_fixture.h"
#include "color/cursors.h"
#include "kernel/drives.h"
#include "user/user_control.h"

using namespace colourtest;

namespace {

class IconTest : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    ASSERT_GT(openFixture(std::string(TBX_SOURCE_DIR) + "/tests/color_offscreen/fixtures/icons.rsrc"), 0);
  }
};

TEST_F(IconTest, PlotIconIDChoosesTheFamilyBySize) {
  // 20 x 40 takes the 16 x 16 family (left half black), scaled to the rectangle.
  Rect r{0, 0, 20, 16};
  EXPECT_EQ(PlotIconID(&r, kAlignNone, kTransformNone, 128), noErr);
  EXPECT_EQ(mask(0, 0, 16, 1), "########........");
  EXPECT_EQ(pixel(7, 19), 0x000000u);
  EXPECT_EQ(pixel(8, 19), 0xFFFFFFu);
}

TEST_F(IconTest, PlotIconIDAlignsAsPublished) {
  struct Case {
    short align;
    int left, top;  // where the icon lands
  };
  // A rectangle of 24 x 20 at (4, 2) holds a 16 x 16 icon (it is below 32
  // high, so the small family).
  const Case cases[] = {
      {kAlignVerticalCenter, 4, 4},  {kAlignTop, 4, 2},        {kAlignBottom, 4, 6},
      {kAlignHorizontalCenter, 8, 2}, {kAlignLeft, 4, 2},      {kAlignRight, 12, 2},
      {kAlignAbsoluteCenter, 8, 4},  {kAlignTopLeft, 4, 2},   {kAlignBottomRight, 12, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    clear();
    Rect r{2, 4, 22, 28};
    ASSERT_EQ(PlotIconID(&r, c.align, kTransformNone, 128), noErr);
    // The icon's left half is black: its first and last black columns.
    EXPECT_EQ(pixel(c.left, c.top), 0x000000u);
    EXPECT_EQ(pixel(c.left + 7, c.top + 15), 0x000000u);
    EXPECT_EQ(pixel(c.left + 8, c.top), 0xFFFFFFu);
    if (c.top > 2) {
      EXPECT_EQ(pixel(c.left, c.top - 1), 0xFFFFFFu);
    }
    if (c.left > 4) {
      EXPECT_EQ(pixel(c.left - 1, c.top), 0xFFFFFFu);
    }
  }
}

TEST_F(IconTest, PlotIconIDErrors) {
  Rect empty{0, 0, 0, 10}, r{0, 0, 16, 16};
  EXPECT_EQ(PlotIconID(&empty, kAlignNone, kTransformNone, 128), -1);
  EXPECT_EQ(PlotIconID(&r, kAlignNone, kTransformNone, 999), -1000);
  EXPECT_EQ(PlotIconID(&r, kAlignNone, kTransformNone, 130), -1000);  // cut short
  EXPECT_EQ(mask(0, 0, 16, 16).find('#'), std::string::npos);
}

TEST_F(IconTest, PlotIconIDDrawsTheDeepImageThroughItsMask) {
  // A 32 x 32 rectangle: the large family with its eight-bit image, the mask
  // covering the top half only. The port is 24 high, so rows 0-15 are black
  // and the rest stays white.
  Rect r{-8, 0, 24, 32};
  EXPECT_EQ(PlotIconID(&r, kAlignNone, kTransformNone, 129), noErr);
  EXPECT_EQ(pixel(0, 0), 0x000000u);
  EXPECT_EQ(pixel(31, 7), 0x000000u);
  EXPECT_EQ(pixel(0, 8), 0xFFFFFFu);
  EXPECT_EQ(pixel(31, 23), 0xFFFFFFu);
}

TEST_F(IconTest, PlotIconScalesTheOneBitIcon) {
  Handle icon = NewHandleClear(128);
  for (int y = 0; y < 16; ++y) (*icon)[y * 4] = static_cast<char>(0xFF);  // 8 x 16 block
  Rect r{0, 0, 16, 16};
  PlotIcon(&r, icon);
  EXPECT_EQ(mask(0, 0, 6, 1), "####..");
  EXPECT_EQ(pixel(3, 7), 0x000000u);
  EXPECT_EQ(pixel(3, 8), 0xFFFFFFu);
  Rect none{5, 5, 5, 9};
  clear();
  PlotIcon(&none, icon);
  PlotIcon(&r, nullptr);
  SetHandleSize(icon, 12);  // too short to be an icon
  PlotIcon(&r, icon);
  EXPECT_EQ(mask(0, 0, 16, 16).find('#'), std::string::npos);
  DisposeHandle(icon);
}

TEST_F(ColourTest, AlertIconsAreBuiltIn) {
  // No open file has 'ICON' 0-2: the library's own icons stand in, each a
  // small handle of its own; other numbers are not found.
  Handle icons[3] = {};
  for (short id = 0; id <= 2; ++id) {
    icons[id] = GetResource('ICON', id);
    ASSERT_NE(icons[id], nullptr) << id;
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(GetHandleSize(icons[id]), 4);
  }
  EXPECT_EQ(GetResource('ICON', 3), nullptr);
  EXPECT_EQ(ResError(), resNotFound);

  // The stop icon, its rows 8-31 on the port over a black ground: the corner
  // outside the octagon shows the ground through the mask, the bar across
  // it (rows 13-18) is white, the octagon black.
  PatBlt(dc_, 0, 0, kWidth, kHeight, BLACKNESS);
  Rect r{-8, 0, 24, 32};
  PlotIcon(&r, icons[0]);
  EXPECT_EQ(pixel(0, 0), 0x000000u);
  EXPECT_EQ(pixel(10, 2), 0x000000u);
  EXPECT_EQ(mask(6, 5, 26, 11).find('#'), std::string::npos);
  EXPECT_EQ(pixel(10, 11), 0x000000u);

  // A copy of the handle (as a dialog keeps one) draws the same icon, and
  // the caution icon differs from it.
  Handle copy = icons[0];
  ASSERT_EQ(HandToHand(&copy), noErr);
  clear();
  PlotIcon(&r, copy);
  std::string stop = mask(0, 0, kWidth, kHeight);
  clear();
  PlotIcon(&r, icons[2]);
  EXPECT_NE(mask(0, 0, kWidth, kHeight), stop);
  for (Handle h : icons) DisposeHandle(h);
  DisposeHandle(copy);
}

TEST_F(IconTest, PlotCIconLeavesTheApplicationTableAlone) {
  // A 1-bit colour icon whose table holds white only.
  auto icon = reinterpret_cast<CIconHandle>(NewHandleClear(sizeof(CIcon) + 2 * 8));
  auto table = reinterpret_cast<CTabHandle>(NewHandleClear(8 + 8));
  (**table).ctSeed = 77;
  (**table).ctTable[0] = ColorSpec{0, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}};
  Handle data = NewHandleClear(2 * 8);
  for (int y = 0; y < 8; ++y) (*data)[y * 2] = static_cast<char>(0xF0);
  CIcon& c = **icon;
  c.iconPMap.rowBytes = static_cast<short>(0x8000 | 2);
  c.iconPMap.bounds = Rect{0, 0, 8, 8};
  c.iconPMap.pixelSize = c.iconPMap.cmpSize = c.iconPMap.cmpCount = 1;
  c.iconPMap.pmTable = table;
  c.iconMask = BitMap{nullptr, 2, Rect{0, 0, 8, 8}};
  c.iconData = data;
  Size before = GetHandleSize(reinterpret_cast<Handle>(table));
  Rect r{0, 0, 8, 8};
  PlotCIcon(&r, icon);
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(table)), before);
  EXPECT_EQ((**table).ctSize, 0);
  EXPECT_EQ(mask(0, 0, 8, 1), "####....");  // value 1 drawn as black
  DisposeHandle(data);
  DisposeHandle(reinterpret_cast<Handle>(table));
  DisposeHandle(reinterpret_cast<Handle>(icon));
}

// ---- Cursors ------------------------------------------------------------------------

class CursorTest : public ColourTest {};

TEST_F(CursorTest, BuiltInCursorsCarryTheirSlotMarker) {
  for (short id = 0; id <= 4; ++id) {
    SCOPED_TRACE(id);
    CursHandle h = GetCurso(id);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ((**h).hotSpot.v, -1);
    EXPECT_EQ((**h).hotSpot.h, id * 256 + 255);
  }
  // The arrow's platform cursor is the system arrow; installing it from a
  // copy of the record uses the table's cursor, not a new one.
  Cursor arrow = **GetCurso(0);
  EXPECT_EQ(TBX_TranzitCursor(0, 0, &arrow, 0, 0), nullptr);  // built-ins stay
  EXPECT_EQ(arrow.hotSpot.v, -1);
}

TEST_F(CursorTest, PlanesFollowImageAndMask) {
  Cursor c{};
  // Row 0: pixel 0 black (data 1, mask 1), pixel 1 white (mask 1), pixel 2
  // inverted (data 1, mask 0), pixel 3 transparent.
  uint8_t data0[2] = {0xA0, 0x00}, mask0[2] = {0xC0, 0x00};
  std::memcpy(&c.data[0], data0, 2);
  std::memcpy(&c.mask[0], mask0, 2);
  c.hotSpot = Point{5, 3};
  HCURSOR cursor = TBX_TranzitCursor(1, 0, &c, 1, 0);
  ASSERT_NE(cursor, nullptr);
  const win::CursorShape* shape = win::cursorShape(cursor);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->width, 32);
  EXPECT_EQ(shape->hotX, 3);
  EXPECT_EQ(shape->hotY, 5);
  EXPECT_EQ(shape->andPlane[0], 0x3F);  // screen kept where the mask is 0
  EXPECT_EQ(shape->xorPlane[0], 0x60);  // white and inverted
  EXPECT_EQ(shape->andPlane[4 * 16], 0xFF);  // rows below the image: screen
  EXPECT_EQ(c.hotSpot.v, 5);  // unregistered: the record is unchanged
  DestroyCursor(cursor);
}

TEST_F(CursorTest, ARegisteredMarkerDoesNotOutliveItsCursor) {
  Cursor c{};
  c.hotSpot = Point{0x0500, 0x0300};  // (5, 3) in big-endian order
  HCURSOR cursor = TBX_TranzitCursor(1, 0, &c, 1, 1);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(static_cast<uint16_t>(c.hotSpot.v), 0xFF05);
  EXPECT_EQ((static_cast<uint16_t>(c.hotSpot.h) & 0xFF), 3);
  EXPECT_GE(static_cast<uint16_t>(c.hotSpot.h) >> 8, 5);
  TBX_TranzitCursor(0, 0, &c, 0, 0);
  EXPECT_EQ(c.hotSpot.v, 5);
  EXPECT_EQ(c.hotSpot.h, 3);
  EXPECT_EQ(win::cursorShape(cursor), nullptr);  // destroyed

  // A marker naming a slot beyond the table, or an empty slot, is no
  // marker: the record is made into a cursor of its own.
  c.hotSpot = Point{static_cast<short>(0xFF05), static_cast<short>(0xC803)};
  SetCurso(&c);
  c.hotSpot = Point{static_cast<short>(0xFF05), static_cast<short>(0x4003)};
  SetCurso(&c);
  EXPECT_EQ(TBX_TranzitCursor(0, 0, &c, 0, 0), nullptr);
}

TEST_F(CursorTest, LargePointersDoubleTheImageAndHotSpot) {
  char dir[] = "/tmp/offscreen_mouseXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string ini = std::string(dir) + "/MOUSE.INI";
  FILE* f = std::fopen(ini.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("[WindowsPointer]\nPointerSize=LARGE\n", f);
  std::fclose(f);
  std::string windows;
  ASSERT_TRUE(win::windowsFormOf(dir, windows));
  setenv("MOUSE", windows.c_str(), 1);
  tbx::cursorsRelease();  // the setting is read when the table is made

  Cursor c{};
  uint8_t row0[2] = {0x80, 0x00};
  std::memcpy(&c.data[0], row0, 2);
  std::memcpy(&c.mask[0], row0, 2);
  c.hotSpot = Point{3, 5};  // v 3, h 5
  HCURSOR cursor = TBX_TranzitCursor(1, 0, &c, 1, 0);
  ASSERT_NE(cursor, nullptr);
  const win::CursorShape* shape = win::cursorShape(cursor);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->hotX, 10);
  EXPECT_EQ(shape->hotY, 6);
  EXPECT_EQ(shape->andPlane[0], 0x3F);  // one black pixel, two wide
  EXPECT_EQ(shape->andPlane[4], 0x3F);  // and two high
  EXPECT_EQ(shape->andPlane[8], 0xFF);
  DestroyCursor(cursor);

  unsetenv("MOUSE");
  tbx::cursorsRelease();
  std::remove(ini.c_str());
  rmdir(dir);
}

TEST_F(CursorTest, CursorsOverAWindowReplaceEachOther) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "OffscreenCursorTest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "OffscreenCursorTest", "", WS_POPUP | WS_VISIBLE, 100, 100, 80, 60, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  SetCursorPos(130, 130);
  bool shown = false;

  // A record installed twice without registration makes two cursors; the
  // second destroys the first.
  Cursor c{};
  c.mask[0] = static_cast<short>(0xFFFF);
  SetCurso(&c);
  HCURSOR first = win::currentCursor(shown);
  ASSERT_NE(win::cursorShape(first), nullptr);
  EXPECT_EQ(win::cursorShape(first)->standardId, 0);
  SetCurso(&c);
  EXPECT_NE(win::currentCursor(shown), first);
  EXPECT_EQ(win::cursorShape(first), nullptr);

  // The drag cursors are the library's own and outlive any cursor that
  // replaces them.
  tbx::showDragCursor(tbx::DragCursor::OneItem);
  HCURSOR one = win::currentCursor(shown);
  tbx::showDragCursor(tbx::DragCursor::SeveralItems);
  HCURSOR several = win::currentCursor(shown);
  ASSERT_NE(win::cursorShape(one), nullptr);
  ASSERT_NE(win::cursorShape(several), nullptr);
  EXPECT_NE(one, several);
  EXPECT_EQ(win::cursorShape(one)->andPlane[0], 0x7F);  // the arrow's tip
  SetCurso(*GetCurso(watchCursor));
  EXPECT_EQ(win::cursorShape(win::currentCursor(shown))->standardId, 32514);  // IDC_WAIT
  EXPECT_NE(win::cursorShape(one), nullptr);
  EXPECT_NE(win::cursorShape(several), nullptr);

  // Away from every window the cursor is left alone, unless a window holds
  // the mouse capture.
  SetCursorPos(600, 600);
  SetCurso(*GetCurso(crossCursor));
  EXPECT_EQ(win::cursorShape(win::currentCursor(shown))->standardId, 32514);
  SetCapture(window);
  SetCurso(*GetCurso(iBeamCursor));
  EXPECT_EQ(win::cursorShape(win::currentCursor(shown))->standardId, 32513);  // IDC_IBEAM
  ReleaseCapture();
  InitCursor();
  DestroyWindow(window);
}

TEST_F(CursorTest, HidingFollowsTheDisplayCount) {
  bool shown = false;
  win::currentCursor(shown);
  ASSERT_TRUE(shown);
  HideCursor();
  HideCursor();
  ShowCurso();
  win::currentCursor(shown);
  EXPECT_FALSE(shown);
  ShowCurso();
  win::currentCursor(shown);
  EXPECT_TRUE(shown);
}

TEST_F(CursorTest, ACursorResourceInstallsWithoutRegistration) {
  ASSERT_GT(openFixture(std::string(TBX_SOURCE_DIR) + "/tests/color_offscreen/fixtures/icons.rsrc"), 0);
  CursHandle h = GetCurso(128);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ((**h).hotSpot.v, 3);
  EXPECT_EQ((**h).hotSpot.h, 5);
  InitCursor();
  SetCurso(*h);
  SetCurso(*h);
  EXPECT_EQ((**h).hotSpot.v, 3);  // no marker
  InitCursor();
}

}  // namespace
