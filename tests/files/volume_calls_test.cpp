// The volume and working-directory calls, FindFolder and FSMakeFSSpec.
#include <algorithm>
#include <cstdlib>

#include "files/directories.h"
#include "files/volumes.h"
#include "files_fixture.h"
#include "windows.h"

namespace {

using VolumeCalls = FilesTest;

// Inside a subdirectory, GetVol returns the drive name and a working-directory number with the top
// bit set. HGetVol splits this into the real volume and the directory ID. At the root, GetVol
// returns the volume number itself.
TEST_F(VolumeCalls, GetVolAndHGetVol) {
  directory("cwd");
  ASSERT_EQ(chdir(drive.host("cwd").c_str()), 0);
  Str255 name;
  SInt16 vRefNum = 0;
  EXPECT_EQ(GetVol(name, &vRefNum), noErr);
  EXPECT_EQ(C(name), "T:\\");
  EXPECT_EQ(static_cast<uint16_t>(vRefNum) & 0x8000, 0x8000) << "a working-directory number";
  SInt32 dirID = 0;
  EXPECT_EQ(HGetVol(name, &vRefNum, &dirID), noErr);
  EXPECT_EQ(vRefNum, kVolumeT) << "the real volume";
  EXPECT_EQ(dirID, TBX_DirIDFromPath("T:\\cwd", nullptr, nullptr));
  EXPECT_EQ(C(name), "T:\\");
  ASSERT_EQ(chdir(drive.root().c_str()), 0);
  EXPECT_EQ(GetVol(name, &vRefNum), noErr);
  EXPECT_EQ(vRefNum, kVolumeT) << "a root is its volume";
}

// Each successful call changes the process's current directory; dir ID 2 is the volume root. Every
// case that does not name a bare drive gets nsvErr and leaves the directory alone; the last case,
// "T:", returns to the root.
TEST_F(VolumeCalls, SetVolAndHSetVolMoveTheHostDirectory) {
  SInt32 sub = directory("sub");
  SInt16 wd = tbx::workingDirectoryOf(sub);
  char cwd[4096];
  EXPECT_EQ(SetVol(nullptr, wd), noErr);
  EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), drive.host("sub"));
  EXPECT_EQ(HSetVol(nullptr, kVolumeT, 2), noErr);
  EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), drive.root());
  EXPECT_EQ(HSetVol(P("T:\\SUB"), 0, 0), noErr) << "by name, without regard to case";
  EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), drive.host("sub"));
  struct Case {
    const char* name;
    const unsigned char* volName;
    SInt16 vRefNum;
    OSErr err;
  } cases[] = {
      {"not a drive", P("T:\\sub"), 0, nsvErr},
      {"colon elsewhere", P("TT:"), 0, nsvErr},
      {"unknown working directory", nullptr, static_cast<SInt16>(0x8077), nsvErr},
      {"drive", P("T:"), 0, noErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SetVol(c.volName, c.vRefNum), c.err);
  }
  EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), drive.root());
}

