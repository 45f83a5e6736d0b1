// Windows messages as Toolbox events, through the shell's window procedure
// and the scripted user: clicks, keys with modifiers and repeats, lone
// characters, activation order, update events, suspend and resume, and the
// coded mouse-downs of frame actions.
#include <cstring>

#include "events_fixture.h"
#include "session/session.h"

namespace {

// Every test here starts the session with one 200 x 150 document window at screen (100, 100).
// port_ is its Toolbox record and window_ its Windows handle.
class TranslationTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    start();
    window_ = makeWindow(port_, 100, 100, 200, 150);
  }
  WindowPtr port_ = nullptr;
  HWND window_ = nullptr;
};

// Points are screen coordinates, not window-local ones. The down carries btnState clear (button
// held) and the up carries it set.
TEST_F(TranslationTest, ClicksBecomeMouseDownAndUpAtScreenPoints) {
  win::InputScript script;
  script.click(110, 120);
  auto events = play(script, mDownMask | mUpMask);
  ASSERT_EQ(kinds(events), (std::vector<EventKind>{mouseDown, mouseUp}));
  EXPECT_EQ(events[0].where.h, 110);
  EXPECT_EQ(events[0].where.v, 120);
  EXPECT_EQ(+events[0].message, 0u);
  EXPECT_EQ(events[0].modifiers & btnState, 0);
  EXPECT_EQ(events[1].modifiers & btnState, btnState);

  script.clear();
  // A double-click arrives as two plain down-up pairs, with no separate event for the second
  // click.
  script.doubleClick(130, 140);
  EXPECT_EQ(kinds(play(script, mDownMask | mUpMask)),
            (std::vector<EventKind>{mouseDown, mouseUp, mouseDown, mouseUp}));
}

// With neither session flag the right click is dropped. With the plain flag it gives a down-up
// pair, and with the control-key flag the same pair carries controlKey.
TEST_F(TranslationTest, RightClicksPostOnlyWhenTheSessionAsks) {
  const struct {
    UInt32 flags;
    size_t events;
    UInt16 control;
  } cases[] = {{0, 0, 0}, {tbx::kSessionRightButtonPlain, 2, 0}, {tbx::kSessionRightButtonControlKey, 2, controlKey}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    TBX_SetFlags(tbx::kSessionRightButtonPlain | tbx::kSessionRightButtonControlKey, c.flags, 0, 0);
    win::InputScript script;
    script.click(150, 150, win::MouseButton::Right);
    auto events = play(script, mDownMask | mUpMask);
    ASSERT_EQ(events.size(), c.events);
    for (const EventRecord& e : events) EXPECT_EQ(e.modifiers & controlKey, c.control);
  }
}

