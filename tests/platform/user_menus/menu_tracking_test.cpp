// Tracking menus through the scripted user: the menu bar by mouse and by
// keyboard, TrackPopupMenu, the messages the owner hears, owner-drawn items
// and the colours of an open menu, and WH_MSGFILTER hooks on the loop.
#include <algorithm>

#include "platform/user/user_test_util.h"
#include "user/menu.h"
#include "user/menu_paint.h"
#include "user/nonclient.h"

namespace {

using usertest::handler;
using usertest::log;
using usertest::Logged;
using usertest::WindowTest;

// The command ids the tests expect in WM_COMMAND. Ids 2xx belong to the Recent submenu and 301 to
// Edit.
constexpr UINT kOpen = 101, kSave = 102, kExit = 103, kRecentA = 201, kRecentB = 202, kUndo = 301;

class MenuTracking : public WindowTest {
 protected:
  // Builds a bar with File and Edit. File holds Open, a grayed Save, a separator, Recent (A and B)
  // and Exit; Edit holds Undo. The window is created with bar_ as its menu, and the log is cleared
  // afterwards so that each test sees only its own messages.
  void SetUp() override {
    WindowTest::SetUp();
    file_ = CreatePopupMenu();
    recent_ = CreatePopupMenu();
    AppendMenuA(recent_, MF_STRING, kRecentA, "&A");
    AppendMenuA(recent_, MF_STRING, kRecentB, "&B");
    AppendMenuA(file_, MF_STRING, kOpen, "&Open");
    AppendMenuA(file_, MF_STRING | MF_GRAYED, kSave, "&Save\tCtrl+S");
    AppendMenuA(file_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file_, MF_POPUP, reinterpret_cast<UINT_PTR>(recent_), "&Recent");
    AppendMenuA(file_, MF_STRING, kExit, "E&xit");
    HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING, kUndo, "&Undo");
    bar_ = CreateMenu();
    AppendMenuA(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(file_), "&File");
    AppendMenuA(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    window_ = CreateWindowExA(0, usertest::kClass, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                              bar_, GetModuleHandleA(nullptr), nullptr);
    pump();
    log().clear();
  }

  // The end of a headless script closes the main window: a hidden stand-in
  // takes that part, so the window under test lives on.
  void play(const win::InputScript& script) {
    // The main window is created lazily and made again whenever a script's end has destroyed it.
    if (!IsWindow(main_)) main_ = topLevel(0, 0, 50, 50, WS_OVERLAPPED, "Main");
    win::setMainWindow(main_);
    win::playInputScript(script);
  }
  // Unlike play, runScript runs the script through WindowTest and then pumps. A WM_COMMAND posted
  // as a menu closes is therefore logged before the test checks commands().
  void runScript(const win::InputScript& script) {
    if (!IsWindow(main_)) main_ = topLevel(0, 0, 50, 50, WS_OVERLAPPED, "Main");
    win::setMainWindow(main_);
    WindowTest::runScript(script);
    pump();
  }

