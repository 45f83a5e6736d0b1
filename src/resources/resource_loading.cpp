/*
 * Loading resource data into handles: the resource handle of an entry, the
 * read of its length and data (checked against the fork first), conversion
 * to host order and the 'MENU' fix-up.
 */
#include "MacMemory.h"
#include "TBXLib.h"
#include "memory/handles.h"
#include "resources/resource_file.h"
#include "resources/resource_swap.h"

namespace tbx {
namespace {

constexpr ResType kMenuType = 0x4D454E55;  // 'MENU'

// A handle of size 0 from creation has this master pointer (NewHandle(0)).
const Ptr kSizeZeroMasterPointer = reinterpret_cast<Ptr>(static_cast<uintptr_t>(0xFFFF));

}  // namespace

bool handleHasData(Handle h) { return h != nullptr && *h != nullptr && *h != kSizeZeroMasterPointer; }

void disposeResourceHandle(Handle h) {
  HClrRBit(h);
  DisposeHandle(h);
}

Handle resourceHandleFor(ResourceFile& file, ResourceEntry& entry, ResType type, LoadMode mode) {
  bool isNew = false;
  if (entry.handle == nullptr) {
    Handle h = NewEmptyHandle();
    if (h == nullptr) {
      setResError(memFullErr);
      return nullptr;
    }
    HSetRBit(h);
    setHandleTag(h, static_cast<uint8_t>(file.index));
    entry.handle = h;
    isNew = true;
  }
  Handle h = entry.handle;
  if ((mode == LoadMode::kForce || resourceLoadingOn()) && !handleHasData(h)) {
    if (loadEntryData(file, entry, type, isNew) != noErr) return entry.handle;
  }
  return h;
}

OSErr loadEntryData(ResourceFile& file, ResourceEntry& entry, ResType type, bool handleIsNew) {
  Handle h = entry.handle;
  auto giveUp = [&](OSErr err) {
    if (handleIsNew) {
      disposeResourceHandle(h);
      entry.handle = nullptr;
    } else if (handleHasData(h)) {
      EmptyHandle(h);
    }
    setResError(err);
    return err;
  };
  uint64_t at = uint64_t{file.fork.dataOffset} + entry.dataOffset;
  if (at + 4 > file.forkLength) return giveUp(mapReadErr);
  unsigned char lengthBytes[4];
  if (!readFork(file, at, lengthBytes, 4)) return giveUp(ioErr);
  uint32_t length = TBX_GetByteSwapLONG(lengthBytes);
  if (length > file.forkLength - at - 4) return giveUp(mapReadErr);
  if (!ReallocateHandle(h, static_cast<Size>(length))) return giveUp(memFullErr);
  if (length == 0) return noErr;
  if (!readFork(file, at + 4, *h, length)) return giveUp(ioErr);
  auto* data = reinterpret_cast<unsigned char*>(*h);
  swapResourceData(SwapDirection::kToHost, type, entry.id, length, data, file.swapProc);
  // Menus are drawn by the library's own definition procedure: the low word
  // of the procedure field (offset 6) marks it, when the record holds it.
  if (type == kMenuType && length >= 10) {
    data[6] = 0xFF;
    data[7] = 0xFF;
  }
  return noErr;
}

}  // namespace tbx
