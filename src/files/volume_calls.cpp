/*
 * The volume and working-directory calls: GetVol/SetVol, HGetVol/HSetVol,
 * OpenWD/CloseWD/GetWDInfo, GetVInfo and PBGetVInfo, PBHGetVolParms,
 * FlushVol, FindFolder and FSMakeFSSpec, over the volume table and the
 * directory table.
 */
#include <strings.h>

#include <cctype>
#include <cstring>

#include "Files.h"
#include "TBXLib.h"
#include "files/directories.h"
#include "files/file_handles.h"
#include "files/param_block.h"
#include "files/volumes.h"
#include "session/session.h"
#include "windows.h"

namespace tbx {
namespace {

// Session flag that lets every drive be asked for its free space (removable
// drives are otherwise left alone, so no "insert a disk" box appears).
constexpr uint32_t kSessionQueryAllDrives = 0x00004000;
constexpr SInt32 kLibraryProcID = 0x54425820;  // 'TBX '

// Volume figures in the form the 16-bit parameter-block fields take; blockSize is the byte size of
// one allocation block.
struct VolumeFigures {
  SInt16 vRefNum;
  UInt16 totalBlocks;
  UInt16 freeBlocks;
  UInt32 blockSize;
};

// Figures of a volume for the 16-bit fields: counts of 32768 or more are
// halved, and the block size doubled, until they fit; the product stays.
OSErr volumeFigures(SInt16 vRefNum, VolumeFigures& out) {
  const VolumeSlot* slot = volumeSlot(vRefNum);
  if (vRefNum == kNoVolume || slot == nullptr) return nsvErr;
  // Figures used when the drive is not asked: 64 sectors of 128 bytes give 8192-byte blocks, 256
  // of them, none free.
  uint64_t sectorsPerCluster = 64;
  uint64_t bytesPerSector = 128;
  uint64_t total = 256;
  uint64_t free = 0;
  // Volume reference numbers are negated slot numbers, so only vRefNum -1 to -26 can be asked
  // about. Drive codes from kFirstShareDriveCode up are never asked.
  int slotNumber = -vRefNum;
  bool query = false;
  if (slotNumber >= 1 && slotNumber <= 26 && slot->driveCode < kFirstShareDriveCode) {
    char cwd[256];
    // The drive holding the host working directory is always asked. Its letter is compared with
    // driveCode, counted from 0 for 'A'.
    bool current = hostWorkingDirectory(cwd) && parseHostPath(cwd).form == PathForm::Drive &&
                   std::toupper(static_cast<unsigned char>(cwd[0])) - 'A' == slot->driveCode;
    query = sessionFlag(kSessionQueryAllDrives) || slot->driveType == DRIVE_FIXED ||
            slot->driveType == DRIVE_REMOTE || current;
  }
  if (query) {
    // Example: driveCode 2 builds "C:\".
    char root[4] = {static_cast<char>('A' + slot->driveCode), ':', '\\', '\0'};
    DWORD spc, bps, freeClusters, totalClusters;
    // A drive that was to be asked but answers with an error counts as no volume.
    if (!GetDiskFreeSpaceA(root, &spc, &bps, &freeClusters, &totalClusters)) return nsvErr;
    sectorsPerCluster = spc;
    bytesPerSector = bps;
    total = totalClusters;
    free = freeClusters;
  }
  fitClusterCounts(total, free, sectorsPerCluster);
  uint64_t blockSize = sectorsPerCluster * bytesPerSector;
  out.vRefNum = vRefNum;
  out.totalBlocks = static_cast<UInt16>(total);
  out.freeBlocks = static_cast<UInt16>(free);
  // The block's byte size is clamped to 32 bits rather than wrapped.
  out.blockSize = blockSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<UInt32>(blockSize);
  return noErr;
}

// The volume a PBGetVInfo block names by index, path or reference number.
SInt16 volumeNamed(SInt16 volIndex, StringPtr namePtr, SInt16 vRefNum) {
  // Example: index 3 gives -3 when at least three volumes exist, else kNoVolume. A negative index
  // names the volume by the path in namePtr. Index 0 passes vRefNum to resolveRefNum, then gives
  // that ref and the directory ID it yields to volumeOfDirectory.
  if (volIndex > 0) return volIndex <= volumeCount() ? static_cast<SInt16>(-volIndex) : kNoVolume;
  if (volIndex < 0) {
    char path[256];
    if (!pascalToC(namePtr, path, sizeof path)) return kNoVolume;
    return volumeOfPath(path);
  }
  SInt16 ref = vRefNum;
  SInt32 dirID = resolveRefNum(ref);
  if (dirID == 0) return kNoVolume;
  return volumeOfDirectory(dirID, ref);
}

// Copies a host path into a Pascal result (callers pass Str255 buffers).
void pathResult(StringPtr out, const char* path) {
  // A path longer than 255 characters leaves an empty Pascal string rather than a cut one.
  if (out != nullptr && !cToPascal(path, out, 255)) out[0] = 0;
}

// The reference number that stands for a directory: the volume number for a
// root, else the entry's working-directory number.
SInt16 refNumOfDirectory(SInt32 dirID, const char* path) {
  return dirID == kRootDirID ? volumeOfPath(path) : workingDirectoryOf(dirID);
}

// The volume information both parameter block forms share; the
// allocation block size keeps the sign of each form's field.
template <typename VolumeBlock>
OSErr getVolumeInfo(VolumeBlock& p) {
  VolumeFigures f;
  // On failure the block's fields are left as they were, apart from ioResult.
  OSErr err = volumeFigures(volumeNamed(p.ioVolIndex, p.ioNamePtr, p.ioVRefNum), f);
  if (err != noErr) return done(&p, err);
  // Volume attributes are always reported as 0.
  p.ioVAtrb = 0;
  p.ioVNmAlBlks = f.totalBlocks;
  p.ioVFrBlk = f.freeBlocks;
  p.ioVAlBlkSiz = static_cast<decltype(p.ioVAlBlkSiz)>(f.blockSize);
  p.ioVRefNum = f.vRefNum;
  return done(&p, noErr);
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI OSErr PBGetVol(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  char cwd[256];
  // Without a host working directory, the name is emptied and kNoVolume is returned with nsvErr.
  if (!hostWorkingDirectory(cwd)) {
    if (p.ioNamePtr) p.ioNamePtr[0] = 0;
    p.ioVRefNum = kNoVolume;
    return done(&p, nsvErr);
  }
  p.ioVRefNum = TBX_CurDirvRefNum(cwd);
  if (p.ioNamePtr) {
    // When the working directory is a root, the name is the whole directory; otherwise it is only
    // the drive root, e.g. "C:\" for "C:\WORK".
    if (registerDirectory(cwd) == kRootDirID) {
      pathResult(p.ioNamePtr, cwd);
    } else {
      char drive[4] = {cwd[0], ':', '\\', '\0'};
      pathResult(p.ioNamePtr, drive);
    }
  }
  return done(&p, noErr);
}

TBXAPI OSErr GetVol(StringPtr volName, SInt16* vRefNum) {
  ParamBlockRec pb;
  std::memset(&pb, 0, sizeof pb);
  pb.ioParam.ioNamePtr = volName;
  OSErr err = PBGetVol(&pb, false);
  // vRefNum is written even on failure, when it holds kNoVolume.
  if (vRefNum) *vRefNum = pb.ioParam.ioVRefNum;
  return err;
}

TBXAPI OSErr PBHSetVol(WDPBPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  SInt32 dirID = pb->ioWDDirID;
  // When ioWDDirID is 0, a name is taken as a host path and registered as a directory. A zero
  // ioVRefNum is then filled in with the path's volume and written back to the block.
  if (dirID == 0 && pb->ioNamePtr != nullptr && pb->ioNamePtr[0] != 0) {
    char path[256];
    if (!pascalToC(pb->ioNamePtr, path, sizeof path)) return done(pb, bdNamErr);
    dirID = registerDirectory(path);
    if (dirID == 0) return done(pb, nsvErr);
    if (pb->ioVRefNum == 0) pb->ioVRefNum = volumeOfPath(path);
  }
  char path[256];
  // With a null name, TBX_HFSpec yields the directory's own host path, which becomes the host's
  // current directory.
  OSErr err = TBX_HFSpec(dirID, pb->ioVRefNum, nullptr, path);
  if (err != noErr) return done(pb, err);
  if (!SetCurrentDirectoryA(path)) return done(pb, dirNFErr);
  return done(pb, noErr);
}

TBXAPI OSErr HSetVol(ConstStr63Param volName, SInt16 vRefNum, SInt32 dirID) {
  WDPBRec pb;
  std::memset(&pb, 0, sizeof pb);
  pb.ioNamePtr = const_cast<StringPtr>(volName);
  pb.ioVRefNum = vRefNum;
  pb.ioWDDirID = dirID;
  return PBHSetVol(&pb, false);
}

TBXAPI OSErr PBSetVol(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  WDPBRec wd;
  std::memset(&wd, 0, sizeof wd);
  // The reference number is used whenever it is nonzero or no name is given; only a name on its
  // own goes by path.
  if (p.ioNamePtr == nullptr || p.ioNamePtr[0] == 0 || p.ioVRefNum != 0) {
    SInt16 ref = p.ioVRefNum;
    wd.ioWDDirID = resolveRefNum(ref);
    if (wd.ioWDDirID == 0) return done(&p, nsvErr);
    wd.ioVRefNum = ref;
  } else {
    char path[256];
    if (!pascalToC(p.ioNamePtr, path, sizeof path)) return done(&p, bdNamErr);
    // A colon anywhere but right after the drive letter gives nsvErr: "C:\WORK" passes, "A:B:C"
    // fails on its second colon.
    for (size_t i = 0; path[i] != '\0'; ++i)
      if (path[i] == ':' && i != 1) return done(&p, nsvErr);
    wd.ioWDDirID = registerDirectory(path);
    if (wd.ioWDDirID == 0) return done(&p, nsvErr);
    // The caller's block gets back the volume number for a root, or the working-directory number
    // otherwise.
    p.ioVRefNum = refNumOfDirectory(wd.ioWDDirID, path);
    wd.ioVRefNum = wd.ioWDDirID == kRootDirID ? p.ioVRefNum : volumeOfPath(path);
  }
  return done(&p, PBHSetVol(&wd, false));
}

TBXAPI OSErr SetVol(ConstStr63Param volName, SInt16 vRefNum) {
  if (volName != nullptr && volName[0] != 0) {
    // Only a drive: "C", "C:" or "C:\".
    unsigned length = volName[0];
    // Example: "C:\" has length 3, with ':' and '\' at indexes 2 and 3. "CD" fails because its
    // second character is not ':'. Any name longer than 3 fails on length alone.
    bool drive = length <= 3 && (length < 2 || volName[2] == ':') && (length < 3 || volName[3] == '\\');
    if (!drive) return nsvErr;
  }
  ParamBlockRec pb;
  std::memset(&pb, 0, sizeof pb);
  pb.ioParam.ioNamePtr = const_cast<StringPtr>(volName);
  pb.ioParam.ioVRefNum = vRefNum;
  return PBSetVol(&pb, false);
}

TBXAPI OSErr PBGetWDInfo(WDPBPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  SInt16 ref = pb->ioVRefNum;
  SInt32 dirID = resolveRefNum(ref);
  if (dirID == 0) return done(pb, dirNFErr);
  const char* path;
  char root[256];
  // A root answers with its volume number in both fields. Any other directory puts its
  // working-directory number in ioVRefNum and its volume in ioWDVRefNum.
  if (dirID == kRootDirID) {
    if (volumeRootPath(ref, root) != noErr) return done(pb, nsvErr);
    pb->ioVRefNum = ref;
    pb->ioWDVRefNum = ref;
    path = root;
  } else {
    SInt16 wdRefNum;
    directoryEntry(dirID, &path, &wdRefNum);
    pb->ioVRefNum = wdRefNum;
    pb->ioWDVRefNum = volumeOfPath(path);
  }
  pathResult(pb->ioNamePtr, path);
  pb->ioWDDirID = dirID;
  // The procedure ID reported is always the library's own.
  pb->ioWDProcID = kLibraryProcID;
  return done(pb, noErr);
}

TBXAPI OSErr PBGetWDInfoSync(WDPBPtr pb) { return PBGetWDInfo(pb, false); }

TBXAPI OSErr GetWDInfo(SInt16 wdRefNum, SInt16* vRefNum, SInt32* dirID, SInt32* procID) {
  WDPBRec pb;
  std::memset(&pb, 0, sizeof pb);
  pb.ioVRefNum = wdRefNum;
  OSErr err = PBGetWDInfo(&pb, false);
  // Fields the call did not reach on failure keep the zeroes of the cleared block.
  if (vRefNum) *vRefNum = pb.ioWDVRefNum;
  if (dirID) *dirID = pb.ioWDDirID;
  if (procID) *procID = pb.ioWDProcID;
  return err;
}

TBXAPI OSErr PBHGetVol(WDPBPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  // PBHGetVol is PBGetWDInfo on reference number 0, resolved as resolveRefNum takes it.
  pb->ioVRefNum = 0;
  OSErr err = PBGetWDInfo(pb, false);
  // The name is cut to its first three characters, the drive root: "C:\WORK" comes back as "C:\".
  if (pb->ioNamePtr != nullptr && pb->ioNamePtr[0] > 3) pb->ioNamePtr[0] = 3;
  return err;
}

TBXAPI OSErr HGetVol(StringPtr volName, SInt16* vRefNum, SInt32* dirID) {
  WDPBRec pb;
  std::memset(&pb, 0, sizeof pb);
  pb.ioNamePtr = volName;
  OSErr err = PBHGetVol(&pb, false);
  // On failure the outputs are kNoVolume and 0, not the block's leftovers.
  if (vRefNum) *vRefNum = err == noErr ? pb.ioWDVRefNum : kNoVolume;
  if (dirID) *dirID = err == noErr ? pb.ioWDDirID : 0;
  return err;
}

TBXAPI OSErr PBOpenWD(WDPBPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  char path[256];
  OSErr err = TBX_HFSpec(pb->ioWDDirID, pb->ioVRefNum, pb->ioNamePtr, path);
  // nsvErr passes through. Any other failure to build the path gives dirNFErr, as does a path that
  // is missing or names a file.
  if (err == nsvErr) return done(pb, nsvErr);
  if (err != noErr) return done(pb, dirNFErr);
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return done(pb, dirNFErr);
  SInt32 dirID = registerDirectory(path);
  if (dirID == 0) return done(pb, dirNFErr);
  // The number returned is the volume number for a root, else the directory's working-directory
  // number; OpenWD hands it back as wdRefNum.
  pb->ioVRefNum = refNumOfDirectory(dirID, path);
  pb->ioWDDirID = dirID;
  return done(pb, noErr);
}

TBXAPI OSErr OpenWD(SInt16 vRefNum, SInt32 dirID, SInt32 procID, SInt16* wdRefNum) {
  WDPBRec pb;
  std::memset(&pb, 0, sizeof pb);
  pb.ioVRefNum = vRefNum;
  pb.ioWDDirID = dirID;
  pb.ioWDProcID = procID;
  OSErr err = PBOpenWD(&pb, false);
  if (wdRefNum) *wdRefNum = err == noErr ? pb.ioVRefNum : 0;
  return err;
}

// Closing releases nothing; the directory table is left untouched.
TBXAPI OSErr PBCloseWD(WDPBPtr pb, Boolean async) { return done(pb, noErr); }

TBXAPI OSErr CloseWD(SInt16 wdRefNum) { return noErr; }

TBXAPI OSErr PBGetVInfo(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  return getVolumeInfo(pb->volumeParam);
}

TBXAPI OSErr PBGetVInfoSync(ParmBlkPtr pb) { return PBGetVInfo(pb, false); }

TBXAPI OSErr PBHGetVInfo(HParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  return getVolumeInfo(pb->volumeParamH);
}

TBXAPI OSErr PBHGetVInfoSync(HParmBlkPtr pb) { return PBHGetVInfo(pb, false); }

TBXAPI OSErr GetVInfo(SInt16 drvNum, StringPtr volName, SInt16* vRefNum, SInt32* freeBytes) {
  ParamBlockRec pb;
  std::memset(&pb, 0, sizeof pb);
  // The drive number's sign is dropped and the result is used as a volume index, so -2 and 2 name
  // the same volume.
  pb.volumeParam.ioVolIndex = static_cast<SInt16>(drvNum < 0 ? -drvNum : drvNum);
  OSErr err = PBGetVInfo(&pb, false);
  // The volume name always comes back empty.
  if (volName) volName[0] = 0;
  if (vRefNum) *vRefNum = err == noErr ? pb.volumeParam.ioVRefNum : 0;
  if (freeBytes) {
    // Free space beyond 2 GB is reported as 2 GB rather than wrapped.
    uint64_t bytes = static_cast<uint64_t>(pb.volumeParam.ioVFrBlk) * static_cast<uint32_t>(pb.volumeParam.ioVAlBlkSiz);
    *freeBytes = err != noErr ? 0 : bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<SInt32>(bytes);
  }
  return err;
}

TBXAPI OSErr PBHGetVolParms(HParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  // A missing buffer, or a requested count of 5 or less, gives -1.
  if (p.ioBuffer == nullptr || p.ioReqCount <= 5) return done(&p, static_cast<OSErr>(-1));
  // At most 20 bytes are cleared and counted. Example: a request for 32 bytes gets 20, all zero
  // except a version of 1 in the first two bytes, stored in host byte order.
  SInt32 count = p.ioReqCount < 20 ? p.ioReqCount : 20;
  std::memset(p.ioBuffer, 0, static_cast<size_t>(count));
  SInt16 version = 1;
  std::memcpy(p.ioBuffer, &version, sizeof version);
  p.ioActCount = count;
  return done(&p, noErr);
}

TBXAPI OSErr PBHGetVolParmsSync(HParmBlkPtr pb) { return PBHGetVolParms(pb, false); }

TBXAPI OSErr PBFlushVol(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  char prefix[256] = "";
  // A name sets the prefix to the leading part of the path that parseHostPath measures as
  // prefixLength.
  if (p.ioNamePtr != nullptr && p.ioNamePtr[0] != 0) {
    char path[256];
    if (!pascalToC(p.ioNamePtr, path, sizeof path)) return done(&p, bdNamErr);
    ParsedPath parsed = parseHostPath(path);
    std::memcpy(prefix, path, parsed.prefixLength);
    prefix[parsed.prefixLength] = '\0';
  } else {
    // A working-directory number stands for the volume its directory is on.
    SInt16 ref = p.ioVRefNum;
    SInt32 dirID = resolveRefNum(ref);
    SInt16 volume = dirID == 0 ? kNoVolume : volumeOfDirectory(dirID, ref);
    char root[256];
    if (volume != kNoVolume && volumeRootPath(volume, root) == noErr) {
      // Example: a root of "C:\" gives the prefix "C:".
      size_t length = std::strlen(root) - 1;  // without the backslash
      std::memcpy(prefix, root, length);
      prefix[length] = '\0';
    }
  }
  size_t length = std::strlen(prefix);
  // No prefix gives nsvErr. That covers an unresolvable number, an unknown volume, or a name with
  // no leading part.
  if (length == 0) return done(&p, nsvErr);
  OSErr result = noErr;
  for (int ref = kFirstFileRefNum; ref <= kLastFileRefNum; ++ref) {
    FileControlBlock* b = fileControlBlock(ref);
    if (b->record == nullptr || b->host == kSlotFree || b->host == kSlotClosed) continue;
    // Only live slots opened for writing whose path starts with the prefix, ignoring case, are
    // flushed. A failed flush makes the result ioErr, but the loop still flushes the rest.
    if (!(b->record->access & kFileAccessWrite) || strncasecmp(b->record->path, prefix, length) != 0) continue;
    if (!FlushFileBuffers(TBX_FHMap(static_cast<SInt16>(ref)))) result = ioErr;
  }
  return done(&p, result);
}

TBXAPI OSErr FlushVol(ConstStr63Param volName, SInt16 vRefNum) {
  ParamBlockRec pb;
  std::memset(&pb, 0, sizeof pb);
  pb.ioParam.ioNamePtr = const_cast<StringPtr>(volName);
  pb.ioParam.ioVRefNum = vRefNum;
  return PBFlushVol(&pb, false);
}

TBXAPI OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum,
                        SInt32* foundDirID) {
  char path[260];
  DWORD length = 0;
  // Folder types outside the two lists answer with the reference number and directory ID that
  // resolveRefNum gives for 0, always with noErr.
  switch (folderType) {
    case kAppleMenuFolderType:
    case kControlPanelFolderType:
    case kDesktopFolderType:
    case kExtensionFolderType:
    case kSystemFolderType:
    case kPreferencesFolderType:
    case kStartupFolderType:
      length = GetWindowsDirectoryA(path, sizeof path);
      break;
    case kTemporaryFolderType:
      length = GetTempPathA(sizeof path, path);
      break;
    default: {
      SInt16 ref = 0;
      SInt32 dirID = resolveRefNum(ref);
      if (foundVRefNum) *foundVRefNum = ref;
      if (foundDirID) *foundDirID = dirID;
      return noErr;
    }
  }
  // A length of 0 means the host call failed. A length beyond kHostPathMax - 1 also gives fnfErr.
  if (length == 0 || length > kHostPathMax - 1) return fnfErr;
  SInt32 dirID = registerDirectory(path);
  if (dirID == 0) return fnfErr;
  // A root comes back as its volume number, any other folder as its working-directory number.
  if (foundVRefNum) *foundVRefNum = refNumOfDirectory(dirID, path);
  if (foundDirID) *foundDirID = dirID;
  return noErr;
}

TBXAPI OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* fileSpec) {
  if (fileSpec == nullptr) return paramErr;
  // The spec is cleared first, so fields not reached on an early error read zero.
  std::memset(fileSpec, 0, sizeof *fileSpec);
  char path[260];
  OSErr err = TBX_HFSpec(dirID, vRefNum, fileName, path);
  // A number or ID that names nothing is reported as such, not as a missing file.
  if (err != noErr) return err;
  size_t length = std::strlen(path);
  // With no file name the path is that of a directory, and a trailing backslash is added before
  // TBX_SeparateFile splits it.
  if ((fileName == nullptr || fileName[0] == 0) && length > 0 && path[length - 1] != '\\')
    std::strcat(path, "\\");
  char dir[256];
  char file[256];
  TBX_SeparateFile(dir, file, path);
  fileSpec->vRefNum = volumeOfPath(dir);
  fileSpec->parID = registerDirectory(dir);
  // A last component longer than 63 characters gives bdNamErr, and this is checked before the
  // parent's ID.
  if (!cToPascal(file, fileSpec->name, 63)) return bdNamErr;
  if (fileSpec->parID == 0) return fnfErr;
  // A spec for something that does not exist is still filled in, and is returned with fnfErr.
  return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES ? OSErr(fnfErr) : OSErr(noErr);
}

TBXAPI QHdrPtr GetDrvQHdr(void) {
  // Unsupported calls are reported, and a null queue header is returned.
  reportUnsupported("GetDrvQHdr");
  return nullptr;
}

TBXAPI QHdrPtr GetVCBQHdr(void) {
  reportUnsupported("GetVCBQHdr");
  return nullptr;
}

TBXAPI void DILoad(void) { reportUnsupported("DILoad"); }

TBXAPI void DIUnload(void) { reportUnsupported("DIUnload"); }

TBXAPI SInt16 DIBadMount(Point where, SInt32 evtMessage) { return 0; }

}  // extern "C"
