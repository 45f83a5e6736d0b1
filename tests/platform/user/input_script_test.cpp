// The scripted user: the script language (accepted and refused lines), the
// clock moving only by waits and timers, and a small window program driven
// entirely by a script and compared with a reference picture. After an
// intended change, regenerate the picture with:
//   TBX_UPDATE_REFERENCE=1 build/test_platform_user --gtest_filter='ScriptedUser.*'
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "gdi/surface_access.h"
#include "user_test_util.h"

namespace {

using usertest::WindowTest;

// Each test gets its own temporary folder for script and picture files. TearDown deletes the
// folder after the window state has been torn down.
class ScriptedUser : public WindowTest {
 protected:
  std::string folder;
  void SetUp() override {
    WindowTest::SetUp();
    // mkdtemp replaces the six X's in place, so the buffer has to be writable and end in XXXXXX.
    char name[] = "/tmp/tbx_user_script.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override {
    WindowTest::TearDown();
    // The folder path is quoted for the shell.
    std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(ScriptedUser, LanguageAcceptsAndRefusesLines) {
  // The counts show how commands expand. "click 5 6 right" is a move, a press and a release (3).
  // "drag 0 0 10 10 4" is a move, a press, four moves and a release (7). "key ctrl+s" is Ctrl
  // down, S down, S up, Ctrl up (4). In the type case the text has eight characters: five take 2
  // steps each and three take 4, so 10 + 12 = 22.
  const struct {
    const char* text;
    bool accepted;
    size_t steps;
  } cases[] = {
      {"move 10 20", true, 1},
      {"  # only a comment\n\n", true, 0},
      {"click 5 6 right", true, 3},
      {"doubleclick 5 6", true, 6},
      {"drag 0 0 10 10 4", true, 7},
      {"key ctrl+s", true, 4},
      {"key +", true, 2},
      {"type \"Hi \\\"you\\\"\"", true, 22},  // H and the quotes take Shift: four steps each
      {"wait 250\nscreenshot \"a b.png\"\nclose", true, 3},
      {"keydown f12\nkeyup F12", true, 2},
      {"press middle\nrelease", true, 2},
      {"wheel -3\nwheel 1", true, 2},
      {"wheel 0", false, 0},
      {"wheel 1000", false, 0},
      {"move 10", false, 0},
      {"move ten 20", false, 0},
      {"click 1 2 sideways", false, 0},
      {"type hello", false, 0},
      {"type \"unterminated", false, 0},
      {"wait -5", false, 0},
      {"key ctrl+nosuchkey", false, 0},
      {"fly 1 2", false, 0},
      {"close now", false, 0},
      {"move 1 2\nmove 3\nwait 5\nbogus", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    win::InputScript script;
    std::vector<win::ScriptError> errors;
    // Parsing returns false if any line is bad.
    EXPECT_EQ(win::parseInputScript(c.text, script, errors), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(script.steps().size(), c.steps);
    } else {
      EXPECT_FALSE(errors.empty());
    }
  }
  win::InputScript script;
  std::vector<win::ScriptError> errors;
  EXPECT_FALSE(win::parseInputScript("move 1 2\nmove 3\nwait 5\nbogus", script, errors));
  ASSERT_EQ(errors.size(), 2u);  // every bad line, with its number
  EXPECT_EQ(errors[0].line, 2);
  EXPECT_EQ(errors[1].line, 4);
  // A refused script keeps no steps, not even those from its good lines.
  EXPECT_TRUE(script.steps().empty());

  std::string path = folder + "/bad.script";
  // The temporary stream flushes and closes at the end of the statement, before the file is
  // loaded.
  std::ofstream(path) << "move 1 2\nclick x y\n";
  // Both a file with a bad line and a file that does not exist fail to load.
  EXPECT_FALSE(win::loadInputScriptFile(path.c_str(), script));
  EXPECT_FALSE(win::loadInputScriptFile((folder + "/missing").c_str(), script));
}

TEST_F(ScriptedUser, ClockMovesOnlyByWaitsAndTimers) {
  HWND w = topLevel(0, 0, 100, 100);
  SetTimer(w, 1, 300, nullptr);
  DWORD start = GetTickCount();
  win::InputScript script;
  // During the 1000 ms wait the 300 ms timer fires at 300, 600 and 900. The click then lands at
  // exactly 1000.
  script.wait(1000).click(50, 50);
  win::playInputScript(script);
  std::vector<std::pair<UINT, DWORD>> seen;
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    if (m.message == WM_TIMER || m.message == WM_LBUTTONDOWN) seen.emplace_back(m.message, m.time - start);
    // Killing the timer at the click stops a later WM_TIMER from joining seen, so the list stays
    // at four entries.
    if (m.message == WM_LBUTTONDOWN) KillTimer(w, 1);
    DispatchMessageA(&m);
  }
  std::vector<std::pair<UINT, DWORD>> expected = {
      {WM_TIMER, 300}, {WM_TIMER, 600}, {WM_TIMER, 900}, {WM_LBUTTONDOWN, 1000}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(win::inputScriptFinished());
  EXPECT_FALSE(IsWindow(w));  // closed once the script was over
}

TEST_F(ScriptedUser, EnvironmentNamesTheScript) {
  const struct {
    const char* text;
    int clicks;  // a refused script plays nothing
  } cases[] = {{"click 50 50\nwait 700\nclick 50 50\n", 2}, {"click 50 50\nclick fifty 50\n", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string path = folder + "/run.script";
    std::ofstream(path) << c.text;
    // playEnvironmentScript takes the script path from TBX_INPUT_SCRIPT. It is unset right away so
    // that later code can't pick it up.
    setenv("TBX_INPUT_SCRIPT", path.c_str(), 1);
    HWND w = topLevel(0, 0, 100, 100);
    win::playEnvironmentScript();
    unsetenv("TBX_INPUT_SCRIPT");
    int clicks = 0;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
      // The bool adds 0 or 1.
      clicks += m.message == WM_LBUTTONDOWN;
      DispatchMessageA(&m);
    }
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(IsWindow(w));  // the end of the script closed it
    // Reset between cases, so the second case starts without the first one's state.
    win::resetWindowManager();
  }
}

// A small window program: each window shows the characters typed into it.
std::string& typed(HWND w) {
  // Each window has its own text, created empty on first use. WM_DESTROY clears it.
  static std::map<HWND, std::string> texts;
  return texts[w];
}

LRESULT CALLBACK demoProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CHAR:
      // Append and invalidate, so the next WM_PAINT redraws every bar.
      typed(w) += static_cast<char>(wp);
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT r{10, 10, 60, 40};
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
      // Each character as a bar as tall as its code, so no font is needed.
      const std::string& t = typed(w);
      for (size_t i = 0; i < t.size(); ++i) {
        // Bar i is 4 pixels wide, at x 70 + 6i, and rises from y 140 by the character's 7-bit
        // code. For example, 'H' (72) as the first character covers x 70..74 and y 68..140.
        RECT bar{70 + static_cast<LONG>(i) * 6, 140 - (t[i] & 0x7F), 74 + static_cast<LONG>(i) * 6, 140};
        FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
      EndPaint(w, &ps);
      return 0;
    }
    case WM_DESTROY:
      typed(w).clear();
      // The first window destroyed ends runDemo's message loop.
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(w, m, wp, lp);
  }
}

struct RunResult {
  std::vector<UINT> messages;
  std::string screenshot;  // the PNG's bytes
};

RunResult runDemo(const std::string& folder) {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = demoProcedure;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "ScriptDemo";
  RegisterClassA(&wc);
  // back spans 100..400 by 100..300, and front, made later, spans 250..550 by 200..400. The
  // script's click at 120,150 therefore hits only back, and its drag from 200,112 starts near
  // back's top edge.
  HWND back = CreateWindowExA(0, "ScriptDemo", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
  HWND front = CreateWindowExA(0, "ScriptDemo", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 250, 200, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  std::string shot = folder + "/screen.png";
  std::string text =
      "# bring the back window to the front, drag it by its caption, type, close\n"
      "click 120 150\n"
      "drag 200 112 400 162 10\n"
      "type \"Hello!\"\n"
      "wait 100\n"
      "screenshot \"" + shot + "\"\n"
      "close\n";
  win::InputScript script;
  std::vector<win::ScriptError> errors;
  EXPECT_TRUE(win::parseInputScript(text, script, errors));
  win::playInputScript(script);
  RunResult result;
  MSG m;
  // The script's close destroys back, whose WM_DESTROY posts the quit that ends this loop. front
  // stays alive, as checked below.
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    result.messages.push_back(m.message);
    // TranslateMessage produces the WM_CHAR messages that demoProcedure turns into bars.
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  EXPECT_FALSE(IsWindow(back));
  EXPECT_TRUE(IsWindow(front));
  // Destroying front and unregistering the class let a second run register and create again.
  DestroyWindow(front);
  UnregisterClassA("ScriptDemo", nullptr);
  std::ifstream in(shot, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  result.screenshot = bytes.str();
  return result;
}

TEST_F(ScriptedUser, DrivesAWindowProgramToAReferencePicture) {
  RunResult first = runDemo(folder);
  ASSERT_FALSE(first.screenshot.empty());
  std::string path = std::string(TBX_SOURCE_DIR) + "/tests/platform/user/reference/scripted_user.png";
  std::string shot = folder + "/screen.png";
  const char* update = std::getenv("TBX_UPDATE_REFERENCE");
  // Only a value starting with '1' rewrites the reference, and the comparison is skipped in that
  // case.
  if (update != nullptr && update[0] == '1') {
    std::ofstream(path, std::ios::binary) << first.screenshot;
  } else {
    std::vector<COLORREF> expected, actual;
    int32_t ew = 0, eh = 0, aw = 0, ah = 0;
    ASSERT_TRUE(win::gdi::loadPng(path.c_str(), expected, ew, eh)) << path << " is missing; TBX_UPDATE_REFERENCE=1 writes it";
    ASSERT_TRUE(win::gdi::loadPng(shot.c_str(), actual, aw, ah));
    ASSERT_EQ(aw, ew);
    ASSERT_EQ(ah, eh);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < eh; ++y)
      for (int x = 0; x < ew; ++x)
        if ((actual[y * ew + x] & 0xFFFFFF) != (expected[y * ew + x] & 0xFFFFFF) && differing++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differing, 0) << "first difference at " << firstX << "," << firstY;
  }
  // The dragged window ended where the drag left it, in front, with the text.
  // The same script gives the same events and the same pixels again.
  win::resetWindowManager();
  // The second run starts from a reset window manager on a manual clock. Equal messages and equal
  // PNG bytes then show that the same script replays the same way.
  win::useManualClock(100000);
  RunResult second = runDemo(folder);
  EXPECT_EQ(first.messages, second.messages);
  EXPECT_TRUE(first.screenshot == second.screenshot);
}

}  // namespace
