// A library-drawn frame on a window the Toolbox made: NewWindow with a
// floating procID in the application shell's session, its frame read back
// from the screen and its close box pressed by the scripted user.
#include <gtest/gtest.h>

#include <vector>

#include "MacWindows.h"
#include "events/events_fixture.h"
#include "windows_frame/frame_pixels.h"
#include "windows/library_frame.h"

namespace {

constexpr short kZoomableFloating = 728;  // bit 3: a zoom box

class ToolboxFrameTest : public EventsTest {
 protected:
  RECT onScreen(HWND hwnd, const RECT& r) {
    RECT outer;
    GetWindowRect(hwnd, &outer);
    return RECT{r.left + outer.left, r.top + outer.top, r.right + outer.left, r.bottom + outer.top};
  }
};

TEST_F(ToolboxFrameTest, AFloatingProcIDGetsTheLibraryFrameAndItsCloseBoxCloses) {
  start();
  Rect bounds{120, 100, 220, 300};
  WindowPtr w = NewWindow(nullptr, &bounds, reinterpret_cast<ConstStr255Param>("\7Palette"), true,
                          kZoomableFloating, reinterpret_cast<WindowPtr>(-1), true, 0);
  ASSERT_NE(w, nullptr);
  settle();
  HWND hwnd = TBX_GethWnd(w);
  ASSERT_TRUE(tbx::hasLibraryFrame(w));
  // The content lies where the bounds put it, under the slim title bar.
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 120);

  tbx::FrameGeometry g = tbx::libraryFrameGeometry(hwnd, w);
  RECT close = onScreen(hwnd, g.closeBox), zoom = onScreen(hwnd, g.zoomBox);
  EXPECT_TRUE(framepixels::boxShows(close, "CloseButtonUp"));
  EXPECT_TRUE(framepixels::boxShows(zoom, "ZoomButtonUp"));
  ASSERT_TRUE(reinterpret_cast<WindowPeek>(w)->hilited);
  EXPECT_EQ(framepixels::screenPixel(close.right + 2, close.top + 2), GetSysColor(COLOR_ACTIVECAPTION));

  // A click in the close box comes to the application as a press in its
  // go-away region, which TrackGoAway confirms once.
  POINT c{(close.left + close.right) / 2, (close.top + close.bottom) / 2};
  win::InputScript script;
  script.move(c.x, c.y).press().move(c.x + 1, c.y).release();
  win::playInputScript(script);
  // (Any press on a window's frame also reports it as dragged, since
  // Windows asks the window to activate on every press; that one is left
  // out here.)
  std::vector<EventRecord> presses;
  EventRecord e;
  auto counts = [](const EventRecord& r) { return r.where.v != -inMenuBar && r.where.v != -inDrag; };
  for (int i = 0; i < 100000 && (!win::inputScriptFinished() || win::pendingInputCount() != 0); ++i)
    if (GetNextEvent(mDownMask, &e) && counts(e)) presses.push_back(e);
  while (GetNextEvent(mDownMask, &e))
    if (counts(e)) presses.push_back(e);
  ASSERT_EQ(presses.size(), 1u);
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindo(presses[0].where, &found), inGoAway);
  EXPECT_EQ(found, w);
  EXPECT_TRUE(TrackGoAway(w, presses[0].where));
  EXPECT_FALSE(TrackGoAway(w, presses[0].where));
  DisposeWindow(w);
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
