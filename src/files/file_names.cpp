/*
 * Creating, deleting, renaming and exchanging files by name: Create/HCreate/
 * FSpCreate, FSDelete/HDelete/FSpDelete, Rename/HRename/FSpRename and
 * FSpExchangeFiles, each with its parameter-block form, on host paths built
 * by TBX_FSpec and TBX_HFSpec.
 */
#include <cstring>
#include <string>
#include <vector>

#include "Files.h"
#include "TBXLib.h"
#include "files/directories.h"
#include "files/file_handles.h"
#include "files/param_block.h"
#include "files/volumes.h"
#include "windows.h"

namespace tbx {
namespace {

// Makes an empty file at a host path and closes it at once. An existing file or directory at the
// path gives dupFNErr before anything is created, and a failed close is reported as fnfErr.
OSErr createPath(const char* path) {
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return dupFNErr;
  SInt16 ref = TBX_FHCreate(path, 0);
  if (ref < 0) {
    // A missing directory or a bad name is not a full directory.
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        return dirNFErr;
      case ERROR_FILE_EXISTS:
      case ERROR_ALREADY_EXISTS:
        return dupFNErr;
      case ERROR_INVALID_NAME:
      case ERROR_FILENAME_EXCED_RANGE:
        return bdNamErr;
      case ERROR_WRITE_PROTECT:
        return wPrErr;
      default:
        return dirFulErr;
    }
  }
  return TBX_FHClose(ref) == -1 ? OSErr(fnfErr) : OSErr(noErr);
}

// Deletes by host path. A slot holding a live handle on the path gives fBsyErr, but slots that are
// only temporarily closed do not stop the delete. A host error not listed below comes back as -1.
OSErr deletePath(const char* path) {
  if (fileFindOpenPath(path, false) != 0) return fBsyErr;
  if (DeleteFileA(path)) return noErr;
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return fnfErr;
    case ERROR_ACCESS_DENIED:
      return fLckdErr;
    case ERROR_SHARING_VIOLATION:
      return fBsyErr;  // open under another spelling of its path
    default:
      return static_cast<OSErr>(-1);
  }
}

// The host's move and rename failures, sorted into the kinds that renames and exchanges answer
// differently.
enum class MoveFailure { NotFound, Access, OtherDevice, Exists, BadName, Other };

// Host error numbers not listed fall to the default, where 19 to 36 inclusive count as Access and
// everything else as Other.
MoveFailure classify(DWORD error) {
  switch (error) {
    case 2: case 3: case 15: case 18: case 53: case 67: case 161: case 206:
      return MoveFailure::NotFound;
    case 5: case 16: case 65: case 82: case 83: case 108: case 132: case 158: case 167:
      return MoveFailure::Access;
    case 17:
      return MoveFailure::OtherDevice;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return MoveFailure::Exists;
    case ERROR_INVALID_NAME:
      return MoveFailure::BadName;
    default:
      return (error >= 19 && error <= 36) ? MoveFailure::Access : MoveFailure::Other;
  }
}

// A missing or badly formed name gives bdNamErr, a refused or existing target gives dupFNErr, a
// move across devices gives extFSErr, and anything else gives ioErr.
OSErr renameError(DWORD error) {
  switch (classify(error)) {
    case MoveFailure::NotFound:
    case MoveFailure::BadName:
      return bdNamErr;
    case MoveFailure::Access:
    case MoveFailure::Exists:
      return dupFNErr;
    case MoveFailure::OtherDevice:
      return extFSErr;
    case MoveFailure::Other:
      return ioErr;
  }
  return ioErr;
}

// Both names are resolved in the same directory.
OSErr renameIn(SInt16 vRefNum, SInt32 dirID, ConstStr255Param oldName, ConstStr255Param newName) {
  char from[256];
  char to[256];
  // With dirID 0 each name is resolved by TBX_FSpec against vRefNum alone, otherwise by TBX_HFSpec
  // in the given directory. The same choice is made for both names.
  OSErr err = dirID != 0 ? TBX_HFSpec(dirID, vRefNum, oldName, from) : TBX_FSpec(vRefNum, oldName, from);
  if (err != noErr) return err;
  err = dirID != 0 ? TBX_HFSpec(dirID, vRefNum, newName, to) : TBX_FSpec(vRefNum, newName, to);
  if (err != noErr) return err;
  return MoveFileA(from, to) ? OSErr(noErr) : renameError(GetLastError());
}