// Opening the root yields the volume number itself; a subdirectory yields workingDirectoryOf(its
// ID). GetWDInfo names it as a path ending in a backslash.
TEST_F(VolumeCalls, WorkingDirectories) {
  directory("wd");
  SInt16 wd = 0;
  EXPECT_EQ(OpenWD(kVolumeT, 0, 0, &wd), noErr);
  EXPECT_EQ(wd, kVolumeT) << "the root keeps its volume number";
  WDPBRec pb = {};
  pb.ioVRefNum = kVolumeT;
  pb.ioNamePtr = const_cast<StringPtr>(P("wd"));
  EXPECT_EQ(PBOpenWD(&pb, false), noErr);
  wd = pb.ioVRefNum;
  SInt32 dirID = pb.ioWDDirID;
  EXPECT_EQ(wd, tbx::workingDirectoryOf(dirID));
  Str255 name;
  WDPBRec info = {};
  info.ioVRefNum = wd;
  info.ioNamePtr = name;
  EXPECT_EQ(PBGetWDInfo(&info, false), noErr);
  EXPECT_EQ(C(name), "T:\\wd\\");
  EXPECT_EQ(+info.ioWDVRefNum, kVolumeT);
  EXPECT_EQ(+info.ioWDDirID, dirID);
  EXPECT_EQ(+info.ioWDProcID, 0x54425820);
  // CloseWD succeeds but releases nothing, so the number still answers GetWDInfo.
  EXPECT_EQ(CloseWD(wd), noErr);
  EXPECT_EQ(GetWDInfo(wd, nullptr, nullptr, nullptr), noErr) << "nothing is released";
  EXPECT_EQ(GetWDInfo(static_cast<SInt16>(0x8100), nullptr, nullptr, nullptr), dirNFErr);
  drive.write("plain.txt", "x");
  SInt16 none;
  EXPECT_EQ(OpenWD(kVolumeT, 2, 0, &none), noErr) << "no name: the root itself";
  pb.ioVRefNum = kVolumeT;
  // With dir ID 0 the name is looked up relative to the volume's working directory; a plain file
  // or a missing name both fail with dirNFErr.
  pb.ioWDDirID = 0;
  pb.ioNamePtr = const_cast<StringPtr>(P("plain.txt"));
  EXPECT_EQ(PBOpenWD(&pb, false), dirNFErr) << "a file is no directory";
  pb.ioNamePtr = const_cast<StringPtr>(P("absent"));
  EXPECT_EQ(PBOpenWD(&pb, false), dirNFErr);
}

