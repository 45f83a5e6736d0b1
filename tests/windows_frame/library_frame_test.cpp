// Library-drawn frames on stand-in windows: the client area they leave,
// the pixels of the title bar, border and boxes, activation, and presses
// on the boxes tracked through the scripted user.
#include <vector>

#include "frame_fixture.h"

namespace {

constexpr UInt16 kNoFlags = 0;
constexpr int kZoomable = 728;  // a floating procID with bit 3: a zoom box
constexpr int kPlain = 720;

COLORREF sysColour(int index) { return GetSysColor(index); }

TEST_F(FrameTest, ClientAreaLeavesTitleBarAndBorders) {
  for (UInt16 flags : {kNoFlags, static_cast<UInt16>(tbx::kWindowGrowBox)}) {
    SCOPED_TRACE(flags);
    ASSERT_NE(makeWindow(kPlain, false, flags), nullptr);
    tbx::FrameGeometry g = geometry();
    RECT outer, client;
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &client);
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    EXPECT_EQ(origin.x - outer.left, g.borderX);
    EXPECT_EQ(origin.y - outer.top, g.borderY + g.titleHeight);
    EXPECT_EQ(client.right, outer.right - outer.left - 2 * g.borderX);
    EXPECT_EQ(client.bottom, outer.bottom - outer.top - 2 * g.borderY - g.titleHeight);
    EXPECT_EQ(g.titleHeight, tbx::libraryTitleHeight(tbx::frameResources().titleFontHeight, kPlain));
    // Sized by the outer rectangle the frame asks for, the client comes out as wanted.
    RECT wanted = tbx::libraryFrameOuterRect(kPlain, flags != kNoFlags, RECT{0, 0, 180, 90});
    SetWindowPos(window_, nullptr, 0, 0, wanted.right - wanted.left, wanted.bottom - wanted.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(window_, &client);
    EXPECT_EQ(client.right, 180);
    EXPECT_EQ(client.bottom, 90);
    forgetWindow();
    DestroyWindow(window_);
    window_ = nullptr;
    DisposeHandle(info_);
    info_ = nullptr;
  }
}

TEST_F(FrameTest, TitleBarFollowsHighlightAndBoxesShowTheirBitmaps) {
  ASSERT_NE(makeWindow(kZoomable, true, tbx::kWindowGrowBox), nullptr);
  tbx::FrameGeometry g = geometry();
  RECT close = onScreen(g.closeBox), zoom = onScreen(g.zoomBox);
  POINT bar{close.right + 2, close.top + 2};  // beside the close box, clear of the centred title
  EXPECT_EQ(screenPixel(bar.x, bar.y), sysColour(COLOR_ACTIVECAPTION));
  EXPECT_TRUE(boxShows(close, "CloseButtonUp"));
  EXPECT_TRUE(boxShows(zoom, "ZoomButtonUp"));

  EXPECT_EQ(SendMessageA(window_, WM_NCACTIVATE, FALSE, 0), TRUE);
  EXPECT_FALSE(record_.hilited);
  EXPECT_EQ(screenPixel(bar.x, bar.y), sysColour(COLOR_INACTIVECAPTION));
  EXPECT_EQ(SendMessageA(window_, WM_NCACTIVATE, TRUE, 0), TRUE);
  EXPECT_TRUE(record_.hilited);
  EXPECT_EQ(screenPixel(bar.x, bar.y), sysColour(COLOR_ACTIVECAPTION));

  // The zoomed state shows the restore bitmap, and the zoom bitmap again after.
  record_.spareFlag = 1;
  SendMessageA(window_, WM_NCPAINT, 1, 0);
  EXPECT_TRUE(boxShows(zoom, "RestoreButtonUp"));
  record_.spareFlag = 0;
  SendMessageA(window_, WM_NCPAINT, 1, 0);
  EXPECT_TRUE(boxShows(zoom, "ZoomButtonUp"));
}

TEST_F(FrameTest, SizingBorderCarriesCornerMarks) {
  ASSERT_NE(makeWindow(kPlain, false, tbx::kWindowGrowBox), nullptr);
  tbx::FrameGeometry g = geometry();
  RECT outer;
  GetWindowRect(window_, &outer);
  const COLORREF frame = sysColour(COLOR_WINDOWFRAME), band = sysColour(COLOR_INACTIVECAPTION);
  const int along = GetSystemMetrics(SM_CXFRAME) + g.titleHeight;
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  struct Probe {
    const char* where;
    int x, y;
    COLORREF expected;
  } probes[] = {
      {"outer edge", 0, height / 2, frame},
      {"band", 1, height / 2, band},
      {"mark on the left band, from the top", 1, along, frame},
      {"mark on the top band, from the left", along, 1, frame},
      {"mark on the top band, from the right", width - 1 - along, 1, frame},
      {"mark on the bottom band, from the right", width - 1 - along, height - 2, frame},
      {"mark on the right band, from the bottom", width - 2, height - 1 - along, frame},
      {"band beside a mark", along + 1, 1, band},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.where);
    EXPECT_EQ(screenPixel(outer.left + p.x, outer.top + p.y), p.expected);
  }
}

TEST_F(FrameTest, ThreeDimensionalLookUsesItsBitmapsAtTheRight) {
  tbx::sessionState().threeDInForce = true;
  tbx::releaseFrameBitmaps();
  tbx::loadFrameBitmaps();
  ASSERT_NE(makeWindow(kZoomable, true, tbx::kWindowGrowBox), nullptr);
  tbx::FrameGeometry g = geometry();
  RECT outer;
  GetWindowRect(window_, &outer);
  EXPECT_GT(g.closeBox.left, g.zoomBox.left);
  EXPECT_EQ(g.closeBox.right, outer.right - outer.left - g.borderX - 1);
  EXPECT_TRUE(boxShows(onScreen(g.closeBox), "CloseButtonUp3D"));
  EXPECT_TRUE(boxShows(onScreen(g.zoomBox), "ZoomButtonUp3D"));
  tbx::sessionState().threeDInForce = false;
}