// The message holds the Macintosh key code in its second byte and the character in the low byte.
// For example, return is 0x240D: key code 0x24, character 0x0D. Control stands for the Command
// key, so ctrl+S gives key code 1 with a plain 's' and cmdKey. The session mask is widened first
// so each key-up comes through.
TEST_F(TranslationTest, KeysBecomeKeyEventsWithMacintoshCodes) {
  SetEventMask(everyEvent);
  const struct {
    const char* name;
    UINT key;
    std::vector<UINT> held;
    UInt32 message;
    UInt16 modifiers;
  } cases[] = {
      {"a", 'A', {}, 0x0061, 0},
      {"shift a", 'A', {VK_SHIFT}, 0x0041, shiftKey},
      {"ctrl s gives s, not a control character", 'S', {VK_CONTROL}, 0x0173, cmdKey},
      {"return", VK_RETURN, {}, 0x240D, 0},
      {"escape", VK_ESCAPE, {}, 0x351B, 0},
      {"left arrow", VK_LEFT, {}, 0x7B1C, 0},
      {"f1", VK_F1, {}, 0x7A10, 0},
      {"digit 5", '5', {}, 0x1735, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    win::InputScript script;
    script.key(c.key, c.held);
    auto events = play(script, keyDownMask | keyUpMask | autoKeyMask);
    ASSERT_EQ(kinds(events), (std::vector<EventKind>{keyDown, keyUp}));
    EXPECT_EQ(+events[0].message, c.message);
    EXPECT_EQ(events[0].modifiers & (shiftKey | cmdKey | optionKey), c.modifiers);
  }
}

// Under the default system event mask the key-up is refused, so only the key-down arrives.
TEST_F(TranslationTest, KeyUpsNeedTheSystemEventMask) {
  win::InputScript script;
  script.key('A');
  EXPECT_EQ(kinds(play(script, keyDownMask | keyUpMask)), std::vector<EventKind>{keyDown});
}

// These keys only change modifier or lock state: each produces neither a key-down nor a key-up.
TEST_F(TranslationTest, WindowsAndLockKeysTypeNothing) {
  SetEventMask(everyEvent);
  for (UINT key : {VK_LWIN, VK_RWIN, VK_APPS, VK_SHIFT, VK_CONTROL, VK_CAPITAL, VK_NUMLOCK}) {
    SCOPED_TRACE(key);
    win::InputScript script;
    script.key(key);
    EXPECT_TRUE(play(script, keyDownMask | keyUpMask | autoKeyMask).empty());
  }
}

// Windows' repeated key-downs for a held key stay keyDown events, not autoKeys. The key-up is
// outside the mask.
TEST_F(TranslationTest, HeldKeysRepeatAsKeyDowns) {
  win::InputScript script;
  script.keyDown('X').keyDown('X').keyDown('X').keyUp('X');
  auto events = play(script, keyDownMask | autoKeyMask);
  EXPECT_EQ(kinds(events), (std::vector<EventKind>{keyDown, keyDown, keyDown}));
}

// A WM_CHAR with no key message before it becomes keyDown, repeat - 1 autoKeys, then keyUp; repeat
// 0 behaves like 1. Repeats are capped at 30 autoKeys, so 1000 gives 30 + 2 = 32 events. That fits
// the queue, which overflowed only on the 33rd post, and so there is no beep.
TEST_F(TranslationTest, LoneCharactersCarryTheirRepeatsAsAutoKeys) {
  SetEventMask(everyEvent);
  const struct {
    int repeat;
    size_t autoKeys;
  } cases[] = {{0, 0}, {1, 0}, {3, 2}, {1000, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repeat);
    FlushEvents(everyEvent, 0);
    // SendMessageA returns 0 because the window procedure handled the character itself.
    EXPECT_EQ(SendMessageA(window_, WM_CHAR, 'x', c.repeat), 0);
    auto events = take(keyDownMask | keyUpMask | autoKeyMask);
    ASSERT_EQ(events.size(), c.autoKeys + 2);
    EXPECT_EQ(+events.front().what, keyDown);
    EXPECT_EQ(+events.back().what, keyUp);
    for (const EventRecord& e : events) EXPECT_EQ(+e.message, 0x0778u);  // key code 7, 'x'
    EXPECT_TRUE(win::beeps().empty());
  }
}

// 0xE9 is above 127, so it must be mapped without being used as an index into the character table.
// With conversion on, the message is 0x7F8E with optionKey. With conversion off, the character
// stays 0xE9 under key code 0x22 and no option is added.
TEST_F(TranslationTest, HighCharactersNeverIndexTheCharacterTable) {
  SetEventMask(everyEvent);
  const struct {
    int conversion;
    UInt32 message;
    UInt16 option;
  } cases[] = {{1, 0x7F8E, optionKey}, {0, 0x22E9, 0}};  // e acute: 0x8E on the Macintosh; else as i
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conversion);
    TBX_SystemValue(1, tbx::kSelectorCharacterConversion, c.conversion);
    SendMessageA(window_, WM_CHAR, 0xE9, 1);
    auto events = take(keyDownMask);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(+events[0].message, c.message);
    EXPECT_EQ(events[0].modifiers & optionKey, c.option);
  }
}

// A second window is made, so it is front when the first one is clicked. The deactivate for the
// old front window (activeFlag clear) must come before the activate for the clicked one
// (activeFlag set), and both follow the click's down and up.
TEST_F(TranslationTest, ActivationDeactivatesTheOldFrontWindowFirst) {
  WindowPtr other = nullptr;
  makeWindow(other, 400, 300, 150, 100);
  win::InputScript script;
  script.click(150, 150);  // back to the first window
  auto events = play(script, mDownMask | mUpMask | activMask);
  ASSERT_EQ(kinds(events), (std::vector<EventKind>{mouseDown, mouseUp, activateEvt, activateEvt}));
  EXPECT_EQ(tbx::windowFromEventMessage(+events[2].message), other);
  EXPECT_EQ(events[2].modifiers & activeFlag, 0);
  EXPECT_EQ(tbx::windowFromEventMessage(+events[3].message), port_);
  EXPECT_EQ(events[3].modifiers & activeFlag, activeFlag);
  DisposeWindow(other);
}

