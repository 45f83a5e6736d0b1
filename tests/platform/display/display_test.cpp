// The display: text between the Macintosh set and the host's UTF-8, the
// screen's damage box, and a window program shown on a real X server
// (Xvfb), driven by xdotool as a person would drive it, whose host window
// must show exactly the stand-in's screen.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/clipboard_bridge.h"
#include "display/display.h"
#include "display/host_cursor.h"
#include "display/host_text.h"
#include "user/clipboard.h"
#include "gdi/screen_damage.h"
#include "gdi/surface_access.h"
#include "user/user_control.h"
#include "user/user_input.h"
#include "windows.h"

namespace {

using win::display::macRomanToUtf8;
using win::display::utf8ToMacRoman;

TEST(HostText, ConvertsBetweenTheMacintoshSetAndUtf8) {
  // Every Macintosh character survives the trip out and back; a carriage
  // return becomes a line feed on the host and comes back as itself.
  std::string all;
  for (int c = 1; c < 256; ++c)
    if (c != '\n') all += static_cast<char>(c);
  std::string out = macRomanToUtf8(all.data(), all.size());
  EXPECT_EQ(out.find('\r'), std::string::npos);
  EXPECT_EQ(utf8ToMacRoman(out.data(), out.size()), all);

  const struct {
    const char* utf8;
    const char* mac;
  } cases[] = {
      {"caf\xC3\xA9", "caf\x8E"},                    // é
      {"\xE2\x82\xAC 5", "\xDB 5"},                  // the euro sign
      {"a\r\nb\nc", "a\rb\rc"},                      // host line ends
      {"\xE4\xB8\xAD x", " x"},                      // no Macintosh character: dropped
      {"\xF0\x9F\x98\x80!", "!"},                    // outside the basic plane: dropped
      {"\xC3(\xE2\x82", "("},                        // malformed and cut short: dropped
      {"\xC0\xAF\xED\xA0\x80/", "/"},                // overlong and surrogate forms: dropped
  };
  for (const auto& c : cases)
    EXPECT_EQ(utf8ToMacRoman(c.utf8, std::strlen(c.utf8)), c.mac) << c.utf8;
}

TEST(HostText, ConvertsBetweenWindowsTextAndUtf8) {
  // The clipboard's own text: Latin 1 with its 0x80-0x9F extras, CR LF.
  const char windows[] = "a\r\n\x80\xE9\x81z";
  EXPECT_EQ(win::display::ansiToUtf8(windows, std::strlen(windows)), "a\n\xE2\x82\xAC\xC3\xA9z")
      << "0x81 has no character";
  const char host[] = "a\nb\r\n\xE2\x80\x9C\xE2\x89\xA0";  // a quote, and not-equal which Windows lacks
  EXPECT_EQ(win::display::utf8ToAnsi(host, std::strlen(host)), "a\r\nb\r\n\x93");
}

TEST(HostText, TypedCharactersAreThoseBothSetsHave) {
  const struct {
    uint32_t codePoint;
    bool typed;
    uint8_t ansi;
  } cases[] = {
      {'a', true, 'a'},    {0xE9, true, 0xE9},   {0x20AC, true, 0x80}, {0x2122, true, 0x99},
      {0x2260, false, 0},  // not equal: Macintosh only
      {0x0160, false, 0},  // S caron: Windows only
      {0x00A4, false, 0},  // the currency sign the euro replaced
      {0x4E2D, false, 0},
  };
  for (const auto& c : cases) {
    uint8_t code = 0;
    EXPECT_EQ(win::display::typedCharacterCode(c.codePoint, code), c.typed) << std::hex << c.codePoint;
    if (c.typed) {
      EXPECT_EQ(code, c.ansi) << std::hex << c.codePoint;
    }
  }
}

TEST(HostCursor, PlanesBecomeTheHostsMaskAndData) {
  // A 3 x 2 cursor (rows of one 16-bit word): the four kinds of pixel on
  // the first row, from the application's AND and XOR planes.
  win::CursorShape shape;
  shape.width = 3;
  shape.height = 2;
  shape.hotX = 2;
  shape.hotY = 1;
  //            pixel:   0 black  1 white  2 inverted   3.. past the width
  shape.andPlane = {0x3F, 0xFF, 0x7F, 0xFF};  // row 1: 0 black, 1 and 2 transparent
  shape.xorPlane = {0x60, 0x00, 0x00, 0x00};
  win::display::HostCursorImage image;
  ASSERT_TRUE(win::display::hostCursorImage(shape, image));
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.hotX, 2);
  EXPECT_EQ(image.hotY, 1);
  // Host: mask 1 data 1 black, mask 1 data 0 white, mask 0 data 1 inverted,
  // mask 0 data 0 transparent, as are the columns past the width.
  EXPECT_EQ(image.mask, (std::vector<uint8_t>{0xC0, 0x00, 0x80, 0x00}));
  EXPECT_EQ(image.data, (std::vector<uint8_t>{0xA0, 0x00, 0x80, 0x00}));

