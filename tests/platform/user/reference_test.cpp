// The stand-in's message order against the platform's, recorded under Wine
// by tools/user_reference/regenerate.sh into reference/user_messages.txt.
// The scenarios below repeat tools/user_reference/user_reference.c step for
// step; each known divergence is listed beside its scenario with its reason.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "user/message_queue.h"
#include "user_test_util.h"

namespace {

using Record = std::map<std::string, std::vector<std::string>>;

// The messages the recording program prints.
const std::map<UINT, const char*>& names() {
  // Built once on first use; note drops any message missing from this map.
  static const std::map<UINT, const char*> kNames = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"}, {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_TIMER, "WM_TIMER"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_MDIACTIVATE, "WM_MDIACTIVATE"}, {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"}, {WM_USER, "WM_USER"},
      {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"}, {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
  };
  return kNames;
}

// Holds the recorded lines per scenario name and the names of windows by handle. nextLabel names
// the next unlabelled window that passes a message through note, so messages sent during creation
// are labelled before the handle is known. on limits recording to the span between begin and end.
struct Recorder {
  Record record;
  std::string scenario;
  std::map<HWND, std::string> labels;
  const char* nextLabel = nullptr;
  bool on = false;
};
// The window procedures cannot reach the fixture, so they use this pointer. It is null outside the
// test, and then note does nothing.
Recorder* recorder;

std::string labelOf(HWND w) {
  auto label = recorder->labels.find(w);
  // Windows that were never named print as "?".
  return label == recorder->labels.end() ? "?" : label->second;
}

// As the recording program prints them: WM_NCACTIVATE with its state,
// WM_MOUSEACTIVATE with its top-level window and hit-test code.
void note(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (recorder == nullptr) return;
  // The first message from an unnamed window claims nextLabel, and only once; this is how
  // WM_NCCREATE and WM_CREATE get their label.
  if (recorder->nextLabel != nullptr && recorder->labels.count(w) == 0) {
    recorder->labels[w] = recorder->nextLabel;
    recorder->nextLabel = nullptr;
  }
  auto name = names().find(m);
  // Labelling happens even while recording is off, so windows created between scenarios still get
  // their names.
  if (!recorder->on || name == names().end()) return;
  std::string line = labelOf(w) + " " + name->second;
  if (m == WM_NCACTIVATE) line += wp != 0 ? " 1" : " 0";
  if (m == WM_MOUSEACTIVATE)
    line += " " + labelOf(reinterpret_cast<HWND>(wp)) + " " + std::to_string(static_cast<SHORT>(LOWORD(lp)));
  recorder->record[recorder->scenario].push_back(line);
}

LRESULT CALLBACK procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  note(w, m, wp, lp);
  // The paint is validated without drawing anything, so WM_PAINT is not generated again.
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

LRESULT CALLBACK childProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  note(w, m, wp, lp);
  return DefMDIChildProcA(w, m, wp, lp);
}

HWND frameClient;
// frameClient is null until run creates the MDI client.
LRESULT CALLBACK frameProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  note(w, m, wp, lp);
  return DefFrameProcA(w, frameClient, m, wp, lp);
}

class Reference : public usertest::WindowTest {
 protected:
  Recorder rec;
  void pumpAll() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  void begin(const char* name) {
    // Pumping before recording keeps messages left from earlier steps out of this scenario.
    pumpAll();
    rec.scenario = name;
    // Creates an empty entry, so a scenario that produced no messages still exists and is
    // compared.
    rec.record[name];
    rec.on = true;
  }
  void end() { rec.on = false; }
  HWND make(const char* name, DWORD style, int x, int y, HWND parent) {
    rec.nextLabel = name;
    // Every window made here is 200 x 150 and uses the recording procedure.
    HWND w = CreateWindowExA(0, "Recorder", name, style, x, y, 200, 150, parent, nullptr, nullptr, nullptr);
    rec.labels[w] = name;
    return w;
  }
  void label(HWND w, const char* name) { rec.labels[w] = name; }