  // Centre of a title of the bar.
  POINT title(int index) const {
    // Uses the bar's laid-out title rects. at() throws rather than reading past the end for a bad
    // index.
    std::vector<RECT> r = win::menuBarItemRects(*win::lookupWindow(window_));
    const RECT& t = r.at(static_cast<size_t>(index));
    return POINT{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
  }
  // The height of a text item, taken as the measuring DC's text height plus 5 pixels. A tmHeight
  // of 16 gives 21.
  static int itemHeight() {
    HGDIOBJ old = nullptr;
    HDC dc = win::measuringDc(old);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    win::releaseMeasuringDc(dc, old);
    return tm.tmHeight + 5;
  }
  // Centre of item `index` of the File popup, which opens under its title
  // (items are text except the separator at 2).
  POINT fileItem(int index) const {
    std::vector<RECT> r = win::menuBarItemRects(*win::lookupWindow(window_));
    int y = r[0].bottom + 3;
    for (int i = 0; i < index; ++i) y += i == 2 ? 8 : itemHeight();
    return POINT{r[0].left + 20, y + (index == 2 ? 4 : itemHeight() / 2)};
  }

  // Keeps only the menu-loop messages sent to window_, in the order logged, so a test can check
  // their sequence.
  std::vector<Logged> menuMessages() const {
    std::vector<Logged> out;
    for (const Logged& l : log())
      if (l.window == window_ &&
          (l.message == WM_ENTERMENULOOP || l.message == WM_EXITMENULOOP || l.message == WM_INITMENU ||
           l.message == WM_INITMENUPOPUP || l.message == WM_MENUSELECT || l.message == WM_COMMAND ||
           l.message == WM_SYSCOMMAND))
        out.push_back(l);
    return out;
  }
  std::vector<WPARAM> commands() const {
    std::vector<WPARAM> out;
    for (const Logged& l : log())
      if (l.window == window_ && l.message == WM_COMMAND) out.push_back(l.wParam);
    return out;
  }

  HWND window_ = nullptr, main_ = nullptr;
  HMENU bar_ = nullptr, file_ = nullptr, recent_ = nullptr;
};

TEST_F(MenuTracking, ClickTitleThenItemSendsTheMessagesAndTheCommand) {
  POINT t = title(0), open = fileItem(0);
  runScript(win::InputScript().click(t.x, t.y).click(open.x, open.y));
  std::vector<Logged> got = menuMessages();
  // The expected sequence is: SC_MOUSEMENU, enter loop, WM_INITMENU for the bar, a select of the
  // title, WM_INITMENUPOPUP for File, a select of Open, and then at least the three closing
  // messages checked from the end.
  ASSERT_GE(got.size(), 7u);
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_SYSCOMMAND));
  // The low four bits of a system-command wParam are masked off before comparing to SC_MOUSEMENU.
  EXPECT_EQ(got[0].wParam & 0xFFF0, static_cast<WPARAM>(SC_MOUSEMENU));
  EXPECT_EQ(got[1].message, static_cast<UINT>(WM_ENTERMENULOOP));
  EXPECT_EQ(got[2].message, static_cast<UINT>(WM_INITMENU));
  EXPECT_EQ(got[2].wParam, reinterpret_cast<WPARAM>(bar_));
  EXPECT_EQ(got[3].message, static_cast<UINT>(WM_MENUSELECT));
  EXPECT_EQ(LOWORD(got[3].wParam), 0);  // a popup title answers its position
  EXPECT_EQ(HIWORD(got[3].wParam), MF_POPUP | MF_HILITE | MF_MOUSESELECT);
  EXPECT_EQ(got[4].message, static_cast<UINT>(WM_INITMENUPOPUP));
  EXPECT_EQ(got[4].wParam, reinterpret_cast<WPARAM>(file_));
  EXPECT_EQ(got[5].message, static_cast<UINT>(WM_MENUSELECT));
  EXPECT_EQ(LOWORD(got[5].wParam), kOpen);
  EXPECT_EQ(got[5].lParam, reinterpret_cast<LPARAM>(file_));
  size_t n = got.size();
  // The close is announced as a select with flags 0xFFFF and no menu. WM_COMMAND comes only after
  // WM_EXITMENULOOP.
  EXPECT_EQ(got[n - 3].message, static_cast<UINT>(WM_MENUSELECT));
  EXPECT_EQ(HIWORD(got[n - 3].wParam), 0xFFFF);
  EXPECT_EQ(got[n - 3].lParam, 0);
  EXPECT_EQ(got[n - 2].message, static_cast<UINT>(WM_EXITMENULOOP));
  EXPECT_EQ(got[n - 1].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(got[n - 1].wParam, static_cast<WPARAM>(kOpen));
  EXPECT_EQ(GetCapture(), nullptr);
  // Once the loop ends, no title keeps MF_HILITE and the mouse capture is released.
  EXPECT_EQ(GetMenuState(bar_, 0, MF_BYPOSITION) & MF_HILITE, 0u);
}

TEST_F(MenuTracking, DragAndReleaseChoosesGrayedItemsDoNot) {
  POINT t = title(0), exitItem = fileItem(4), save = fileItem(1);
  // Pressing on File, moving onto Exit and releasing chooses Exit without a second click.
  runScript(win::InputScript().drag(t.x, t.y, exitItem.x, exitItem.y, 4));
  EXPECT_EQ(commands(), std::vector<WPARAM>{kExit});
  log().clear();
  // A release on a grayed item keeps the menu open; Escape twice leaves it.
  runScript(win::InputScript().drag(t.x, t.y, save.x, save.y, 4).key(VK_ESCAPE).key(VK_ESCAPE));
  // Neither the grayed release nor the two Escapes produces a command.
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(GetCapture(), nullptr);
  std::vector<Logged> got = menuMessages();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().message, static_cast<UINT>(WM_EXITMENULOOP));
}

