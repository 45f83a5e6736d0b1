// Files of the stand-in: dispositions, share modes, the read-only
// attribute, deleting and moving as Windows allows them, handle checks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files/temp_drive.h"
#include "kernel/io_faults.h"
#include "windows.h"

namespace {

class FileIO : public ::testing::Test {
 protected:
  HANDLE open(const char* path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
    return CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  TempDrive drive;
};

// Short names for the access and share flags used in the case tables.
constexpr DWORD R = GENERIC_READ;
constexpr DWORD W = GENERIC_WRITE;
constexpr DWORD RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ;
constexpr DWORD SW = FILE_SHARE_WRITE;

// Two opens conflict when one handle's access is not covered by the other's share mode. An open
// with access 0 conflicts with nothing, as the {R,SR,0,0} and {0,0,RW,0} rows show. For example,
// {R,SR} then {W,SR|SW} is refused because the first handle does not share write.
TEST_F(FileIO, ShareModes) {
  drive.write("f", "x");
  struct Case {
    DWORD access1, share1, access2, share2;
    bool allowed;
  } cases[] = {
      {R, SR | SW, R, SR | SW, true},   {R, SR, R, SR, true},        {R, SR, W, SR | SW, false},
      {RW, 0, R, SR | SW, false},       {R, SR, 0, 0, true},{R, SR | SW, RW, SR, true}, {RW, SR | SW, RW, SR | SW, true},
      {W, SW, W, SW | SR, true},        {R, SR | SW, R, SW, false},  {0, 0, RW, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2);
    HANDLE first = open("T:\\f", c.access1, c.share1);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // The second open uses a different letter case, so it must find the same file for the share
    // check to apply.
    HANDLE second = open("T:\\F", c.access2, c.share2);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    }
    // Only the handle that was actually opened is closed, which leaves nothing open for the next
    // row.
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    CloseHandle(first);
  }
}

TEST_F(FileIO, Dispositions) {
  drive.write("old", "content");
  struct Case {
    const char* name;
    const char* path;
    DWORD disposition;
    // lastError is the value GetLastError must hold after a successful open: ERROR_ALREADY_EXISTS
    // when OPEN_ALWAYS or CREATE_ALWAYS finds a file already there, otherwise 0.
    DWORD error;  // 0: opens
    DWORD lastError;
    const char* contentAfter;
  } cases[] = {
      {"create new, absent", "T:\\new1", CREATE_NEW, 0, 0, ""},
      {"create new, present", "T:\\OLD", CREATE_NEW, ERROR_FILE_EXISTS, 0, nullptr},
      {"open existing, absent", "T:\\none", OPEN_EXISTING, ERROR_FILE_NOT_FOUND, 0, nullptr},
      {"open always, present", "T:\\old", OPEN_ALWAYS, 0, ERROR_ALREADY_EXISTS, "content"},
      {"open always, absent", "T:\\new2", OPEN_ALWAYS, 0, 0, ""},
      {"truncate existing", "T:\\old", TRUNCATE_EXISTING, 0, 0, ""},
      {"create always, present", "T:\\new2", CREATE_ALWAYS, 0, ERROR_ALREADY_EXISTS, ""},
      {"bad disposition", "T:\\old", 9, ERROR_INVALID_PARAMETER, 0, nullptr},
  };
  // Rows run in order on the same drive. "new2", created by the open-always row, is the existing
  // file for the create-always row, and the truncate row empties "old".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Share mode 0 is safe here because each handle is closed before the next row runs.
    HANDLE h = open(c.path, RW, 0, c.disposition);
    if (c.error != 0) {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.lastError);
    // contentAfter is null only on rows that end at the continue above. An empty string means the
    // file was created or truncated to size 0.
    EXPECT_EQ(GetFileSize(h, nullptr), strlen(c.contentAfter));
    CloseHandle(h);
  }
}

