// Opening, reading, writing, positioning and lengths by reference number.
#include <sys/stat.h>

#include "files/directories.h"
#include "files/file_handles.h"
#include "files_fixture.h"
#include "kernel/io_faults.h"
#include "windows.h"

namespace {

// Fixture for the File Manager calls that take reference numbers; every test works inside T:\docs,
// whose directory ID SetUp stores in dir.
class FileAccess : public FilesTest {
 protected:
  // The base SetUp must run first: it rebuilds the volume table and empties the handle table,
  // which directory() resolves against.
  void SetUp() override {
    FilesTest::SetUp();
    dir = directory("docs");
  }
  // Opens name in dir on the default volume and checks the result. ref starts at -99 so an output
  // the call never wrote is visible; on an opWrErr refusal the call fills in the number of the
  // open that blocks it, which ExclusiveOpenBlocksOthersAndNamesItself compares against.
  SInt16 open(const char* name, SInt8 permission, OSErr expected = noErr) {
    SInt16 ref = -99;
    EXPECT_EQ(HOpen(0, dir, P(name), permission, &ref), expected) << name;
    return ref;
  }
  // -1 stands for an untouched result; a failed GetFPos is reported by the EXPECT, not by the
  // returned value.
  SInt32 mark(SInt16 ref) {
    SInt32 at = -1;
    EXPECT_EQ(GetFPos(ref, &at), noErr);
    return at;
  }
  SInt32 eof(SInt16 ref) {
    SInt32 length = -1;
    EXPECT_EQ(GetEOF(ref, &length), noErr);
    return length;
  }
  SInt32 dir = 0;
};

// References are handed out in order from 2: NOTE gets 2, the FSOpen path gets 3, FSpOpenDF 4,
// PBHOpenSync 5 and PBOpen 6. Shared read opens of one file do not block each other.
TEST_F(FileAccess, OpenByEveryForm) {
  drive.write("docs/Note", "n");
  SInt16 ref = open("NOTE", fsRdPerm);
  EXPECT_EQ(ref, 2) << "the first file of a session";
  SInt16 ref2 = 0;
  // A full path in any case, with vRefNum 0, reaches the same host file.
  EXPECT_EQ(FSOpen(P("T:\\docs\\note"), 0, &ref2), noErr);
  EXPECT_EQ(ref2, 3);
  FSSpec fileSpec;
  ASSERT_EQ(FSMakeFSSpec(0, dir, P("Note"), &fileSpec), noErr);
  SInt16 ref3 = 0;
  EXPECT_EQ(FSpOpenDF(&fileSpec, fsRdPerm, &ref3), noErr);
  HParamBlockRec hpb = {};
  hpb.ioParam.ioNamePtr = const_cast<StringPtr>(P("Note"));
  hpb.fileParamH.ioDirID = dir;
  EXPECT_EQ(PBHOpenSync(&hpb), noErr);
  // The unary plus reads the packed field into a plain int, so EXPECT_EQ never binds a reference
  // to a packed member.
  EXPECT_EQ(+hpb.ioParam.ioResult, noErr);
  ParamBlockRec pb = {};
  pb.ioParam.ioNamePtr = const_cast<StringPtr>(P("Note"));
  // The name is taken relative to the working-directory number of dir.
  pb.ioParam.ioVRefNum = tbx::workingDirectoryOf(dir);
  EXPECT_EQ(PBOpen(&pb, false), noErr);
  EXPECT_EQ(+pb.ioParam.ioRefNum, 6);
  // With a number that has no directory behind it, PBOpen fails and clears ioRefNum instead of
  // leaving the 6 from the last call.
  pb.ioParam.ioVRefNum = static_cast<SInt16>(0x8444);
  EXPECT_EQ(PBOpen(&pb, false), nsvErr);
  EXPECT_EQ(+pb.ioParam.ioRefNum, 0) << "no path, no number";
  open("absent", fsRdPerm, fnfErr);
}

// A read/write open without sharing refuses every later mode, even shared read/write, and each
// refusal hands back the first open's number.
TEST_F(FileAccess, ExclusiveOpenBlocksOthersAndNamesItself) {
  drive.write("docs/Mine", "m");
  SInt16 first = open("Mine", fsRdWrPerm);
  for (SInt8 permission : {fsCurPerm, fsRdPerm, fsWrPerm, fsRdWrPerm, fsRdWrShPerm}) {
    SCOPED_TRACE(int(permission));
    EXPECT_EQ(open("Mine", permission, opWrErr), first);
  }
}

// The host file is read-only. FSOpen with permission 0 still succeeds by falling back to
// read-only, but an explicit fsRdWrPerm request gets permErr instead of the fallback.
TEST_F(FileAccess, ReadOnlyFile) {
  drive.write("docs/Locked", "locked");
  drive.makeReadOnly("docs/Locked");
  SInt16 ref = 0;
  EXPECT_EQ(FSOpen(P("T:\\docs\\Locked"), 0, &ref), noErr) << "falls back to read-only";
  // count goes in as 3; a refused write resets it to 0, so the caller never believes any bytes
  // went out.
  SInt32 count = 3;
  EXPECT_EQ(FSWrite(ref, &count, "abc"), wrPermErr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(SetEOF(ref, 2), wrPermErr);
  EXPECT_EQ(SetEOF(ref, 0), wrPermErr);
  EXPECT_EQ(drive.read("docs/Locked"), "locked");
  open("Locked", fsRdWrPerm, permErr);
}

// Permission follows how the file was opened, not the host attributes: a read-only open of a
// writable file can neither shorten, extend, allocate nor write.
TEST_F(FileAccess, ReadOnlyOpenOfWritableFileCannotEmptyIt) {
  drive.write("docs/Keep", "keep me");
  SInt16 ref = open("Keep", fsRdPerm);
  EXPECT_EQ(SetEOF(ref, 0), wrPermErr);
  EXPECT_EQ(SetEOF(ref, 100), wrPermErr);
  SInt32 more = 10;
  EXPECT_EQ(Allocate(ref, &more), wrPermErr);
  SInt32 count = 1;
  EXPECT_EQ(FSWrite(ref, &count, "x"), wrPermErr);
  EXPECT_EQ(drive.read("docs/Keep"), "keep me");
}

// Cases run in order against one mark. "part" moves it to 4; "past the end" asks for 10 of the 6
// left, gets 6 and eofErr; "at the end" then gets 0. The write lands at mark 10.
TEST_F(FileAccess, ReadAndWrite) {
  drive.write("docs/Data", "0123456789");
  SInt16 ref = open("Data", fsRdWrPerm);
  char buf[16] = {};
  struct Case {
    const char* name;
    SInt32 count;
    OSErr err;
    SInt32 got;
  } cases[] = {
      {"part", 4, noErr, 4},
      {"nothing", 0, noErr, 0},
      {"negative", -5, paramErr, 0},
      {"past the end", 10, eofErr, 6},
      {"at the end", 1, eofErr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SInt32 count = c.count;
    EXPECT_EQ(FSRead(ref, &count, buf), c.err);
    EXPECT_EQ(count, c.got);
  }
  SInt32 count = 2;
  EXPECT_EQ(FSWrite(ref, &count, "AB"), noErr);
  // A negative write count returns noErr and writes nothing, so the file stays at 12 bytes.
  count = -1;
  EXPECT_EQ(FSWrite(ref, &count, "AB"), noErr);
  EXPECT_EQ(drive.read("docs/Data"), "0123456789AB");
}

// 1 is below the first slot, 64 is just past the last (slots run 2 to 63), and 300 and 32767 are
// far beyond. Each call rejects all four with rfNumErr.
TEST_F(FileAccess, ReferenceNumbersAreChecked) {
  SInt32 count = 1;
  char c;
  SInt32 value;
  for (SInt16 ref : {SInt16(1), SInt16(64), SInt16(300), SInt16(32767)}) {
    SCOPED_TRACE(ref);
    count = 1;
    EXPECT_EQ(FSRead(ref, &count, &c), rfNumErr);
    EXPECT_EQ(FSWrite(ref, &count, &c), rfNumErr);
    EXPECT_EQ(GetFPos(ref, &value), rfNumErr);
    EXPECT_EQ(SetFPos(ref, fsFromStart, 0), rfNumErr);
    EXPECT_EQ(GetEOF(ref, &value), rfNumErr);
    EXPECT_EQ(SetEOF(ref, 0), rfNumErr);
    EXPECT_EQ(FSClose(ref), rfNumErr);
    // The number is checked before the null output pointer is ever used.
    EXPECT_EQ(GetVRefNum(ref, nullptr), rfNumErr);
  }
  // 0 is treated as not open, and the free slot 5 gets different errors from FSClose and
  // GetVRefNum.
  EXPECT_EQ(FSClose(0), fnOpnErr);
  EXPECT_EQ(FSClose(5), ioErr) << "a free slot";
  SInt16 v;
  EXPECT_EQ(GetVRefNum(5, &v), rfNumErr) << "a free slot";
  count = 1;
  EXPECT_EQ(FSRead(-7, &count, &c), notOpenErr) << "driver numbers go to the serial driver";
}

// The host handle is closed underneath the layer through TBX_FHMap; FSClose must then report ioErr
// instead of success.
TEST_F(FileAccess, FailedHostCloseIsAnError) {
  drive.write("docs/C", "c");
  SInt16 ref = open("C", fsRdPerm);
  ASSERT_TRUE(CloseHandle(TBX_FHMap(ref)));
  EXPECT_EQ(FSClose(ref), ioErr);
}

// The cases share one mark. fsAtMark ignores its 99; from mark -2 goes 4→2; from end -3 gives
// 10-3=7; from end +10 gives 20 with eofErr but the mark still moves; -1 from start fails and
// leaves 20.
TEST_F(FileAccess, Positioning) {
  drive.write("docs/Pos", "abcdefghij");
  SInt16 ref = open("Pos", fsRdWrPerm);
  struct Case {
    const char* name;
    SInt16 mode;
    SInt32 offset;
    OSErr err;
    SInt32 mark;
  } cases[] = {
      {"from start", fsFromStart, 4, noErr, 4},
      {"at mark", fsAtMark, 99, noErr, 4},
      {"from mark", fsFromMark, -2, noErr, 2},
      {"from end", fsFromLEOF, -3, noErr, 7},
      {"past the end", fsFromLEOF, 10, eofErr, 20},
      {"before the start", fsFromStart, -1, ioErr, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SetFPos(ref, c.mode, c.offset), c.err);
    EXPECT_EQ(mark(ref), c.mark);
  }
  EXPECT_EQ(eof(ref), 10) << "seeking past the end does not change the length";
}

// The high byte of ioPosMode carries the newline character and newLineMask turns it on. On
// "ab\rcd" a request for 5 stops after the \r at 3 bytes; the next read at the mark finds "cd" and
// hits the end first.
TEST_F(FileAccess, NewlineMode) {
  drive.write("docs/Lines", std::string("ab\rcd", 5));
  SInt16 ref = open("Lines", fsRdPerm);
  char buf[8] = {};
  ParamBlockRec pb = {};
  pb.ioParam.ioRefNum = ref;
  pb.ioParam.ioBuffer = buf;
  pb.ioParam.ioReqCount = 5;
  pb.ioParam.ioPosMode = static_cast<SInt16>(fsFromStart | newLineMask | ('\r' << 8));
  EXPECT_EQ(PBRead(&pb, false), noErr);
  EXPECT_EQ(+pb.ioParam.ioActCount, 3);
  EXPECT_EQ(+pb.ioParam.ioPosOffset, 3);
  EXPECT_EQ(mark(ref), 3);
  pb.ioParam.ioPosMode = static_cast<SInt16>(fsAtMark | newLineMask | ('\r' << 8));
  EXPECT_EQ(PBRead(&pb, false), eofErr) << "no newline before the end";
  EXPECT_EQ(+pb.ioParam.ioActCount, 2);
  EXPECT_EQ(std::string(buf, 2), "cd");
}

// Writing 5 bytes at offset 2 of an empty file fills the gap with zeros, and ioPosOffset becomes
// 2+5=7.
TEST_F(FileAccess, BlockReadAndWriteMoveTheOffset) {
  drive.write("docs/Blk", "");
  SInt16 ref = open("Blk", fsRdWrPerm);
  char text[] = "hello";
  ParamBlockRec pb = {};
  pb.ioParam.ioRefNum = ref;
  pb.ioParam.ioBuffer = text;
  pb.ioParam.ioReqCount = 5;
  pb.ioParam.ioPosMode = fsFromStart;
  pb.ioParam.ioPosOffset = 2;
  EXPECT_EQ(PBWrite(&pb, false), noErr);
  EXPECT_EQ(+pb.ioParam.ioActCount, 5);
  EXPECT_EQ(+pb.ioParam.ioPosOffset, 7);
  EXPECT_EQ(drive.read("docs/Blk"), std::string("\0\0hello", 7));
  char back[8] = {};
  pb.ioParam.ioBuffer = back;
  // PBWrite moved ioPosOffset to 7, so it is set back to 2 to read the same bytes.
  pb.ioParam.ioPosOffset = 2;
  EXPECT_EQ(PBRead(&pb, false), noErr);
  EXPECT_EQ(std::string(back), "hello");
  // 70 is past the slot table; the error comes back both as the result and in ioResult.
  pb.ioParam.ioRefNum = 70;
  EXPECT_EQ(PBRead(&pb, false), rfNumErr);
  EXPECT_EQ(+pb.ioParam.ioResult, rfNumErr);
  EXPECT_EQ(PBGetFPos(&pb, false), rfNumErr);
}

// After SetEOF to 9, the file is grown with zeros while the mark stays at 2. After PBSetEOF to 0
// the trace works out only if the mark went to 0: "ok" fills bytes 0–1 (length 2, mark 2), and
// Allocate of 3 adds to the length, giving 5, without moving the mark.
TEST_F(FileAccess, Lengths) {
  drive.write("docs/Len", "abcdef");
  SInt16 ref = open("Len", fsRdWrPerm);
  ASSERT_EQ(SetFPos(ref, fsFromStart, 2), noErr);
  EXPECT_EQ(SetEOF(ref, 9), noErr);
  EXPECT_EQ(drive.read("docs/Len"), std::string("abcdef\0\0\0", 9)) << "grows with zeros";
  EXPECT_EQ(mark(ref), 2) << "the mark is kept";
  EXPECT_EQ(SetEOF(ref, 4), noErr);
  EXPECT_EQ(drive.read("docs/Len"), "abcd");
  EXPECT_EQ(SetEOF(ref, -1), paramErr);
  ParamBlockRec pb = {};
  pb.ioParam.ioRefNum = ref;
  EXPECT_EQ(PBGetEOF(&pb, false), noErr);
  // PBGetEOF returns the length as an integer stored in the ioMisc pointer field.
  EXPECT_EQ(reinterpret_cast<intptr_t>(pb.ioParam.ioMisc), 4);
  pb.ioParam.ioMisc = reinterpret_cast<Ptr>(intptr_t{0});
  EXPECT_EQ(PBSetEOF(&pb, false), noErr);
  EXPECT_EQ(drive.read("docs/Len"), "") << "emptied in place";
  SInt32 count = 2;
  EXPECT_EQ(FSWrite(ref, &count, "ok"), noErr) << "same reference number";
  SInt32 more = 3;
  EXPECT_EQ(Allocate(ref, &more), noErr);
  EXPECT_EQ(more, 3);
  EXPECT_EQ(eof(ref), 5);
  EXPECT_EQ(mark(ref), 2);
  // Slot 9 is free, and Allocate answers a free slot with rfNumErr.
  EXPECT_EQ(Allocate(9, &more), rfNumErr);
  // Allocated space is real space: a disk that cannot give it says so.
  more = 1 << 20;
  EXPECT_EQ(Allocate(ref, &more), noErr);
  struct stat st;
  ASSERT_EQ(stat(drive.host("docs/Len").c_str(), &st), 0);
  EXPECT_GE(st.st_blocks * 512, 1 << 20) << "reserved, not a hole";
  // One injected disk-full failure turns the second 1 MiB Allocate into dskFulErr and leaves the
  // length where the first one put it.
  win::injectIoFailure(1, win::IoFaultPersistence::kOnce, ERROR_DISK_FULL);
  EXPECT_EQ(Allocate(ref, &more), dskFulErr);
  win::clearIoFailure();
  EXPECT_EQ(eof(ref), 5 + (1 << 20)) << "the length is unchanged";
}

// FCB info reports the parent directory ID, the working-directory number of dir (while GetVRefNum
// gives the real volume), and the name. After TBX_FHReOpen(0, ref) closes the host file, the slot
// answers fnOpnErr like the free slot 9; 99, outside the table, answers rfNumErr.
TEST_F(FileAccess, FCBInfoAndVolume) {
  drive.write("docs/Info", "i");
  SInt16 ref = open("Info", fsRdPerm);
  Str63 name;
  FCBPBRec pb = {};
  pb.ioRefNum = ref;
  pb.ioNamePtr = name;
  EXPECT_EQ(PBGetFCBInfo(&pb, false), noErr);
  EXPECT_EQ(+pb.ioFCBParID, dir);
  EXPECT_EQ(+pb.ioFCBVRefNum, tbx::workingDirectoryOf(dir));
  EXPECT_EQ(C(name), "Info");
  SInt16 v;
  EXPECT_EQ(GetVRefNum(ref, &v), noErr);
  EXPECT_EQ(v, kVolumeT);
  TBX_FHReOpen(0, ref);
  EXPECT_EQ(PBGetFCBInfo(&pb, false), fnOpnErr) << "temporarily closed";
  pb.ioRefNum = 9;
  EXPECT_EQ(PBGetFCBInfoSync(&pb), fnOpnErr);
  pb.ioRefNum = 99;
  EXPECT_EQ(PBGetFCBInfoSync(&pb), rfNumErr);
}

// Resource-fork calls fail, some with ioErr and some with a bare -1 mirrored in ioResult, while
// PBFlushFile on an empty block reports success.
TEST_F(FileAccess, ResourceForksAreNotReachable) {
  SInt16 ref = 5;
  EXPECT_EQ(OpenRF(P("x"), 0, &ref), ioErr);
  EXPECT_EQ(HOpenRF(0, 0, P("x"), 0, &ref), -1);
  ParamBlockRec pb = {};
  EXPECT_EQ(PBOpenRF(&pb, false), ioErr);
  EXPECT_EQ(PBLockRange(&pb, false), -1);
  EXPECT_EQ(+pb.ioParam.ioResult, -1);
  EXPECT_EQ(PBFlushFile(&pb, false), noErr);
}

}  // namespace