TEST_F(MenuTracking, KeyboardWalksTheMenus) {
  const struct {
    const char* name;
    std::function<void(win::InputScript&)> keys;
    std::vector<WPARAM> expected;
  } cases[] = {
      {"mnemonic, arrows into a submenu",
       [](win::InputScript& s) {
         // Alt+F opens File with Open selected. Down goes to the grayed Save, the second Down
         // skips the separator to Recent, and Right opens Recent on A. Down then moves to B, and
         // Return chooses B.
         s.key('F', {VK_MENU}).key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT).key(VK_DOWN).key(VK_RETURN);
       },
       {kRecentB}},
      {"alt alone, right, down",
       [](win::InputScript& s) { s.key(VK_MENU).key(VK_RIGHT).key(VK_DOWN).key(VK_RETURN); },
       {kUndo}},
      {"mnemonic inside a popup", [](win::InputScript& s) { s.key('F', {VK_MENU}).key('X'); }, {kExit}},
      {"F10 then escape", [](win::InputScript& s) { s.key(VK_F10).key(VK_ESCAPE); }, {}},
      {"escape closes the popup, then the bar",
       [](win::InputScript& s) { s.key('F', {VK_MENU}).key(VK_ESCAPE).key(VK_ESCAPE); },
       {}},
      {"a grayed item is not chosen",
       [](win::InputScript& s) { s.key('F', {VK_MENU}).key(VK_DOWN).key(VK_RETURN).key(VK_ESCAPE).key(VK_ESCAPE); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().clear();
    win::InputScript script;
    c.keys(script);
    runScript(script);
    EXPECT_EQ(commands(), c.expected);
    EXPECT_EQ(GetCapture(), nullptr);
    // The window under test survives each case because the end of the script closes main_ instead.
    EXPECT_TRUE(IsWindow(window_));
  }
}

TEST_F(MenuTracking, MessageFilterHookSeesAndMayTakeTheLoopsMessages) {
  // Without the hook, Down goes to the grayed Save and Return chooses
  // nothing; with Down taken by the hook, Return chooses Open.
  static std::vector<int> codes;
  codes.clear();
  // A HOOKPROC cannot capture, so codes is static. A nonzero return takes the message, and the
  // menu loop never sees Down.
  HOOKPROC takeDown = [](int code, WPARAM, LPARAM lParam) -> LRESULT {
    codes.push_back(code);
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    return m->message == WM_KEYDOWN && m->wParam == VK_DOWN ? 1 : 0;
  };
  HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, takeDown, nullptr, 0);
  runScript(win::InputScript().key('F', {VK_MENU}).key(VK_DOWN).key(VK_RETURN));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  EXPECT_EQ(commands(), std::vector<WPARAM>{kOpen});
  ASSERT_FALSE(codes.empty());
  // Every call the hook received carried the code MSGF_MENU.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), MSGF_MENU), static_cast<long>(codes.size()));
}

TEST_F(MenuTracking, TrackPopupMenuReturnsOrPostsTheChoice) {
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 11, "One");
  AppendMenuA(popup, MF_STRING, 12, "Two");
  int h = itemHeight();
  UINT idle = 0;
  // Counts WM_ENTERIDLE sent with MSGF_MENU and the owner window in lParam. Returning false leaves
  // each message to normal handling.
  handler() = [&](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT&) {
    if (m == WM_ENTERIDLE && wp == MSGF_MENU && lp == reinterpret_cast<LPARAM>(window_)) ++idle;
    return false;
  };
  // The popup opens at (200, 200), and its items start 3 pixels lower, so y = 203 + h + h/2 is the
  // centre of the second item.
  play(win::InputScript().wait(50).click(220, 200 + 3 + h + h / 2));
  // With TPM_RETURNCMD the chosen id comes back as the return value, and nothing is posted.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, window_, nullptr), 12);
  EXPECT_TRUE(commands().empty());
  // Without TPM_RETURNCMD the choice is posted.
  play(win::InputScript().click(220, 200 + 3 + h / 2));
  // Without it, the call returns TRUE and posts WM_COMMAND 11, which is logged only once pump()
  // runs.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_LEFTBUTTON, 200, 200, 0, window_, nullptr), TRUE);
  pump();
  EXPECT_EQ(commands(), std::vector<WPARAM>{11});
  // A click outside chooses nothing.
  play(win::InputScript().click(10, 10));
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, window_, nullptr), 0);
  EXPECT_GT(idle, 0u);
  // The test expects a handle that no menu was created with to fail.
  EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(static_cast<uintptr_t>(0x7FFF0)), 0, 0, 0, 0, window_, nullptr));
  DestroyMenu(popup);
}

