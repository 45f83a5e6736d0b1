// Creating, deleting, renaming and exchanging files by name.
#include "files/directories.h"
#include "files/file_handles.h"
#include "files_fixture.h"

namespace {

constexpr OSType kCreator = 0x74747874;  // 'ttxt'
constexpr OSType kType = 0x54455854;     // 'TEXT'

// Fixture for calls that act on names; every test works in T:\d.
class FileNames : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    dir = directory("d");
  }
  // Uses shared read/write, so a test can hold several opens, such as both files of an exchange.
  SInt16 open(const char* name) {
    SInt16 ref = 0;
    EXPECT_EQ(HOpen(0, dir, P(name), fsRdWrShPerm, &ref), noErr) << name;
    return ref;
  }
  // Rewinds, then reads up to 64 bytes. FSRead leaves count at the bytes actually read even when
  // it returns eofErr, which is why the string is cut to count.
  std::string readAll(SInt16 ref) {
    char buf[64];
    SInt32 count = sizeof buf;
    SetFPos(ref, fsFromStart, 0);
    FSRead(ref, &count, buf);
    return std::string(buf, count);
  }
  // The result is ignored: for a missing name FSMakeFSSpec still fills the record (see
  // MakeFSSpec), which the tests use for "Absent".
  FSSpec fileSpecOf(const char* name) {
    FSSpec s;
    FSMakeFSSpec(0, dir, P(name), &s);
    return s;
  }
  SInt32 dir = 0;
};

// Names match without regard to case, an existing directory counts as a taken name, and paths like
// "..\\d" resolve relative to dir.
TEST_F(FileNames, Create) {
  drive.write("d/Old", "keep");
  struct Case {
    const char* name;
    const char* file;
    OSErr err;
  } cases[] = {
      {"new", "New", noErr},
      {"existing", "OLD", dupFNErr},
      {"existing directory", "..\\d", dupFNErr},
      {"missing directory", "no\\such", dirNFErr},
      {"bad name", "a*b", bdNamErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HCreate(0, dir, P(c.file), kCreator, kType), c.err);
  }
  EXPECT_TRUE(drive.exists("d/New"));
  EXPECT_EQ(drive.read("d/New"), "");
  EXPECT_EQ(drive.read("d/Old"), "keep");
  EXPECT_EQ(Create(P("T:\\d\\Second"), 0, kCreator, kType), noErr);
  FSSpec s = fileSpecOf("Third");
  EXPECT_EQ(FSpCreate(&s, kCreator, kType, 0), noErr);
  ParamBlockRec pb = {};
  pb.ioParam.ioNamePtr = const_cast<StringPtr>(P("Fourth"));
  pb.ioParam.ioVRefNum = tbx::workingDirectoryOf(dir);
  // ioRefNum is set beforehand to show that PBCreate clears it.
  pb.ioParam.ioRefNum = 7;
  EXPECT_EQ(PBCreate(&pb, false), noErr);
  EXPECT_EQ(+pb.ioParam.ioRefNum, 0);
  EXPECT_TRUE(drive.exists("d/Fourth"));
}

// An open file is detected by the file it resolves to, not by how it is spelled. Read-only files
// and directories both get fLckdErr.
TEST_F(FileNames, Delete) {
  drive.write("d/Gone", "x");
  drive.write("d/Busy", "x");
  drive.write("d/Locked", "x");
  drive.makeReadOnly("d/Locked");
  SInt16 busy = open("busy");
  struct Case {
    const char* name;
    const char* file;
    OSErr err;
  } cases[] = {
      {"plain", "gone", noErr},
      {"again", "gone", fnfErr},
      {"open", "BUSY", fBsyErr},
      {"open under another spelling", "..\\d\\Busy", fBsyErr},
      {"read-only", "Locked", fLckdErr},
      {"directory", "..\\d", fLckdErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HDelete(0, dir, P(c.file)), c.err);
  }
  EXPECT_FALSE(drive.exists("d/Gone"));
  EXPECT_TRUE(drive.exists("d/Busy"));
  EXPECT_EQ(FSClose(busy), noErr);
  EXPECT_EQ(FSDelete(P("T:\\d\\busy"), 0), noErr);
  EXPECT_FALSE(drive.exists("d/Busy"));
}