TEST_F(FileIO, ReadOnlyAttributeBindsEveryone) {
  drive.write("ro", "data");
  ASSERT_TRUE(SetFileAttributesA("T:\\RO", FILE_ATTRIBUTE_READONLY));
  // Reading the attributes back shows ARCHIVE as well as READONLY.
  EXPECT_EQ(GetFileAttributesA("T:\\ro"), DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY});
  // The read-only attribute refuses write access, CREATE_ALWAYS and deletion, all with
  // ERROR_ACCESS_DENIED.
  EXPECT_EQ(open("T:\\ro", RW, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_EQ(open("T:\\ro", W, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA("T:\\ro"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  HANDLE h = open("T:\\ro", R, SR);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // n starts at 7 to show that the failed WriteFile really sets the written count to 0.
  DWORD n = 7;
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(n, 0u);
  CloseHandle(h);
  EXPECT_EQ(drive.read("ro"), "data");
  ASSERT_TRUE(SetFileAttributesA("T:\\ro", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA("T:\\ro"));
  // The drive root reports only the directory attribute.
  EXPECT_EQ(GetFileAttributesA("T:\\"), DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(GetFileAttributesA("T:\\ro"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileIO, OpenFilesCannotBeDeletedOrMoved) {
  drive.write("open", "x");
  drive.write("dir/inner", "y");
  HANDLE h = open("T:\\open", R, SR | SW);
  HANDLE inner = open("T:\\dir\\inner", R, SR | SW);
  EXPECT_FALSE(DeleteFileA("T:\\open"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  EXPECT_FALSE(MoveFileA("T:\\open", "T:\\moved"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  // A directory that holds an open file cannot be moved. This fails with ERROR_ACCESS_DENIED, not
  // a sharing violation.
  EXPECT_FALSE(MoveFileA("T:\\dir", "T:\\dir2"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  CloseHandle(h);
  CloseHandle(inner);
  EXPECT_TRUE(MoveFileA("T:\\dir", "T:\\dir2"));
  EXPECT_EQ(drive.read("dir2/inner"), "y");
  EXPECT_NE(GetFileAttributesA("T:\\DIR2\\INNER"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA("T:\\dir\\inner"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteFileA("T:\\open"));
}

TEST_F(FileIO, MoveNeverReplaces) {
  drive.write("a", "a");
  drive.write("b", "b");
  // MoveFileA without flags never replaces an existing file, even when the target is named in
  // another case ("B" for "b").
  EXPECT_FALSE(MoveFileA("T:\\a", "T:\\B"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  EXPECT_EQ(drive.read("b"), "b");
  // A move to the same name in another case succeeds and changes the stored name to "A".
  EXPECT_TRUE(MoveFileA("T:\\a", "T:\\A")) << "a change of case only";
  EXPECT_TRUE(drive.exists("A"));
  EXPECT_FALSE(MoveFileA("T:\\missing", "T:\\c"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
  // A missing parent directory gives ERROR_PATH_NOT_FOUND rather than ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(MoveFileA("T:\\A", "T:\\nodir\\c"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
  EXPECT_TRUE(CreateDirectoryA("T:\\sub", nullptr));
  EXPECT_TRUE(MoveFileA("T:\\A", "T:\\SUB\\moved"));
  EXPECT_EQ(drive.read("sub/moved"), "a");
  EXPECT_FALSE(RemoveDirectoryA("T:\\sub"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DIR_NOT_EMPTY});
  EXPECT_TRUE(DeleteFileA("T:\\sub\\moved"));
  EXPECT_TRUE(RemoveDirectoryA("T:\\SUB"));
  EXPECT_FALSE(drive.exists("sub"));
}

// Replacing moves refuse what Windows refuses: an open or read-only
// target, an open source, a directory either way.
TEST_F(FileIO, ReplacingMoves) {
  const DWORD replace = MOVEFILE_REPLACE_EXISTING;
  const DWORD through = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  struct Case {
    const char* name;
    const char* held;  // a file kept open during the move, or null
    bool readOnlyTarget;
    DWORD flags;
    DWORD error;  // 0: the move succeeds
  } cases[] = {
      {"replaces a closed target", nullptr, false, replace, 0},
      {"written through", nullptr, false, through, 0},
      {"open target", "T:\\to", false, replace, ERROR_SHARING_VIOLATION},
      {"open source", "T:\\from", false, replace, ERROR_SHARING_VIOLATION},
      {"read-only target", nullptr, true, replace, ERROR_ACCESS_DENIED},
      {"to a new name", nullptr, false, through, 0},
  };
  // Each row builds "from" and "to" afresh, then restores write permission and deletes both, so
  // rows do not affect each other.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive.write("from", "new");
    // The row is recognised by its name, so renaming that row also changes its setup: without this
    // check "to" would already exist.
    bool newName = std::string(c.name) == "to a new name";
    if (!newName) drive.write("to", "old");
    if (c.readOnlyTarget) drive.makeReadOnly("to");
    HANDLE held = c.held != nullptr ? open(c.held, R, SR | SW) : INVALID_HANDLE_VALUE;
    BOOL moved = MoveFileExA("T:\\from", "T:\\to", c.flags);
    // GetLastError is read right after the move, before CloseHandle can change it.
    DWORD error = GetLastError();
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(moved != FALSE, c.error == 0);
    if (c.error != 0) {
      EXPECT_EQ(error, c.error);
      // A refused move must leave both files exactly as they were.
      EXPECT_EQ(drive.read("from"), "new");
      EXPECT_EQ(drive.read("to"), "old");
    } else {
      EXPECT_FALSE(drive.exists("from"));
      EXPECT_EQ(drive.read("to"), "new");
    }
    // chmod gives the host file write permission again so that DeleteFileA can remove a read-only
    // target.
    chmod(drive.host("to").c_str(), 0644);
    DeleteFileA("T:\\from");
    DeleteFileA("T:\\to");
  }
  EXPECT_TRUE(CreateDirectoryA("T:\\dir", nullptr));
  drive.write("file", "f");
  // A file cannot replace a directory, even with MOVEFILE_REPLACE_EXISTING.
  EXPECT_FALSE(MoveFileExA("T:\\file", "T:\\dir", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
}

// The same file reached by two paths has one identity; another file has
// another.
TEST_F(FileIO, FileIdentity) {
  drive.write("one", "1");
  drive.write("two", "2");
  // The host symlink gives a second path, T:\link, to the same file.
  ASSERT_EQ(symlink(drive.host("one").c_str(), drive.host("link").c_str()), 0);
  auto identity = [&](const char* path) {
    HANDLE h = open(path, R, SR | SW);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << path;
    BY_HANDLE_FILE_INFORMATION information = {};
    EXPECT_TRUE(GetFileInformationByHandle(h, &information));
    CloseHandle(h);
    // The identity joins the volume serial number and both halves of the file index.
    return std::to_string(information.dwVolumeSerialNumber) + "/" + std::to_string(information.nFileIndexHigh) + "/" +
           std::to_string(information.nFileIndexLow);
  };
  EXPECT_EQ(identity("T:\\one"), identity("T:\\ONE"));
  EXPECT_EQ(identity("T:\\one"), identity("T:\\link"));
  EXPECT_NE(identity("T:\\one"), identity("T:\\two"));
}

// Growing a file reserves its space on the disk (no hole), as Windows does.
TEST_F(FileIO, GrowingReservesSpace) {
  HANDLE h = open("T:\\grown", RW, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 1 MiB. SetFilePointer returns the new position, so it must equal size.
  const LONG size = 1 << 20;
  ASSERT_EQ(SetFilePointer(h, size, nullptr, FILE_BEGIN), static_cast<DWORD>(size));
  ASSERT_TRUE(SetEndOfFile(h));
  struct stat st;
  ASSERT_EQ(stat(drive.host("grown").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, size);
  // st_blocks is counted in 512-byte units, so enough allocated blocks show that the file has no
  // hole.
  EXPECT_GE(st.st_blocks * 512, size) << "the space is allocated, not a hole";
  CloseHandle(h);
}

// The failure hook fails the nth write, flush, close or rename, once or for
// good; a failed write puts half its bytes on disk.
TEST_F(FileIO, FailureHook) {
  HANDLE h = open("T:\\hooked", RW, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Fails the second I/O operation once. The first write lands fully. The second write puts 2 of
  // its 4 bytes on disk but still returns TRUE, and sets ERROR_DISK_FULL. The third write passes
  // again, so the file ends as "abcd" + "ef" + "ij".
  win::injectIoFailure(2);
  EXPECT_TRUE(WriteFile(h, "abcd", 4, &written, nullptr));
  EXPECT_EQ(written, 4u);
  EXPECT_TRUE(WriteFile(h, "efgh", 4, &written, nullptr)) << "part of the bytes arrived";
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
  EXPECT_TRUE(win::ioFailureFired());
  EXPECT_TRUE(WriteFile(h, "ij", 2, &written, nullptr)) << "a failure once passes";
  win::clearIoFailure();
  EXPECT_EQ(drive.read("hooked"), "abcdefij");

  // A persistent failure from the first operation on, with ERROR_WRITE_FAULT. Writing, flushing,
  // setting the end of file and closing all fail, and the file keeps its earlier contents.
  win::injectIoFailure(1, win::IoFaultPersistence::kPersistent, ERROR_WRITE_FAULT);
  EXPECT_FALSE(WriteFile(h, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_WRITE_FAULT});
  EXPECT_FALSE(FlushFileBuffers(h));
  EXPECT_FALSE(SetEndOfFile(h));
  EXPECT_FALSE(MoveFileExA("T:\\hooked", "T:\\moved", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_FALSE(CloseHandle(h)) << "the handle is closed all the same";
  // Only the four handle operations before the move are counted. The move is refused first because
  // the file is still open with share mode 0.
  EXPECT_EQ(win::ioOperations(), 4u) << "a move refused for the open file counts nothing";
  win::clearIoFailure();
  EXPECT_EQ(drive.read("hooked"), "abcdefij");
  // After the hook is cleared and the handle is closed, the same move succeeds.
  EXPECT_TRUE(MoveFileExA("T:\\hooked", "T:\\moved", MOVEFILE_REPLACE_EXISTING));
}

TEST_F(FileIO, HandlesAndPositions) {
  HANDLE h = open("T:\\pos", RW, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(h, nullptr);
  DWORD n;
  EXPECT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  // From FILE_END, -4 on a 10-byte file gives position 6. Moving back 7 from 6 would reach -1, so
  // that seek fails with ERROR_NEGATIVE_SEEK and the position stays at 6.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(h, -7, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NEGATIVE_SEEK});
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 6u) << "a failed seek does not move";
  // Setting the end at position 6 truncates the file to 6 bytes.
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 6u);
  // Seeking past the end to 20 and writing one byte fills the gap from 6 to 19 with zeros, so the
  // size becomes 21.
  EXPECT_EQ(SetFilePointer(h, 20, nullptr, FILE_BEGIN), 20u);
  EXPECT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
  EXPECT_EQ(GetFileSize(h, nullptr), 21u);
  EXPECT_TRUE(FlushFileBuffers(h));
  // 7 is not a valid move method, so the seek is refused.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(drive.read("pos"), std::string("012345\0\0\0\0\0\0\0\0\0\0\0\0\0\0!", 21));
  // A closed handle, null, INVALID_HANDLE_VALUE and an arbitrary value are each refused by
  // ReadFile and CloseHandle, with ERROR_INVALID_HANDLE.
  for (HANDLE bad : {h, HANDLE(nullptr), INVALID_HANDLE_VALUE, HANDLE(uintptr_t{12345})}) {
    EXPECT_FALSE(ReadFile(bad, &n, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_FALSE(CloseHandle(bad));
  }
  HANDLE writer = open("T:\\pos", W, 0);
  char c;
  // A handle opened for write only cannot read.
  EXPECT_FALSE(ReadFile(writer, &c, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  CloseHandle(writer);
  EXPECT_EQ(open("T:\\", R, SR), INVALID_HANDLE_VALUE) << "a directory is not a file";
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
}

TEST_F(FileIO, FindFiles) {
  drive.write("find/Alpha.TXT", "aa");
  drive.write("find/beta.txt", "b");
  drive.write("find/gamma.doc", "g");
  struct Case {
    const char* pattern;
    size_t count;
  } cases[] = {{"T:\\find\\*.txt", 2}, {"T:\\FIND\\*.*", 5}, {"T:\\find\\?eta.*", 1}, {"T:\\find\\alpha.txt", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(c.pattern, &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The count starts at 1 because FindFirstFileA already returned the first entry.
    size_t count = 1;
    while (FindNextFileA(h, &data)) ++count;
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_MORE_FILES});
    EXPECT_EQ(count, c.count) << "\".\" and \"..\" are listed too";
    EXPECT_TRUE(FindClose(h));
  }
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("T:\\find\\alpha.txt", &data);
  // The name comes back in its stored case, whatever the case of the pattern.
  EXPECT_STREQ(data.cFileName, "Alpha.TXT");
  EXPECT_EQ(data.nFileSizeLow, 2u);
  FindClose(h);
  // No match in an existing directory gives ERROR_FILE_NOT_FOUND. A missing directory gives
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(FindFirstFileA("T:\\find\\*.none", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(FindFirstFileA("T:\\nodir\\*.*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
}

TEST_F(FileIO, ErrorModeIsKept) {
  // SetErrorMode returns the previous mode, so restoring the saved mode returns the one just set.
  UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
  EXPECT_EQ(SetErrorMode(before), UINT{SEM_FAILCRITICALERRORS});
}

}  // namespace
