// The default frame: hit testing every part, the size loop from a border
// driven by the mouse, the caption buttons and the size box.
#include "user_test_util.h"

#include "user/message_queue.h"

namespace {

using usertest::log;
using usertest::messagesOf;
using usertest::WindowTest;

class Frame : public WindowTest {};

TEST_F(Frame, HitTestsEveryPart) {
  // 300 x 200 at (100, 100): frame 4, caption 19, menu 19, both scroll bars.
  HWND w = CreateWindowExA(0, usertest::kClass, "Parts", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                           100, 100, 300, 200, nullptr, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  const struct {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {100, 100, HTTOPLEFT},    {200, 101, HTTOP},          {399, 100, HTTOPRIGHT},   {101, 200, HTLEFT},
      {398, 200, HTRIGHT},      {101, 298, HTBOTTOMLEFT},   {250, 298, HTBOTTOM},     {398, 298, HTBOTTOMRIGHT},
      {200, 112, HTCAPTION},    {110, 112, HTSYSMENU},      {387, 112, HTCLOSE},      {369, 112, HTMAXBUTTON},
      {353, 112, HTMINBUTTON},  {200, 132, HTMENU},         {200, 200, HTCLIENT},     {387, 200, HTVSCROLL},
      {200, 287, HTHSCROLL},    {387, 287, HTGROWBOX},      {50, 50, HTNOWHERE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELONG(c.x, c.y)), c.hit);
  }
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 300 - 8 - 16);
  EXPECT_EQ(client.bottom, 200 - 8 - 19 - 19 - 16);
}

TEST_F(Frame, SizingByTheCornerFollowsTheMouse) {
  HWND w = topLevel(100, 100, 300, 200);
  pump();
  log().clear();
  runScript(win::InputScript().drag(398, 298, 448, 278, 5));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 350);
  EXPECT_EQ(r.bottom - r.top, 180);
  std::vector<UINT> got = messagesOf(w);
  auto at = [&](UINT m) { return std::find(got.begin(), got.end(), m) - got.begin(); };
  EXPECT_LT(at(WM_ENTERSIZEMOVE), at(WM_SIZING));
  EXPECT_LT(at(WM_SIZING), at(WM_EXITSIZEMOVE));
  EXPECT_LT(at(WM_EXITSIZEMOVE), static_cast<long>(got.size()));
  EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<UINT>(WM_SIZING)), 6);  // five moves and the release
  EXPECT_EQ(GetCapture(), nullptr);
  // Sizing stops at the smallest track size.
  runScript(win::InputScript().drag(448, 278, 0, 0, 2));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMINTRACK));
}

TEST_F(Frame, CaptionButtonsAndDoubleClicks) {
  HWND w = topLevel(100, 100, 300, 200);
  pump();
  runScript(win::InputScript().doubleClick(200, 112));
  EXPECT_TRUE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.top, -4);  // only the border lies off the screen
  runScript(win::InputScript().wait(1000).doubleClick(200, 10));
  EXPECT_FALSE(IsZoomed(w));
  // A press on the close button that slides off it does nothing.
  runScript(win::InputScript().wait(1000).move(387, 112).press().move(200, 200).release());
  EXPECT_TRUE(IsWindow(w));
  runScript(win::InputScript().wait(1000).click(387, 112));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(Frame, SizeBoxSizesItsWindow) {
  HWND w = topLevel(100, 100, 300, 200);
  RECT c;
  GetClientRect(w, &c);
  HWND box = CreateWindowExA(0, "scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_SIZEBOX, c.right - 16, c.bottom - 16, 16,
                             16, w, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  pump();
  POINT corner{c.right - 8, c.bottom - 8};
  ClientToScreen(w, &corner);
  runScript(win::InputScript().drag(corner.x, corner.y, corner.x + 40, corner.y + 30, 3));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 340);
  EXPECT_EQ(r.bottom - r.top, 230);
}

}  // namespace

namespace {

// A child window's caption shows the state its last WM_NCACTIVATE gave it,
// whatever repaints it later: the platform sends it none of its own, so
// clicks and its top-level window's activation leave it as it was.
TEST_F(Frame, ChildCaptionKeepsItsOwnActiveState) {
  HWND host = topLevel(20, 20, 420, 320, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND other = topLevel(460, 20, 100, 100);
  DWORD childStyle = WS_CHILD | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS;
  HWND back = child(host, 10, 10, 150, 100, childStyle, 1);
  HWND front = child(host, 200, 10, 150, 100, childStyle, 2);
  SetWindowTextA(back, "back");
  SetWindowTextA(front, "front");
  SetActiveWindow(host);
  pump();
  auto captionColour = [](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return screenPixel(r.right - 8, r.top + GetSystemMetrics(SM_CYCAPTION) / 2);
  };
  const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION), inactive = GetSysColor(COLOR_INACTIVECAPTION);
  ASSERT_NE(active, inactive);
  EXPECT_EQ(captionColour(front), inactive);
  SendMessageA(front, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(captionColour(front), active);
  log().clear();
  RECT backClient;
  GetWindowRect(back, &backClient);
  RECT frontFrame;
  GetWindowRect(front, &frontFrame);
  runScript(win::InputScript()
                .click(backClient.left + 20, backClient.bottom - 20)
                .click(frontFrame.left + 20, frontFrame.bottom - 20));
  win::resetInputScript();  // the pumps below must not take the end as a close
  SetActiveWindow(other);
  SetActiveWindow(host);
  BringWindowToTop(back);
  SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetFocus(back);
  SetActiveWindow(back);
  for (int show : {SW_SHOW, SW_SHOWNORMAL, SW_RESTORE}) {
    ShowWindow(front, SW_HIDE);
    ShowWindow(front, show);
  }
  RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pump();
  for (const auto& l : log()) EXPECT_FALSE(l.message == WM_NCACTIVATE && (l.window == back || l.window == front));
  EXPECT_EQ(captionColour(front), active);
  EXPECT_EQ(captionColour(back), inactive);
  SendMessageA(front, WM_NCACTIVATE, FALSE, 0);
  RedrawWindow(front, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  EXPECT_EQ(captionColour(front), inactive);
}

}  // namespace
