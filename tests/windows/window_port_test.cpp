// What other managers ask of a window's port: offscreen transfers that keep
// out of a pending update (TBX_ExcludeUpdateRgn), and the cursor that
// Windows owns over a window's grow box.
#include <gtest/gtest.h>

#include "MacWindows.h"
#include "QuickDraw.h"
#include "TBXLib.h"
#include "ToolUtils.h"
#include "events/events_fixture.h"

namespace {

class WindowPortTest : public EventsTest {
 protected:
  WindowPtr open() {
    Rect bounds{80, 80, 280, 380};
    WindowPtr w = NewWindow(nullptr, &bounds, reinterpret_cast<ConstStr255Param>("\3Doc"), true, documentProc,
                            reinterpret_cast<WindowPtr>(-1), true, 0);
    settle();
    return w;
  }
};

TEST_F(WindowPortTest, ExcludingTheUpdateRegionTakesItOutOfTheVisibleRegionUntilRestored) {
  start();
  WindowPtr w = open();
  ASSERT_NE(w, nullptr);
  // Seeded with a non-null value so the check can see the call overwrite it with nil when nothing
  // awaits an update.
  RgnHandle saved = reinterpret_cast<RgnHandle>(1);
  // Nothing awaits an update: nothing changes.
  EXPECT_FALSE(TBX_ExcludeUpdateRgn(w, true, &saved));
  EXPECT_EQ(saved, nullptr);

  SetPort(w);
  Rect pending{10, 10, 50, 60};
  InvalRect(&pending);
  GrafPtr other = nullptr;
  GetWMgrPort(&other);
  // Switching to another port before the call lets the test check that excluding the update region
  // leaves the caller's current port as it was.
  SetPort(other);
  ASSERT_TRUE(TBX_ExcludeUpdateRgn(w, true, &saved));
  ASSERT_NE(saved, nullptr);
  GrafPtr current = nullptr;
  GetPort(&current);
  EXPECT_EQ(current, other);
  // (20, 20) lies inside the invalidated rectangle 10..50 by 10..60 and must be cut from visRgn;
  // (100, 100) lies outside it and stays visible.
  EXPECT_FALSE(PtInRgn(Point{20, 20}, w->visRgn));
  EXPECT_TRUE(PtInRgn(Point{100, 100}, w->visRgn));
  EXPECT_TRUE(PtInRgn(Point{20, 20}, saved));

  // Passing false puts the saved region back into visRgn and clears the saved handle.
  EXPECT_TRUE(TBX_ExcludeUpdateRgn(w, false, &saved));
  EXPECT_EQ(saved, nullptr);
  EXPECT_TRUE(PtInRgn(Point{20, 20}, w->visRgn));
  DisposeWindow(w);
}

TEST_F(WindowPortTest, SetCursorLeavesWindowsCursorAloneOverTheGrowBox) {
  start();
  WindowPtr w = open();
  ASSERT_NE(w, nullptr);
  HWND h = TBX_GethWnd(w);
  RECT client;
  GetClientRect(h, &client);
  // Three pixels in from the client's bottom-right corner lands on the grow box; (40, 40) is plain
  // content.
  POINT growBox{client.right - 3, client.bottom - 3}, content{40, 40};
  ClientToScreen(h, &growBox);
  ClientToScreen(h, &content);
  CursHandle watch = GetCurso(watchCursor);
  ASSERT_NE(watch, nullptr);

  SetCursorPos(content.x, content.y);
  // InitCursor shows the arrow, so a different cursor after SetCurso proves it changed the cursor
  // Windows shows over content.
  InitCursor();
  HCURSOR arrow = GetCursor();
  SetCurso(*watch);
  HCURSOR shownOverContent = GetCursor();
  EXPECT_NE(shownOverContent, arrow);

  // Over the grow box the cursor that Windows shows before SetCurso must still be showing after
  // it.
  InitCursor();
  SetCursorPos(growBox.x, growBox.y);
  HCURSOR before = GetCursor();
  SetCurso(*watch);
  EXPECT_EQ(GetCursor(), before);
  DisposeWindow(w);
}

}  // namespace