  const struct {
    const char* name;
    void (*spoil)(win::CursorShape&);
  } refused[] = {
      {"standard", [](win::CursorShape& s) { s.standardId = 32512; }},
      {"planes too short", [](win::CursorShape& s) { s.xorPlane.resize(3); }},
      {"hot spot outside", [](win::CursorShape& s) { s.hotX = 3; }},
      {"no size", [](win::CursorShape& s) { s.height = 0; }},
      {"too large", [](win::CursorShape& s) { s.width = 100000; }},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    win::CursorShape spoilt = shape;
    r.spoil(spoilt);
    EXPECT_FALSE(win::display::hostCursorImage(spoilt, image));
  }
}

// The host's clipboard in a string, with a count of what was offered.
struct FakeHost {
  std::string text;
  bool has = false;
  int offers = 0;
};

bool putApplicationText(const char* text) {
  size_t n = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(block), text, n);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool set = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  return set;
}

std::string applicationText() {
  std::string out;
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    out = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return out;
}

TEST(ClipboardBridge, TextGoesBothWaysConverted) {
  win::resetWindowManager();
  win::user::clipboardReset();
  FakeHost host;
  win::display::HostClipboard seam;
  seam.context = &host;
  seam.setText = [](void* c, const std::string& utf8) {
    auto* h = static_cast<FakeHost*>(c);
    h->text = utf8;
    h->has = true;
    ++h->offers;
    return true;
  };
  seam.text = [](void* c, std::string& utf8) {
    auto* h = static_cast<FakeHost*>(c);
    utf8 = h->text;
    return h->has;
  };
  win::display::connectClipboard(seam);

  // The application's copy reaches the host as UTF-8 with line feeds.
  ASSERT_TRUE(putApplicationText("caf\xE9\r\n\x80 5"));
  EXPECT_EQ(host.text, "caf\xC3\xA9\n\xE2\x82\xAC 5");
  EXPECT_EQ(host.offers, 1);
  // The host's echo of that is not taken back (it would lose the euro's
  // round trip and wake the application for nothing).
  win::display::hostClipboardChanged();
  EXPECT_EQ(applicationText(), "caf\xE9\r\n\x80 5");

  // Another program's copy on the host becomes the application's, and is
  // not offered back to the host.
  host.text = "na\xC3\xAFve\n\xE2\x89\xA0!";  // not-equal has no Windows character
  win::display::hostClipboardChanged();
  EXPECT_EQ(applicationText(), "na\xEFve\r\n!");
  EXPECT_EQ(host.offers, 1);
  host.has = false;  // an empty host clipboard changes nothing
  win::display::hostClipboardChanged();
  EXPECT_EQ(applicationText(), "na\xEFve\r\n!");

  win::display::disconnectClipboard();
  ASSERT_TRUE(putApplicationText("after"));
  EXPECT_EQ(host.offers, 1) << "disconnected";
  win::display::hostClipboardChanged();  // harmless when disconnected
  win::user::clipboardReset();
}

