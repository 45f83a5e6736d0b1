// The Window Manager on the stand-in: creation by procID, the port bound to
// the window, order and activation, closing, updating, moving, sizing and
// zooming, checked through the records, Windows and the screen's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MacWindows.h"
#include "MacMemory.h"
#include "Resources.h"
#include "kernel/drives.h"
#include "QuickDraw.h"
#include "events/events_fixture.h"
#include "kernel/object_table.h"
#include "memory/fault_injection.h"
#include "memory/memory_testing.h"
#include "windows/window_records.h"

namespace {

const unsigned char kTitle[] = "\x03" "Doc";
WindowPtr const kInFront = reinterpret_cast<WindowPtr>(-1);

class WindowTest : public EventsTest {
 protected:
  // Every test runs in a started session, and the Window Manager port is remembered because
  // closing a window must fall back to it.
  void SetUp() override {
    EventsTest::SetUp();
    start();
    GetWMgrPort(&wmgr_);
  }

  // Bounds are given in Rect order (top, left, bottom, right); each window has a title, a go-away
  // box and refCon 7.
  WindowPtr open(short top, short left, short bottom, short right, short procID = documentProc,
                 WindowPtr behind = kInFront, bool visible = true) {
    Rect bounds{top, left, bottom, right};
    WindowPtr w = NewWindow(nullptr, &bounds, kTitle, visible, procID, behind, true, 7);
    settle();
    return w;
  }

  // Dereferences the region handle twice to get the bounding box.
  static Rect box(RgnHandle rgn) { return (**rgn).rgnBBox; }

  // Reads the real screen, so the pixel is whatever window is on top at that point.
  static COLORREF screenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
  }

  // GetClientRect always starts at (0, 0), so offsetting its size by the screen position of the
  // client origin gives the content rectangle on screen.
  static RECT clientOnScreen(WindowPtr w) {
    HWND h = TBX_GethWnd(w);
    RECT r;
    GetClientRect(h, &r);
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    return RECT{origin.x, origin.y, origin.x + r.right, origin.y + r.bottom};
  }

  GrafPtr wmgr_ = nullptr;
};

bool sameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST_F(WindowTest, ADocumentWindowIsAChildWhoseContentIsItsBounds) {
  WindowPtr w = open(50, 50, 250, 350);
  ASSERT_NE(w, nullptr);
  // Bounds 50, 50, 250, 350 give content at screen (50, 50), 300 wide and 200 tall.
  RECT client = clientOnScreen(w);
  EXPECT_EQ(client.left, 50);
  EXPECT_EQ(client.top, 50);
  EXPECT_EQ(client.right - client.left, 300);
  EXPECT_EQ(client.bottom - client.top, 200);
  // Document windows are children of the application's frame window.
  EXPECT_EQ(GetParent(TBX_GethWnd(w)), frame_);
  EXPECT_EQ(GetWVariant(w), 0);
  EXPECT_EQ(FrontWindow(), w);
  EXPECT_EQ(reinterpret_cast<WindowPeek>(w)->windowKind, userKind);
  EXPECT_EQ(GetWRefCon(w), 7);
  // portRect is local and starts at (0, 0), sized like the bounds.
  EXPECT_TRUE(sameRect(w->portRect, Rect{0, 0, 200, 300}));
  Str255 title;
  GetWTitle(w, title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Doc");
  WindowPtr found = nullptr;
  // TBX_GetwPtr maps the HWND back to the same record, both as its result and through its out
  // argument.
  EXPECT_EQ(TBX_GetwPtr(TBX_GethWnd(w), &found), w);
  EXPECT_EQ(found, w);
}

TEST_F(WindowTest, StylesFollowTheProcID) {
  const struct {
    short procID;
    short variant;
    DWORD style;
    bool growBox;
  } cases[] = {
      {documentProc, 0, 0x44CC0000, true}, {noGrowDocProc, 4, 0x44C80000, false},
      {zoomDocProc, 8, 0x44CD0000, true},  {zoomNoGrow, 12, 0x44C90000, false},
      {20, 16, 0x44C80000, false},  // 16-31 count as rDocProc
  };
  // For procIDs 0, 4, 8 and 12 the variant equals the procID; procID 20 reports variant 16 and
  // takes the same style and lack of grow box as noGrowDocProc.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.procID);
    WindowPtr w = open(60, 60, 160, 260, c.procID);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetWVariant(w), c.variant);
    // WS_VISIBLE is masked off so each case compares only the style bits that follow from the
    // procID.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(TBX_GethWnd(w), GWL_STYLE)) & ~WS_VISIBLE, c.style);
    EXPECT_EQ(tbx::windowHasGrowBox(w), c.growBox);
    DisposeWindow(w);
  }
}