// Reference numbers of the slots holding a live host handle on the path, in ascending order. Free
// slots and temporarily closed slots are skipped.
std::vector<SInt16> slotsWithPath(const char* path) {
  std::vector<SInt16> refs;
  for (int ref = kFirstFileRefNum; ref <= kLastFileRefNum; ++ref) {
    FileControlBlock* b = fileControlBlock(ref);
    if (b->record != nullptr && b->host != kSlotFree && b->host != kSlotClosed && fileSamePath(b->record->path, path))
      refs.push_back(static_cast<SInt16>(ref));
  }
  return refs;
}

// The first path with its extension replaced by ".aaa" (or ".aaa" added).
std::string temporaryName(const char* path) {
  // Example: "C:\DOCS\A.TXT" becomes "C:\DOCS\A.aaa". For "C:\DOCS\A" the last match is a
  // backslash, so nothing is cut and it becomes "C:\DOCS\A.aaa". "C:\V.1\A" keeps "V.1" and
  // becomes "C:\V.1\A.aaa".
  std::string name = path;
  size_t last = name.find_last_of("./:\\");
  if (last != std::string::npos && name[last] == '.') name.resize(last);
  return name + ".aaa";
}

// The next temporary name after a clash: letters from the last one leftwards
// are advanced as on an odometer, stopping at the dot.
bool nextTemporaryName(std::string& name, size_t& position) {
  for (;;) {
    char& c = name[position];
    // Letters 'a' to 'y' step up by one, while 'z' and any other character become 'a' and carry
    // left. Example: ".aaz" becomes ".aba", with position left on the middle letter, so the next
    // call starts from there. False is returned when the carry reaches the dot or the start of the
    // string.
    if (c >= 'a' && c < 'z') {
      ++c;
      return true;
    }
    c = 'a';
    if (position == 0 || name[--position] == '.') return false;
  }
}