// The counts are halved and the sectors per cluster doubled until the total is below 32768. For
// example 200000/100000/8 goes to 100000/50000/16, then 50000/25000/32, then 25000/12500/64. For
// 4e9 the loss is 32,000,000,000 − 30517·1,048,576 = 606,208 sectors, under one cluster.
TEST_F(VolumeCalls, ClusterCountsFitSixteenBits) {
  struct Case {
    uint64_t total, free, spc;
    uint64_t wantTotal, wantFree, wantSpc;
  } cases[] = {
      {30000, 1000, 8, 30000, 1000, 8},
      {40000, 1000, 8, 20000, 500, 16},
      {32768, 32768, 1, 16384, 16384, 2},
      {200000, 100000, 8, 25000, 12500, 64},
      {4000000000ull, 10, 8, 30517, 0, 8ull << 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    uint64_t total = c.total, free = c.free, spc = c.spc;
    tbx::fitClusterCounts(total, free, spc);
    EXPECT_EQ(total, c.wantTotal);
    EXPECT_EQ(free, c.wantFree);
    EXPECT_EQ(spc, c.wantSpc);
    EXPECT_LT(total, 32768u);
    EXPECT_LE(c.total * c.spc - total * spc, spc) << "the size stays right";
  }
}

// Both drives map to the same root; R is listed first, so it takes slot 4 (-4) and T moves to -5.
// The removable drive reports fixed sizes without a host query. Free bytes from GetVInfo are
// capped at 0x7FFFFFFF, not wrapped.
TEST_F(VolumeCalls, VolumeInformation) {
  setenv("TBX_DRIVES", ("R=" + drive.root() + ",removable;T=" + drive.root()).c_str(), 1);
  win::reloadDriveTable();
  tbx::volumesBuild();
  const SInt16 kVolumeR = -4;
  const SInt16 kVolumeT5 = -5;
  ParamBlockRec pb = {};
  pb.volumeParam.ioVolIndex = 4;
  EXPECT_EQ(PBGetVInfo(&pb, false), noErr);
  EXPECT_EQ(+pb.volumeParam.ioVRefNum, kVolumeR);
  EXPECT_EQ(+pb.volumeParam.ioVNmAlBlks, 256) << "a removable drive is not asked";
  EXPECT_EQ(+pb.volumeParam.ioVAlBlkSiz, 8192);
  EXPECT_EQ(+pb.volumeParam.ioVFrBlk, 0);
  pb = {};
  pb.volumeParam.ioVRefNum = kVolumeT5;
  EXPECT_EQ(PBGetVInfo(&pb, false), noErr);
  EXPECT_LT(pb.volumeParam.ioVNmAlBlks, 32768);
  EXPECT_GT(pb.volumeParam.ioVNmAlBlks, 0);
  HParamBlockRec hpb = {};
  hpb.volumeParamH.ioVolIndex = -1;
  // Index -1 makes PBHGetVInfo find the volume by the drive at the start of the name.
  hpb.volumeParamH.ioNamePtr = const_cast<StringPtr>(P("T:\\any\\path"));
  EXPECT_EQ(PBHGetVInfo(&hpb, false), noErr);
  EXPECT_EQ(+hpb.volumeParamH.ioVRefNum, kVolumeT5);
  EXPECT_EQ(+hpb.volumeParamH.ioVNmAlBlks, pb.volumeParam.ioVNmAlBlks);
  SInt16 v;
  SInt32 freeBytes;
  EXPECT_EQ(GetVInfo(-5, nullptr, &v, &freeBytes), noErr);
  EXPECT_EQ(v, kVolumeT5);
  uint64_t bytes = uint64_t{pb.volumeParam.ioVFrBlk} * static_cast<uint32_t>(pb.volumeParam.ioVAlBlkSiz);
  EXPECT_EQ(freeBytes, static_cast<SInt32>(std::min<uint64_t>(bytes, 0x7FFFFFFF))) << "clamped, not wrapped";
  struct Bad {
    const char* name;
    SInt16 index;
    SInt16 vRefNum;
  } bad[] = {{"index past the table", 9, 0}, {"no slot", 0, -20}, {"unknown working directory", 0, -32700}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    pb = {};
    pb.volumeParam.ioVolIndex = b.index;
    pb.volumeParam.ioVRefNum = b.vRefNum;
    EXPECT_EQ(PBGetVInfo(&pb, false), nsvErr);
    EXPECT_EQ(+pb.volumeParam.ioResult, nsvErr);
  }
}

// The buffer is filled with 0xAA first, to show that exactly 20 bytes are written and the byte at
// 20 is untouched. A request for only 5 bytes is refused with -1.
TEST_F(VolumeCalls, VolParmsBuffer) {
  unsigned char buffer[32];
  memset(buffer, 0xAA, sizeof buffer);
  HParamBlockRec pb = {};
  pb.ioParam.ioBuffer = reinterpret_cast<Ptr>(buffer);
  pb.ioParam.ioReqCount = 32;
  EXPECT_EQ(PBHGetVolParms(&pb, false), noErr);
  EXPECT_EQ(+pb.ioParam.ioActCount, 20);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[19], 0);
  EXPECT_EQ(buffer[20], 0xAA);
  pb.ioParam.ioReqCount = 5;
  EXPECT_EQ(PBHGetVolParms(&pb, false), -1);
}

// Preferences come from TBX_WINDIR, temporary items from TMPDIR, and other types from the current
// directory. A TMPDIR at the drive root gives dir ID 2 and the volume number itself.
TEST_F(VolumeCalls, FindFolder) {
  directory("windows");
  directory("temp");
  setenv("TBX_WINDIR", drive.host("windows").c_str(), 1);
  setenv("TMPDIR", drive.host("temp").c_str(), 1);
  SInt16 v;
  SInt32 dirID;
  EXPECT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kDontCreateFolder, &v, &dirID), noErr);
  EXPECT_EQ(dirID, TBX_DirIDFromPath("T:\\windows", nullptr, nullptr));
  EXPECT_EQ(v, tbx::workingDirectoryOf(dirID));
  EXPECT_EQ(FindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &v, &dirID), noErr);
  EXPECT_EQ(dirID, TBX_DirIDFromPath("T:\\temp", nullptr, nullptr));
  setenv("TMPDIR", drive.root().c_str(), 1);
  EXPECT_EQ(FindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &v, &dirID), noErr);
  EXPECT_EQ(dirID, 2);
  EXPECT_EQ(v, kVolumeT);
  unsetenv("TBX_WINDIR");
  unsetenv("TMPDIR");
  ASSERT_EQ(chdir(drive.host("temp").c_str()), 0);
  EXPECT_EQ(FindFolder(kOnSystemDisk, kTrashFolderType, kDontCreateFolder, &v, &dirID), noErr);
  EXPECT_EQ(dirID, TBX_DirIDFromPath("T:\\temp", nullptr, nullptr)) << "other types: the current directory";
}

