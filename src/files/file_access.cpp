/*
 * Opening, reading, writing and positioning by file reference number:
 * FSOpen/HOpen/FSpOpenDF and their parameter blocks, FSClose, FSRead/FSWrite,
 * PBRead (with newline mode)/PBWrite, the mark and end-of-file calls,
 * Allocate, PBGetFCBInfo and GetVRefNum, over the file-handle layer.
 */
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

// Reference numbers outside the slot range, 0 and negative driver numbers included, are never
// passed to the handle layer by the calls below.
bool inRange(SInt16 refNum) { return refNum >= kFirstFileRefNum && refNum <= kLastFileRefNum; }

// NOT YET: driver reference numbers belong to the serial driver of the
// peripheral managers; until it exists they are answered as not open.
OSErr serialDriverTransfer(SInt16 refNum, SInt32* count) {
  *count = 0;
  return notOpenErr;
}

// Layer flags and read-only fall-back of an open permission.
struct OpenMode {
  int flags;
  // Lets fileOpenSequence retry read-only when every write attempt was refused for permission.
  bool fallback;
};

// fsCurPerm asks for read-write but may fall back to read-only; fsRdWrPerm adds deny-all so no
// other open can share the file; fsRdWrShPerm shares; an unknown permission opens read-only.
OpenMode openMode(SInt8 permission) {
  switch (permission) {
    case fsCurPerm:
      return {kLayerReadWrite, true};
    case fsRdPerm:
      return {kLayerReadOnly, false};
    case fsWrPerm:
      return {kLayerWrite, false};
    case fsRdWrPerm:
      return {kLayerReadWrite | kLayerDenyAll, false};
    case fsRdWrShPerm:
      return {kLayerReadWrite, false};
    default:
      return {kLayerReadOnly, false};
  }
}

// Opens a built path; on failure `refNum` is a slot that already has the
// path open (so the caller learns which open is in the way), or 0.
OSErr openPath(const char* path, SInt8 permission, SInt16& refNum) {
  OpenMode mode = openMode(permission);
  OSErr err = noErr;
  SInt16 ref = fileOpenSequence(path, mode.flags, mode.fallback, err);
  if (ref > 0) {
    refNum = ref;
    return noErr;
  }
  // Only live slots are searched, so a temporarily closed open of the same path is not reported.
  refNum = fileFindOpenPath(path, false);
  return err;
}

// Tests the access recorded for the open, not the host file's read-only attribute.
bool openForWriting(SInt16 refNum) {
  FileControlBlock* b = fileControlBlock(refNum);
  return b != nullptr && b->record != nullptr && (b->record->access & kFileAccessWrite);
}

bool hostReadOnly(SInt16 refNum) {
  SInt32 attributes = TBX_FHGetAttr(refNum);
  // An attribute read that fails counts as not read-only.
  return attributes >= 0 && (attributes & FILE_ATTRIBUTE_READONLY);
}

// Measures the length by seeking to the end and back; the mark is restored even when the end seek
// fails, and `length` stays 0 on any error.
OSErr fileLength(SInt16 refNum, SInt32& length) {
  length = 0;
  if (!inRange(refNum)) return rfNumErr;
  SInt32 mark = TBX_FHLSeek(refNum, 0, FILE_CURRENT);
  if (mark < 0) return ioErr;
  SInt32 end = TBX_FHLSeek(refNum, 0, FILE_END);
  TBX_FHLSeek(refNum, mark, FILE_BEGIN);
  if (end < 0) return ioErr;
  length = end;
  return noErr;
}