OSErr exchangePaths(const char* path1, const char* path2) {
  std::string temporary = temporaryName(path1);
  // position starts on the last letter of the temporary extension.
  size_t position = temporary.size() - 1;
  for (;;) {
    // A temporary name longer than a host path allows gives paramErr.
    if (temporary.size() > kHostPathMax) return paramErr;
    // A name that already ends in the temporary extension would be moved
    // onto itself, which "succeeds" and moves nothing.
    if (fileSamePath(temporary.c_str(), path1)) {
      if (!nextTemporaryName(temporary, position)) return paramErr;
      continue;
    }
    // Step one moves path1 to the temporary name. A clash or refusal tries the next name, a
    // missing file gives fnfErr, a move to another device gives diffVolErr, and anything else
    // gives paramErr.
    if (MoveFileA(path1, temporary.c_str())) break;
    switch (classify(GetLastError())) {
      case MoveFailure::NotFound:
        return fnfErr;
      case MoveFailure::OtherDevice:
        return diffVolErr;
      case MoveFailure::Access:
      case MoveFailure::Exists:
        if (!nextTemporaryName(temporary, position)) return paramErr;
        continue;
      case MoveFailure::BadName:
      case MoveFailure::Other:
        return paramErr;
    }
  }
  // From here a failed step puts back what the earlier steps moved.
  if (!MoveFileA(path2, path1)) {
    MoveFileA(temporary.c_str(), path1);
    return paramErr;
  }
  // Step three moves the temporary file to path2's name. If it fails, path1's new content is moved
  // back to path2 and the temporary file back to path1, which restores both names when those moves
  // succeed.
  if (!MoveFileA(temporary.c_str(), path2)) {
    MoveFileA(path1, path2);
    MoveFileA(temporary.c_str(), path1);
    return paramErr;
  }
  return noErr;
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

// async is not used: the call runs to completion, and done also stores the result in ioResult.
TBXAPI OSErr PBCreate(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  // ioRefNum is cleared before the path is resolved, so it reads 0 on every return past the null
  // check.
  p.ioRefNum = 0;
  char path[256];
  OSErr err = TBX_FSpec(p.ioVRefNum, p.ioNamePtr, path);
  return done(&p, err != noErr ? err : createPath(path));
}

TBXAPI OSErr Create(ConstStr255Param fileName, SInt16 vRefNum, OSType creator, OSType fileType) {
  char path[256];
  OSErr err = TBX_FSpec(vRefNum, fileName, path);
  return err != noErr ? err : createPath(path);
}

TBXAPI OSErr PBHCreate(HParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  char path[256];
  OSErr err = TBX_HFSpec(pb->fileParamH.ioDirID, p.ioVRefNum, p.ioNamePtr, path);
  p.ioRefNum = 0;
  return done(&p, err != noErr ? err : createPath(path));
}

TBXAPI OSErr HCreate(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, OSType creator,
                     OSType fileType) {
  char path[256];
  OSErr err = TBX_HFSpec(dirID, vRefNum, fileName, path);
  return err != noErr ? err : createPath(path);
}

// The spec goes through HCreate, so TBX_HFSpec resolves it even when parID is 0.
TBXAPI OSErr FSpCreate(const FSSpec* fileSpec, OSType creator, OSType fileType, ScriptCode scriptTag) {
  if (fileSpec == nullptr) return paramErr;
  return HCreate(fileSpec->vRefNum, fileSpec->parID, fileSpec->name, creator, fileType);
}

TBXAPI OSErr PBDelete(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  char path[256];
  OSErr err = TBX_FSpec(pb->ioParam.ioVRefNum, pb->ioParam.ioNamePtr, path);
  return done(&pb->ioParam, err != noErr ? err : deletePath(path));
}

TBXAPI OSErr FSDelete(ConstStr255Param fileName, SInt16 vRefNum) {
  char path[256];
  OSErr err = TBX_FSpec(vRefNum, fileName, path);
  return err != noErr ? err : deletePath(path);
}

TBXAPI OSErr PBHDelete(HParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  char path[256];
  OSErr err = TBX_HFSpec(pb->fileParamH.ioDirID, pb->ioParam.ioVRefNum, pb->ioParam.ioNamePtr, path);
  return done(&pb->ioParam, err != noErr ? err : deletePath(path));
}

TBXAPI OSErr HDelete(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName) {
  char path[256];
  OSErr err = TBX_HFSpec(dirID, vRefNum, fileName, path);
  return err != noErr ? err : deletePath(path);
}

TBXAPI OSErr FSpDelete(const FSSpec* fileSpec) {
  if (fileSpec == nullptr) return paramErr;
  return HDelete(fileSpec->vRefNum, fileSpec->parID, fileSpec->name);
}

TBXAPI OSErr Rename(ConstStr255Param oldName, SInt16 vRefNum, ConstStr255Param newName) {
  return renameIn(vRefNum, 0, oldName, newName);
}

TBXAPI OSErr HRename(SInt16 vRefNum, SInt32 dirID, ConstStr255Param oldName, ConstStr255Param newName) {
  return renameIn(vRefNum, dirID, oldName, newName);
}

TBXAPI OSErr PBHRename(HParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  // PBHRename takes the new name from ioMisc and resolves it in the same directory as ioNamePtr.
  auto newName = reinterpret_cast<ConstStr255Param>(p.ioMisc);
  return done(&p, renameIn(p.ioVRefNum, pb->fileParamH.ioDirID, p.ioNamePtr, newName));
}

TBXAPI OSErr FSpRename(const FSSpec* fileSpec, ConstStr255Param newName) {
  if (fileSpec == nullptr) return paramErr;
  return renameIn(fileSpec->vRefNum, fileSpec->parID, fileSpec->name, newName);
}

TBXAPI OSErr FSpExchangeFiles(const FSSpec* source, const FSSpec* dest) {
  if (source == nullptr || dest == nullptr) return paramErr;
  char path1[256];
  char path2[256];
  OSErr err = TBX_HFSpec(source->parID, source->vRefNum, source->name, path1);
  if (err != noErr) return err;
  err = TBX_HFSpec(dest->parID, dest->vRefNum, dest->name, path2);
  if (err != noErr) return err;
  // A file exchanged with itself would be renamed away and back for nothing.
  if (fileSamePath(path1, path2)) return paramErr;
  // Only slots with a live handle on either path take part. Each is passed to TBX_FHReOpen with 0
  // before the moves and with 1 after them, whether or not the exchange succeeded.
  std::vector<SInt16> open1 = slotsWithPath(path1);
  std::vector<SInt16> open2 = slotsWithPath(path2);
  for (SInt16 ref : open1) TBX_FHReOpen(0, ref);
  for (SInt16 ref : open2) TBX_FHReOpen(0, ref);
  err = exchangePaths(path1, path2);
  if (err == noErr) {
    // Open files follow their data to its new name.
    for (SInt16 ref : open1) std::strcpy(fileControlBlock(ref)->record->path, path2);
    for (SInt16 ref : open2) std::strcpy(fileControlBlock(ref)->record->path, path1);
  }
  for (SInt16 ref : open1) TBX_FHReOpen(1, ref);
  for (SInt16 ref : open2) TBX_FHReOpen(1, ref);
  return err;
}

}  // extern "C"
