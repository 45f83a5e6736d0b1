// The file-handle layer over real files: reference numbers, the open
// sequence and its fall-back, temporary close and reopen, failures reported.
#include "files/file_handles.h"

#include <gtest/gtest.h>

#include "MacErrors.h"
#include "TBXLib.h"
#include "session/subsystems.h"
#include "temp_drive.h"
#include "windows.h"

namespace {

// SetUp empties the handle table, and TearDown closes whatever a test left open before the
// TempDrive member is destroyed.
class FileHandles : public ::testing::Test {
 protected:
  void SetUp() override { tbx::fileHandlesReset(); }
  void TearDown() override { tbx::fileHandlesCloseAll(); }
  TempDrive drive;
};

// TBX_FHLSeek takes whence 0 (start), 1 (current) or 2 (end). Seeking to the end gives 10, the
// write makes 12, and -3 from the current 12 gives 9; -20 from 9 would be negative and returns -1.
// Map and UnMap convert between reference number and host handle.
TEST_F(FileHandles, OpenReadWriteSeekClose) {
  drive.write("data.bin", "0123456789");
  OSErr err = 1;
  SInt16 ref = TBX_FHOpen("T:\\DATA.BIN", tbx::kLayerReadWrite, &err);
  ASSERT_EQ(ref, 2) << "first reference number is 2";
  EXPECT_EQ(err, noErr);
  char buf[4] = {};
  EXPECT_EQ(TBX_FHRead(ref, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(TBX_FHLSeek(ref, 0, 2), 10);
  EXPECT_EQ(TBX_FHWrite(ref, "AB", 2), 2);
  EXPECT_EQ(TBX_FHLSeek(ref, -3, 1), 9);
  EXPECT_EQ(TBX_FHLSeek(ref, -20, 1), -1);
  EXPECT_NE(TBX_FHMap(ref), INVALID_HANDLE_VALUE);
  EXPECT_EQ(TBX_FHUnMap(TBX_FHMap(ref)), ref);
  EXPECT_EQ(TBX_FHClose(ref), 0);
  EXPECT_EQ(TBX_FHClose(ref), -1) << "already free";
  EXPECT_EQ(drive.read("data.bin"), "0123456789AB");
}

// held is opened deny-all, so any later open of it fails with a sharing refusal. Each host failure
// maps to its own Mac error.
TEST_F(FileHandles, OpenErrorsByHostError) {
  drive.write("held.txt", "x");
  OSErr err;
  SInt16 held = TBX_FHOpen("T:\\held.txt", tbx::kLayerReadWrite | tbx::kLayerDenyAll, &err);
  ASSERT_GT(held, 0);
  struct Case {
    const char* name;
    const char* path;
    SInt16 flags;
    OSErr expected;
  } cases[] = {
      {"missing file", "T:\\nothing.txt", 0, fnfErr},
      {"missing directory", "T:\\nowhere\\x.txt", 0, dirNFErr},
      {"directory itself", "T:\\", 0, permErr},
      {"denied by share mode", "T:\\HELD.TXT", 0, opWrErr},
      {"unmapped drive", "Q:\\x.txt", 0, dirNFErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TBX_FHOpen(c.path, c.flags, &err), -1);
    EXPECT_EQ(err, c.expected);
  }
  // A 300-character name fails as a bad name before any lookup.
  std::string tooLong = "T:\\" + std::string(300, 'a');
  EXPECT_EQ(TBX_FHOpen(tooLong.c_str(), 0, &err), -1);
  EXPECT_EQ(err, bdNamErr);
  EXPECT_EQ(TBX_FHOpen("T:\\held.txt", 0, &err), -1) << "a failed open frees its slot";
  EXPECT_EQ(TBX_FHClose(held), 0);
}

// There are 62 slots, numbered 2 through 63; the 63rd open gets tmfoErr.
TEST_F(FileHandles, SlotsRunOutAtSixtyTwo) {
  drive.write("many.txt", "x");
  OSErr err;
  for (int i = 2; i <= 63; ++i) ASSERT_EQ(TBX_FHOpen("T:\\many.txt", 0, &err), i);
  EXPECT_EQ(TBX_FHOpen("T:\\many.txt", 0, &err), -1);
  EXPECT_EQ(err, tmfoErr);
}

// Without fallback, a read-only host file refuses a read/write open with permErr; with fallback,
// it opens read-only. A failed fileMakeWritable leaves that open readable.
TEST_F(FileHandles, OpenSequenceFallsBackToReadOnly) {
  drive.write("locked.txt", "abc");
  drive.makeReadOnly("locked.txt");
  OSErr err;
  EXPECT_EQ(tbx::fileOpenSequence("T:\\locked.txt", tbx::kLayerReadWrite, false, err), -1);
  EXPECT_EQ(err, permErr);
  SInt16 ref = tbx::fileOpenSequence("T:\\locked.txt", tbx::kLayerReadWrite, true, err);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(err, noErr);
  EXPECT_EQ(TBX_FHWrite(ref, "z", 1), -1) << "opened read-only";
  EXPECT_EQ(TBX_FHGetAttr(ref) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(tbx::fileMakeWritable(ref), wrPermErr);
  char c;
  EXPECT_EQ(TBX_FHRead(ref, &c, 1), 1) << "still open as before";
}

// Upgrading to writable keeps both the number and the position 2, so "X" overwrites the third
// byte. Once the slot is closed, the upgrade answers rfNumErr.
TEST_F(FileHandles, MakeWritableKeepsNumberAndPosition) {
  drive.write("res.rsr", "abcdef");
  OSErr err;
  SInt16 ref = TBX_FHOpen("T:\\res.rsr", tbx::kLayerReadOnly, &err);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(TBX_FHLSeek(ref, 2, 0), 2);
  EXPECT_EQ(tbx::fileMakeWritable(ref), noErr);
  EXPECT_EQ(TBX_FHWrite(ref, "X", 1), 1);
  EXPECT_EQ(TBX_FHClose(ref), 0);
  EXPECT_EQ(drive.read("res.rsr"), "abXdef");
  EXPECT_EQ(tbx::fileMakeWritable(ref), rfNumErr);
}

// TBX_FHReOpenAll(0) closes the host file of every open and returns how many it closed; the slot
// keeps its mark 6. Read reopens the file on demand.
TEST_F(FileHandles, TemporaryCloseAndReopen) {
  drive.write("a.txt", "hello world");
  OSErr err;
  SInt16 ref = TBX_FHOpen("T:\\a.txt", tbx::kLayerReadWrite | tbx::kLayerDenyAll, &err);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(TBX_FHLSeek(ref, 6, 0), 6);
  EXPECT_EQ(TBX_FHReOpenAll(0), 1);
  EXPECT_EQ(TBX_FHMap(ref), INVALID_HANDLE_VALUE) << "Map does not reopen";
  // While closed, others may open the file despite the share mode.
  HANDLE other = CreateFileA("T:\\a.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(other, INVALID_HANDLE_VALUE);
  CloseHandle(other);
  char buf[5];
  EXPECT_EQ(TBX_FHRead(ref, buf, 5), 5) << "Read reopens at the saved mark";
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(TBX_FHReOpen(0, ref), 1);
  std::remove(drive.host("a.txt").c_str());
  // The host file is gone, so reopening fails (0). The next read fails and the slot ends up free.
  EXPECT_EQ(TBX_FHReOpen(1, ref), 0);
  EXPECT_EQ(TBX_FHRead(ref, buf, 1), -1) << "a file that cannot be reopened loses its slot";
  EXPECT_EQ(tbx::fileControlBlock(ref)->host, tbx::kSlotFree);
}

// The slot is released even when the host close fails and -1 is returned.
TEST_F(FileHandles, FailedHostCloseIsReported) {
  drive.write("c.txt", "x");
  OSErr err;
  SInt16 ref = TBX_FHOpen("T:\\c.txt", 0, &err);
  ASSERT_GT(ref, 0);
  ASSERT_TRUE(CloseHandle(TBX_FHMap(ref)));  // the handle dies behind the layer's back
  EXPECT_EQ(TBX_FHClose(ref), -1);
  EXPECT_EQ(tbx::fileControlBlock(ref)->host, tbx::kSlotFree);
}

// A preferred slot is used once, and only if it is free; otherwise the normal search from 2 picks
// the number.
TEST_F(FileHandles, PreferredSlotIsTakenWhenFree) {
  drive.write("p.txt", "x");
  OSErr err;
  tbx::fileSetPreferredSlot(40);
  EXPECT_EQ(TBX_FHOpen("T:\\p.txt", 0, &err), 40);
  EXPECT_EQ(TBX_FHOpen("T:\\p.txt", 0, &err), 2) << "consumed once";
  tbx::fileSetPreferredSlot(40);
  EXPECT_EQ(TBX_FHOpen("T:\\p.txt", 0, &err), 3) << "busy slot falls back to the search";
}

// Emptying needs a writable open. The writer keeps working afterwards, and an unused slot 99 gets
// ioErr.
TEST_F(FileHandles, SetEOF0EmptiesOnlyWritableOpens) {
  drive.write("e.txt", "content");
  OSErr err;
  SInt16 reader = TBX_FHOpen("T:\\e.txt", tbx::kLayerReadOnly, &err);
  EXPECT_EQ(TBX_FHSetEOF0(reader), wrPermErr);
  EXPECT_EQ(drive.read("e.txt"), "content");
  SInt16 writer = TBX_FHOpen("T:\\e.txt", tbx::kLayerReadWrite, &err);
  EXPECT_EQ(TBX_FHSetEOF0(writer), noErr);
  EXPECT_EQ(drive.read("e.txt"), "");
  EXPECT_EQ(TBX_FHWrite(writer, "n", 1), 1);
  EXPECT_EQ(TBX_FHSetEOF0(99), ioErr);
}

TEST_F(FileHandles, CreateMakesAnEmptyFileOnce) {
  SInt16 ref = TBX_FHCreate("T:\\new.dat", 0);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(TBX_FHWrite(ref, "ok", 2), 2);
  // The existence test ignores case, so NEW.DAT matches the new.dat just created.
  EXPECT_EQ(TBX_FHCreate("T:\\NEW.DAT", 0), -1) << "exists, whatever the case";
  EXPECT_EQ(TBX_FHClose(ref), 0);
  EXPECT_EQ(drive.read("new.dat"), "ok");
}

}  // namespace
