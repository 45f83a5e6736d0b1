// A window's own scroll bars: range, page and position as the calls keep
// them, the bar appearing and going with its range, and a press on the
// arrows, the page areas and the thumb tracked into WM_VSCROLL.
#include "user_test_util.h"

namespace {

using usertest::log;
using usertest::WindowTest;

class ScrollBars : public WindowTest {
 protected:
  // The scroll codes (and positions) the window received.
  static std::vector<std::pair<WORD, WORD>> scrolls(HWND w) {
    std::vector<std::pair<WORD, WORD>> out;
    for (const usertest::Logged& l : log())
      if (l.window == w && l.message == WM_VSCROLL) out.push_back({LOWORD(l.wParam), HIWORD(l.wParam)});
    return out;
  }
};

TEST_F(ScrollBars, SettingsAreKeptWithinTheRange) {
  HWND w = topLevel(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
  int low = -1, high = -1;
  ASSERT_TRUE(GetScrollRange(w, SB_VERT, &low, &high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 100);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 500, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &info, TRUE), 91);  // the last whole page starts at 91
  EXPECT_EQ(SetScrollPos(w, SB_VERT, -5, TRUE), 91);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &got));
  EXPECT_EQ(got.nMax, 100);
  EXPECT_EQ(got.nPage, 10u);
  got.fMask = 0;
  EXPECT_FALSE(GetScrollInfo(w, SB_VERT, &got));
  EXPECT_FALSE(GetScrollInfo(reinterpret_cast<HWND>(0x7777), SB_VERT, &got));

  // A range with nothing to scroll takes the bar away, and gives the client
  // area its room; a range brings it back. SIF_DISABLENOSCROLL keeps it.
  RECT withBar, without;
  GetClientRect(w, &withBar);
  EXPECT_TRUE(SetScrollRange(w, SB_VERT, 0, 0, TRUE));
  EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(w, &without);
  EXPECT_EQ(without.right, withBar.right + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_TRUE(SetScrollRange(w, SB_VERT, 0, 50, TRUE));
  EXPECT_NE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL, 0);
  SCROLLINFO whole{sizeof whole, SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 100, 0, 0};
  SetScrollInfo(w, SB_VERT, &whole, TRUE);
  EXPECT_NE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL, 0);
  whole.fMask = SIF_PAGE;
  SetScrollInfo(w, SB_VERT, &whole, TRUE);
  EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL, 0);

  EXPECT_TRUE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH));
  EXPECT_FALSE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH));  // already so
  EXPECT_TRUE(ShowScrollBar(w, SB_BOTH, TRUE));
  EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), static_cast<LONG>(WS_VSCROLL | WS_HSCROLL));
}

TEST_F(ScrollBars, PressesBecomeScrollCodes) {
  // 300 x 200 at (100, 100): the vertical bar is x 380-395, y 123-295, with
  // arrows of 16 pixels; a page of 10 in 0-100 gives the smallest thumb.
  HWND w = topLevel(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &info, TRUE);
  pump();
  using Codes = std::vector<std::pair<WORD, WORD>>;
  struct Case {
    const char* name;
    win::InputScript script;
    Codes expected;
  };
  const Case cases[] = {
      {"down arrow", win::InputScript().click(388, 287), Codes{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
      {"up arrow", win::InputScript().click(388, 128), Codes{{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
      {"below the thumb", win::InputScript().click(388, 250), Codes{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
      {"held down arrow",
       win::InputScript().move(388, 287).press().wait(480).release(),
       Codes{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log().clear();
    runScript(c.script);
    EXPECT_EQ(scrolls(w), c.expected);
  }

  // Dragging the thumb 55 pixels down its 125-pixel travel tracks it and
  // ends at the matching position of 0-91.
  log().clear();
  runScript(win::InputScript().drag(388, 145, 388, 200, 5));
  Codes got = scrolls(w);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got.front().first, SB_THUMBTRACK);
  EXPECT_EQ(got[got.size() - 2], (std::pair<WORD, WORD>{SB_THUMBPOSITION, 40}));
  EXPECT_EQ(got.back().first, SB_ENDSCROLL);
  SCROLLINFO track{sizeof track, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(w, SB_VERT, &track);
  EXPECT_EQ(track.nTrackPos, 40);
  EXPECT_EQ(track.nPos, 0);  // the application moves the thumb itself
}

}  // namespace
