// DebugStr's two outputs and break, as the initialisation files set them;
// quiet sessions; the reports of unsupported calls by name.
#include <string>

#include "AEObjects.h"
#include "Aliases.h"
#include "Components.h"
#include "FileTransfers.h"
#include "OSUtils.h"
#include "PPCToolbox.h"
#include "Terminals.h"
#include "session/session_fixture.h"

namespace {

// Adds a private initialisation file beside the application, deleted after each test so its
// settings do not carry into the next.
class DebugReportTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    char path[256];
    TBX_MakeAppPathName(path, "TBXPORT.INI");
    privateFile_ = path;
  }
  void TearDown() override {
    // The file is named in Windows form, so it is mapped to a host path before unlink.
    unlink(win::hostPathFromWindows(privateFile_.c_str()).c_str());
    SessionTest::TearDown();
  }
  void setPrivate(const char* key, const char* value) {
    // A null value deletes the key, which the cases below use for a missing setting.
    WritePrivateProfileStringA("tbxport2", key, value, privateFile_.c_str());
  }
  std::string lastBoxText() { return win::messageBoxes().empty() ? "" : win::messageBoxes().back().text; }
  std::string privateFile_;
};

// With no settings given, DebugStr shows a message box owned by hwndMain with string-table entry
// 1029 as caption, returns the box's answer and does not break.
TEST_F(DebugReportTest, MessageBoxByDefault) {
  SetStringTableEntryA(nullptr, 1029, std::string(80, 'C').c_str());
  TBX_SessionBlock block = {};
  block.size = sizeof block;
  block.hwndMain = reinterpret_cast<HWND>(0x77);
  TBX_InitSession(&block);
  win::scriptMessageBoxAnswers({IDCANCEL});
  // The argument is a Pascal string: its first byte is the length, 5 here.
  EXPECT_EQ(DebugStr(reinterpret_cast<const unsigned char*>("\x05Hello")), IDCANCEL);
  ASSERT_EQ(win::messageBoxes().size(), 1u);
  const win::MessageBoxRecord& box = win::messageBoxes()[0];
  EXPECT_EQ(box.text, "Hello");
  EXPECT_EQ(box.caption, std::string(64, 'C'));  // the caption string is cut at 64
  EXPECT_EQ(box.owner, reinterpret_cast<HWND>(0x77));
  EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(win::debugBreakCount(), 0);
}

// The cases share one session and run in order, so each inherits the state the last one left. On
// the first report the WIN.INI value 0 overrides the private 1; afterwards only the private file
// is read, and a deleted key keeps the earlier value, so the third case still shows a box and
// breaks.
TEST_F(DebugReportTest, SettingsComeFromTheInitialisationFiles) {
  struct Case {
    const char* name;
    const char* privateBox;
    const char* privateBreak;
    const char* systemBox;  // WIN.INI, read on the first report only
    bool box;
    int breaks;
  };
  const Case cases[] = {
      {"WIN.INI wins on the first report", "1", nullptr, "0", false, 0},
      {"then only the private file counts", "1", "1", "0", true, 1},
      {"a missing key keeps the current value", nullptr, nullptr, nullptr, true, 1},
      {"debugger output", "0", "0", nullptr, false, 0},
  };
  startSession();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setPrivate("DebugStrMBox", c.privateBox);
    setPrivate("DebugStrBreak", c.privateBreak);
    WriteProfileStringA("tbxport2", "DebugStrMBox", c.systemBox);
    win::clearUserRecord();
    win::clearDebugRecord();
    // With a box shown and no scripted answer the result is IDOK; otherwise it is 0 and the text
    // goes to debugger output with CRLF.
    EXPECT_EQ(DebugStr(reinterpret_cast<const unsigned char*>("\x04Note")), c.box ? IDOK : 0);
    EXPECT_EQ(win::messageBoxes().size(), c.box ? 1u : 0u);
    EXPECT_EQ(win::debugOutput(), c.box ? "" : "Note\r\n");
    EXPECT_EQ(win::debugBreakCount(), c.breaks);
  }
}

TEST_F(DebugReportTest, QuietSessionsSayNothing) {
  // A quiet session silences Debugger, SysError, DebugStr and the reports of unsupported calls
  // alike.
  startSession(kSessionQuiet);
  Debugger();
  SysError(-1);
  EXPECT_EQ(DebugStr(reinterpret_cast<const unsigned char*>("\x01x")), 0);
  ResolveAlias(nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(win::messageBoxes().empty());
  EXPECT_TRUE(win::debugOutput().empty());
}

TEST_F(DebugReportTest, CallsReportThemselvesByName) {
  startSession();
  // Turning the box off sends each report to debugger output, where it can be compared as text.
  setPrivate("DebugStrMBox", "0");
  struct Case {
    const char* expected;
    void (*call)();
  };
  const Case cases[] = {
      {" Debugger Trap", [] { Debugger(); }},
      {" SysError", [] { SysError(-23); }},
      {" ResolveAlias", [] { EXPECT_EQ(ResolveAlias(nullptr, nullptr, nullptr, nullptr), noErr); }},
      {" AEResolve - Not Supported, System 7", [] { EXPECT_EQ(AEResolve(nullptr, 0, nullptr), noErr); }},
      {" CloseComponent", [] { EXPECT_EQ(CloseComponent(nullptr), noErr); }},
      {" PPCBROWSER", [] { EXPECT_EQ(PPCBrowser(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr), noErr); }},
      {" KeyTrans", [] { EXPECT_EQ(KeyTranslate(nullptr, 0, nullptr), 0u); }},
      {" CallPascalL", [] { EXPECT_EQ(CallPascalL(nullptr, 1, 2), 0); }},
      {" SetDateTime", [] { EXPECT_EQ(SetDateTime(0), -1); }},
      {" TMSetSelection", [] { EXPECT_EQ(TMSetSelection(nullptr, nullptr, 0), 0); }},
      {"", [] {
         Point p = {0, 0};
         EXPECT_EQ(FTChoose(nullptr, p, nullptr), 0);
         EXPECT_EQ(TMChoose(nullptr, p, nullptr), 0);
         EXPECT_EQ(SetCurrentA5(), 0);
         EXPECT_EQ(SetA5(0x1234), 0);
         ClearIntlResourceCache();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    win::clearDebugRecord();
    c.call();
    // The last case expects no output from any of its calls; each other case expects its name
    // followed by CRLF.
    EXPECT_EQ(win::debugOutput(), c.expected[0] != '\0' ? std::string(c.expected) + "\r\n" : "");
  }
}

// With the box on, TMSetSelection returns the button the box returned and shows its name as the
// text.
TEST_F(DebugReportTest, SetSelectionAnswersWhatTheBoxAnswered) {
  startSession();
  win::scriptMessageBoxAnswers({IDRETRY});
  EXPECT_EQ(TMSetSelection(nullptr, nullptr, 0), IDRETRY);
  EXPECT_EQ(lastBoxText(), " TMSetSelection");
}

}  // namespace