TEST_F(WindowTest, ThePortDrawsOnTheScreenAtTheWindowsPlace) {
  WindowPtr w = open(80, 100, 180, 300);
  SetPort(w);
  Rect r{10, 20, 30, 60};
  PaintRect(&r);
  // Local (10, 20)-(30, 60) lands at screen x 120..160, y 90..110, so (125, 95) is black and (170,
  // 95), 10 past the right edge, stays white.
  EXPECT_EQ(screenPixel(100 + 25, 80 + 15), RGB(0, 0, 0));
  EXPECT_EQ(screenPixel(100 + 70, 80 + 15), RGB(255, 255, 255));
}

TEST_F(WindowTest, SelectionBringsToFrontAndPairsActivation) {
  WindowPtr a = open(50, 50, 200, 250);
  WindowPtr b = open(100, 100, 250, 300);
  // Passing nil as behind puts this window at the back of the list, where it is not highlighted.
  WindowPtr hidden = open(120, 120, 200, 200, documentProc, nullptr);
  EXPECT_EQ(FrontWindow(), b);
  EXPECT_EQ(tbx::nextWindow(FrontWindow()), a);
  EXPECT_EQ(tbx::nextWindow(a), hidden) << "created behind all";
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(hidden)->hilited);

  SelectWindow(a);
  EXPECT_EQ(FrontWindow(), a);
  // Bringing a to the front yields exactly two activate events: first b losing activeFlag, then a
  // gaining it.
  auto events = take(activMask);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(tbx::windowFromEventMessage(+events[0].message), b);
  EXPECT_EQ(events[0].modifiers & activeFlag, 0);
  EXPECT_EQ(tbx::windowFromEventMessage(+events[1].message), a);
  EXPECT_EQ(events[1].modifiers & activeFlag, activeFlag);

  WindowPtr found = nullptr;
  // Points are (v, h); (110, 110) lies in the overlap of a and b, and a is now in front.
  EXPECT_EQ(FindWindo(Point{110, 110}, &found), inContent);
  EXPECT_EQ(found, a);
  EXPECT_EQ(FindWindo(Point{700, 600}, &found), inDesk);
  EXPECT_EQ(found, nullptr);
  // A point whose v is the negated part code reports a press on the Windows frame: -1 gives
  // inMenuBar, while -6 needs a recorded go-away press and finds none here.
  EXPECT_EQ(FindWindo(Point{-1, -1}, &found), inMenuBar);
  EXPECT_EQ(FindWindo(Point{-6, -1}, &found), inDesk) << "no go-away window recorded";

  HideWindow(a);
  EXPECT_EQ(FrontWindow(), b);
  // Showing a does not raise it: it stays behind b, where it stood in the list.
  ShowWindo(a);
  EXPECT_EQ(FrontWindow(), b) << "shown where it stands in the list";
  EXPECT_TRUE(reinterpret_cast<WindowPeek>(a)->visible);
}

