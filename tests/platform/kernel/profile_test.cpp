// Initialisation files: reading values, lists and numbers as the platform
// does, writing without losing other lines, WIN.INI in the Windows directory
// named by TBX_WINDIR, and files that are not initialisation files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/system_control.h"
#include "winbase.h"

namespace {

// Fixture: each test gets a fresh temporary directory, an App.ini there addressed by its
// Windows-form path, and TBX_WINDIR pointing at a "windows" subdirectory that does not exist until
// something writes WIN.INI.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tbx-profile-XXXXXX";
    directory_ = mkdtemp(pattern);
    setenv("TBX_WINDIR", (directory_ + "/windows").c_str(), 1);
    file_ = win::windowsPathFromHost(directory_ + "/App.ini");
  }
  void TearDown() override {
    std::filesystem::remove_all(directory_);
    unsetenv("TBX_WINDIR");
  }
  // Replaces the whole of App.ini, written through its host path.
  void write(const std::string& text) { std::ofstream(directory_ + "/App.ini") << text; }
  std::string read(const std::string& host) {
    std::ifstream in(host);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Reads one value through a 64-byte buffer and checks that the return is the string length,
  // without the terminator.
  std::string value(const char* section, const char* key, const char* fallback = "dflt") {
    char buffer[64];
    DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file_.c_str());
    EXPECT_EQ(n, std::string(buffer).size());
    return buffer;
  }
  std::string directory_;
  std::string file_;
};

// The sample mixes CRLF and LF line ends, a comment, spaces around the key and value, a quoted
// value, an empty value, a line without '=', and a second [tbxport2] section. Spaces are trimmed,
// quotes are removed with the inner spaces kept, and keys in the repeated section are not seen.
TEST_F(ProfileTest, ReadsValues) {
  write("; comment\r\n[tbxport2]\r\n  DebugStrMBox = 0 \r\nQuoted=\"  spaced  \"\r\nEmpty=\r\n"
        "[Other]\nDebugStrMBox=9\nbare line\n[tbxport2]\nLate=1\n");
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  };
  const Case cases[] = {
      {"tbxport2", "DebugStrMBox", "0"},
      {"TBXPORT2", "debugstrmbox", "0"},  // no regard to case
      {"tbxport2", "Quoted", "  spaced  "},
      {"tbxport2", "Empty", ""},
      {"tbxport2", "Missing", "dflt"},
      {"Other", "DebugStrMBox", "9"},
      {"Nowhere", "DebugStrMBox", "dflt"},
      {"tbxport2", "Late", "dflt"},  // only the first section of a name is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(value(c.section, c.key), c.expected);
  }
  // A default with trailing spaces comes back trimmed, and a null default reads as empty.
  EXPECT_EQ(value("x", "y", "trailing  "), "trailing");  // the platform trims the default
  EXPECT_EQ(value("x", "y", nullptr), "");
}

// Values are read as a leading integer. Digits stop at the first non-digit (12abc gives 12), a
// minus sign and a 0x prefix are honoured, and a leading space is skipped. No digits give 0, while
// a missing key or missing file gives the default 5.
TEST_F(ProfileTest, ReadsNumbersLikeThePlatform) {
  write("[n]\na=12\nb=12abc\nc=-3\nd=0x10\ne=abc\nf=\ng= 7\n");
  const struct {
    const char* key;
    UINT expected;
  } cases[] = {{"a", 12}, {"b", 12}, {"c", static_cast<UINT>(-3)}, {"d", 16}, {"e", 0}, {"f", 0}, {"g", 7},
               {"missing", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(GetPrivateProfileIntA("n", c.key, 5, file_.c_str()), c.expected);
  }
  EXPECT_EQ(GetPrivateProfileIntA("n", "a", 5, "C:\\no\\such\\file.ini"), 5u);
}

// A null section lists the section names, and a null key lists a section's keys. Each name ends in
// a zero and the list ends in one more. The return leaves out the final zero, so n + 1 bytes are
// compared: "one\0two\0" gives n = 8.
TEST_F(ProfileTest, ListsSectionsAndKeys) {
  write("[one]\na=1\nb=2\n[two]\n");
  char buffer[32];
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, file_.c_str());
  EXPECT_EQ(std::string(buffer, n + 1), std::string("one\0two\0\0", 9));  // the list ends in two zeros
  n = GetPrivateProfileStringA("one", nullptr, "", buffer, sizeof buffer, file_.c_str());
  EXPECT_EQ(std::string(buffer, n + 1), std::string("a\0b\0\0", 5));
  char small[5];
  // Five bytes hold only "one\0" and the closing zero, and the return is size − 2 = 3 to signal
  // truncation.
  n = GetPrivateProfileStringA(nullptr, nullptr, "", small, sizeof small, file_.c_str());
  EXPECT_EQ(n, 3u);  // size - 2: the list did not fit
  EXPECT_EQ(std::string(small, 5), std::string("one\0\0", 5));
  char one[4];
  // A size of 2 holds one character and a terminator, so it returns 1; a size of 0 returns 0.
  n = GetPrivateProfileStringA("one", "a", "", one, 2, file_.c_str());
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(GetPrivateProfileStringA("one", "a", "", one, 0, file_.c_str()), 0u);
}