// The cases run in order on the renamed file: A becomes A2, A2 cannot take b's name whatever its
// case, a missing source gets bdNamErr, a change of case alone is allowed, and a full path as the
// new name moves the file to another directory.
TEST_F(FileNames, Rename) {
  drive.write("d/A", "a");
  drive.write("d/B", "b");
  directory("other");
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    OSErr err;
  } cases[] = {
      {"plain", "A", "A2", noErr},
      {"onto an existing name", "A2", "b", dupFNErr},
      {"missing", "nothing", "x", bdNamErr},
      {"case only", "a2", "a2", noErr},
      {"to another directory", "a2", "T:\\other\\moved", noErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HRename(0, dir, P(c.from), P(c.to)), c.err);
  }
  EXPECT_EQ(drive.read("other/moved"), "a");
  EXPECT_EQ(drive.read("d/B"), "b");
  SInt16 ref = open("B");
  EXPECT_EQ(Rename(P("T:\\d\\B"), 0, P("T:\\d\\C")), dupFNErr) << "an open file stays";
  FSClose(ref);
  FSSpec s = fileSpecOf("B");
  EXPECT_EQ(FSpRename(&s, P("C")), noErr);
  HParamBlockRec pb = {};
  pb.ioParam.ioNamePtr = const_cast<StringPtr>(P("C"));
  // PBHRename takes the new name from ioMisc.
  pb.ioParam.ioMisc = reinterpret_cast<Ptr>(const_cast<unsigned char*>(P("D")));
  pb.fileParamH.ioDirID = dir;
  EXPECT_EQ(PBHRename(&pb, false), noErr);
  EXPECT_EQ(drive.read("d/D"), "b");
}

// The exchange swaps the data under the names while each open reference follows its own data: ref1
// keeps its mark 2, still reads "first" and now reports the name Two. The temporary One.aaa is
// gone afterwards.
TEST_F(FileNames, ExchangeKeepsOpenFilesWithTheirData) {
  drive.write("d/One.txt", "first");
  drive.write("d/Two", "second");
  SInt16 ref1 = open("One.txt");
  SInt16 ref2 = open("Two");
  SetFPos(ref1, fsFromStart, 2);
  FSSpec s1 = fileSpecOf("One.txt");
  FSSpec s2 = fileSpecOf("Two");
  EXPECT_EQ(FSpExchangeFiles(&s1, &s2), noErr);
  EXPECT_EQ(drive.read("d/One.txt"), "second");
  EXPECT_EQ(drive.read("d/Two"), "first");
  SInt32 at;
  GetFPos(ref1, &at);
  EXPECT_EQ(at, 2) << "reopened at its mark";
  EXPECT_EQ(readAll(ref1), "first");
  EXPECT_EQ(readAll(ref2), "second");
  Str63 name;
  FCBPBRec pb = {};
  pb.ioRefNum = ref1;
  pb.ioNamePtr = name;
  EXPECT_EQ(PBGetFCBInfo(&pb, false), noErr);
  EXPECT_EQ(C(name), "Two");
  EXPECT_FALSE(drive.exists("d/One.aaa"));
}

// Swapping a file with itself under another case gets paramErr. With a missing partner the first
// file is moved back, and Solo.aaa is left alone. When Solo.aaa is taken, the exchange picks
// another temporary name.
TEST_F(FileNames, ExchangeRefusalsLeaveFilesInPlace) {
  drive.write("d/Self", "self");
  drive.write("d/Solo.doc", "solo");
  drive.write("d/Solo.aaa", "in the way");
  FSSpec self = fileSpecOf("Self");
  FSSpec selfOtherCase = fileSpecOf("SELF");
  EXPECT_EQ(FSpExchangeFiles(&self, &selfOtherCase), paramErr);
  EXPECT_EQ(drive.read("d/Self"), "self");
  FSSpec solo = fileSpecOf("Solo.doc");
  FSSpec absent = fileSpecOf("Absent");
  EXPECT_EQ(FSpExchangeFiles(&solo, &absent), paramErr);
  EXPECT_EQ(drive.read("d/Solo.doc"), "solo") << "put back after the failed step";
  EXPECT_EQ(drive.read("d/Solo.aaa"), "in the way");
  EXPECT_EQ(FSpExchangeFiles(&absent, &solo), fnfErr);
  EXPECT_EQ(FSpExchangeFiles(&solo, &self), noErr) << "a taken temporary name is varied";
  EXPECT_EQ(drive.read("d/Solo.doc"), "self");
  EXPECT_EQ(drive.read("d/Solo.aaa"), "in the way");
}

// The temporary name is the first name's with its extension replaced: names
// that already have that extension, or whose partner has, still exchange.
TEST_F(FileNames, ExchangeWorksForEveryName) {
  // The names cover the temporary extension on either side, and a partner whose name differs from
  // it only in the extension.
  const struct {
    const char* first;
    const char* second;
  } cases[] = {
      {"Notes.aaa", "Other"}, {"Other", "Notes.aaa"}, {"A.txt", "A.aaa"}, {"B.aaa", "B.aab"}, {"plain", "x.zzz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " <-> " + c.second);
    drive.write(std::string("d/") + c.first, "one");
    drive.write(std::string("d/") + c.second, "two");
    FSSpec s1 = fileSpecOf(c.first);
    FSSpec s2 = fileSpecOf(c.second);
    EXPECT_EQ(FSpExchangeFiles(&s1, &s2), noErr);
    EXPECT_EQ(drive.read(std::string("d/") + c.first), "two");
    EXPECT_EQ(drive.read(std::string("d/") + c.second), "one");
    // Deleting through the original specs confirms both names still lead to files after the
    // exchange.
    EXPECT_EQ(FSpDelete(&s1), noErr);
    EXPECT_EQ(FSpDelete(&s2), noErr);
  }
}

}  // namespace