TEST_F(WindowTest, ClosingTheCurrentPortsWindowLeavesAValidPort) {
  WindowPtr a = open(50, 50, 200, 250);
  WindowPtr b = open(100, 100, 250, 300);
  SetPort(b);
  // Disposing the current port's window must leave the Window Manager port current rather than a
  // freed port.
  DisposeWindow(b);
  GrafPtr current = nullptr;
  GetPort(&current);
  EXPECT_EQ(current, wmgr_);
  SetPort(a);
  BeginUpdate(a);  // the level keeps a's port to give back
  CloseWindo(a);
  // EndUpdate after the window closed must not give back a's closed port.
  EndUpdate(a);
  GetPort(&current);
  EXPECT_EQ(current, wmgr_);
  Rect r{0, 0, 10, 10};
  EraseRect(&r);  // draws through a live port
  // CloseWindo leaves the record's storage to the caller, so the test frees it.
  DisposePtr(reinterpret_cast<Ptr>(a));
}

TEST_F(WindowTest, AFailedCreateReleasesEverything) {
  Rect bounds{50, 50, 150, 250};
  uint32_t windowsBefore = win::countObjects(win::ObjectKind::Window);
  uint32_t handlesBefore = tbx::memoryFigures().handlesInUse;
  // Each run fails one more allocation than the last; every run, whether NewWindow failed or not,
  // must end with the window and handle counts back where they were and no window in the list.
  for (uint32_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    tbx::injectAllocationFailure(n);
    WindowPtr w = NewWindow(nullptr, &bounds, kTitle, true, documentProc, kInFront, true, 0);
    bool fired = tbx::allocationFailureFired();
    tbx::clearAllocationFailure();
    if (w != nullptr) DisposeWindow(w);
    EXPECT_EQ(win::countObjects(win::ObjectKind::Window), windowsBefore);
    EXPECT_EQ(tbx::memoryFigures().handlesInUse, handlesBefore);
    EXPECT_EQ(tbx::firstWindow(), nullptr);
    if (!fired) break;
  }
}

TEST_F(WindowTest, UpdateRegionsAreLocal) {
  Rect bounds{50, 50, 250, 350};
  WindowPtr w = NewWindow(nullptr, &bounds, kTitle, false, documentProc, kInFront, true, 0);
  WindowPeek peek = reinterpret_cast<WindowPeek>(w);
  EXPECT_TRUE(sameRect(box(peek->updateRgn), Rect{0, 0, 200, 300})) << "a new window awaits its whole content";
  SetPort(w);
  // With the origin at (100, 50) the rectangle is given in shifted local coordinates, and the
  // update region must hold it exactly as given.
  SetOrigin(100, 50);
  ValidRect(&w->portRect);
  EXPECT_TRUE(EmptyRgn(peek->updateRgn));
  Rect bad{60, 110, 70, 130};
  InvalRect(&bad);
  EXPECT_TRUE(sameRect(box(peek->updateRgn), bad));
  EventRecord e;
  EXPECT_FALSE(GetNextEvent(updateMask, &e)) << "hidden: no update event yet";
  ShowWindo(w);
  ASSERT_TRUE(GetNextEvent(updateMask, &e));
  EXPECT_EQ(tbx::windowFromEventMessage(+e.message), w);
}

TEST_F(WindowTest, NestedUpdatesEachRestoreWhatTheySaved) {
  WindowPtr a = open(50, 50, 250, 350);
  WindowPtr b = open(300, 400, 400, 600);
  SetPort(a);
  // The whole visible region is kept to check that the outermost EndUpdate restores it.
  Rect full = box(a->visRgn);
  Rect bad{10, 10, 20, 40};
  ValidRect(&a->portRect);
  InvalRect(&bad);
  SetPort(wmgr_);
  GrafPtr current = nullptr;

  // Each BeginUpdate makes the window the current port, saves the port before it and narrows
  // visRgn to the pending update.
  BeginUpdate(a);
  EXPECT_TRUE(sameRect(box(a->visRgn), bad));
  BeginUpdate(b);
  BeginUpdate(a);  // a third level: nothing left to update in a
  EXPECT_TRUE(EmptyRgn(a->visRgn));
  EndUpdate(a);
  EXPECT_TRUE(sameRect(box(a->visRgn), bad));
  GetPort(&current);
  // Closing the third level gives back b, the port made current when that level began.
  EXPECT_EQ(current, b);
  EndUpdate(b);
  GetPort(&current);
  EXPECT_EQ(current, a);
  EndUpdate(a);
  EXPECT_TRUE(sameRect(box(a->visRgn), full));
  GetPort(&current);
  EXPECT_EQ(current, wmgr_);
  EndUpdate(a);  // unpaired: nothing happens
  GetPort(&current);
  EXPECT_EQ(current, wmgr_);
}