  // tools/user_reference/user_reference.c, step for step.
  void run() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = procedure;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "Recorder";
    RegisterClassA(&wc);
    wc.lpfnWndProc = childProcedure;
    wc.lpszClassName = "RecorderChild";
    RegisterClassA(&wc);
    wc.lpfnWndProc = frameProcedure;
    wc.lpszClassName = "RecorderFrame";
    RegisterClassA(&wc);

    begin("create");
    HWND a = make("a", WS_OVERLAPPEDWINDOW, 10, 10, nullptr);
    end();
    begin("show");
    ShowWindow(a, SW_SHOW);
    end();
    begin("child");
    HWND c = make("c", WS_CHILD | WS_VISIBLE, 0, 0, a);
    end();
    begin("move");
    SetWindowPos(a, nullptr, 30, 40, 250, 160, SWP_NOZORDER | SWP_NOACTIVATE);
    end();
    begin("paint");
    InvalidateRect(a, nullptr, TRUE);
    UpdateWindow(a);
    end();
    begin("timer-and-posted");
    SetTimer(a, 1, 10, nullptr);
    // Fifty milliseconds passes the 10 ms period, so the timer is due.
    win::advanceManualClock(50);
    PostMessageA(a, WM_USER, 0, 0);
    MSG m;
    // The loop ends after two messages that are either WM_TIMER or WM_USER, counted together
    // rather than one of each, or when GetMessageA returns zero or less.
    for (int n = 0; n < 2 && GetMessageA(&m, nullptr, 0, 0) > 0;) {
      if (m.message == WM_TIMER || m.message == WM_USER) ++n;
      DispatchMessageA(&m);
    }
    KillTimer(a, 1);
    end();
    begin("capture");
    SetCapture(a);
    SetCapture(c);
    ReleaseCapture();
    end();
    begin("second-window");
    HWND b = make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 10, nullptr);
    end();
    begin("activate");
    SetActiveWindow(a);
    end();
    begin("destroy");
    DestroyWindow(a);
    end();
    DestroyWindow(b);

    HWND frame = CreateWindowExA(0, "RecorderFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                 nullptr, nullptr, nullptr, nullptr);
    // MDI children here are numbered from 100.
    CLIENTCREATESTRUCT ccs = {nullptr, 100};
    frameClient = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 360,
                                  frame, nullptr, nullptr, &ccs);
    // The children get an explicit position and size instead of CW_USEDEFAULT.
    MDICREATESTRUCTA mcs = {"RecorderChild", "one", nullptr, 0, 0, 200, 150, 0, 0};
    HWND one = reinterpret_cast<HWND>(SendMessageA(frameClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    mcs.szTitle = "two";
    // "one" was created by the client while nextLabel was null, so it is named by hand.
    label(one, "one");
    begin("mdi-create");
    // The client creates "two", so make cannot be used; nextLabel names it from its first message.
    rec.nextLabel = "two";
    SendMessageA(frameClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    end();
    begin("mdi-activate");
    SendMessageA(frameClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(one), 0);
    end();
    // Destroying the frame takes the client and its children with it.
    DestroyWindow(frame);
    pumpAll();

    HWND host = make("host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, nullptr);
    // Moves and resizes the host after make's fixed 200 x 150 size.
    SetWindowPos(host, nullptr, 20, 20, 420, 320, SWP_NOZORDER);
    DWORD childStyle = WS_CHILD | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS;
    HWND back = make("back", childStyle, 10, 10, host);
    HWND front = make("front", childStyle, 120, 60, host);
    SetActiveWindow(host);
    pumpAll();
    POINT backClient = {40, 30}, frontClient = {60, 60}, hostClient = {380, 250};
    ClientToScreen(back, &backClient);
    ClientToScreen(front, &frontClient);
    ClientToScreen(host, &hostClient);
    RECT backFrame;
    GetWindowRect(back, &backFrame);
    // A point 40 px into back's caption, two pixels below its middle.
    POINT backCaption = {backFrame.left + 40, backFrame.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2};
    // Each click is a script of its own, ended before the pump that
    // follows could take the end of the script as the user closing.
    auto click = [](POINT p) {
      runScript(win::InputScript().click(p.x, p.y));
      win::resetInputScript();
    };
    const std::pair<const char*, POINT> clicks[] = {{"child-click-client", backClient},
                                                    {"child-click-caption", backCaption},
                                                    {"child-click-front", frontClient},
                                                    {"active-frame-click", hostClient}};
    for (const auto& [name, at] : clicks) {
      // front is raised again without activation before each click, so every scenario starts from
      // the same stacking.
      SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      begin(name);
      click(at);
      end();
    }
    DestroyWindow(host);
    pumpAll();
    UnregisterClassA("Recorder", nullptr);
    UnregisterClassA("RecorderChild", nullptr);
    UnregisterClassA("RecorderFrame", nullptr);
  }
};

Record readRecord(const std::string& path) {
  Record out;
  std::ifstream in(path);
  std::string line, scenario;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line starting with "= " opens a scenario. Other lines belong to the current scenario, and
    // lines before the first header are dropped.
    if (line.rfind("= ", 0) == 0) {
      scenario = line.substr(2);
      out[scenario];
    } else if (!scenario.empty()) {
      out[scenario].push_back(line);
    }
  }
  return out;
}

// Keeps only the lines naming one of `messages`.
std::vector<std::string> only(const std::vector<std::string>& lines, const std::set<std::string>& messages) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (messages.count(l.substr(l.find(' ') + 1)) != 0) out.push_back(l);
  return out;
}

