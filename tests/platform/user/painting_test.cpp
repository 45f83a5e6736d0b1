// Painting: update regions, BeginPaint's clip and erase, window DCs clipped
// to what is visible, moves that keep visible pixels and repaint only what
// was exposed, scrolling.
#include <map>

#include "user_test_util.h"

namespace {

using usertest::log;
using usertest::messagesOf;
using usertest::WindowTest;

class Painting : public WindowTest {
 protected:
  // Each window paints its client area in its own colour.
  std::map<HWND, COLORREF> colours;
  void SetUp() override {
    WindowTest::SetUp();
    usertest::handler() = [this](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
      if (m != WM_PAINT || colours.count(w) == 0) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT all;
      GetClientRect(w, &all);
      HBRUSH brush = CreateSolidBrush(colours[w]);
      FillRect(dc, &all, brush);  // the DC's clip keeps it to the update area
      DeleteObject(brush);
      EndPaint(w, &ps);
      r = 0;
      return true;
    };
  }
  HWND painted(int x, int y, int w, int h, COLORREF c) {
    HWND hwnd = topLevel(x, y, w, h, WS_POPUP | WS_VISIBLE);
    colours[hwnd] = c;
    pump();
    return hwnd;
  }
};

TEST_F(Painting, UpdateRegionAndBeginPaint) {
  HWND w = topLevel(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  usertest::handler() = nullptr;
  pump();
  RECT r;
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 15};
  InvalidateRect(w, &a, TRUE);
  InvalidateRect(w, &b, FALSE);
  EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 20);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(w, rgn, FALSE), COMPLEXREGION);
  ValidateRect(w, &a);
  EXPECT_EQ(GetUpdateRgn(w, rgn, FALSE), SIMPLEREGION);
  DeleteObject(rgn);

  log().clear();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(messagesOf(w), std::vector<UINT>{WM_ERASEBKGND});
  EXPECT_FALSE(ps.fErase);  // the class brush erased it
  EXPECT_EQ(ps.rcPaint.left, 50);
  EXPECT_EQ(ps.rcPaint.bottom, 15);
  RECT clip;
  GetClipBox(dc, &clip);
  EXPECT_EQ(clip.left, 50);
  EXPECT_EQ(clip.right, 60);
  EndPaint(w, &ps);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  // Invalid areas stay within the window.
  RECT outside{500, 500, 600, 600};
  InvalidateRect(w, &outside, FALSE);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(Painting, WindowDcIsClippedToWhatIsVisible) {
  HWND below = painted(10, 10, 100, 100, RGB(255, 0, 0));
  HWND above = painted(60, 60, 100, 100, RGB(0, 0, 255));
  HWND kid = CreateWindowExA(0, usertest::kClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, above, nullptr, nullptr, nullptr);
  colours[kid] = RGB(0, 255, 0);
  pump();
  EXPECT_EQ(screenPixel(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(screenPixel(70, 70), RGB(0, 255, 0));
  EXPECT_EQ(screenPixel(90, 90), RGB(0, 0, 255));
  // Drawing all over the lower window leaves the upper one alone.
  HDC dc = GetDC(below);
  RECT all{-50, -50, 500, 500};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(below, dc);
  EXPECT_EQ(screenPixel(20, 20), RGB(0, 0, 0));
  EXPECT_EQ(screenPixel(109, 50), RGB(0, 0, 0));
  EXPECT_EQ(screenPixel(90, 90), RGB(0, 0, 255));
  EXPECT_EQ(screenPixel(111, 50), GetSysColor(COLOR_BACKGROUND));
  // WS_CLIPCHILDREN keeps a parent's drawing off its children.
  SetWindowLongA(above, GWL_STYLE, GetWindowLongA(above, GWL_STYLE) | WS_CLIPCHILDREN);
  dc = GetDC(above);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(above, dc);
  EXPECT_EQ(screenPixel(70, 70), RGB(0, 255, 0));
  EXPECT_EQ(screenPixel(90, 90), RGB(255, 255, 255));
  // A window DC reaches the frame; GetDC on a stale window fails.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x4321)), nullptr);
}

TEST_F(Painting, MovingKeepsPixelsAndRepaintsOnlyWhatIsExposed) {
  HWND back = painted(0, 0, 300, 300, RGB(255, 0, 0));
  HWND front = painted(50, 50, 100, 100, RGB(0, 0, 255));
  // A mark the window's own painting would not restore: it must be copied.
  HDC dc = GetDC(front);
  SetPixel(dc, 5, 5, RGB(1, 2, 3));
  ReleaseDC(front, dc);
  win::resetPaintedPixelCount();
  log().clear();
  EXPECT_TRUE(SetWindowPos(front, nullptr, 80, 50, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE));
  pump();
  EXPECT_EQ(screenPixel(85, 55), RGB(1, 2, 3));  // copied along
  EXPECT_EQ(screenPixel(60, 60), RGB(255, 0, 0));  // exposed and repainted by the back window
  EXPECT_EQ(screenPixel(170, 60), RGB(0, 0, 255));
  // Only the 30 x 100 strip uncovered was painted again.
  EXPECT_EQ(win::paintedPixelCount(), 3000u);
  std::vector<UINT> frontMessages = messagesOf(front);
  EXPECT_EQ(std::count(frontMessages.begin(), frontMessages.end(), static_cast<UINT>(WM_PAINT)), 0);
  (void)back;

  // Hiding gives the desktop and the back window their parts again.
  win::resetPaintedPixelCount();
  ShowWindow(front, SW_HIDE);
  pump();
  EXPECT_EQ(win::paintedPixelCount(), 10000u);
  EXPECT_EQ(screenPixel(100, 100), RGB(255, 0, 0));
  // Raising a covered window repaints only its newly visible part.
  HWND cover = painted(0, 0, 100, 100, RGB(0, 255, 0));
  win::resetPaintedPixelCount();
  BringWindowToTop(back);
  pump();
  EXPECT_EQ(win::paintedPixelCount(), 10000u);
  EXPECT_EQ(screenPixel(10, 10), RGB(255, 0, 0));
  (void)cover;
}

TEST_F(Painting, RedrawWindowFlags) {
  HWND parent = topLevel(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND kid = child(parent, 10, 10, 50, 50);
  usertest::handler() = nullptr;
  pump();
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  EXPECT_TRUE(GetUpdateRect(kid, nullptr, FALSE));
  RedrawWindow(parent, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
  EXPECT_FALSE(GetUpdateRect(kid, nullptr, FALSE));
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  EXPECT_FALSE(GetUpdateRect(kid, nullptr, FALSE));
  log().clear();
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(messagesOf(parent), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));  // erased inside BeginPaint
  EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
  log().clear();
  UpdateWindow(parent);
  for (UINT m : messagesOf()) ADD_FAILURE() << "message " << m;
}

TEST_F(Painting, OwnDcStaysForTheWindowsLife) {
  WNDCLASSA wc = {};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "OwnDc";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "OwnDc", "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HDC first = GetDC(w);
  SetTextColor(first, RGB(1, 2, 3));
  EXPECT_EQ(ReleaseDC(w, first), 1);
  HDC second = GetDC(w);
  EXPECT_EQ(second, first);
  EXPECT_EQ(GetTextColor(second), RGB(1, 2, 3));
  MoveWindow(w, 100, 100, 50, 50, TRUE);
  POINT origin;
  GetDCOrgEx(second, &origin);
  EXPECT_EQ(origin.x, 100);  // the DC follows its window
  DestroyWindow(w);
  EXPECT_EQ(GetObjectType(second), 0u);
  UnregisterClassA("OwnDc", nullptr);
}

TEST_F(Painting, ScrollWindowMovesPixelsAndInvalidatesTheRest) {
  HWND w = painted(0, 0, 100, 100, RGB(255, 255, 255));
  HDC dc = GetDC(w);
  SetPixel(dc, 10, 50, RGB(9, 9, 9));
  ReleaseDC(w, dc);
  RECT update;
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(ScrollWindowEx(w, 0, -20, nullptr, nullptr, rgn, &update, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(screenPixel(10, 30), RGB(9, 9, 9));
  EXPECT_EQ(update.top, 80);
  EXPECT_EQ(update.bottom, 100);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(w, &pending, FALSE));
  EXPECT_EQ(pending.top, 80);
  DeleteObject(rgn);

  dc = GetDC(w);
  RECT scrollUpdate;
  EXPECT_TRUE(ScrollDC(dc, 5, 0, nullptr, nullptr, nullptr, &scrollUpdate));
  EXPECT_EQ(scrollUpdate.left, 0);
  EXPECT_EQ(scrollUpdate.right, 5);
  ReleaseDC(w, dc);
  EXPECT_EQ(screenPixel(15, 30), RGB(9, 9, 9));
}

}  // namespace