// Names are kept as the caller spelled them, and a missing file still fills the record with
// fnfErr. Too long a name gives bdNamErr with an empty name. An unknown working directory or
// directory ID zeroes the record, which the 0x55 fill makes visible.
TEST_F(VolumeCalls, MakeFSSpec) {
  SInt32 docs = directory("Docs");
  drive.write("Docs/Letter", "hi");
  SInt16 docsWD = tbx::workingDirectoryOf(docs);
  std::string longName(64, 'n');
  struct Case {
    const char* name;
    SInt16 vRefNum;
    SInt32 dirID;
    const char* file;
    OSErr err;
    SInt16 specVRefNum;
    SInt32 specParID;
    const char* specName;
  } cases[] = {
      {"existing file", 0, docs, "LETTER", noErr, kVolumeT, docs, "LETTER"},
      {"by working directory", docsWD, 0, "Letter", noErr, kVolumeT, docs, "Letter"},
      {"missing file, record filled", 0, docs, "Absent", fnfErr, kVolumeT, docs, "Absent"},
      {"the directory itself", kVolumeT, 2, "Docs", noErr, kVolumeT, 2, "Docs"},
      {"directory with empty name", 0, docs, "", noErr, kVolumeT, docs, ""},
      {"full path", 0, 0, "T:\\Docs\\Letter", noErr, kVolumeT, docs, "Letter"},
      {"name too long", 0, docs, longName.c_str(), bdNamErr, kVolumeT, docs, ""},
      {"unknown working directory", static_cast<SInt16>(0x8555), 0, "x", nsvErr, 0, 0, ""},
      {"unknown directory", 0, 0x70001, "x", fnfErr, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FSSpec fileSpec;
    memset(&fileSpec, 0x55, sizeof fileSpec);
    EXPECT_EQ(FSMakeFSSpec(c.vRefNum, c.dirID, P(c.file), &fileSpec), c.err);
    SInt16 vRefNum = fileSpec.vRefNum;  // packed fields are read into locals
    SInt32 parID = fileSpec.parID;
    EXPECT_EQ(vRefNum, c.specVRefNum);
    EXPECT_EQ(parID, c.specParID);
    EXPECT_EQ(C(fileSpec.name), c.specName);
  }
}

// A volume number, the working directory of a folder on it, and the drive name all name T:. An
// unknown working directory or a relative name gets nsvErr.
TEST_F(VolumeCalls, FlushVolFlushesWritableFilesOfTheVolume) {
  SInt32 dir = directory("f");
  drive.write("f/data", "x");
  SInt16 ref;
  ASSERT_EQ(HOpen(0, dir, P("data"), fsRdWrPerm, &ref), noErr);
  EXPECT_EQ(FlushVol(nullptr, kVolumeT), noErr);
  EXPECT_EQ(FlushVol(nullptr, tbx::workingDirectoryOf(dir)), noErr) << "a working directory names its volume";
  EXPECT_EQ(FlushVol(P("T:\\"), 0), noErr);
  EXPECT_EQ(FlushVol(nullptr, static_cast<SInt16>(0x8333)), nsvErr);
  EXPECT_EQ(FlushVol(P("relative"), 0), nsvErr);
}

// The drive and volume queues are not provided, so both headers are null, and DIBadMount returns
// 0.
TEST_F(VolumeCalls, UnsupportedQueues) {
  EXPECT_EQ(GetDrvQHdr(), nullptr);
  EXPECT_EQ(GetVCBQHdr(), nullptr);
  EXPECT_EQ(DIBadMount(Point{0, 0}, 0), 0);
}

}  // namespace