TEST_F(WindowTest, ZoomingOutFillsTheParentAndZoomingInGoesBack) {
  WindowPtr w = open(80, 90, 230, 340, zoomDocProc);
  RECT before = clientOnScreen(w);
  // spareFlag marks the zoomed state.
  ZoomWindow(w, inZoomOut, false);
  EXPECT_TRUE(reinterpret_cast<WindowPeek>(w)->spareFlag);
  RECT outer, area;
  GetWindowRect(TBX_GethWnd(w), &outer);
  // Zoomed, the window's outer rectangle must fill the frame's client area exactly.
  GetClientRect(frame_, &area);
  POINT origin{0, 0};
  ClientToScreen(frame_, &origin);
  EXPECT_EQ(outer.left, origin.x);
  EXPECT_EQ(outer.top, origin.y);
  EXPECT_EQ(outer.right - outer.left, area.right);
  EXPECT_EQ(outer.bottom - outer.top, area.bottom);
  RECT zoomed = clientOnScreen(w);
  EXPECT_EQ(w->portRect.right - w->portRect.left, zoomed.right - zoomed.left);
  // Zooming in must return the content to the exact rectangle it had before.
  ZoomWindow(w, inZoomIn, false);
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(w)->spareFlag);
  RECT after = clientOnScreen(w);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(WindowTest, MovingAndSizingKeepTheRecordInStep) {
  WindowPtr w = open(50, 50, 150, 250);
  // MoveWindo takes h 200, v 120; contRgn is global and keeps the 100 by 200 size: {120, 200, 220,
  // 400}.
  MoveWindo(w, 200, 120, false);
  RECT client = clientOnScreen(w);
  EXPECT_EQ(client.left, 200);
  EXPECT_EQ(client.top, 120);
  EXPECT_TRUE(sameRect(box(reinterpret_cast<WindowPeek>(w)->contRgn), Rect{120, 200, 220, 400}));
  // Width 150 and height 80 give portRect {0, 0, 80, 150}, and userState keeps the global
  // rectangle {120, 200, 200, 350}.
  SizeWindow(w, 150, 80, true);
  EXPECT_TRUE(sameRect(w->portRect, Rect{0, 0, 80, 150}));
  EXPECT_TRUE(sameRect(tbx::windowInfo(w)->userState, Rect{120, 200, 200, 350}));
  EXPECT_EQ(GrowWindow(w, Point{0, 0}, nullptr), 0) << "the application's own size is no grow";
}

TEST_F(WindowTest, WhatTheUserDidIsReportedOnce) {
  WindowPtr w = open(50, 50, 150, 250);
  HWND h = TBX_GethWnd(w);
  RECT outer;
  GetWindowRect(h, &outer);
  // Growing the outer size by 40 and 20 takes the 200 by 100 content to 240 by 120, which
  // GrowWindow reports as height 120 in the high word and width 240 in the low word; the second
  // call returns 0 because the size was already reported.
  SetWindowPos(h, nullptr, 0, 0, outer.right - outer.left + 40, outer.bottom - outer.top + 20,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(GrowWindow(w, Point{0, 0}, nullptr), (120 << 16) + 240);
  EXPECT_EQ(GrowWindow(w, Point{0, 0}, nullptr), 0);

  // A close from the Windows menu is recorded as a go-away press, found through the point with v =
  // -inGoAway and confirmed by TrackGoAway only once.
  SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindo(Point{-6, -1}, &found), inGoAway);
  EXPECT_EQ(found, w);
  EXPECT_TRUE(TrackGoAway(w, Point{-6, -1}));
  EXPECT_FALSE(TrackGoAway(w, Point{-6, -1}));
}