TEST_F(FrameTest, OtherMessagesAndOrdinaryWindowsAreLeftToTheCaller) {
  ASSERT_NE(makeWindow(kZoomable, true, kNoFlags), nullptr);
  LRESULT result = 1234;
  RECT outer;
  GetWindowRect(window_, &outer);
  // A press on the title bar away from the boxes is Windows' to move by.
  POINT bar = centre(onScreen(geometry().textArea));
  EXPECT_FALSE(tbx::libraryFrameMessage(window_, window(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(bar.x, bar.y),
                                        &result));
  EXPECT_FALSE(tbx::libraryFrameMessage(window_, window(), WM_NCHITTEST, 0, MAKELPARAM(bar.x, bar.y), &result));
  EXPECT_EQ(result, 1234);
  reinterpret_cast<tbx::WindowInfo*>(*info_)->stateFlags = 0;
  EXPECT_FALSE(tbx::libraryFrameMessage(window_, window(), WM_NCPAINT, 1, 0, &result));
  EXPECT_FALSE(tbx::libraryFrameMessage(window_, window(), WM_NCACTIVATE, 0, 0, &result));
  EXPECT_TRUE(record_.hilited);
}

TEST_F(FrameTest, FloatingWindowHighlightFollowsTheApplication) {
  ASSERT_NE(makeWindow(kPlain, false, tbx::kWindowFloating), nullptr);
  tbx::eventState().applicationActive = true;
  SendMessageA(window_, WM_NCACTIVATE, FALSE, 0);
  EXPECT_TRUE(record_.hilited);
  tbx::eventState().applicationActive = false;
  SendMessageA(window_, WM_NCACTIVATE, TRUE, 0);
  EXPECT_FALSE(record_.hilited);
}

// ---- Presses on the boxes ----------------------------------------------------------

TEST_F(FrameTest, CloseBoxPostsGoAwayOnlyWhenReleasedInside) {
  ASSERT_NE(makeWindow(kZoomable, true, tbx::kWindowGrowBox), nullptr);
  RECT close = onScreen(geometry().closeBox);
  const POINT c = centre(close), far{c.x + 60, c.y + 60};
  bool pressedShown = false;
  onMouseMove() = [&] { pressedShown = pressedShown || boxShows(close, "CloseButtonDn"); };
  struct Case {
    const char* name;
    std::vector<POINT> movesBeforeRelease, movesAfterRelease;
    std::vector<int> expected;
  } cases[] = {
      {"released outside", {{c.x + 1, c.y}, far}, {}, {}},
      {"released inside", {{c.x + 1, c.y + 1}}, {}, {inGoAway}},
      // The pump may take a move that follows the release: where the
      // button came up decides.
      {"released inside, moved away at once", {{c.x + 1, c.y}}, {far}, {inGoAway}},
      {"released outside, moved back at once", {{c.x + 1, c.y}, far}, {c}, {}},
  };
  // Cases follow each other soon at the same place: the later presses are
  // double clicks, presses all the same.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    pressedShown = false;
    win::InputScript script;
    script.move(c.x, c.y).press();
    for (POINT p : k.movesBeforeRelease) script.move(p.x, p.y);
    script.release();
    for (POINT p : k.movesAfterRelease) script.move(p.x, p.y);
    runScript(script);
    EXPECT_TRUE(pressedShown);
    EXPECT_TRUE(boxShows(close, "CloseButtonUp"));
    EXPECT_EQ(codedPresses(), k.expected);
    EXPECT_EQ(GetCapture(), nullptr);
    FlushEvents(everyEvent, 0);
  }
}

TEST_F(FrameTest, PressedLookFollowsTheMouseInAndOut) {
  ASSERT_NE(makeWindow(kZoomable, true, tbx::kWindowGrowBox), nullptr);
  RECT close = onScreen(geometry().closeBox);
  POINT in = centre(close), out{close.right + 40, close.bottom + 40};
  std::vector<bool> pressedShown;
  onMouseMove() = [&] { pressedShown.push_back(boxShows(close, "CloseButtonDn")); };
  // With an event waiting, each pass of the pump takes one message, so the
  // look is redrawn between the moves: each move sees what the one
  // before it brought about.
  PostEvent(keyDown, 0);
  win::InputScript script;
  script.move(in.x, in.y).press();
  script.move(in.x + 1, in.y).move(out.x, out.y).move(out.x + 1, out.y).move(in.x, in.y).move(in.x + 1, in.y);
  script.move(out.x, out.y).release();
  runScript(script);
  EXPECT_EQ(pressedShown, (std::vector<bool>{true, true, false, false, true, true}));
  EXPECT_EQ(codedPresses(), std::vector<int>{});
}

TEST_F(FrameTest, ZoomBoxAsksForTheOtherState) {
  ASSERT_NE(makeWindow(kZoomable, true, tbx::kWindowGrowBox), nullptr);
  POINT z = centre(onScreen(geometry().zoomBox));
  win::InputScript click;
  click.move(z.x, z.y).press().release();
  runScript(click);
  EXPECT_EQ(codedPresses(), std::vector<int>{inZoomOut});

  record_.spareFlag = 1;  // zoomed: the box stands for the user state
  SendMessageA(window_, WM_NCPAINT, 1, 0);
  runScript(click);
  EXPECT_EQ(codedPresses(), std::vector<int>{inZoomIn});
  EXPECT_TRUE(boxShows(onScreen(geometry().zoomBox), "RestoreButtonUp"));
}

}  // namespace
