// Input: mouse routing, click activation order, capture, double clicks,
// keyboard messages and their lParam bits, translation to characters on a
// US layout, keyboard hooks, accelerators, focus.
#include "user_test_util.h"

#include "user/message_queue.h"

namespace {

using usertest::log;
using usertest::messagesOf;
using usertest::WindowTest;

class Input : public WindowTest {
 protected:
  // Every input message taken and dispatched now.
  std::vector<MSG> drain() {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      out.push_back(m);
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return out;
  }
};

TEST_F(Input, ClickActivatesThenDelivers) {
  HWND back = topLevel(0, 0, 200, 200);
  HWND front = topLevel(300, 0, 200, 200);
  drain();
  ASSERT_EQ(GetActiveWindow(), front);
  log().clear();
  win::injectMouseMove(50, 100);
  win::injectMouseButton(win::MouseButton::Left, true);
  win::injectMouseButton(win::MouseButton::Left, false);
  drain();
  std::vector<UINT> got = messagesOf(back);
  // The first seven messages to back: the move, then activation by the click (mouse-activate,
  // z-order change, non-client and client activation, focus). The button messages come last.
  std::vector<UINT> head(got.begin(), got.begin() + 7);
  EXPECT_EQ(head, (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEACTIVATE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                                     WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_EQ(got[got.size() - 2], static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(got.back(), static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(GetActiveWindow(), back);
  EXPECT_EQ(GetTopWindow(nullptr), back);
  for (const auto& l : log()) {
    if (l.window == back && l.message == WM_ACTIVATE) {
      // WA_CLICKACTIVE in the low word marks activation by a click.
      EXPECT_EQ(LOWORD(l.wParam), WA_CLICKACTIVE);
    }
  }
  // The button message carries client coordinates and the button state.
  for (const auto& l : log()) {
    if (l.message == WM_LBUTTONDOWN) {
      RECT r;
      GetWindowRect(back, &r);
      POINT p{50, 100};
      // The press at screen 50,100 is converted to back's client coordinates. lParam packs x in
      // the low word and y in the high word.
      ScreenToClient(back, &p);
      EXPECT_EQ(LOWORD(l.lParam), p.x);
      EXPECT_EQ(HIWORD(l.lParam), p.y);
      // At the press, wParam shows only the left button down.
      EXPECT_EQ(l.wParam, static_cast<WPARAM>(MK_LBUTTON));
    }
  }
}

TEST_F(Input, MouseActivateCanEatTheClick) {
  HWND back = topLevel(0, 0, 200, 200);
  HWND front = topLevel(300, 0, 200, 200);
  drain();
  // A handler that returns true supplies the result. MA_NOACTIVATEANDEAT keeps front active and
  // drops the press.
  usertest::handler() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (w != back || m != WM_MOUSEACTIVATE) return false;
    r = MA_NOACTIVATEANDEAT;
    return true;
  };
  log().clear();
  win::injectMouseMove(50, 100);
  win::injectMouseButton(win::MouseButton::Left, true);
  drain();
  EXPECT_EQ(GetActiveWindow(), front);
  std::vector<UINT> got = messagesOf(back);
  EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<UINT>(WM_LBUTTONDOWN)), 0);
}

TEST_F(Input, CaptureAndDoubleClicks) {
  HWND plain = topLevel(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND dbl = topLevel(300, 0, 200, 200, WS_POPUP | WS_VISIBLE, "", usertest::kDoubleClickClass);
  drain();
  auto click = [](int x, int y) {
    win::injectMouseMove(x, y);
    win::injectMouseButton(win::MouseButton::Left, true);
    win::injectMouseButton(win::MouseButton::Left, false);
  };
  const struct {
    const char* name;
    HWND window;
    int x;
    DWORD gap;
    UINT second;
  } cases[] = {
      {"class with CS_DBLCLKS", dbl, 350, 100, WM_LBUTTONDBLCLK},
      {"class without", plain, 50, 100, WM_LBUTTONDOWN},
      {"too slow", dbl, 350, 600, WM_LBUTTONDOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Advancing 5000 ms before the first click keeps the previous case's clicks from pairing with
    // this one.
    win::advanceManualClock(5000);
    click(c.x, 50);
    drain();
    // A 100 ms gap still pairs into a double click for the CS_DBLCLKS class. A 600 ms gap gives a
    // second plain press.
    win::advanceManualClock(c.gap);
    log().clear();
    click(c.x, 50);
    drain();
    std::vector<UINT> got = messagesOf(c.window);
    EXPECT_NE(std::find(got.begin(), got.end(), c.second), got.end());
  }

  // Capture: the mouse goes to the capturing window wherever it is.
  log().clear();
  // SetCapture returns the previous capture holder; there is none yet.
  EXPECT_EQ(SetCapture(plain), nullptr);
  // 400,100 lies over dbl, which spans 300..500, yet the move goes to plain, which holds the
  // capture.
  win::injectMouseMove(400, 100);
  drain();
  EXPECT_EQ(messagesOf(plain), std::vector<UINT>{WM_MOUSEMOVE});
  EXPECT_TRUE(messagesOf(dbl).empty());
  log().clear();
  SetCapture(dbl);
  // Taking the capture tells the old holder with WM_CAPTURECHANGED. Releasing it tells dbl the
  // same way.
  EXPECT_EQ(messagesOf(plain), std::vector<UINT>{WM_CAPTURECHANGED});
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(messagesOf(dbl), std::vector<UINT>{WM_CAPTURECHANGED});
}

TEST_F(Input, KeysTranslateOnAUsLayout) {
  HWND w = topLevel(0, 0, 200, 200);
  drain();
  ASSERT_EQ(GetFocus(), w);
  const struct {
    const char* name;
    std::vector<std::pair<UINT, bool>> keys;
    std::vector<std::pair<UINT, WPARAM>> chars;  // message, character
  } cases[] = {
      {"letter", {{'A', true}, {'A', false}}, {{WM_CHAR, 'a'}}},
      {"shifted", {{VK_SHIFT, true}, {'1', true}, {'1', false}, {VK_SHIFT, false}}, {{WM_CHAR, '!'}}},
      {"control", {{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}}, {{WM_CHAR, 3}}},
      {"alt", {{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}}, {{WM_SYSCHAR, 'f'}}},
      {"caps lock", {{VK_CAPITAL, true}, {VK_CAPITAL, false}, {'Q', true}, {VK_OEM_1, true}, {VK_CAPITAL, true}, {VK_CAPITAL, false}},
       {{WM_CHAR, 'Q'}, {WM_CHAR, ';'}}},
      {"enter and arrows", {{VK_RETURN, true}, {VK_LEFT, true}, {VK_LEFT, false}, {VK_RETURN, false}}, {{WM_CHAR, '\r'}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().clear();
    // All keys are injected first, then drained at once, so translation sees them in order.
    for (const auto& k : c.keys) win::injectKey(k.first, k.second);
    drain();
    std::vector<std::pair<UINT, WPARAM>> chars;
    for (const auto& l : log())
      if (l.message == WM_CHAR || l.message == WM_SYSCHAR) chars.emplace_back(l.message, l.wParam);
    EXPECT_EQ(chars, c.chars);
  }
  // lParam bits: repeat 1, scan code, extended, previous state, transition.
  log().clear();
  win::injectKey(VK_LEFT, true);
  win::injectKey(VK_LEFT, false);
  win::injectKey(VK_MENU, true);
  win::injectKey('X', true);
  drain();
  std::vector<std::pair<UINT, uint32_t>> keys;
  for (const auto& l : log())
    if (l.message >= WM_KEYDOWN && l.message <= WM_SYSKEYUP && l.message != WM_CHAR && l.message != WM_SYSCHAR)
      keys.emplace_back(l.message, static_cast<uint32_t>(l.lParam));
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0], (std::pair<UINT, uint32_t>{WM_KEYDOWN, 0x014B0001u}));
  EXPECT_EQ(keys[1], (std::pair<UINT, uint32_t>{WM_KEYUP, 0xC14B0001u}));
  EXPECT_EQ(keys[2], (std::pair<UINT, uint32_t>{WM_SYSKEYDOWN, 0x20380001u}));
  EXPECT_EQ(keys[3], (std::pair<UINT, uint32_t>{WM_SYSKEYDOWN, 0x202D0001u}));
  // Alt and X were never released, so both still read as down.
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  EXPECT_LT(GetAsyncKeyState('X'), 0);
  // Caps was pressed twice in the caps lock case, so its toggle bit is off again.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);  // pressed twice: off again
  BYTE state[256];
  EXPECT_TRUE(GetKeyboardState(state));
  EXPECT_TRUE(state['X'] & 0x80);
}

TEST_F(Input, ToAsciiTable) {
  // In these tables 0x80 marks a key as down and 0x01 marks a toggle as on, as in
  // GetKeyboardState.
  BYTE none[256] = {}, shift[256] = {}, ctrl[256] = {}, caps[256] = {};
  shift[VK_SHIFT] = 0x80;
  ctrl[VK_CONTROL] = 0x80;
  caps[VK_CAPITAL] = 0x01;
  const struct {
    UINT vk;
    const BYTE* state;
    int count;
    WORD ch;
  } cases[] = {
      {'A', none, 1, 'a'},         {'A', shift, 1, 'A'},         {'A', caps, 1, 'A'},       {'2', shift, 1, '@'},
      {VK_OEM_2, shift, 1, '?'},   {VK_OEM_7, none, 1, '\''},    {VK_OEM_4, ctrl, 1, 0x1B}, {'Z', ctrl, 1, 26},
      {VK_BACK, none, 1, 8},       {VK_SPACE, shift, 1, ' '},    {VK_F1, none, 0, 0},       {VK_NUMPAD7, none, 1, '7'},
      {'5', caps, 1, '5'},         {VK_ESCAPE, none, 1, 0x1B},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vk);
    WORD out[2] = {};
    // MapVirtualKeyA with mode 0 gives the scan code. A count of 0 means no character, as for F1.
    // Control maps letters and brackets to control codes: Ctrl+Z gives 26 and Ctrl+[ gives 0x1B.
    EXPECT_EQ(ToAscii(c.vk, MapVirtualKeyA(c.vk, 0), c.state, out, 0), c.count);
    if (c.count) {
      EXPECT_EQ(out[0], c.ch);
    }
  }
  // The high byte 1 means Shift is needed, and the low byte is the virtual key.
  EXPECT_EQ(VkKeyScanA('A'), 0x141);
  EXPECT_EQ(VkKeyScanA('a'), 0x41);
  EXPECT_EQ(MapVirtualKeyA('Q', 0), 0x10u);
}

// Globals, because the hook procedures take no context.
HHOOK selfRemoving;
int hookCalls;
LRESULT CALLBACK swallowQ(int code, WPARAM vk, LPARAM lParam) {
  ++hookCalls;
  // Returning 1 for HC_ACTION swallows Q before the window gets WM_KEYDOWN.
  if (code == HC_ACTION && vk == 'Q') return 1;
  return CallNextHookEx(nullptr, code, vk, lParam);
}
LRESULT CALLBACK unhookSelf(int code, WPARAM vk, LPARAM lParam) {
  // The hook removes itself first, then passes the key on with its now-removed handle.
  UnhookWindowsHookEx(selfRemoving);
  return CallNextHookEx(selfRemoving, code, vk, lParam);
}

TEST_F(Input, KeyboardHooksSeeKeysFirst) {
  HWND w = topLevel(0, 0, 200, 200);
  drain();
  HHOOK hook = SetWindowsHookExA(WH_KEYBOARD, swallowQ, nullptr, GetCurrentThreadId());
  log().clear();
  hookCalls = 0;
  win::injectKey('Q', true);
  win::injectKey('W', true);
  drain();
  std::vector<WPARAM> keys;
  for (const auto& l : log())
    if (l.window == w && l.message == WM_KEYDOWN) keys.push_back(l.wParam);
  EXPECT_EQ(keys, std::vector<WPARAM>{'W'});
  // At least Q and W reached the hook; it may be called more than once per key.
  EXPECT_GE(hookCalls, 2);
  // A hook that removes itself while running leaves no stale entry.
  selfRemoving = SetWindowsHookExA(WH_KEYBOARD, unhookSelf, nullptr, 0);
  win::injectKey('E', true);
  drain();
  // unhookSelf ran on E and removed itself, so only swallowQ remains.
  EXPECT_EQ(win::hookCount(WH_KEYBOARD), 1);
  UnhookWindowsHookEx(hook);
}

TEST_F(Input, AcceleratorsSendCommands) {
  HWND w = topLevel(0, 0, 200, 200);
  drain();
  // Ctrl+S maps to 100 and F5 to 101 by virtual key. The entry without FVIRTKEY matches the
  // character 'x', which an unshifted X produces, and maps to 102.
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'S', 100}, {FVIRTKEY, VK_F5, 101}, {0, 'x', 102}};
  HACCEL accel = CreateAcceleratorTableA(table, 3);
  ASSERT_NE(accel, nullptr);
  const struct {
    std::vector<UINT> keys;
    int command;  // 0: none
  } cases[] = {{{VK_CONTROL, 'S'}, 100}, {{'S'}, 0}, {{VK_F5}, 101}, {{'X'}, 102}};
  for (const auto& c : cases) {
    log().clear();
    for (UINT k : c.keys) win::injectKey(k, true);
    // Keys are released in reverse order, so Control goes up last.
    for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it) win::injectKey(*it, false);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (!TranslateAcceleratorA(w, accel, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    int command = 0;
    for (const auto& l : log())
      if (l.message == WM_COMMAND) command = LOWORD(l.wParam);
    EXPECT_EQ(command, c.command);
  }
  ACCEL copy[3];
  // Returns the number of entries copied.
  EXPECT_EQ(CopyAcceleratorTableA(accel, copy, 3), 3);
  EXPECT_TRUE(DestroyAcceleratorTable(accel));
  EXPECT_FALSE(DestroyAcceleratorTable(accel));
  MSG m{};
  // Once the table is destroyed, translating with its handle does nothing.
  EXPECT_EQ(TranslateAcceleratorA(w, accel, &m), 0);
}

TEST_F(Input, FocusMessagesAndDisabledWindows) {
  HWND w = topLevel(0, 0, 200, 200);
  HWND a = child(w, 0, 0, 50, 50, WS_CHILD | WS_VISIBLE, 1);
  HWND b = child(w, 60, 0, 50, 50, WS_CHILD | WS_VISIBLE, 2);
  drain();
  log().clear();
  // SetFocus returns the window that had the focus; w had it after drain.
  EXPECT_EQ(SetFocus(a), w);
  EXPECT_EQ(SetFocus(b), a);
  std::vector<std::pair<HWND, UINT>> got;
  for (const auto& l : log())
    if (l.message == WM_SETFOCUS || l.message == WM_KILLFOCUS) got.emplace_back(l.window, l.message);
  // At each change the old window gets WM_KILLFOCUS before the new one gets WM_SETFOCUS.
  EXPECT_EQ(got, (std::vector<std::pair<HWND, UINT>>{{w, WM_KILLFOCUS}, {a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  log().clear();
  // EnableWindow returns FALSE because b was not disabled before.
  EXPECT_FALSE(EnableWindow(b, FALSE));
  EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus
  EXPECT_EQ(messagesOf(b), (std::vector<UINT>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
  log().clear();
  POINT p{70, 10};
  // Client point 70,10 lies inside b, which spans 60..110.
  ClientToScreen(w, &p);
  win::injectMouseMove(p.x, p.y);
  win::injectMouseButton(win::MouseButton::Left, true);
  drain();
  EXPECT_TRUE(messagesOf(b).empty());  // a click on a disabled child goes to its parent
  EXPECT_EQ(messagesOf(w).back(), static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_TRUE(EnableWindow(b, TRUE));
}

TEST_F(Input, CursorsAndCaret) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // Loading a standard cursor again returns the same handle.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_TRUE(DestroyCursor(arrow));  // standard cursors stay
  // 32512 is IDC_ARROW. Destroying the standard cursor returned TRUE, yet it is still there.
  EXPECT_EQ(win::cursorShape(arrow)->standardId, 32512);
  // 32 by 32 one-bit planes take 4 bytes per row for 32 rows.
  BYTE andPlane[32 * 4], xorPlane[32 * 4] = {};
  std::fill(std::begin(andPlane), std::end(andPlane), 0xFF);
  HCURSOR own = CreateCursor(nullptr, 1, 2, 32, 32, andPlane, xorPlane);
  ASSERT_NE(own, nullptr);
  // The hot spot x of 40 is outside the 32-pixel width.
  EXPECT_EQ(CreateCursor(nullptr, 40, 2, 32, 32, andPlane, xorPlane), nullptr);  // hot spot outside
  EXPECT_EQ(SetCursor(own), nullptr);
  EXPECT_EQ(GetCursor(), own);
  EXPECT_TRUE(DestroyCursor(own));
  EXPECT_FALSE(DestroyCursor(own));
  // Destroying the current cursor clears it.
  EXPECT_EQ(GetCursor(), nullptr);
  // ShowCursor returns the new display count, going 0 to -1 and back to 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  RECT clip{10, 10, 20, 20};
  ClipCursor(&clip);
  SetCursorPos(100, 100);
  POINT p;
  GetCursorPos(&p);
  // The clip's right edge is exclusive, so x is clamped to 19.
  EXPECT_EQ(p.x, 19);
  ClipCursor(nullptr);

  // The caret inverts its rectangle while shown and blinks on the clock.
  HWND w = topLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  usertest::handler() = nullptr;
  drain();
  ASSERT_EQ(screenPixel(10, 10), RGB(255, 255, 255));
  EXPECT_TRUE(CreateCaret(w, nullptr, 2, 10));
  SetCaretPos(10, 10);
  // A new caret starts hidden.
  EXPECT_EQ(screenPixel(10, 10), RGB(255, 255, 255));  // created hidden
  ShowCaret(w);
  EXPECT_EQ(screenPixel(10, 10), RGB(0, 0, 0));
  // Each blink interval toggles the caret. Peeking lets the clock's work run.
  win::advanceManualClock(GetCaretBlinkTime());
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(screenPixel(10, 10), RGB(255, 255, 255));
  win::advanceManualClock(GetCaretBlinkTime());
  PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(screenPixel(10, 10), RGB(0, 0, 0));
  InvalidateRect(w, nullptr, TRUE);
  PAINTSTRUCT ps;
  BeginPaint(w, &ps);
  // BeginPaint hides the caret while painting goes on.
  EXPECT_EQ(screenPixel(10, 10), RGB(255, 255, 255));  // hidden while painting
  EndPaint(w, &ps);
  DestroyWindow(w);
  // The caret was destroyed along with its window, so DestroyCaret has nothing left to destroy.
  EXPECT_FALSE(DestroyCaret());  // went with its window
}

TEST_F(Input, BitmapCaretIsItsBitmapByXor) {
  HWND w = topLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  drain();
  // A 4 x 3 bitmap: red on the left half, black on the right.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 3);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, 4, 3}, left{0, 0, 2, 3};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(memory, &left, red);
  DeleteObject(red);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  // The caret is 4 by 3, taken from the bitmap, and not 50 by 50.
  ASSERT_TRUE(CreateCaret(w, bitmap, 50, 50));  // the bitmap's size wins
  DeleteObject(bitmap);  // the caret keeps its own copy
  SetCaretPos(10, 10);
  ShowCaret(w);
  // The screen is white there. White XOR red (255,0,0) gives (0,255,255).
  EXPECT_EQ(screenPixel(10, 10), RGB(0, 255, 255)) << "white xor red";
  // 13,12 is the bitmap's bottom-right pixel, which is black, so XOR leaves it white.
  EXPECT_EQ(screenPixel(13, 12), RGB(255, 255, 255)) << "white xor black";
  // The caret covers x 10..13, so x 14 is untouched.
  EXPECT_EQ(screenPixel(14, 10), RGB(255, 255, 255)) << "outside the bitmap";
  EXPECT_EQ(screenPixel(10, 13), RGB(255, 255, 255));
  HideCaret(w);
  EXPECT_EQ(screenPixel(10, 10), RGB(255, 255, 255));
  EXPECT_TRUE(DestroyCaret());

  // The grey caret and a handle that is no bitmap draw as solid carets.
  for (HBITMAP shape : {reinterpret_cast<HBITMAP>(1), reinterpret_cast<HBITMAP>(w)}) {
    // No SetCaretPos follows, so 1,4 lies inside the new 2 by 5 caret drawn at 0,0.
    ASSERT_TRUE(CreateCaret(w, shape, 2, 5));
    ShowCaret(w);
    EXPECT_EQ(screenPixel(1, 4), RGB(0, 0, 0));
    EXPECT_TRUE(DestroyCaret());
    EXPECT_EQ(screenPixel(1, 4), RGB(255, 255, 255));
  }
}

TEST_F(Input, WheelGoesToTheFocusAndUpToTheParent) {
  HWND top = topLevel(0, 0, 300, 300);
  HWND inner = child(top, 10, 10, 100, 100);
  HWND under = topLevel(400, 0, 100, 100, WS_POPUP | WS_VISIBLE);  // where the pointer is
  SetActiveWindow(top);
  SetFocus(inner);
  drain();
  log().clear();
  win::InputScript script;
  // Shift is held during a turn of two notches down, which gives MK_SHIFT and a delta of -240.
  script.move(450, 50).keyDown(VK_SHIFT).wheel(-2).keyUp(VK_SHIFT);
  runScript(script);
  win::resetInputScript();
  // The focus gets it first; unhandled, it goes to the parent, which makes
  // three scroll lines a notch of it.
  std::vector<usertest::Logged> wheels, scrolls;
  for (const auto& l : log()) {
    if (l.message == WM_MOUSEWHEEL) wheels.push_back(l);
    if (l.message == WM_VSCROLL) scrolls.push_back(l);
  }
  ASSERT_EQ(wheels.size(), 2u);
  EXPECT_EQ(wheels[0].window, inner);
  EXPECT_EQ(wheels[1].window, top);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -2 * WHEEL_DELTA);
  EXPECT_EQ(LOWORD(wheels[0].wParam), MK_SHIFT);
  EXPECT_EQ(LOWORD(wheels[0].lParam), 450) << "screen coordinates";
  // The parent turns 2 notches of 3 lines each into 6 WM_VSCROLL messages, SB_LINEDOWN for a
  // downward turn.
  ASSERT_EQ(scrolls.size(), 6u) << "none to the window under the pointer";
  EXPECT_EQ(scrolls[0].window, top);
  EXPECT_EQ(scrolls[0].wParam, static_cast<WPARAM>(SB_LINEDOWN));

  // With no window to take it, the turn is dropped.
  SetActiveWindow(nullptr);
  SetFocus(nullptr);
  DestroyWindow(top);
  DestroyWindow(under);
  // There is no focus, no active window and no window under the pointer, so one notch is neither
  // delivered nor left pending.
  win::injectMouseWheel(WHEEL_DELTA);
  EXPECT_TRUE(drain().empty());
  EXPECT_EQ(win::pendingInputCount(), 0u);
}

}  // namespace
