// Moving and sizing from the keyboard (arrows, Return, Escape), a WH_CBT
// hook refusing the result, and SWP_ASYNCWINDOWPOS acting at once.
#include "user_test_util.h"

#include "user/message_queue.h"

namespace {

using usertest::log;
using usertest::WindowTest;

class SizeMove : public WindowTest {
 protected:
  // Runs the loop of `command` while the script's keys play.
  static RECT runWithKeys(HWND w, WPARAM command, const std::vector<UINT>& keys) {
    win::InputScript script;
    for (UINT k : keys) script.key(k);
    // The keys are queued before the WM_SYSCOMMAND send because SendMessageA runs the move or size
    // loop to its end before returning; the loop reads these keys as it polls, and a Return or
    // Escape among them ends it.
    win::playInputScript(script);
    SendMessageA(w, WM_SYSCOMMAND, command, 0);
    // The script is done with: later polls must not end the run.
    win::resetInputScript();
    // Dispatches whatever the loop left in the queue, so the rectangle and the log reflect the
    // finished run.
    pump();
    RECT r;
    EXPECT_TRUE(GetWindowRect(w, &r));
    return r;
  }
};

TEST_F(SizeMove, ArrowsMoveOrSizeReturnKeepsEscapeRestores) {
  // Each arrow moves 8 pixels: the 200 x 150 window at (100, 100) is 100,100,300,250, and for
  // "move", two Rights and a Down make it 116,108,316,258. In sizing, the first arrow only picks
  // an edge, and a later arrow across it turns the edge into a corner: Left, Left, Up picks the
  // left edge, moves it 8, then takes the top-left corner and moves the top 8, giving
  // 92,92,300,250.
  const struct {
    const char* name;
    WPARAM command;
    std::vector<UINT> keys;
    RECT expected;
  } cases[] = {
      {"move", SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {116, 108, 316, 258}},
      {"move undone", SC_MOVE, {VK_LEFT, VK_UP, VK_ESCAPE}, {100, 100, 300, 250}},
      {"the first arrow only picks the edge", SC_SIZE, {VK_LEFT, VK_RETURN}, {100, 100, 300, 250}},
      {"size by the left edge then the corner", SC_SIZE, {VK_LEFT, VK_LEFT, VK_UP, VK_RETURN}, {92, 92, 300, 250}},
      {"size by the right and bottom", SC_SIZE, {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN},
       {100, 100, 316, 258}},
      {"size undone", SC_SIZE, {VK_DOWN, VK_DOWN, VK_DOWN, VK_ESCAPE}, {100, 100, 300, 250}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window for each case, so no position or size carries over between cases.
    HWND w = topLevel(100, 100, 200, 150);
    pump();
    // Clearing the log here makes WM_SYSCOMMAND the first message logged for the run.
    log().clear();
    RECT r = runWithKeys(w, c.command, c.keys);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    std::vector<UINT> got = usertest::messagesOf(w);

    // The loop lies between the command and WM_EXITSIZEMOVE, with WM_ENTERSIZEMOVE somewhere in
    // between.
    EXPECT_EQ(got.front(), static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_NE(std::find(got.begin(), got.end(), static_cast<UINT>(WM_ENTERSIZEMOVE)), got.end());
    EXPECT_EQ(got.back(), static_cast<UINT>(WM_EXITSIZEMOVE));
    // The loop holds no capture once it has ended.
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(w);
  }
  // The edges WM_SIZING names follow the arrows.
  HWND w = topLevel(100, 100, 200, 150);
  pump();
  log().clear();
  runWithKeys(w, SC_SIZE, {VK_LEFT, VK_LEFT, VK_UP, VK_RETURN});
  std::vector<WPARAM> edges;
  for (const auto& l : log())
    if (l.message == WM_SIZING) edges.push_back(l.wParam);
  // Four keys give only two WM_SIZING, naming the left edge and then the top-left corner, in the
  // same order as the edge becomes the corner.
  EXPECT_EQ(edges, (std::vector<WPARAM>{WMSZ_LEFT, WMSZ_TOPLEFT}));
}

TEST_F(SizeMove, PointerGoesWhereTheKeyboardMoves) {
  // Where the pointer is after the loop: the part of the window it is on
  // (as WM_NCHITTEST names it) and its distance from the window's sides.
  const struct {
    const char* name;
    WPARAM command;
    std::vector<UINT> keys;
    LRESULT hit;
    bool onLeftSide, onTopSide, centredAcross;
  } cases[] = {
      {"a move takes the caption", SC_MOVE, {VK_RIGHT, VK_DOWN, VK_RETURN}, HTCAPTION, false, false, true},
      {"the first arrow goes to the edge", SC_SIZE, {VK_LEFT, VK_RETURN}, HTLEFT, true, false, false},
      {"later arrows take it along", SC_SIZE, {VK_LEFT, VK_LEFT, VK_LEFT, VK_RETURN}, HTLEFT, true, false, false},
      {"a corner", SC_SIZE, {VK_UP, VK_LEFT, VK_RETURN}, HTTOPLEFT, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = topLevel(100, 100, 200, 150);
    pump();
    RECT r = runWithKeys(w, c.command, c.keys);
    POINT p;
    GetCursorPos(&p);
    // WM_NCHITTEST takes screen coordinates packed into lParam, the same ones GetCursorPos
    // returns.
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), c.hit);
    if (c.onLeftSide) {
      EXPECT_EQ(p.x, r.left);
    }
    if (c.onTopSide) {
      EXPECT_EQ(p.y, r.top);
    }
    if (c.centredAcross) {
      // For a move, the pointer sits in the caption at the horizontal middle of the new rectangle;
      // after one Right, 108..308 gives 208.
      EXPECT_EQ(p.x, (r.left + r.right) / 2);
    }
    DestroyWindow(w);
  }
}

TEST_F(SizeMove, CbtHookMayRefuseTheResult) {
  // A lambda without captures converts to the HOOKPROC pointer; for HCBT_MOVESIZE, lParam points
  // to the new rectangle, and a nonzero return refuses it.
  HOOKPROC refuse = [](int code, WPARAM, LPARAM lParam) -> LRESULT {
    if (code != HCBT_MOVESIZE) return 0;
    const RECT* r = reinterpret_cast<const RECT*>(lParam);
    // One Right from 100 asks for 108 and is refused; two Rights ask for 116 and are allowed.
    return r->left == 108 ? 1 : 0;  // the asked-for rectangle, on screen
  };
  HHOOK hook = SetWindowsHookExA(WH_CBT, refuse, nullptr, 0);
  HWND w = topLevel(100, 100, 200, 150);
  pump();
  RECT r = runWithKeys(w, SC_MOVE, {VK_RIGHT, VK_RETURN});
  EXPECT_EQ(r.left, 100) << "refused: put back";
  r = runWithKeys(w, SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_RETURN});
  EXPECT_EQ(r.left, 116);
  UnhookWindowsHookEx(hook);
}

TEST_F(SizeMove, AsynchronousPositionActsAtOnce) {
  HWND w = topLevel(100, 100, 200, 150);
  pump();
  log().clear();
  // SWP_ASYNCWINDOWPOS is applied before SetWindowPos returns, which the rectangle read right
  // after it shows.
  ASSERT_TRUE(SetWindowPos(w, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_ASYNCWINDOWPOS));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
  bool changing = false;
  for (const auto& l : log()) {
    if (l.message != WM_WINDOWPOSCHANGING) continue;
    changing = true;
    // The flag is taken out of the WINDOWPOS the window receives.
    EXPECT_EQ(reinterpret_cast<const WINDOWPOS*>(l.lParam)->flags & SWP_ASYNCWINDOWPOS, 0u);
  }
  EXPECT_TRUE(changing);
}

}  // namespace
