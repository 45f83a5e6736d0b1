// TBX_MakeAppPathName: names beside the application, extensions replaced,
// full paths taken as they are, and results that always fit 256 characters.
#include <cstring>
#include <string>

#include "session/session_fixture.h"

namespace {

// Checks TBX_MakeAppPathName against the executable path the emulated GetModuleFileNameA and
// setExecutablePath report. Each output buffer is first filled with 0x55, so a missing terminator
// or a write past 256 bytes shows up in the result or the guard bytes. The cases cover plain names
// placed in the executable's directory, extensions added or replaced, full paths taken as given,
// and results too long to fit. In the cases shown, a name that would reach 255 characters becomes
// the kept prefix plus "?", while an over-long full path is cut to 255 characters.
std::string modulePath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

TEST_F(SessionTest, AppPathNames) {
  std::string exe = modulePath();
  ASSERT_EQ(exe.substr(0, 3), "C:\\");
  std::string directory = exe.substr(0, exe.find_last_of('\\') + 1);
  std::string longName(300, 'x');
  // With a 7-character directory, nearLimit is 248 n's and the whole result would be 255
  // characters, so it is replaced by "?"; justFits makes 254 and is kept.
  std::string nearLimit(255 - directory.size(), 'n');  // kept + name reaches 255
  std::string justFits(254 - directory.size(), 'f');
  struct Case {
    const char* name;
    const char* input;
    std::string expected;
  };
  const Case cases[] = {
      {"plain name", "TBXPORT.INI", directory + "TBXPORT.INI"},
      {"extension of a name without one is added", ".RSR", exe + ".RSR"},
      {"nil name", nullptr, exe},
      {"full path", "D:\\DATA\\FILE.TXT", "D:\\DATA\\FILE.TXT"},
      {"relative with a colon later", "A.B:\\C", directory + "A.B:\\C"},
      {"dot first is never a full path", ".:\\x", exe + ".:\\x"},
      {"name that reaches 255", nearLimit.c_str(), directory + "?"},
      {"name that just fits", justFits.c_str(), directory + justFits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char out[256];
    std::memset(out, 0x55, sizeof out);
    EXPECT_EQ(TBX_MakeAppPathName(out, c.input), out);
    EXPECT_EQ(std::string(out), c.expected);
  }

  // A full path longer than the buffer is cut, not written past its end.
  std::string full = "C:\\" + longName;
  char guarded[300];
  std::memset(guarded, 0x55, sizeof guarded);
  TBX_MakeAppPathName(guarded, full.c_str());
  // The cut leaves 255 characters and a terminator, and byte 256 keeps its fill value.
  EXPECT_EQ(std::strlen(guarded), 255u);
  EXPECT_EQ(static_cast<unsigned char>(guarded[256]), 0x55);
}

TEST_F(SessionTest, ExtensionIsReplacedWhereThereIsOne) {
  // A module name with an extension, as a provided module has.
  const win::ModuleExport none[] = {{"x", 1, nullptr}};
  win::provideModule("APP.EXE", none, 1);
  HMODULE app = LoadLibraryA("app.exe");
  ASSERT_NE(app, nullptr);
  TBX_SessionBlock block = {};
  block.size = sizeof block;
  block.hInstance = app;
  TBX_InitSession(&block);
  char windowsDirectory[MAX_PATH];
  GetWindowsDirectoryA(windowsDirectory, sizeof windowsDirectory);
  char out[256];
  TBX_MakeAppPathName(out, ".RSR");
  // The provided module's name carries an extension, so ".RSR" replaces ".EXE" rather than being
  // appended.
  EXPECT_EQ(std::string(out), std::string(windowsDirectory) + "\\APP.RSR");
  TBX_MakeAppPathName(out, "TBXFONT.FON");
  EXPECT_EQ(std::string(out), std::string(windowsDirectory) + "\\TBXFONT.FON");
  TBX_ExitSession();
  FreeLibrary(app);
  win::withdrawModule("APP.EXE");
}

TEST_F(SessionTest, ModulePathThatFillsTheBufferIsNeverOverrun) {
  startSession();
  // The directory part, up to and including the last backslash, is 3 + 246 + 1 = 250 characters,
  // so TBXPORT.INI cannot fit and the third case expects those 250 characters plus "?".
  const std::string noExtension = "C:\\" + std::string(246, 'd') + "\\APPLI";   // 255 characters
  const std::string endsInSeparator = "C:\\" + std::string(251, 'd') + "\\";  // 255 characters
  const struct {
    const char* name;
    const std::string& module;
    const char* input;
    std::string expected;
  } cases[] = {
      {"extension added to a full name", noExtension, ".RSR", noExtension.substr(0, 254) + "?"},
      {"plain name after a final separator", endsInSeparator, "A", endsInSeparator.substr(0, 254) + "?"},
      {"plain name", noExtension, "TBXPORT.INI", noExtension.substr(0, 250) + "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.module.size(), 255u);
    // Overrides the reported executable path until the reset after the loop, so later tests see
    // the real one.
    win::setExecutablePath(c.module.c_str());
    char guarded[300];
    std::memset(guarded, 0x55, sizeof guarded);
    TBX_MakeAppPathName(guarded, c.input);
    EXPECT_EQ(std::string(guarded), c.expected);
    for (size_t i = 256; i < sizeof guarded; ++i) ASSERT_EQ(static_cast<unsigned char>(guarded[i]), 0x55) << i;
  }
  win::setExecutablePath(nullptr);
}

}  // namespace