TEST_F(WindowTest, NonClientActivationLetsDeactivationProceed) {
  WindowPtr w = open(50, 50, 150, 250, zoomDocProc);
  ZoomWindow(w, inZoomOut, false);
  HWND h = TBX_GethWnd(w);
  // Returning TRUE lets the deactivation go ahead; the style check after it shows WS_MAXIMIZE is
  // not left on the zoomed window.
  EXPECT_EQ(TBX_NCMessage(h, WM_NCACTIVATE, FALSE, 0), TRUE);
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_MAXIMIZE, 0) << "the zoomed look is lent only for the message";
}

TEST_F(WindowTest, AClickOnABackWindowBringsItsContentToTheFront) {
  WindowPtr a = open(50, 50, 250, 350);
  WindowPtr b = open(100, 100, 300, 400);
  // Only a is painted black; b's content stays white, and (150, 150) lies in both with b on top.
  for (WindowPtr w : {a, b}) {
    SetPort(w);
    Rect r = w->portRect;
    if (w == a) PaintRect(&r);
  }
  EXPECT_EQ(screenPixel(150, 150), RGB(255, 255, 255)) << "b covers a";
  win::InputScript script;
  // (60, 60) is inside a but outside b.
  script.click(60, 60);
  for (const EventRecord& e : play(script, mDownMask)) {
    WindowPtr hit = nullptr;
    if (FindWindo(e.where, &hit) == inContent && hit != FrontWindow()) SelectWindow(hit);
  }
  EXPECT_EQ(FrontWindow(), a);
  EventRecord e;
  // The update events are drained and a is repainted black inside BeginUpdate and EndUpdate, so
  // the shared pixel turns black once a is in front.
  while (GetNextEvent(updateMask, &e)) {
    auto w = tbx::windowFromEventMessage(+e.message);
    BeginUpdate(w);
    if (w == a) PaintRect(&w->portRect);
    EndUpdate(w);
  }
  EXPECT_EQ(screenPixel(150, 150), RGB(0, 0, 0));
}

}  // namespace

namespace {

TEST_F(WindowTest, GetNewWindowReadsTheWindResource) {
  std::string windows;
  ASSERT_TRUE(win::windowsFormOf(std::string(TBX_SOURCE_DIR) + "/tests/resources/fixtures/typed.rsrc", windows));
  unsigned char name[256];
  // The path goes in as a Pascal string, so its length must fit in the single length byte.
  name[0] = static_cast<unsigned char>(windows.size());
  std::memcpy(name + 1, windows.data(), windows.size());
  short ref = OpenResFile(name);
  ASSERT_GT(ref, 0);
  // The window is read while the resource file is open; it outlives CloseResFile, and an ID with
  // no 'WIND' resource yields nil.
  WindowPtr w = GetNewWindow(128, nullptr, kInFront);
  EXPECT_EQ(GetNewWindow(4242, nullptr, kInFront), nullptr) << "no such 'WIND'";
  CloseResFile(ref);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetWVariant(w), noGrowDocProc);
  EXPECT_EQ(GetWRefCon(w), 0x5678);
  EXPECT_TRUE(reinterpret_cast<WindowPeek>(w)->visible);
  EXPECT_TRUE(reinterpret_cast<WindowPeek>(w)->goAwayFlag);
  RECT client = clientOnScreen(w);
  EXPECT_EQ(client.left, 40);
  EXPECT_EQ(client.top, 40);
  EXPECT_EQ(client.right - client.left, 400);
  Str255 title;
  GetWTitle(w, title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Untitled");
}

}  // namespace