// Sets the length of an open file, keeping the mark; new bytes read as zeros.
OSErr setLength(SInt16 refNum, int64_t length, DWORD& hostError) {
  hostError = ERROR_SUCCESS;
  HANDLE h = fileHostHandle(refNum);
  if (h == nullptr) return ioErr;
  // Lengths past 0x7FFFFFFF do not fit the LONG offsets below; they are reported as disk full,
  // which Allocate turns into dskFulErr.
  if (length < 0 || length > 0x7FFFFFFF) {
    hostError = ERROR_DISK_FULL;
    return ioErr;
  }
  // The mark is saved and put back after the change, even when it now lies past the new end.
  DWORD mark = SetFilePointer(h, 0, nullptr, FILE_CURRENT);
  if (mark == INVALID_SET_FILE_POINTER) return ioErr;
  OSErr err = noErr;
  if (SetFilePointer(h, static_cast<LONG>(length), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    err = ioErr;
  } else if (!SetEndOfFile(h)) {
    // hostError records only a failing SetEndOfFile; a failing seek leaves ERROR_SUCCESS.
    hostError = GetLastError();
    err = ioErr;
  }
  SetFilePointer(h, static_cast<LONG>(mark), nullptr, FILE_BEGIN);
  return err;
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI OSErr PBOpen(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  char path[256];
  // `async` is never looked at; the open completes before returning.
  OSErr err = TBX_FSpec(p.ioVRefNum, p.ioNamePtr, path);
  if (err != noErr) {
    p.ioRefNum = 0;
    return done(&p, err);
  }
  return done(&p, openPath(path, p.ioPermssn, p.ioRefNum));
}

TBXAPI OSErr FSOpen(ConstStr255Param fileName, SInt16 vRefNum, SInt16* refNum) {
  ParamBlockRec pb;
  // Zeroing gives every unset field of the block 0; fsCurPerm lets the open fall back to
  // read-only.
  std::memset(&pb, 0, sizeof pb);
  pb.ioParam.ioNamePtr = const_cast<StringPtr>(fileName);
  pb.ioParam.ioVRefNum = vRefNum;
  pb.ioParam.ioPermssn = fsCurPerm;
  OSErr err = PBOpen(&pb, false);
  // The reference is passed back even on failure, where openPath may have set it to a slot already
  // open on the path.
  if (refNum) *refNum = pb.ioParam.ioRefNum;
  return err;
}

TBXAPI OSErr PBHOpen(HParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  char path[256];
  // ioDirID 0 makes TBX_HFSpec resolve from ioVRefNum or the recorded current directory.
  OSErr err = TBX_HFSpec(pb->fileParamH.ioDirID, pb->ioParam.ioVRefNum, pb->ioParam.ioNamePtr, path);
  IOParam& p = pb->ioParam;
  if (err != noErr) {
    p.ioRefNum = 0;
    return done(&p, err);
  }
  return done(&p, openPath(path, p.ioPermssn, p.ioRefNum));
}

TBXAPI OSErr PBHOpenSync(HParmBlkPtr pb) { return PBHOpen(pb, false); }

TBXAPI OSErr HOpen(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, SInt8 permission,
                   SInt16* refNum) {
  char path[256];
  OSErr err = TBX_HFSpec(dirID, vRefNum, fileName, path);
  // `ref` stays 0 when the path cannot be built.
  SInt16 ref = 0;
  if (err == noErr) err = openPath(path, permission, ref);
  if (refNum) *refNum = ref;
  return err;
}

TBXAPI OSErr HOpenDF(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, SInt8 permission,
                     SInt16* refNum) {
  // Only data forks are opened, so this is HOpen itself.
  return HOpen(vRefNum, dirID, fileName, permission, refNum);
}

TBXAPI OSErr FSpOpenDF(const FSSpec* fileSpec, SInt8 permission, SInt16* refNum) {
  if (fileSpec == nullptr) return paramErr;
  return HOpen(fileSpec->vRefNum, fileSpec->parID, fileSpec->name, permission, refNum);
}

TBXAPI OSErr FSClose(SInt16 refNum) {
  // A zero reference answers fnOpnErr before the range test, which would give rfNumErr.
  if (refNum == 0) return fnOpnErr;
  if (!inRange(refNum)) return rfNumErr;
  return TBX_FHClose(refNum) == -1 ? OSErr(ioErr) : OSErr(noErr);
}

TBXAPI OSErr PBClose(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  return done(&pb->ioParam, FSClose(pb->ioParam.ioRefNum));
}

TBXAPI OSErr FSRead(SInt16 refNum, SInt32* count, void* buffPtr) {
  if (count == nullptr) return paramErr;
  // Negative numbers are driver reference numbers and take the driver path.
  if (refNum < 0) return serialDriverTransfer(refNum, count);
  if (!inRange(refNum)) {
    *count = 0;
    return rfNumErr;
  }
  SInt32 wanted = *count;
  if (wanted < 0) {
    *count = 0;
    return paramErr;
  }
  SInt32 got = TBX_FHRead(refNum, buffPtr, wanted);
  if (got < 0) {
    *count = 0;
    return ioErr;
  }
  *count = got;
  // A short read means the end was reached; `*count` holds the bytes actually read, e.g. 40 of 100
  // requested with eofErr.
  return got < wanted ? OSErr(eofErr) : OSErr(noErr);
}

TBXAPI OSErr FSWrite(SInt16 refNum, SInt32* count, const void* buffPtr) {
  if (count == nullptr) return paramErr;
  if (refNum < 0) return serialDriverTransfer(refNum, count);
  if (!inRange(refNum)) {
    *count = 0;
    return rfNumErr;
  }
  SInt32 wanted = *count;
  // A zero or negative count writes nothing, succeeds and leaves `*count` as it was.
  if (wanted <= 0) return noErr;
  SInt32 put = TBX_FHWrite(refNum, buffPtr, wanted);
  if (put < 0) {
    // Nothing was written; a file that may not be written says so.
    *count = 0;
    FileControlBlock* b = fileControlBlock(refNum);
    // A slot in range with no record is free, so the failure is an I/O error rather than a
    // permission one.
    bool known = b->record != nullptr;
    return known && (hostReadOnly(refNum) || !openForWriting(refNum)) ? OSErr(wrPermErr) : OSErr(ioErr);
  }
  *count = put;
  // A partial write is reported as a full disk with `*count` set to what was written.
  return put < wanted ? OSErr(dskFulErr) : OSErr(noErr);
}

TBXAPI OSErr GetFPos(SInt16 refNum, SInt32* filePos) {
  // On any failure the position reported is 0.
  SInt32 mark = inRange(refNum) ? TBX_FHLSeek(refNum, 0, FILE_CURRENT) : -1;
  if (filePos) *filePos = mark < 0 ? 0 : mark;
  if (!inRange(refNum)) return rfNumErr;
  return mark < 0 ? OSErr(ioErr) : OSErr(noErr);
}

TBXAPI OSErr SetFPos(SInt16 refNum, SInt16 posMode, SInt32 posOff) {
  if (!inRange(refNum)) return rfNumErr;
  SInt32 result;
  OSErr err = noErr;
  // Only the low two bits choose the mode; higher bits carry PBRead's newline flag and character.
  // Anything other than the three named modes seeks from the mark.
  switch (posMode & 3) {
    case fsAtMark:
      result = TBX_FHLSeek(refNum, 0, FILE_CURRENT);
      break;
    case fsFromStart:
      result = TBX_FHLSeek(refNum, posOff, FILE_BEGIN);
      break;
    case fsFromLEOF:
      result = TBX_FHLSeek(refNum, posOff, FILE_END);
      if (posOff > 0) err = eofErr;  // the mark does move past the end
      break;
    default:
      result = TBX_FHLSeek(refNum, posOff, FILE_CURRENT);
      break;
  }
  return result < 0 ? OSErr(ioErr) : OSErr(err);
}

TBXAPI OSErr PBGetFPos(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  SInt32 mark;  // fields of a packed block are not addressed directly
  OSErr err = GetFPos(pb->ioParam.ioRefNum, &mark);
  pb->ioParam.ioPosOffset = mark;
  return done(&pb->ioParam, err);
}

TBXAPI OSErr PBSetFPos(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  return done(&p, SetFPos(p.ioRefNum, p.ioPosMode, p.ioPosOffset));
}

// Newline mode reads the whole request, then cuts it after the first newline character and moves
// the mark back to just after it. Example: mark 10, 100 requested, character at buffer offset 4,
// so 5 bytes are returned and the mark becomes 15.
TBXAPI OSErr PBRead(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  p.ioActCount = 0;
  OSErr err = SetFPos(p.ioRefNum, p.ioPosMode, p.ioPosOffset);
  if (err != noErr) return done(&p, err);
  bool newline = (p.ioPosMode & newLineMask) != 0;
  SInt32 start = 0;
  // The starting mark is needed only to reposition after a newline cut.
  if (newline) GetFPos(p.ioRefNum, &start);
  SInt32 count = p.ioReqCount;
  err = FSRead(p.ioRefNum, &count, p.ioBuffer);
  p.ioActCount = count;
  if (newline && count > 0) {
    // The newline character sits in bits 8 to 15 of ioPosMode.
    auto mark = static_cast<unsigned char>((p.ioPosMode & newLineCharMask) >> 8);
    const void* found = std::memchr(p.ioBuffer, mark, static_cast<size_t>(count));
    if (found != nullptr) {
      SInt32 length = static_cast<SInt32>(static_cast<const char*>(found) - p.ioBuffer) + 1;
      SetFPos(p.ioRefNum, fsFromStart, start + length);
      p.ioActCount = length;
      // Finding the character makes the read succeed even when the end of file was also reached.
      err = noErr;
    }
  }
  // ioPosOffset advances by the bytes delivered, not by those read past the newline.
  p.ioPosOffset += p.ioActCount;
  return done(&p, err);
}

TBXAPI OSErr PBWrite(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  IOParam& p = pb->ioParam;
  OSErr err = SetFPos(p.ioRefNum, p.ioPosMode, p.ioPosOffset);
  if (err != noErr) {
    p.ioActCount = 0;
    return done(&p, err);
  }
  SInt32 count = p.ioReqCount;
  err = FSWrite(p.ioRefNum, &count, p.ioBuffer);
  p.ioActCount = count;
  // ioPosOffset advances by the bytes actually written.
  p.ioPosOffset += count;
  return done(&p, err);
}

TBXAPI OSErr GetEOF(SInt16 refNum, SInt32* logEOF) {
  SInt32 length;
  OSErr err = fileLength(refNum, length);
  // On error `*logEOF` gets 0, as fileLength zeroes it.
  if (logEOF) *logEOF = length;
  return err;
}

TBXAPI OSErr PBGetEOF(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  SInt32 length;
  OSErr err = fileLength(pb->ioParam.ioRefNum, length);
  // The length travels in the ioMisc pointer field through intptr_t; PBSetEOF reads it back the
  // same way.
  pb->ioParam.ioMisc = reinterpret_cast<Ptr>(static_cast<intptr_t>(length));
  return done(&pb->ioParam, err);
}

TBXAPI OSErr SetEOF(SInt16 refNum, SInt32 logEOF) {
  if (!inRange(refNum)) return rfNumErr;
  // Neither a read-only file nor a read-only open may change length.
  if (hostReadOnly(refNum) || (fileControlBlock(refNum)->record != nullptr && !openForWriting(refNum)))
    return wrPermErr;
  SInt32 current;
  OSErr err = fileLength(refNum, current);
  if (err != noErr) return err;
  // The length is measured first, so a slot without a usable handle answers ioErr before a
  // negative length answers paramErr.
  if (logEOF < 0) return paramErr;
  // A zero length is cut in place by TBX_FHSetEOF0, which makes its own permission checks.
  if (logEOF == 0) return TBX_FHSetEOF0(refNum);
  DWORD hostError;
  err = setLength(refNum, logEOF, hostError);
  HANDLE h = fileHostHandle(refNum);
  if (err == noErr && h != nullptr) FlushFileBuffers(h);
  return err;
}

TBXAPI OSErr PBSetEOF(ParmBlkPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  auto length = static_cast<SInt32>(reinterpret_cast<intptr_t>(pb->ioParam.ioMisc));
  return done(&pb->ioParam, SetEOF(pb->ioParam.ioRefNum, length));
}

// Extends the file by `*count` zero bytes past its present end and translates host failures into
// permission, disk-full or I/O errors.
TBXAPI OSErr Allocate(SInt16 refNum, SInt32* count) {
  if (!inRange(refNum) || fileHostHandle(refNum) == nullptr) return rfNumErr;
  if (count == nullptr || *count < 0) return paramErr;
  if (!openForWriting(refNum) || hostReadOnly(refNum)) return wrPermErr;
  SInt32 length;
  if (fileLength(refNum, length) != noErr) return ioErr;
  DWORD hostError;
  // The sum is taken in 64 bits so that length plus count cannot overflow before setLength's range
  // test.
  OSErr err = setLength(refNum, static_cast<int64_t>(length) + *count, hostError);
  if (err == noErr) return noErr;
  if (hostError == ERROR_ACCESS_DENIED) return wrPermErr;
  if (hostError == ERROR_DISK_FULL || hostError == ERROR_HANDLE_DISK_FULL) return dskFulErr;
  return ioErr;
}

TBXAPI OSErr PBGetFCBInfo(FCBPBPtr pb, Boolean async) {
  if (pb == nullptr) return paramErr;
  if (!inRange(pb->ioRefNum)) return done(pb, rfNumErr);
  FileControlBlock* b = fileControlBlock(pb->ioRefNum);
  // A free or temporarily closed slot answers fnOpnErr.
  if (b->record == nullptr || b->host == kSlotFree || b->host == kSlotClosed) return done(pb, fnOpnErr);
  const char* path = b->record->path;
  const char* slash = std::strrchr(path, '\\');
  // The directory part keeps its trailing backslash; a path without one has an empty directory
  // part.
  size_t dirLength = slash != nullptr ? static_cast<size_t>(slash - path) + 1 : 0;
  char dir[256];
  std::memcpy(dir, path, dirLength);
  dir[dirLength] = '\0';
  // The file's directory is registered here, so it gets an ID even if no other call has met it.
  SInt32 dirID = registerDirectory(dir);
  pb->ioFCBVRefNum = dirID == kRootDirID ? volumeOfPath(dir) : workingDirectoryOf(dirID);
  pb->ioFCBParID = dirID;
  // Names are limited to 63 characters; a longer one gives bdNamErr after the volume and parent
  // fields are already filled.
  if (pb->ioNamePtr != nullptr && !cToPascal(path + dirLength, pb->ioNamePtr, 63)) return done(pb, bdNamErr);
  return done(pb, noErr);
}

TBXAPI OSErr PBGetFCBInfoSync(FCBPBPtr pb) { return PBGetFCBInfo(pb, false); }

TBXAPI OSErr GetVRefNum(SInt16 fileRefNum, SInt16* vRefNum) {
  FileControlBlock* b = fileControlBlock(fileRefNum);
  // A temporarily closed slot is accepted, since the volume comes from the recorded path and needs
  // no handle.
  if (b == nullptr || b->record == nullptr || b->host == kSlotFree) return rfNumErr;
  if (vRefNum) *vRefNum = volumeOfPath(b->record->path);
  return noErr;
}

// Writes go straight to WriteFile, so nothing is held here to flush; the block gets noErr.
TBXAPI OSErr PBFlushFile(ParmBlkPtr pb, Boolean async) { return done(pb ? &pb->ioParam : nullptr, noErr); }

TBXAPI OSErr PBFlushFileAsync(ParmBlkPtr pb) { return PBFlushFile(pb, true); }

// ---- Calls this library does not carry out ---------------------------------

TBXAPI OSErr OpenRF(ConstStr255Param fileName, SInt16 vRefNum, SInt16* refNum) {
  reportUnsupported("OpenRF");
  if (refNum) *refNum = 0;
  return ioErr;
}

TBXAPI OSErr HOpenRF(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, SInt8 permission,
                     SInt16* refNum) {
  reportUnsupported("HOpenRF");
  if (refNum) *refNum = 0;
  return -1;
}

TBXAPI OSErr PBOpenRF(ParmBlkPtr pb, Boolean async) {
  reportUnsupported("PBOpenRF");
  return done(pb ? &pb->ioParam : nullptr, ioErr);
}

// Defines a call that reports itself unsupported and completes its block, through the named field,
// with -1; a null block passes null to done.
#define TBX_UNSUPPORTED_BLOCK_CALL(name, Block, field)   \
  TBXAPI OSErr name(Block pb, Boolean async) {           \
    reportUnsupported(#name);                            \
    return done(pb ? &pb->field : nullptr, OSErr(-1));   \
  }
#define TBX_UNSUPPORTED_SYNC_CALL(name, Block, field)    \
  TBXAPI OSErr name(Block pb) {                          \
    reportUnsupported(#name);                            \
    return done(pb ? &pb->field : nullptr, OSErr(-1));   \
  }

// Each call below is defined through one of the two macros.
TBX_UNSUPPORTED_BLOCK_CALL(PBHOpenRF, HParmBlkPtr, ioParam)
TBX_UNSUPPORTED_BLOCK_CALL(PBHOpenDeny, HParmBlkPtr, ioParam)
TBX_UNSUPPORTED_SYNC_CALL(PBHOpenDenySync, HParmBlkPtr, ioParam)
TBX_UNSUPPORTED_BLOCK_CALL(PBHSetFLock, HParmBlkPtr, ioParam)
TBX_UNSUPPORTED_BLOCK_CALL(PBHRstFLock, HParmBlkPtr, ioParam)
TBX_UNSUPPORTED_BLOCK_CALL(PBLockRange, ParmBlkPtr, ioParam)
TBX_UNSUPPORTED_BLOCK_CALL(PBUnlockRange, ParmBlkPtr, ioParam)
TBX_UNSUPPORTED_BLOCK_CALL(PBControl, ParmBlkPtr, cntrlParam)
TBX_UNSUPPORTED_SYNC_CALL(PBControlSync, ParmBlkPtr, cntrlParam)

}  // extern "C"
