// Directory IDs, working-directory numbers and the host path builders.
#include "files/directories.h"

#include "files/volumes.h"
#include "files_fixture.h"

namespace {

using Directories = FilesTest;

// The root of a drive gets the root ID and working-directory number 0; wd starts at 1 so the test
// sees it written. Names are matched without regard to case and with or without a trailing
// backslash. New directories take consecutive IDs and working-directory numbers from 0x8001. The
// first registration's spelling is kept, with its drive letter upper-cased, and no ID is 0 or the
// root's 2.
TEST_F(Directories, RegistrationFoldsCaseAndNumbersInOrder) {
  SInt16 vRefNum = 0;
  SInt16 wd = 1;
  EXPECT_EQ(TBX_DirIDFromPath("C:\\", &vRefNum, &wd), tbx::kRootDirID);
  EXPECT_EQ(vRefNum, kVolumeC);
  EXPECT_EQ(wd, 0);
  SInt32 work = TBX_DirIDFromPath("c:\\work\\", &vRefNum, &wd);
  EXPECT_EQ(wd, static_cast<SInt16>(0x8001)) << "first entry of a session";
  EXPECT_EQ(TBX_DirIDFromPath("C:\\WORK", nullptr, &wd), work);
  EXPECT_EQ(TBX_DirIDFromPath("C:\\Other\\", nullptr, &wd), work + 1);
  EXPECT_EQ(wd, static_cast<SInt16>(0x8002));
  const char* path = nullptr;
  ASSERT_TRUE(tbx::directoryEntry(work, &path, nullptr));
  EXPECT_STREQ(path, "C:\\work\\") << "only the first character is upper-cased";
  EXPECT_NE(work, 0);
  EXPECT_NE(work, 2);
}

// After the reset a former ID is refused like one never issued, and so are negative IDs and 1.
// Each refusal gives fnfErr and empties the output, which is preset to "junk" to show the write.
// Working-directory numbers of the old session resolve to 0.
TEST_F(Directories, UnknownAndStaleIdsAreRefused) {
  SInt32 work = TBX_DirIDFromPath("C:\\work\\", nullptr, nullptr);
  char path[256];
  EXPECT_EQ(TBX_HFSpec(work, 0, P("a"), path), noErr);
  tbx::fileHandlesReset();  // a new session
  struct Case {
    const char* name;
    SInt32 dirID;
  } cases[] = {{"stale", work}, {"never issued", 0x12345}, {"negative", -7}, {"one", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strcpy(path, "junk");
    EXPECT_EQ(TBX_HFSpec(c.dirID, kVolumeC, P("a"), path), fnfErr);
    EXPECT_STREQ(path, "");
  }
  SInt16 wd = static_cast<SInt16>(0x8001);
  EXPECT_EQ(tbx::resolveRefNum(wd), 0) << "no entries in the new session";
}

// Directories and shares registered before the volume table is built keep resolving afterwards,
// and the share's root (ID 2) still maps to its UNC path.
TEST_F(Directories, BuildingTheVolumeTableKeepsWhatWasRegistered) {
  // Start-up records the current directory before the volume table is built.
  SInt32 work = TBX_DirIDFromPath("C:\\work\\", nullptr, nullptr);
  SInt16 share;
  TBX_DirIDFromPath("\\\\srv\\pub\\", &share, nullptr);
  tbx::volumesBuild();
  char path[256];
  EXPECT_EQ(TBX_HFSpec(work, 0, P("a"), path), noErr);
  EXPECT_EQ(tbx::volumeOfPath("\\\\srv\\pub"), share);
  EXPECT_EQ(TBX_HFSpec(2, share, P("a"), path), noErr);
  EXPECT_STREQ(path, "\\\\srv\\pub\\a");
}

// ID 2 means the root of the volume given by vRefNum. ID 0 reads vRefNum as a working-directory
// number or a volume number. A full path name overrides both, a doubled backslash collapses to
// one, and ".." is passed through. A vRefNum with nothing behind it gives nsvErr with an empty
// path.
TEST_F(Directories, HFSpecBuildsHostPaths) {
  SInt32 work = TBX_DirIDFromPath("C:\\WORK\\", nullptr, nullptr);
  SInt16 workWD = tbx::workingDirectoryOf(work);
  struct Case {
    const char* name;
    SInt32 dirID;
    SInt16 vRefNum;
    const char* file;
    OSErr err;
    const char* path;
  } cases[] = {
      {"entry and name", work, 0, "FILE.TXT", noErr, "C:\\WORK\\FILE.TXT"},
      {"entry, no name", work, 0, "", noErr, "C:\\WORK"},
      {"root, no name", 2, kVolumeT, "", noErr, "T:\\"},
      {"root and name", 2, kVolumeC, "x", noErr, "C:\\x"},
      {"working directory", 0, workWD, "f", noErr, "C:\\WORK\\f"},
      {"volume number", 0, kVolumeT, "f", noErr, "T:\\f"},
      {"full path name", work, kVolumeT, "D:\\DATA\\FILE.TXT", noErr, "D:\\DATA\\FILE.TXT"},
      {"doubled backslash", work, 0, "\\sub\\\\f", noErr, "C:\\WORK\\sub\\f"},
      {"relative name", work, 0, "..\\up.txt", noErr, "C:\\WORK\\..\\up.txt"},
      {"volume without slot", 2, -5, "x", nsvErr, ""},
      {"unknown working directory", 0, static_cast<SInt16>(0x8123), "x", nsvErr, ""},
      {"positive number", 0, 7, "x", nsvErr, ""},
      {"root of a working directory", 2, workWD, "x", nsvErr, ""},
      {"share path", 0, 0, "\\\\srv\\pub\\\\a", noErr, "\\\\srv\\pub\\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char path[256] = "junk";
    EXPECT_EQ(TBX_HFSpec(c.dirID, c.vRefNum, P(c.file), path), c.err);
    EXPECT_STREQ(path, c.path);
  }
  // The full path registered its directory.
  SInt16 v;
  SInt16 wd;
  // The "full path name" case registered D:\DATA, so it resolves to a new ID above the root. It
  // takes 0x8002 because the share path case added no working directory.
  EXPECT_GT(TBX_DirIDFromPath("d:\\data", &v, &wd), 2);
  EXPECT_EQ(wd, static_cast<SInt16>(0x8002)) << "shares are roots: no entry";
}

// "C:\" plus 240 characters plus a backslash is 244 characters; adding a 20-character name makes
// 264, more than the buffer holds. The result is bdNamErr with an empty path and no overrun. The
// 263-character directory is refused outright with ID 0.
TEST_F(Directories, LongPathsAreRefusedNotOverrun) {
  std::string deep = "C:\\" + std::string(240, 'd') + "\\";
  SInt32 id = TBX_DirIDFromPath(deep.c_str(), nullptr, nullptr);
  ASSERT_GT(id, 2);
  char path[256];
  EXPECT_EQ(TBX_HFSpec(id, 0, P(std::string(20, 'n').c_str()), path), bdNamErr);
  EXPECT_STREQ(path, "");
  std::string tooDeep = "C:\\" + std::string(260, 'd');
  EXPECT_EQ(TBX_DirIDFromPath(tooDeep.c_str(), nullptr, nullptr), 0);
  // A 255-character name on top of a short directory still fits the Pascal
  // string but not the host path buffer.
  unsigned char longName[256];
  longName[0] = 255;
  memset(longName + 1, 'x', 255);
  // "C:\" plus 255 characters is 258, past the 256-byte buffer.
  EXPECT_EQ(TBX_HFSpec(2, kVolumeC, longName, path), bdNamErr);
}

// Shares get volume numbers from -5 downward, one per distinct server and share whatever the case,
// and any deeper path maps to its share. A share root with no name has no trailing backslash.
// Relative paths and drive Q get no volume.
TEST_F(Directories, SharesGetSlotsAfterTheDrives) {
  SInt16 v1;
  SInt16 v2;
  SInt16 v3;
  EXPECT_EQ(TBX_DirIDFromPath("\\\\server\\share\\", &v1, nullptr), tbx::kRootDirID);
  EXPECT_EQ(v1, -5);
  TBX_DirIDFromPath("\\\\SERVER\\Share\\dir\\", &v2, nullptr);
  EXPECT_EQ(v2, -5) << "the same share, whatever the case";
  TBX_DirIDFromPath("\\\\server\\other", &v3, nullptr);
  EXPECT_EQ(v3, -6);
  char path[256];
  EXPECT_EQ(TBX_HFSpec(2, -5, P(""), path), noErr);
  EXPECT_STREQ(path, "\\\\server\\share") << "no trailing backslash without a name";
  EXPECT_EQ(tbx::volumeOfPath("relative\\dir"), tbx::kNoVolume);
  EXPECT_EQ(tbx::volumeOfPath("Q:\\x"), tbx::kNoVolume);
}

// Shares take numbers -5 to -27: 27 slots less 4 gives 23 shares. Every later share gets kNoVolume
// instead of running past the table.
TEST_F(Directories, ShareTableFillsUpSafely) {
  for (int i = 0; i < 40; ++i) {
    std::string share = "\\\\s\\share" + std::to_string(i) + "\\";
    SInt16 v = tbx::volumeOfPath(share.c_str());
    if (i < 27 - 4)
      EXPECT_EQ(v, -(5 + i));
    else
      EXPECT_EQ(v, tbx::kNoVolume) << "the 27 slots are full";
  }
}

// The directory part ends at the last backslash or at the drive colon and keeps that separator. A
// path with no drive, or one that starts with a lone backslash, gives an empty directory, with the
// whole path as the file.
TEST_F(Directories, SeparateFile) {
  struct Case {
    const char* path;
    const char* dir;
    const char* file;
  } cases[] = {
      {"C:\\WORK\\FILE.TXT", "C:\\WORK\\", "FILE.TXT"},
      {"C:\\", "C:\\", ""},
      {"C:FILE", "C:", "FILE"},
      {"FILE", "", "FILE"},
      {"\\FILE", "", "\\FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char dir[256];
    char file[256];
    TBX_SeparateFile(dir, file, c.path);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(file, c.file);
  }
}

TEST_F(Directories, StringCopies) {
  unsigned char p[256];
  std::string text(300, 'q');
  // The 300-character text is cut to the 255 that a length byte can count.
  TBX_CopyCtoP(text.c_str(), p);
  EXPECT_EQ(p[0], 255);
  char c[256];
  TBX_CopyPtoC(P("abc"), c);
  EXPECT_STREQ(c, "abc");
  unsigned char q[256];
  TBX_CopyPtoP(P("hello"), q);
  EXPECT_EQ(C(q), "hello");
}

// The host's current directory is moved into T:\cwd. Asking with nullptr registers it and returns
// its working-directory number, a value below -32000 such as 0x8001. Passing "T:\" makes the root
// the recorded directory and returns the volume number. A vRefNum of 0 in TBX_FSpec reads the
// host's directory again, so the path is back in cwd.
TEST_F(Directories, CurrentDirectoryFollowsTheHost) {
  directory("cwd");
  ASSERT_EQ(chdir(drive.host("cwd").c_str()), 0);
  SInt16 ref = TBX_CurDirvRefNum(nullptr);
  EXPECT_LT(ref, -32000) << "a working-directory number";
  SInt32 cell = tbx::recordedCurrentDirectory();
  const char* path;
  ASSERT_TRUE(tbx::directoryEntry(cell, &path, nullptr));
  EXPECT_STREQ(path, "T:\\cwd\\");
  EXPECT_EQ(TBX_CurDirvRefNum("T:\\"), kVolumeT);
  EXPECT_EQ(tbx::recordedCurrentDirectory(), tbx::kRootDirID);
  char built[256];
  EXPECT_EQ(TBX_FSpec(0, P("f"), built), noErr) << "0 refreshes from the host";
  EXPECT_STREQ(built, "T:\\cwd\\f");
}

}  // namespace