TEST(ScreenDamage, GrowsWithScreenDrawingOnly) {
  win::resetWindowManager();
  win::gdi::Box box{};
  win::gdi::takeScreenDamage(box);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 50, 50);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT r{0, 0, 40, 40};
  FillRect(memory, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_FALSE(win::gdi::takeScreenDamage(box)) << "drawing off screen shows nothing";

  HRGN clip = CreateRectRgn(10, 20, 30, 40);
  SelectClipRgn(screen, clip);
  FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(screen, nullptr);
  ASSERT_TRUE(win::gdi::takeScreenDamage(box));
  EXPECT_EQ(box.x1, 10);
  EXPECT_EQ(box.y1, 20);
  EXPECT_EQ(box.x2, 30);
  EXPECT_EQ(box.y2, 40);
  EXPECT_FALSE(win::gdi::takeScreenDamage(box)) << "taken once";

  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteObject(clip);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(Display, StaysHeadlessWhenAsked) {
  // Tests run headless: TBX_HEADLESS keeps the window closed even where a
  // display is named.
  setenv("TBX_HEADLESS", "1", 1);
  setenv("DISPLAY", ":99999", 1);
  EXPECT_FALSE(win::display::startIfAvailable());
  EXPECT_FALSE(win::display::active());
  EXPECT_FALSE(win::display::present());
}

TEST(Display, PlayedScriptHandsInputToTheDisplaysUser) {
  // Once a script is played out, waiting goes to the display (here a fake
  // one that posts a message a call) instead of closing the run headless.
  win::resetWindowManager();
  static int waits = 0;
  waits = 0;
  HWND w = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  win::setInputWaiter([](void* window, DWORD) {
    ++waits;
    PostMessageA(static_cast<HWND>(window), WM_USER, 0, 0);
  }, w);
  win::InputScript script;
  script.key('A');
  win::playInputScript(script);
  std::vector<UINT> seen;
  MSG m;
  for (int n = 0; n < 50 && waits < 3 && GetMessageA(&m, nullptr, 0, 0) > 0; ++n) {
    if (m.message != WM_PAINT) seen.push_back(m.message);
    DispatchMessageA(&m);
  }
  win::setInputWaiter(nullptr, nullptr);
  DestroyWindow(w);
  win::resetWindowManager();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(seen[1], static_cast<UINT>(WM_KEYUP));
  for (size_t i = 2; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], static_cast<UINT>(WM_USER)) << "then the display's user, not the headless close";
}

// ---- The program shown on the X server ---------------------------------------

constexpr const char* kTitle = "tbx-display-test";

const char* childFolder() { return std::getenv("TBX_DISPLAY_CHILD_DIR"); }

void touch(const std::string& path, const std::string& text = "") { std::ofstream(path) << text; }

std::string& typedText() {
  static std::string text;
  return text;
}

HWND typingWindow = nullptr;

// Flushes the paint, saves the screen, shows it and says so.
void snapshot() {
  EnumWindows([](HWND w, LPARAM) -> BOOL {
    UpdateWindow(w);
    return TRUE;
  }, 0);
  std::string folder = childFolder();
  HDC screen = GetDC(nullptr);
  win::gdi::saveSurfacePng(screen, (folder + "/standin.png").c_str());
  ReleaseDC(nullptr, screen);
  win::display::present();
  RECT r{};
  GetWindowRect(typingWindow, &r);
  std::ostringstream result;
  result << typedText() << "\n"
         << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n"
         << (GetActiveWindow() == typingWindow ? "active" : "inactive") << "\n";
  touch(folder + "/result.txt", result.str());
  touch(folder + "/ready");
}

LRESULT CALLBACK shownProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CHAR:
      if (w == typingWindow) {
        typedText() += static_cast<char>(wp);
        InvalidateRect(w, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wp == VK_F12) snapshot();
      if (wp == VK_F11) PostQuitMessage(0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      HBRUSH colour = CreateSolidBrush(w == typingWindow ? RGB(200, 40, 40) : RGB(40, 60, 200));
      RECT r{10, 10, 120, 60};
      FillRect(dc, &r, colour);
      DeleteObject(colour);
      if (w == typingWindow) TextOutA(dc, 10, 80, typedText().data(), static_cast<int>(typedText().size()));
      EndPaint(w, &ps);
      return 0;
    }
    default: return DefWindowProcA(w, m, wp, lp);
  }
}

