// Files from outside, on a drive letter of their own: names with blanks
// reached without regard to case, and read-only files that open, read and
// refuse every change.
#include <fstream>
#include <iterator>

#include "files_fixture.h"

namespace {

class FixtureFiles : public FilesTest {
 protected:
  // The outside files are used through read-only copies of our own: the
  // test tries to change them, and the originals may be writable.
  void SetUp() override {
    for (const char* name : kNames) {
      drive.write(std::string("outside/") + name, original(name));
      drive.makeReadOnly(std::string("outside/") + name);
    }
    setenv("TBX_DRIVES", ("T=" + drive.root() + ";F=" + drive.host("outside")).c_str(), 1);
    win::reloadDriveTable();
    FilesTest::SetUp();
  }
  static std::string original(const char* name) {
    std::ifstream in(std::string(TBX_FIXTURES_DIR "/rsrc/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string raw(const char* name) const { return drive.read(std::string("outside/") + name); }

  static constexpr const char* kNames[] = {"Finder Help.rsrc", "testfile.rsrc"};
};

TEST_F(FixtureFiles, ReadOnlyFilesOpenAndRefuseChanges) {
  struct Case {
    const char* macName;
    const char* hostName;
  } cases[] = {{"F:\\FINDER HELP.RSRC", "Finder Help.rsrc"}, {"F:\\testfile.RSRC", "testfile.rsrc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macName);
    std::string expected = raw(c.hostName);
    EXPECT_EQ(expected, original(c.hostName));
    ASSERT_FALSE(expected.empty());
    SInt16 ref = 0;
    ASSERT_EQ(FSOpen(P(c.macName), 0, &ref), noErr);
    SInt32 length = 0;
    EXPECT_EQ(GetEOF(ref, &length), noErr);
    EXPECT_EQ(static_cast<size_t>(length), expected.size());
    std::string bytes(expected.size(), '\0');
    SInt32 count = length;
    EXPECT_EQ(FSRead(ref, &count, bytes.data()), noErr);
    EXPECT_EQ(bytes, expected);
    count = 1;
    EXPECT_EQ(FSWrite(ref, &count, "x"), wrPermErr);
    EXPECT_EQ(SetEOF(ref, 0), wrPermErr);
    EXPECT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(FSDelete(P(c.macName), 0), fLckdErr);
    EXPECT_EQ(raw(c.hostName), expected);
  }
}

}  // namespace
