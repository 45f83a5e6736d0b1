// Headless message boxes: default buttons by type, scripted answers, and
// the record of boxes, beeps and flashes.
#include <gtest/gtest.h>

#include "user/user_control.h"
#include "winuser.h"

namespace {

TEST(MessageBox, DefaultButtonAnswers) {
  // The record of boxes, beeps and flashes persists between tests, so each test clears it before
  // it counts anything.
  win::clearUserRecord();
  const struct {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNOCANCEL, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {0x0000000E, IDOK},  // unknown kinds answer OK
  };
  // With nothing scripted, each box returns its default button. That is the first button unless
  // MB_DEFBUTTON2 or MB_DEFBUTTON3 picks another: MB_ABORTRETRYIGNORE with MB_DEFBUTTON2 gives
  // IDRETRY.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer);
  }
  // One record is kept per box shown, so eight here.
  EXPECT_EQ(win::messageBoxes().size(), sizeof cases / sizeof cases[0]);
}

TEST(MessageBox, ScriptedAnswersComeFirst) {
  win::clearUserRecord();
  // Answers are used in order, one per box, whatever the box's buttons are; once they run out,
  // defaults apply again.
  win::scriptMessageBoxAnswers({IDNO, IDCANCEL});
  // The owner value is only compared with the recorded owner.
  HWND owner = reinterpret_cast<HWND>(0x10);
  EXPECT_EQ(MessageBoxA(owner, "one", nullptr, MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(owner, nullptr, "two", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(owner, "three", "c", MB_OKCANCEL), IDOK);  // script used up
  ASSERT_EQ(win::messageBoxes().size(), 3u);
  EXPECT_EQ(win::messageBoxes()[0].caption, "Error");  // the platform's caption for none
  EXPECT_EQ(win::messageBoxes()[1].text, "");
  EXPECT_EQ(win::messageBoxes()[2].owner, owner);
  EXPECT_EQ(win::messageBoxes()[2].type, static_cast<UINT>(MB_OKCANCEL));
}

TEST(MessageBox, BeepsAndFlashesAreRecorded) {
  win::clearUserRecord();
  EXPECT_TRUE(MessageBeep(MB_ICONHAND));
  // A type with every bit set is still accepted and recorded as given.
  EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
  FlashWindow(reinterpret_cast<HWND>(0x20), TRUE);
  EXPECT_EQ(win::beeps(), (std::vector<UINT>{MB_ICONHAND, 0xFFFFFFFF}));
  EXPECT_EQ(win::flashes(), (std::vector<HWND>{reinterpret_cast<HWND>(0x20)}));
}

}  // namespace
