/*
 * The file control block table behind file reference numbers 2..63, and the
 * operations of the file-handle layer that other managers use besides the
 * exported TBX_FH calls (the Resource Manager's open sequence, make-writable
 * and preferred slot).
 */
#ifndef TBX_FILES_FILE_HANDLES_H
#define TBX_FILES_FILE_HANDLES_H

#include <cstdint>

#include "MacTypes.h"
#include "windef.h"

namespace tbx {

constexpr int kFirstFileRefNum = 2;
constexpr int kLastFileRefNum = 63;
constexpr int kFileControlBlocks = 64;

constexpr uint32_t kFileAccessRead = 0x80000000u;
constexpr uint32_t kFileAccessWrite = 0x40000000u;

// Layer flags of the open calls.
enum : int {
  kLayerReadOnly = 0,
  kLayerWrite = 0x01,
  kLayerReadWrite = 0x02,
  kLayerDenyRead = 0x10,
  kLayerDenyAll = 0x20,
  kLayerFirstTry = 0x40,  // marks the first attempt of the open sequence
};

// What a slot remembers of its file (272 bytes, as the layer has always kept).
struct FilePathRecord {
  char path[256];
  uint32_t access;
  uint32_t share;
  uint32_t reserved;
  uint32_t attributes;
};
static_assert(sizeof(FilePathRecord) == 272, "path record is 272 bytes");

// Host handle values of a slot besides a live handle.
constexpr uint32_t kSlotFree = 0xFFFFFFFFu;
constexpr uint32_t kSlotClosed = 0;

struct FileControlBlock {
  FilePathRecord* record;  // null when free
  uint32_t host;           // kSlotFree, kSlotClosed (temporarily closed) or a handle
  int32_t savedPosition;   // position to restore at reopen, or -1
};

// The slot of `refNum` when it is 2..63, else null.
FileControlBlock* fileControlBlock(int refNum);

// The open host handle of `refNum`, reopening a temporarily closed file;
// null when the slot is free or the reopen failed.
HANDLE fileHostHandle(int refNum);

// The open sequence: the open with the layer's retries and, when allowed, the
// fall-back to read-only on permErr. Returns the reference number, or -1 with
// `error` set.
SInt16 fileOpenSequence(const char* path, int flags, bool readOnlyFallback, OSErr& error);

// Gives write access to a file opened read-only (the Resource Manager opening
// an open file again for writing). rfNumErr for a free slot, wrPermErr (the
// file left open as before) when the host refuses.
OSErr fileMakeWritable(SInt16 refNum);

// The reference number the next open takes if that slot is free (the
// Resource Manager reopening a file it wrote back under its old number).
void fileSetPreferredSlot(SInt16 refNum);

// The first slot (2..63) with `path` open, compared without regard to case
// and with doubled backslashes collapsed; temporarily closed slots count only
// when `includeClosed`. 0 when none.
SInt16 fileFindOpenPath(const char* path, bool includeClosed);

// Paths compared as fileFindOpenPath does.
bool fileSamePath(const char* a, const char* b);

}  // namespace tbx

#endif
