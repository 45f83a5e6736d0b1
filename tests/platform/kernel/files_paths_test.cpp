// Windows paths on the Linux file system: drive letters, case-insensitive
// and case-preserving lookup, Windows name rules, and the listing cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include "files/temp_drive.h"
#include "kernel/paths.h"
#include "windows.h"

namespace {

// Fixture for every test here: each test gets its own TempDrive, whose directory the paths below
// reach as drive T:, and the process working directory is saved first so that a test that calls
// chdir cannot leak its directory into later tests.
class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[4096];
    // Taken in SetUp, before the test body runs, so TearDown can chdir back to it.
    saved = getcwd(buffer, sizeof buffer);
  }
  // Using ASSERT here makes a failed restore fail the test that changed the directory, not a later
  // one.
  void TearDown() override { ASSERT_EQ(chdir(saved.c_str()), 0); }
  TempDrive drive;
  std::string saved;
};

// Each case opens a path read-only and either compares what it reads with the host file named in
// host or checks the error code. Sys/Both and Sys/both both exist, so an exact-case match must win
// over a case-insensitive one. A trailing dot is dropped, and ".." above the root stays at the
// root. A missing last name gives ERROR_FILE_NOT_FOUND, while a missing directory or a file used
// as a directory gives ERROR_PATH_NOT_FOUND.
TEST_F(Paths, ResolvesWithoutRegardToCase) {
  drive.write("Sys/tbxport.rsr", "rsr");
  drive.write("Sys/Both", "upper");
  drive.write("Sys/both", "lower");
  struct Case {
    const char* path;
    const char* host;  // relative to the drive's directory; null: not found
    DWORD error;
  } cases[] = {
      {"T:\\SYS\\TBXPORT.RSR", "Sys/tbxport.rsr", 0},
      {"t:/sys/TbxPort.Rsr", "Sys/tbxport.rsr", 0},
      {"T:\\Sys\\tbxport.rsr.", "Sys/tbxport.rsr", 0},
      {"T:\\Sys\\Both", "Sys/Both", 0},
      {"T:\\Sys\\both", "Sys/both", 0},
      {"T:\\Sys\\x\\..\\.\\tbxport.rsr", "Sys/tbxport.rsr", 0},
      {"T:\\..\\..\\Sys\\tbxport.rsr", "Sys/tbxport.rsr", 0},
      {"T:\\Sys\\absent", nullptr, ERROR_FILE_NOT_FOUND},
      {"T:\\NoDir\\absent", nullptr, ERROR_PATH_NOT_FOUND},
      {"T:\\Sys\\tbxport.rsr\\x", nullptr, ERROR_PATH_NOT_FOUND},
      {"T:\\Sys\\a<b", nullptr, ERROR_INVALID_NAME},
      {"T:\\Sys\\a:b", nullptr, ERROR_INVALID_NAME},
      {"Q:\\x", nullptr, ERROR_PATH_NOT_FOUND},
      {"\\\\server\\share\\x", nullptr, ERROR_BAD_NETPATH},
      {"", nullptr, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // OPEN_EXISTING means no case can create a file while the lookup is being tested.
    HANDLE h = CreateFileA(c.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (c.host == nullptr) {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Sixteen bytes hold every content written above; "upper" and "lower" tell which of the two
    // same-named files was opened.
    char buf[16] = {};
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), drive.read(c.host));
    CloseHandle(h);
  }
}

// New files and directories keep the case they were given on disk. A second CreateDirectoryA that
// differs only in case finds NewDir and fails with ERROR_ALREADY_EXISTS instead of making a second
// directory.
TEST_F(Paths, NewNamesKeepTheirCase) {
  HANDLE h = CreateFileA("T:\\MixedCase.Txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(drive.exists("MixedCase.Txt"));
  EXPECT_TRUE(CreateDirectoryA("T:\\NewDir", nullptr));
  EXPECT_TRUE(drive.exists("NewDir"));
  EXPECT_FALSE(CreateDirectoryA("T:\\newdir", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
}

// The current directory is reported in its on-disk case, "T:\\Work", which is 7 characters without
// the terminator. Each relative form must reach the same file: bare, dot, drive-relative
// "T:notes.txt", root-relative and parent. FILE_ATTRIBUTE_ARCHIVE is what a plain file reports.
TEST_F(Paths, RelativePathsFollowTheCurrentDirectory) {
  drive.write("Work/notes.txt", "n");
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\WORK"));
  char cwd[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof cwd, cwd), 7u);
  EXPECT_STREQ(cwd, "T:\\Work") << "the name as it is on disk";
  for (const char* path : {"NOTES.TXT", ".\\notes.txt", "T:notes.txt", "\\Work\\notes.txt", "..\\work\\notes.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(GetFileAttributesA(path), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  }
  // A file cannot become the current directory, and a missing name fails with ERROR_FILE_NOT_FOUND
  // rather than a path error.
  EXPECT_FALSE(SetCurrentDirectoryA("T:\\Work\\notes.txt"));
  EXPECT_FALSE(SetCurrentDirectoryA("T:\\Nowhere"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  char tiny[4];
  // When the buffer is too small, the return is the size needed including the terminator: 7 + 1 =
  // 8, not the count copied.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), 8u) << "size needed, with the terminator";
}

// Once one lookup has walked Deep/er/file.dat, later resolves in any case must be served from the
// listing cache without touching the host file system.
TEST_F(Paths, KnownDirectoriesCostNoSystemCalls) {
  drive.write("Deep/er/file.dat", "x");
  DWORD first = GetFileAttributesA("T:\\DEEP\\ER\\FILE.DAT");
  ASSERT_NE(first, INVALID_FILE_ATTRIBUTES);
  // The counter is sampled only after the warm-up lookup, so that lookup's own calls are left out.
  uint64_t before = win::pathLookupSystemCalls();
  for (int i = 0; i < 10; ++i) {
    win::ResolvedPath resolved;
    ASSERT_TRUE(win::resolvePath("T:\\deep\\ER\\File.Dat", resolved));
    EXPECT_TRUE(resolved.exists);
    EXPECT_EQ(resolved.host, drive.host("Deep/er/file.dat"));
  }
  EXPECT_EQ(win::pathLookupSystemCalls(), before);
}

// The cache must notice host-side changes. A file added directly is found. Renaming old to OLD
// changes only case, so a cached hit for old names a file no longer on disk and must be resolved
// again. A removed file is no longer found. The second half checks that a name removed behind the
// cache can be taken again by MoveFileA, CreateFileA with CREATE_NEW and CreateDirectoryA, none of
// which may see it as still existing.
TEST_F(Paths, ChangesMadeElsewhereAreSeen) {
  drive.write("Dir/old", "x");
  ASSERT_NE(GetFileAttributesA("T:\\Dir\\OLD"), INVALID_FILE_ATTRIBUTES);
  drive.write("Dir/Added", "y");  // behind the cache's back
  EXPECT_NE(GetFileAttributesA("T:\\Dir\\added"), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(rename(drive.host("Dir/old").c_str(), drive.host("Dir/OLD").c_str()), 0);
  HANDLE h = CreateFileA("T:\\Dir\\old", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << "a stale hit is resolved again";
  CloseHandle(h);
  std::remove(drive.host("Dir/Added").c_str());
  EXPECT_EQ(GetFileAttributesA("T:\\Dir\\added"), INVALID_FILE_ATTRIBUTES);
  // Names removed behind the cache's back may be taken again.
  drive.write("Dir/gone", "g");
  drive.write("Dir/src", "s");
  ASSERT_NE(GetFileAttributesA("T:\\Dir\\gone"), INVALID_FILE_ATTRIBUTES);
  std::remove(drive.host("Dir/gone").c_str());
  EXPECT_TRUE(MoveFileA("T:\\Dir\\src", "T:\\Dir\\gone"));
  std::remove(drive.host("Dir/gone").c_str());
  HANDLE created = CreateFileA("T:\\Dir\\gone", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_NE(created, INVALID_HANDLE_VALUE);
  CloseHandle(created);
  std::remove(drive.host("Dir/gone").c_str());
  EXPECT_TRUE(CreateDirectoryA("T:\\Dir\\gone", nullptr));
}

// TBX_DRIVES holds semicolon-separated LETTER=directory entries, optionally followed by ",cdrom".
// The entries "bogus" (no '='), "7=/x" (not a letter) and "E=relative" (not absolute) are
// rejected, which leaves T and F. The mask also always has C, though the variable does not name
// it: bits 2, 5 and 19 are C, F and T, counting A as bit 0.
TEST_F(Paths, DriveTableFromTheEnvironment) {
  setenv("TBX_DRIVES", ("T=" + drive.root() + ";bogus;7=/x;E=relative;F=" + drive.root() + "/,cdrom").c_str(), 1);
  win::reloadDriveTable();
  DWORD drives = GetLogicalDrives();
  EXPECT_EQ(drives, (1u << 2) | (1u << 5) | (1u << 19));
  // C reports a fixed drive, F gets its type from the ",cdrom" suffix, and both the rejected E and
  // a UNC root report DRIVE_NO_ROOT_DIR.
  EXPECT_EQ(GetDriveTypeA("C:\\"), UINT{DRIVE_FIXED});
  EXPECT_EQ(GetDriveTypeA("F:\\"), UINT{DRIVE_CDROM});
  EXPECT_EQ(GetDriveTypeA("E:\\"), UINT{DRIVE_NO_ROOT_DIR});
  EXPECT_EQ(GetDriveTypeA("\\\\srv\\share\\"), UINT{DRIVE_NO_ROOT_DIR});
  DWORD spc = 0, bps = 0, freeClusters = 0, total = 0;
  // A mapped drive reports 512-byte sectors and a free count no larger than the total; the
  // unmapped Q fails.
  EXPECT_TRUE(GetDiskFreeSpaceA("T:\\", &spc, &bps, &freeClusters, &total));
  EXPECT_EQ(bps, 512u);
  EXPECT_GT(total, 0u);
  EXPECT_LE(freeClusters, total);
  EXPECT_FALSE(GetDiskFreeSpaceA("Q:\\", &spc, &bps, &freeClusters, &total));
  // T and F both name the drive root, F with a trailing slash, so the host directory matches two
  // drives and the current directory must come out on F.
  ASSERT_EQ(chdir(drive.root().c_str()), 0);
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  EXPECT_EQ(cwd[0], 'F') << "the drive of the longest matching directory, then the first letter";
}

// GetTempPathA turns TMPDIR into a Windows path ending in a backslash, here the drive root "T:\\".
// GetWindowsDirectoryA returns TBX_WINDIR converted the same way, with no trailing backslash.
TEST_F(Paths, TempAndWindowsDirectories) {
  setenv("TMPDIR", (drive.root() + "/").c_str(), 1);
  setenv("TBX_WINDIR", drive.host("win").c_str(), 1);
  char buf[MAX_PATH];
  EXPECT_GT(GetTempPathA(sizeof buf, buf), 0u);
  EXPECT_STREQ(buf, "T:\\");
  EXPECT_GT(GetWindowsDirectoryA(buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "T:\\win");
  unsetenv("TMPDIR");
  unsetenv("TBX_WINDIR");
}

}  // namespace
