// The library's default frame-window procedure: presses swallowed while a
// menu is tracked, and the notification bitmap inverted into the caption.
#include "Notification.h"
#include "frame_fixture.h"

namespace {

TEST_F(FrameTest, FramePressesAreSwallowedWhileAMenuIsTracked) {
  RECT outer;
  GetWindowRect(frame_, &outer);
  LPARAM onCaption = MAKELPARAM(outer.left + 200, outer.top + 10);
  SendMessageA(frame_, WM_ENTERMENULOOP, FALSE, 0);
  EXPECT_EQ(SendMessageA(frame_, WM_NCLBUTTONDOWN, HTCAPTION, onCaption), 1);
  SendMessageA(frame_, WM_EXITMENULOOP, FALSE, 0);
  // Passed on: a press on the caption starts Windows' own move, which the
  // buttons being up ends at once.
  EXPECT_EQ(SendMessageA(frame_, WM_NCLBUTTONDOWN, HTCAPTION, onCaption), 0);
}

TEST_F(FrameTest, NotificationBitmapIsInvertedIntoTheCaption) {
  const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  RECT outer;
  GetWindowRect(frame_, &outer);
  const int left = outer.left + 2 * frameX + caption + 4, top = outer.top + (caption - 16) / 2 + frameY - 1;
  // An icon whose top row is all set and the rest clear.
  Handle icon = NewHandleClear(32);
  ASSERT_NE(icon, nullptr);
  (*icon)[0] = static_cast<char>(0xFF);
  (*icon)[1] = static_cast<char>(0xFF);
  SendMessageA(frame_, WM_NCPAINT, 1, 0);
  COLORREF setBefore = screenPixel(left + 3, top), clearBefore = screenPixel(left + 3, top + 5);

  // Installing and removing redraw the frame by themselves.
  NMRec request = {};
  request.nmIcon = icon;
  ASSERT_EQ(NMInstall(&request), noErr);
  UpdateWindow(frame_);
  EXPECT_EQ(screenPixel(left + 3, top), setBefore ^ 0x00FFFFFF);
  EXPECT_EQ(screenPixel(left + 3, top + 5), clearBefore);
  // Drawn again (deactivated, then active): inverted once, not twice.
  SendMessageA(frame_, WM_NCACTIVATE, FALSE, 0);
  SendMessageA(frame_, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(screenPixel(left + 3, top), setBefore ^ 0x00FFFFFF);

  ASSERT_EQ(NMRemove(&request), noErr);
  UpdateWindow(frame_);
  EXPECT_EQ(screenPixel(left + 3, top), setBefore);
  DisposeHandle(icon);
}

}  // namespace