TEST_F(Reference, MessageOrderMatchesTheRecording) {
  Record expected = readRecord(std::string(TBX_SOURCE_DIR) + "/tests/platform/user/reference/user_messages.txt");
  // The recording holds 16 scenarios: ten for single windows, two for MDI and four clicks.
  ASSERT_EQ(expected.size(), 16u);
  // recorder is set only for the length of run, so messages outside it never touch the fixture.
  recorder = &rec;
  run();
  recorder = nullptr;
  // Known divergences, each with its reason: the scenario and the messages
  // compared there (empty: all).
  const std::map<std::string, std::set<std::string>> compared = {
      // The stand-in raises the window it activates (a click or
      // SetActiveWindow brings it to the front); the recording's X11 driver
      // leaves stacking to the host, so it shows no WM_WINDOWPOSCHANGING there.
      {"activate", {"WM_NCACTIVATE", "WM_ACTIVATE", "WM_KILLFOCUS", "WM_SETFOCUS"}},
      // MDI children are activated by the client directly, not through a
      // WM_CHILDACTIVATE round trip of SetWindowPos; the activation itself
      // keeps the platform's order.
      {"mdi-create", {"WM_NCCREATE", "WM_CREATE", "WM_NCACTIVATE", "WM_MDIACTIVATE", "WM_KILLFOCUS", "WM_SETFOCUS"}},
      {"mdi-activate", {"WM_NCACTIVATE", "WM_MDIACTIVATE", "WM_KILLFOCUS", "WM_SETFOCUS"}},
  };
  // Only the scenarios in the file are checked. A scenario that run never began reads as empty
  // through operator[].
  for (const auto& [scenario, lines] : expected) {
    SCOPED_TRACE(scenario);
    auto filter = compared.find(scenario);
    std::vector<std::string> want = lines, got = rec.record[scenario];
    // The same filter is applied to both sides, so only the listed messages and their order are
    // compared.
    if (filter != compared.end()) want = only(want, filter->second), got = only(got, filter->second);
    EXPECT_EQ(got, want);
  }
}

}  // namespace