// Each write rewrites the file with CRLF line ends, keeping comments and blank lines. A key added
// to an existing section (matched without regard to case) goes at the end of it, a new section is
// appended after a blank line, a null value deletes the key, and deleting a missing key still
// succeeds.
TEST_F(ProfileTest, WritesKeepEveryOtherLine) {
  write("; keep me\n[a]\nx=1\n\n[b]\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileStringA("a", "x", "10", file_.c_str()));     // replace
  EXPECT_TRUE(WritePrivateProfileStringA("A", "z", "3", file_.c_str()));      // add to a section
  EXPECT_TRUE(WritePrivateProfileStringA("c", "w", "4", file_.c_str()));      // new section
  EXPECT_TRUE(WritePrivateProfileStringA("b", "y", nullptr, file_.c_str()));  // delete a key
  EXPECT_TRUE(WritePrivateProfileStringA("b", "none", nullptr, file_.c_str()));
  EXPECT_EQ(read(directory_ + "/App.ini"), "; keep me\r\n[a]\r\nx=10\r\nz=3\r\n\r\n[b]\r\n\r\n[c]\r\nw=4\r\n");
  // A null key removes the whole section together with the blank line after it.
  EXPECT_TRUE(WritePrivateProfileStringA("a", nullptr, nullptr, file_.c_str()));  // delete a section
  EXPECT_EQ(read(directory_ + "/App.ini"), "; keep me\r\n[b]\r\n\r\n[c]\r\nw=4\r\n");
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file_.c_str()));
  // A null section with a key fails, and so does a file whose directory does not exist.
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", file_.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", "C:\\no\\such\\dir\\x.ini"));
  EXPECT_EQ(value("c", "w"), "4");
}

// GetWindowsDirectoryA returns TBX_WINDIR in Windows form and, when the buffer is too small, the
// size needed (n + 1). WriteProfileStringA writes WIN.INI there and creates the directory, and a
// bare file name given to the private-profile calls resolves to that same directory.
TEST_F(ProfileTest, WinIniLivesInTheWindowsDirectory) {
  char directory[MAX_PATH];
  UINT n = GetWindowsDirectoryA(directory, sizeof directory);
  EXPECT_EQ(std::string(directory, n), win::windowsPathFromHost(directory_ + "/windows"));
  EXPECT_EQ(GetWindowsDirectoryA(directory, 3), n + 1);  // too small: the size needed

  EXPECT_EQ(GetProfileIntA("intl", "iCountry", 1), 1u);
  EXPECT_TRUE(WriteProfileStringA("intl", "iCountry", "81"));  // creates the directory
  EXPECT_EQ(GetProfileIntA("intl", "iCountry", 1), 81u);
  char text[8];
  EXPECT_EQ(GetProfileStringA("intl", "iCountry", "", text, sizeof text), 2u);
  EXPECT_EQ(std::string(text), "81");
  EXPECT_EQ(GetPrivateProfileIntA("intl", "iCountry", 1, "win.ini"), 81u);  // bare names: same folder
  EXPECT_TRUE(std::filesystem::exists(directory_ + "/windows/WIN.INI"));
}

// A path differing only in case reaches the existing App.ini for both reading and writing, so no
// second file is created.
TEST_F(ProfileTest, FileNamesMatchWithoutRegardToCase) {
  write("[s]\nk=v\n");
  std::string upper = win::windowsPathFromHost(directory_ + "/APP.INI");
  char buffer[8];
  GetPrivateProfileStringA("s", "k", "", buffer, sizeof buffer, upper.c_str());
  EXPECT_EQ(std::string(buffer), "v");
  EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "w", upper.c_str()));
  EXPECT_EQ(value("s", "k"), "w");  // the same file, not a second one
  EXPECT_FALSE(std::filesystem::exists(directory_ + "/APP.INI"));
}

// A file over 2 MiB reads as if empty, so the default comes back. An embedded zero byte ends the
// value, giving "a".
TEST_F(ProfileTest, OversizedAndBinaryFilesReadAsEmpty) {
  std::string big = "[s]\nk=v\n" + std::string(2 << 20, 'x');
  write(big);
  EXPECT_EQ(value("s", "k"), "dflt");
  write(std::string("[s]\nk=a\0b\n", 10));
  EXPECT_EQ(value("s", "k"), "a");
}

}  // namespace