TEST_F(MenuTracking, OwnerDrawnItemsAndSystemColours) {
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 21, "Plain");
  // The pointer argument of an owner-drawn item comes back as itemData in both WM_MEASUREITEM and
  // WM_DRAWITEM.
  AppendMenuA(popup, MF_OWNERDRAW, 22, reinterpret_cast<LPCSTR>(0xBEEF));
  int h = itemHeight();
  ULONG_PTR measuredData = 0, drawnData = 0;
  COLORREF background = 0, selected = 0, owner = 0;
  int drawn = 0;
  // The owner-drawn item is measured at 60 by 20 and filled red. On the first idle the handler
  // samples three screen pixels, then posts Escape to end the loop. background is sampled but
  // never checked.
  handler() = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT& result) {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      measuredData = mis->itemData;
      EXPECT_EQ(mis->CtlType, static_cast<UINT>(ODT_MENU));
      mis->itemWidth = 60;
      mis->itemHeight = 20;
      result = TRUE;
      return true;
    }
    if (m == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      drawnData = dis->itemData;
      EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 20);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dis->hDC, &dis->rcItem, red);
      DeleteObject(red);
      ++drawn;
      result = TRUE;
      return true;
    }
    if (m == WM_ENTERIDLE && background == 0) {
      background = screenPixel(200 + 2 + 1, 200 + 3 + h / 2 + 50);
      selected = screenPixel(200 + 3 + 2, 200 + 3 + 1);
      // The owner-drawn item spans h to h + 20 pixels below the popup's item top at y 203, so y
      // 203 + h + 10 falls in its middle. Likewise, (205, 204) falls inside the first item.
      owner = screenPixel(200 + 3 + 30, 200 + 3 + h + 10);
      PostMessageA(window_, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    return false;
  };
  // The first item is selected by keyboard; the popup then idles.
  play(win::InputScript().key(VK_DOWN).wait(50));
  // Escape ends the loop without a choice, so TPM_RETURNCMD yields 0.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, window_, nullptr), 0);
  EXPECT_EQ(measuredData, 0xBEEFu);
  EXPECT_EQ(drawnData, 0xBEEFu);
  EXPECT_GE(drawn, 1);
  EXPECT_EQ(selected, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(owner, RGB(255, 0, 0));
  (void)background;
  DestroyMenu(popup);
}

TEST_F(MenuTracking, OpenTitleIsHighlightedOnScreen) {
  POINT t = title(1);
  COLORREF during = 0;
  // On the first idle the handler samples a pixel inside the open Edit title. It then posts two
  // Escapes: the first closes the popup and the second leaves the bar.
  handler() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_ENTERIDLE && during == 0) {
      std::vector<RECT> r = win::menuBarItemRects(*win::lookupWindow(window_));
      during = screenPixel(r[1].left + 1, r[1].top + 1);
      PostMessageA(window_, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageA(window_, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    return false;
  };
  runScript(win::InputScript().click(t.x, t.y).wait(50));
  EXPECT_EQ(during, GetSysColor(COLOR_HIGHLIGHT));
  std::vector<RECT> r = win::menuBarItemRects(*win::lookupWindow(window_));
  // After the loop the title is painted back in COLOR_MENU.
  EXPECT_EQ(screenPixel(r[1].left + 1, r[1].top + 1), GetSysColor(COLOR_MENU));
  EXPECT_TRUE(commands().empty());
}

}  // namespace