// Run by the test below in a process of its own, on the X server it started.
TEST(DisplayChild, ShowsTwoWindows) {
  if (childFolder() == nullptr) GTEST_SKIP() << "run by Display.ShowsAndTakesInputOnXvfb";
  ASSERT_TRUE(win::display::startIfAvailable());
  WNDCLASSA wc = {};
  wc.lpfnWndProc = shownProcedure;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "Shown";
  ASSERT_NE(RegisterClassA(&wc), 0);
  typingWindow = CreateWindowExA(0, "Shown", "Typing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
  HWND front = CreateWindowExA(0, "Shown", "Front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 250, 200, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(typingWindow, nullptr);
  ASSERT_NE(front, nullptr);
  UpdateWindow(typingWindow);
  UpdateWindow(front);
  win::display::present();
  touch(std::string(childFolder()) + "/started");
  MSG m;
  BOOL got;
  while ((got = GetMessageA(&m, nullptr, 0, 0)) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(got, 0) << "the loop ends by the quit message";
  win::display::stop();
}

// ---- The test that drives it ---------------------------------------------------

bool haveProgram(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool waitForFile(const std::string& path, pid_t child, int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return true;
    if (child > 0 && waitpid(child, nullptr, WNOHANG) == child) return false;
    usleep(50000);
  }
  return false;
}

std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, f) != nullptr) out += buffer;
    pclose(f);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// A window dump of depth 24 in 32-bit pixels, as xwd writes one.
bool readWindowDump(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto field = [&](size_t i) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + i * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  };
  if (bytes.size() < 100) return false;
  uint32_t headerSize = field(0), format = field(2), byteOrder = field(7), bitsPerPixel = field(11);
  uint32_t rowBytes = field(12), colours = field(19);
  width = static_cast<int>(field(4));
  height = static_cast<int>(field(5));
  if (format != 2 || bitsPerPixel != 32 || width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
  size_t start = headerSize + static_cast<size_t>(colours) * 12;
  if (start + static_cast<size_t>(rowBytes) * static_cast<size_t>(height) > bytes.size()) return false;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + start + static_cast<size_t>(y) * rowBytes +
                      static_cast<size_t>(x) * 4;
      uint32_t v = byteOrder == 0 ? (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]
                                  : (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v & 0xFFFFFF;
    }
  return true;
}

// Whether the window dump shows the stand-in's screen saved as PNG, pixel
// for pixel; `where` says what differs when not.
bool hostShowsStandIn(const std::string& dump, const std::string& png, std::string& where) {
  std::vector<COLORREF> expected;
  std::vector<uint32_t> shown;
  int32_t ew = 0, eh = 0;
  int sw = 0, sh = 0;
  if (!win::gdi::loadPng(png.c_str(), expected, ew, eh)) return where = "no screen " + png, false;
  if (!readWindowDump(dump, shown, sw, sh)) return where = "no window dump " + dump, false;
  if (sw != ew || sh != eh) {
    where = "host " + std::to_string(sw) + " x " + std::to_string(sh) + ", screen " + std::to_string(ew) + " x " +
            std::to_string(eh);
    return false;
  }
  int differing = 0;
  for (int y = 0; y < eh; ++y)
    for (int x = 0; x < ew; ++x) {
      COLORREF c = expected[static_cast<size_t>(y) * ew + x];
      uint32_t want = (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
      if (shown[static_cast<size_t>(y) * sw + x] != want && differing++ == 0)
        where = "first difference at " + std::to_string(x) + "," + std::to_string(y);
    }
  if (differing != 0) where += ", " + std::to_string(differing) + " pixels differ";
  return differing == 0;
}

class XServer {
 public:
  ~XServer() { stop(); }
  // Starts Xvfb on a free display; false when it cannot.
  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    name_ = ":" + number;
    return true;
  }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

class DisplayOnXvfb : public ::testing::Test {
 protected:
  std::string folder;
  pid_t child = -1;
  void SetUp() override {
    char name[] = "/tmp/tbx_display.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(DisplayOnXvfb, ShowsWhatTheStandInDrewAndTakesInput) {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"})
    if (!haveProgram(tool)) GTEST_SKIP() << tool << " is not installed (Debian: xvfb, xdotool, x11-apps)";
  XServer server;
  if (!server.start()) GTEST_SKIP() << "Xvfb could not start";

  child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("DISPLAY", server.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("TBX_HEADLESS");
    setenv("TBX_DISPLAY_CHILD_DIR", folder.c_str(), 1);
    setenv("TBX_DISPLAY_TITLE", kTitle, 1);
    setenv("TBX_DISPLAY_SCALE", "1", 1);
    // The host's session-bus library, which the display library opens,
    // keeps a little memory past the end; the rest of this program's leaks
    // are checked by the tests that run in the test process itself.
    std::string lsan = "detect_leaks=0";
    if (const char* options = std::getenv("LSAN_OPTIONS")) lsan = std::string(options) + ":" + lsan;
    setenv("LSAN_OPTIONS", lsan.c_str(), 1);
    execl("/proc/self/exe", "display_child", "--gtest_filter=DisplayChild.*", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(waitForFile(folder + "/started", child, 30000)) << "the program did not show its windows";

  std::string x = "DISPLAY=" + server.name() + " ";
  std::string id = commandOutput(x + "xdotool search --name '^" + kTitle + "$' | head -1");
  ASSERT_FALSE(id.empty());
  // Click the back window to the front, drag it by its caption, type, and
  // ask for the snapshot.
  std::string at = " mousemove --window " + id + " ";
  std::string drive = x + "xdotool" + at + "120 150 click 1 sleep 0.2" + at + "200 112 mousedown 1 sleep 0.1";
  for (int step = 1; step <= 5; ++step)
    drive += at + std::to_string(200 + step * 40) + " " + std::to_string(112 + step * 10) + " sleep 0.05";
  drive += " mouseup 1 sleep 0.2";
  ASSERT_EQ(std::system(drive.c_str()), 0);
  // Typing takes the rest of its command line as the text.
  ASSERT_EQ(std::system((x + "xdotool type --delay 40 'Hi there'").c_str()), 0);
  ASSERT_EQ(std::system((x + "xdotool sleep 0.2 key F12").c_str()), 0);
  ASSERT_TRUE(waitForFile(folder + "/ready", child, 30000)) << "the program took no snapshot";
  ASSERT_EQ(std::system((x + "xwd -silent -id " + id + " -out " + folder + "/host.xwd").c_str()), 0);
  ASSERT_EQ(std::system((x + "xdotool key F11").c_str()), 0);
  int status = -1;
  for (int waited = 0; waited < 30000 && waitpid(child, &status, WNOHANG) == 0; waited += 50) usleep(50000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program failed or did not quit";
  child = -1;

  std::ifstream result(folder + "/result.txt");
  std::string typed, activity;
  RECT r{};
  std::getline(result, typed);
  result >> r.left >> r.top >> r.right >> r.bottom >> activity;
  EXPECT_EQ(typed, "Hi there");
  EXPECT_EQ(r.left, 300) << "dragged by 200, 50";
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(activity, "active");

  std::string where;
  EXPECT_TRUE(hostShowsStandIn(folder + "/host.xwd", folder + "/standin.png", where)) << where;
}

// ---- The sample application on the X server -------------------------------------

// A window of the display's snapshot list: depth, frame, state and title.
struct ListedWindow {
  int depth = 0;
  RECT frame{};
  std::string state, title;
};

// Reads the snapshot's window list; its number is 0 while there is none.
int readWindowList(const std::string& path, std::vector<ListedWindow>& windows) {
  windows.clear();
  std::ifstream in(path);
  std::string word;
  int number = 0;
  if (!(in >> word >> number) || word != "snapshot") return 0;
  ListedWindow w;
  while (in >> w.depth >> w.frame.left >> w.frame.top >> w.frame.right >> w.frame.bottom >> w.state) {
    std::getline(in, w.title);
    if (!w.title.empty() && w.title[0] == ' ') w.title.erase(0, 1);
    windows.push_back(w);
  }
  return number;
}

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

std::string builtSampler() {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  self[n] = 0;
  std::string folder(self);
  return folder.substr(0, folder.rfind('/')) + "/examples/sampler/sampler";
}

TEST_F(DisplayOnXvfb, TheSampleApplicationIsShownAndDriven) {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"})
    if (!haveProgram(tool)) GTEST_SKIP() << tool << " is not installed (Debian: xvfb, xdotool, x11-apps)";
  std::string sampler = builtSampler();
  if (access(sampler.c_str(), X_OK) != 0) GTEST_SKIP() << "the sample application is not built: " << sampler;
  XServer server;
  if (!server.start()) GTEST_SKIP() << "Xvfb could not start";
  constexpr const char* kSamplerTitle = "tbx-display-sampler";
  std::string snapshots = folder + "/snapshots";
  ASSERT_EQ(mkdir(snapshots.c_str(), 0700), 0);

  child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The sample application finds its resource files from the source tree.
    if (chdir(TBX_SOURCE_DIR) != 0) _exit(126);
    int out = open((folder + "/sampler.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) dup2(out, 1), dup2(out, 2);
    setenv("DISPLAY", server.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("TBX_HEADLESS");
    unsetenv("TBX_INPUT_SCRIPT");
    unsetenv("TBX_PICT_DIR");
    setenv("TBX_SCREEN_DIR", folder.c_str(), 1);
    setenv("TBX_DISPLAY_TITLE", kSamplerTitle, 1);
    setenv("TBX_DISPLAY_SCALE", "1", 1);
    setenv("TBX_DISPLAY_SNAPSHOT_DIR", snapshots.c_str(), 1);
    // As for the window program above: the session-bus library's memory.
    std::string lsan = "detect_leaks=0";
    if (const char* options = std::getenv("LSAN_OPTIONS")) lsan = std::string(options) + ":" + lsan;
    setenv("LSAN_OPTIONS", lsan.c_str(), 1);
    execl(sampler.c_str(), "sampler", static_cast<char*>(nullptr));
    _exit(127);
  }

  // Idle in its event loop: its scripted demos played, two document windows
  // left, and no new snapshot for a while.
  std::string list = snapshots + "/windows.txt";
  std::vector<ListedWindow> windows, documents;
  int number = 0, stableFor = 0;
  for (int waited = 0; waited < 120000 && stableFor < 1500; waited += 100) {
    if (waitpid(child, nullptr, WNOHANG) == child) {
      child = -1;
      FAIL() << "the sample application ended before its event loop";
    }
    int now = readWindowList(list, windows);
    stableFor = now != 0 && now == number ? stableFor + 100 : 0;
    number = now;
    usleep(100000);
  }
  ASSERT_GE(stableFor, 1500) << "the sample application did not go idle";
  for (const ListedWindow& w : windows)
    if (w.depth == 1) documents.push_back(w);
  ASSERT_GE(documents.size(), 2u) << "its document windows";
  const RECT front = documents[0].frame, back = documents[1].frame;
  const std::string title = documents[1].title;

  // A point of the back window's content and one of its title bar that the
  // front window does not cover.
  int clickX = -1, clickY = -1, titleX = -1, titleY = back.top + 10;
  for (int y = back.bottom - 10; y > back.top + 30 && clickX < 0; y -= 10)
    for (int x = back.left + 10; x < back.right - 10 && clickX < 0; x += 10)
      if (!inside(front, x, y)) clickX = x, clickY = y;
  for (int x = back.left + 30; x < back.right - 70 && titleX < 0; x += 10)
    if (!inside(front, x, titleY)) titleX = x;
  ASSERT_GE(clickX, 0) << "the back window is hidden";
  ASSERT_GE(titleX, 0) << "the back window's title bar is hidden";

  std::string x = "DISPLAY=" + server.name() + " ";
  std::string id = commandOutput(x + "xdotool search --name '^" + kSamplerTitle + "$' | head -1");
  ASSERT_FALSE(id.empty());
  std::string at = " mousemove --window " + id + " ";
  std::string drive = x + "xdotool" + at + std::to_string(clickX) + " " + std::to_string(clickY) +
                      " click 1 sleep 0.3" + at + std::to_string(titleX) + " " + std::to_string(titleY) +
                      " mousedown 1 sleep 0.1";
  for (int step = 1; step <= 5; ++step)
    drive += at + std::to_string(titleX + step * 20) + " " + std::to_string(titleY + step * 10) + " sleep 0.05";
  drive += " mouseup 1 sleep 0.2";
  ASSERT_EQ(std::system(drive.c_str()), 0);
  ASSERT_EQ(std::system((x + "xdotool type --delay 40 'abc'").c_str()), 0);

  // Once it is idle again, the host window shows exactly its screen, with
  // the clicked window in front, moved by the drag.
  std::string dump = folder + "/host.xwd", where = "no snapshot after the drag";
  bool moved = false, same = false;
  for (int waited = 0; waited < 60000 && !same; waited += 200) {
    if (readWindowList(list, windows) != 0) {
      moved = false;
      for (const ListedWindow& w : windows) {
        if (w.depth != 1) continue;
        // The first document window listed is the front one.
        moved = w.title == title && w.frame.left == back.left + 100 && w.frame.top == back.top + 50;
        break;
      }
      if (moved && std::system((x + "xwd -silent -id " + id + " -out " + dump).c_str()) == 0)
        same = hostShowsStandIn(dump, snapshots + "/screen.png", where);
    }
    if (!same) usleep(200000);
  }
  EXPECT_TRUE(moved) << title << " was not brought to the front and dragged by 100, 50";
  EXPECT_TRUE(same) << where;

  // Command-Q (Control on the host) quits it.
  ASSERT_EQ(std::system((x + "xdotool key ctrl+q").c_str()), 0);
  int status = 0;
  bool ended = false;
  for (int waited = 0; waited < 60000 && !ended; waited += 100)
    if (!(ended = waitpid(child, &status, WNOHANG) == child)) usleep(100000);
  if (ended) child = -1;
  std::ifstream output(folder + "/sampler.txt");
  std::string printed((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the sample application failed or did not quit:\n" << printed;
}

}  // namespace