namespace {

TEST_F(WindowTest, OpeningAndClosingLeavesNoObjectsBehind) {
  Rect bounds{60, 60, 260, 360};
  // The first windows may make objects that live for the session.
  auto cycle = [&](bool visible) {
    // Invalidating the whole port and settling makes each cycle go through update handling before
    // the window is disposed.
    WindowPtr w = NewWindow(nullptr, &bounds, kTitle, visible, documentProc, kInFront, true, 0);
    SetPort(w);
    InvalRect(&w->portRect);
    settle();
    DisposeWindow(w);
    settle();
  };
  cycle(true);
  cycle(false);
  // kKinds is one past the last kind; index 0 is never filled or compared, since both loops start
  // at 1.
  constexpr int kKinds = static_cast<int>(win::ObjectKind::Other) + 1;
  uint32_t before[kKinds];
  for (int k = 1; k < kKinds; ++k) before[k] = win::countObjects(static_cast<win::ObjectKind>(k));
  uint32_t handles = tbx::memoryFigures().handlesInUse;
  // Twelve cycles alternate visible and hidden windows after the baseline, so any per-window
  // object or handle left behind would change the counts.
  for (int i = 0; i < 12; ++i) cycle(i % 2 == 0);
  for (int k = 1; k < kKinds; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(win::countObjects(static_cast<win::ObjectKind>(k)), before[k]);
  }
  EXPECT_EQ(tbx::memoryFigures().handlesInUse, handles);
}

}  // namespace

namespace {

TEST_F(WindowTest, DraggingByTheTitleMovesTheRecordAndReportsTheOffset) {
  WindowPtr w = open(100, 100, 200, 300);
  WindowPtr front = open(400, 500, 500, 700);
  HWND h = TBX_GethWnd(w);
  RECT outer;
  GetWindowRect(h, &outer);
  // Half the caption height below the top frame border lands in the middle of the title bar.
  int captionY = outer.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  win::InputScript script;
  // Dragging 50 right and 30 down moves the content from (100, 100) to left 150, top 130, giving
  // {130, 150, 230, 350}.
  script.drag(outer.left + 60, captionY, outer.left + 110, captionY + 30);
  play(script, mDownMask);
  EXPECT_TRUE(sameRect(box(reinterpret_cast<WindowPeek>(w)->contRgn), Rect{130, 150, 230, 350}));
  EXPECT_TRUE(sameRect(tbx::windowInfo(w)->userState, Rect{130, 150, 230, 350}));

  // A press on the frame of a back window is a drag of it (Windows moves
  // it); the application's DragWindow brings it to the front.
  EXPECT_EQ(FrontWindow(), front);
  // WM_MOUSEACTIVATE with HTCAPTION records a frame press on the back window; the SetWindowPos
  // that follows moves it as Windows would during a drag.
  SendMessageA(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame_), MAKELONG(HTCAPTION, WM_LBUTTONDOWN));
  GetWindowRect(h, &outer);
  POINT at{outer.left, outer.top};
  // A child window's position is relative to the frame's client area, so the screen corner is
  // converted before the move.
  ScreenToClient(frame_, &at);
  SetWindowPos(h, nullptr, at.x + 20, at.y - 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  bool dragged = false;
  for (const EventRecord& e : take(mDownMask)) {
    WindowPtr hit = nullptr;
    if (FindWindo(e.where, &hit) != inDrag) continue;
    EXPECT_EQ(hit, w);
    // The move was 20 right and 10 up, so DragGrayRgn reports -10 (0xFFF6) in the high word and 20
    // (0x0014) in the low word.
    EXPECT_EQ(DragGrayRgn(nullptr, e.where, nullptr, nullptr, 0, nullptr), static_cast<SInt32>(0xFFF60014));
    dragged = true;
  }
  EXPECT_TRUE(dragged);
  EXPECT_EQ(FrontWindow(), w);
  EXPECT_EQ(static_cast<UInt32>(DragGrayRgn(nullptr, Point{-4, -1}, nullptr, nullptr, 0, nullptr)), 0x80008000u)
      << "the drag was taken";
}

}  // namespace