// An activate followed at once by a deactivate of the same window cancels out, leaving no activate
// event to report.
TEST_F(TranslationTest, ActivatedAndDeactivatedAgainGivesNoEvent) {
  TBX_ForceDeactActPair(nullptr, port_);
  TBX_ForceDeactActPair(port_, nullptr);
  EventRecord e;
  EXPECT_FALSE(GetNextEvent(activMask, &e));
}

// Taking an update event does not clear it: the same window's update comes back on every call
// until its region is marked drawn.
TEST_F(TranslationTest, UpdateEventsRepeatUntilTheRegionIsDrawn) {
  InvalidateRect(window_, nullptr, FALSE);
  EventRecord e;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(GetNextEvent(updateMask, &e));
    EXPECT_EQ(e.what, updateEvt);
    EXPECT_EQ(tbx::windowFromEventMessage(+e.message), port_);
  }
  tbx::clearWindowUpdate(port_);  // what BeginUpdate and EndUpdate leave
  EXPECT_FALSE(GetNextEvent(updateMask, &e));
}

// The scrap count is changed only across the second suspend. Each osEvt message has 0x01 in its
// top byte. The low bit is set on a resume, and bit value 2 is also set when the scrap count
// changed since the suspend, which makes 0x01000003 for the last resume.
TEST_F(TranslationTest, SuspendAndResumeComeAsOSEvents) {
  auto scrapCount = [](SInt16 count) {
    auto* scrap = static_cast<tbx::ScrapInfoLayout*>(tbx::globalSlot(tbx::kSlotScrapInfo));
    scrap->scrapCount = count;
  };
  scrapCount(1);
  SendMessageA(frame_, WM_ACTIVATEAPP, FALSE, 0);
  SendMessageA(frame_, WM_ACTIVATEAPP, TRUE, 0);
  SendMessageA(frame_, WM_ACTIVATEAPP, FALSE, 0);
  scrapCount(2);
  SendMessageA(frame_, WM_ACTIVATEAPP, TRUE, 0);
  auto events = take(osMask);
  ASSERT_EQ(events.size(), 4u);
  const UInt32 expected[4] = {0x01000000, 0x01000001, 0x01000000, 0x01000003};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].what, osEvt);
    EXPECT_EQ(+events[i].message, expected[i]);
  }
}

// Each frame action becomes one mouse-down with h at -1 and v at minus the action's code, so the
// three actions of the document window and the frame's close (code 1, the quit) can be told apart.
// The window closed is recorded in goAwayWindow, and closing the frame leaves it at port_.
TEST_F(TranslationTest, FrameActionsBecomeCodedMouseDowns) {
  const struct {
    const char* name;
    HWND window;
    UINT command;
    short code;
  } cases[] = {
      {"close a window", window_, SC_CLOSE, 6},
      {"maximise", window_, SC_MAXIMIZE, 8},
      {"minimise", window_, SC_MINIMIZE, 7},
      {"close the frame: quit", frame_, SC_CLOSE, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageA(c.window, WM_SYSCOMMAND, c.command, 0);
    auto events = take(mDownMask);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].where.v, -c.code);
    EXPECT_EQ(events[0].where.h, -1);
  }
  EXPECT_EQ(tbx::eventState().goAwayWindow, port_);
}

// The two resizes give only one coded mouse-down (v -5) until it is taken, yet the port rectangle
// follows the last size, 320 x 210.
TEST_F(TranslationTest, ResizingPostsOneGrowUntilTaken) {
  SendMessageA(window_, WM_SIZE, SIZE_RESTORED, MAKELONG(300, 200));
  SendMessageA(window_, WM_SIZE, SIZE_RESTORED, MAKELONG(320, 210));
  auto events = take(mDownMask);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].where.v, -5);
  EXPECT_EQ(port_->portRect.right, 320);
  EXPECT_EQ(port_->portRect.bottom, 210);
}

}  // namespace
