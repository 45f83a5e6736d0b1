/*
 * The handle calls: creating, disposing, sizing and resizing handles, their
 * state bits, and the copying calls built on them. Data lives either in a
 * locked moveable system block or, for small sizes while sub-allocation is
 * on, in the small-block allocator. Every call leaves MemError.
 */
#include "memory/handles.h"

#include <algorithm>
#include <cstring>

#include "Resources.h"
#include "memory/block_cache.h"
#include "memory/fault_injection.h"
#include "memory/master_pointers.h"
#include "memory/memory_state.h"
#include "memory/sub_allocator.h"
#include "memory/system_blocks.h"

namespace tbx {
namespace {

constexpr uint16_t kLocked = 2;  // use count of a handle whose data is locked
constexpr uint8_t kResizing = 0x80;  // in MasterPointerRecord::busy

bool wantsSubAllocation(int32_t size) {
  int32_t threshold = subAllocationThreshold();
  return threshold > 0 && size >= 0 && size < threshold;
}

void setUseCount(MasterPointerRecord* r, uint16_t count) {
  r->state = static_cast<uint16_t>((r->state & ~kUseCountMask) | count);
}

bool hasData(const MasterPointerRecord* r) {
  return (r->state & kSubAllocatedBit) != 0 || r->systemBlock != 0;
}

// A locked system block for `size` (> 0) bytes, zero over those bytes:
// from the cache when one of its class is kept, else from the system.
bool newSystemData(int32_t size, CachedBlock& out, int32_t& capacity) {
  capacity = capacityFor(size);
  if (takeCachedBlock(size, out)) {
    clearBytes(out.data, static_cast<size_t>(size));
    return true;
  }
  out.block = systemAllocate(capacity, LHND);
  if (out.block == 0) return false;
  out.data = static_cast<Ptr>(LocalLock(asLocal(out.block)));
  return true;
}

// Gives back the system block of `r`; its fields are left to the caller.
void releaseSystemData(MasterPointerRecord* r, CacheUse cacheUse) {
  if (cacheUse == CacheUse::Allowed && useCount(r) >= kLocked &&
      cacheBlock(r->systemBlock, r->master, r->capacity))
    return;
  systemFree(r->systemBlock, r->capacity);
}

void setSystemData(MasterPointerRecord* r, const CachedBlock& data, int32_t capacity) {
  r->master = data.data;
  r->systemBlock = data.block;
  r->capacity = capacity;
  r->state &= ~kSubAllocatedBit;
  setUseCount(r, kLocked);
}

void setSubAllocatedData(MasterPointerRecord* r, Ptr p) {
  r->master = p;
  r->systemBlock = kSubAllocatedBlock;
  r->capacity = 0;
  r->state |= kSubAllocatedBit;
  setUseCount(r, kLocked);
}

// Gives a record without data `size` (> 0) zeroed bytes.
OSErr giveData(MasterPointerRecord* r, int32_t size) {
  if (wantsSubAllocation(size)) {
    Ptr p = subAllocate(size);
    if (p == nullptr) return memFullErr;
    setSubAllocatedData(r, p);
  } else {
    CachedBlock data;
    int32_t capacity;
    if (!newSystemData(size, data, capacity)) return memFullErr;
    setSystemData(r, data, capacity);
  }
  r->size = size;
  return noErr;
}

// Small data moves into a system block of its own.
OSErr moveToSystemBlock(MasterPointerRecord* r, int32_t size) {
  if (size == 0) {
    subFree(r->master);
    r->master = sizeZeroMarker();
    r->systemBlock = 0;
    r->capacity = 0;
    r->state &= ~kSubAllocatedBit;
    setUseCount(r, 1);
    return noErr;
  }
  CachedBlock data;
  int32_t capacity;
  if (!newSystemData(size, data, capacity)) return memFullErr;
  std::memcpy(data.data, r->master, static_cast<size_t>(std::min(r->size, size)));
  subFree(r->master);
  setSystemData(r, data, capacity);
  return noErr;
}

// System data shrinks into the small-block allocator.
OSErr moveToSubAllocator(MasterPointerRecord* r, int32_t size) {
  Ptr p = subAllocate(size);
  if (p == nullptr) return memFullErr;
  if (useCount(r) >= kLocked) std::memcpy(p, r->master, static_cast<size_t>(std::min(r->size, size)));
  releaseSystemData(r, CacheUse::Allowed);
  setSubAllocatedData(r, p);
  return noErr;
}

// The system size to ask for when data of `size` bytes outgrows `capacity`:
// half as much again, so that growing by small steps reallocates rarely.
int64_t grownCapacity(int32_t size, int32_t capacity) {
  int64_t wanted = std::max<int64_t>(capacityFor(size), capacity + capacity / 2);
  return std::min<int64_t>(wanted, 0x7FFFFFFF);
}

OSErr reallocateSystemBlock(MasterPointerRecord* r, int32_t size) {
  bool locked = useCount(r) >= kLocked;
  // Within the block: nothing moves. The bytes past the old size may hold
  // old data (the handle shrank before), so they are cleared.
  if (locked && size > 0 && size <= r->capacity && size >= r->capacity / 2) {
    if (size > r->size) std::memset(r->master + r->size, 0, static_cast<size_t>(size - r->size));
    return noErr;
  }
  HLOCAL local = asLocal(r->systemBlock);
  if (locked) LocalUnlock(local);
  int64_t wanted = size > r->capacity ? grownCapacity(size, r->capacity) : capacityFor(size);
  constexpr UINT kFlags = LMEM_MOVEABLE | LMEM_ZEROINIT;
  bool done = systemReallocate(r->systemBlock, r->capacity, wanted, kFlags);
  if (!done && wanted > capacityFor(size)) {
    wanted = capacityFor(size);
    done = systemReallocate(r->systemBlock, r->capacity, wanted, kFlags);
  }
  if (!done) {
    if (locked) r->master = static_cast<Ptr>(LocalLock(local));
    return memFullErr;
  }
  int32_t oldCapacity = r->capacity;
  r->capacity = static_cast<int32_t>(wanted);
  if (size == 0) {
    r->master = sizeZeroMarker();
    setUseCount(r, 1);
    return noErr;
  }
  r->master = static_cast<Ptr>(LocalLock(local));
  setUseCount(r, kLocked);
  // The local heap cleared what lies past the old block; clear the rest.
  int32_t dirtyEnd = std::min(size, oldCapacity);
  if (locked && dirtyEnd > r->size) std::memset(r->master + r->size, 0, static_cast<size_t>(dirtyEnd - r->size));
  return noErr;
}

// A handle the application locked keeps its data where it is: the block
// shrinks or grows in place, or the resize fails.
OSErr resizeInPlace(MasterPointerRecord* r, int32_t size) {
  if ((r->state & kSubAllocatedBit) != 0) {
    Ptr p = r->master;
    return subResize(p, size, Relocation::Forbidden) ? OSErr{noErr} : OSErr{memFullErr};
  }
  int32_t oldCapacity = r->capacity;
  if (size > oldCapacity) {
    if (!systemReallocate(r->systemBlock, oldCapacity, size, LMEM_ZEROINIT)) return memFullErr;
    r->capacity = size;
  }
  // Bytes past the old size within the old block may hold old data.
  int32_t dirtyEnd = std::min(size, oldCapacity);
  if (dirtyEnd > r->size) std::memset(r->master + r->size, 0, static_cast<size_t>(dirtyEnd - r->size));
  return noErr;
}

OSErr resizeRecord(MasterPointerRecord* r, int32_t size) {
  if (size < 0) return memFullErr;
  if (size == r->size) return noErr;
  // A grow-zone procedure resizing the handle that is being resized.
  if ((r->busy & kResizing) != 0) return memLockedErr;
  if ((size > r->size || !hasData(r)) && allocationShouldFail()) return memFullErr;
  // Purging (on a shortage while this runs) must leave this handle alone.
  r->busy |= kResizing;
  OSErr err = noErr;
  int32_t threshold = subAllocationThreshold();
  if (r->appLocked != 0 && hasData(r)) {
    err = resizeInPlace(r, size);
  } else if ((r->state & kSubAllocatedBit) != 0) {
    if (threshold == 0 || size >= threshold) {
      err = moveToSystemBlock(r, size);
    } else {
      Ptr p = r->master;
      if (subResize(p, size, Relocation::Allowed)) r->master = p;
      else if (size != 0) err = memFullErr;
    }
  } else if (r->systemBlock != 0) {
    err = wantsSubAllocation(size) ? moveToSubAllocator(r, size) : reallocateSystemBlock(r, size);
  } else if (size > 0) {
    err = giveData(r, size);
  }
  r->busy &= static_cast<uint8_t>(~kResizing);
  if (err == noErr) r->size = size;
  return err;
}

// Where `src` lies inside the data of `r`, its offset; else -1.
int64_t offsetInData(MasterPointerRecord* r, const void* src) {
  if (src == nullptr || !hasData(r) || useCount(r) < kLocked) return -1;
  auto* p = static_cast<const char*>(src);
  if (p < r->master || p >= r->master + r->size) return -1;
  return p - r->master;
}

// Puts `n` bytes from `src` at `at` of the data of `r`, after sizing it to
// `size`. `src` may point into the data itself: it is then found again
// after the data moves, and never read past the old data.
OSErr resizeAndCopy(MasterPointerRecord* r, int32_t size, int32_t at, const void* src, int32_t n) {
  int64_t inside = offsetInData(r, src);
  if (inside < 0) {
    OSErr err = resizeRecord(r, size);
    if (err == noErr && n > 0) std::memmove(r->master + at, src, static_cast<size_t>(n));
    return err;
  }
  int32_t available = static_cast<int32_t>(std::min<int64_t>(n, r->size - inside));
  if (size < r->size) {  // shrinking: copy while the bytes are still there
    std::memmove(r->master + at, r->master + inside, static_cast<size_t>(available));
    return resizeRecord(r, size);
  }
  OSErr err = resizeRecord(r, size);
  if (err == noErr && available > 0)
    std::memmove(r->master + at, r->master + inside, static_cast<size_t>(available));
  return err;
}

MasterPointerRecord* recordOrError(Handle h) {
  if (h == nullptr) {
    setMemError(nilHandleErr);
    return nullptr;
  }
  MasterPointerRecord* r = liveRecord(h);
  setMemError(r != nullptr ? OSErr{noErr} : OSErr{memWZErr});
  return r;
}

Handle newHandle(Size size) {
  if (allocationShouldFail()) {
    setMemError(memFullErr);
    return nullptr;
  }
  MasterPointerRecord* r = size >= 0 ? takeRecord() : nullptr;
  if (r == nullptr) {
    setMemError(memFullErr);
    return nullptr;
  }
  if (size > 0) {
    OSErr err = giveData(r, size);
    if (err != noErr) {
      giveBackRecord(r);
      setMemError(err);
      return nullptr;
    }
  }
  setMemError(noErr);
  return handleOf(r);
}

}  // namespace

// ---- Internals other managers use --------------------------------------------

void emptyRecord(MasterPointerRecord* r, CacheUse cacheUse) {
  if ((r->state & kSubAllocatedBit) != 0) {
    subFree(r->master);
  } else if (r->systemBlock != 0) {
    releaseSystemData(r, cacheUse);
  }
  r->master = nullptr;
  r->systemBlock = 0;
  r->size = 0;
  r->capacity = 0;
  r->state &= ~kSubAllocatedBit;
  setUseCount(r, 1);
}

void releaseAllHandleData() {
  walkRecordsInUse([](MasterPointerRecord* r) {
    emptyRecord(r, CacheUse::Forbidden);
    return false;
  });
}

bool isLiveHandle(Handle h) { return liveRecord(h) != nullptr; }

uint8_t handleTag(Handle h) {
  MasterPointerRecord* r = liveRecord(h);
  return r != nullptr ? static_cast<uint8_t>((r->state & kTagMask) >> kTagShift) : 0;
}

void setHandleTag(Handle h, uint8_t tag) {
  if (MasterPointerRecord* r = liveRecord(h))
    r->state = static_cast<uint16_t>((r->state & ~kTagMask) | ((tag << kTagShift) & kTagMask));
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// ---- Creating and disposing --------------------------------------------------

Handle NewHandle(Size byteCount) { return newHandle(byteCount); }
Handle NewHandleClear(Size byteCount) { return newHandle(byteCount); }
Handle NewHandleSys(Size byteCount) { return newHandle(byteCount); }
Handle NewHandleSysClear(Size byteCount) { return newHandle(byteCount); }

Handle NewEmptyHandle(void) {
  Handle h = newHandle(0);
  if (h != nullptr) recordOf(h)->master = nullptr;
  return h;
}

Handle TempNewHandle(Size logicalSize, OSErr* resultCode) {
  Handle h = newHandle(logicalSize);
  if (resultCode != nullptr) *resultCode = memError();
  return h;
}

void DisposeHandle(Handle h) {
  setMemError(noErr);
  if (h == nullptr) return;
  MasterPointerRecord* r = liveRecord(h, ReportUnknown::Yes);
  if (r == nullptr) {
    setMemError(memWZErr);
    return;
  }
  if (r->busy != 0) {  // a grow-zone procedure disposing of the handle being resized
    debugMessage("DisposeHandle: handle in use by the Memory Manager");
    setMemError(memLockedErr);
    return;
  }
  if ((r->state & kResourceBit) != 0) {
    ReleaseResource(h);
    return;
  }
  emptyRecord(r, CacheUse::Allowed);
  giveBackRecord(r);
}

void TempDisposeHandle(Handle h, OSErr* resultCode) {
  DisposeHandle(h);
  if (resultCode != nullptr) *resultCode = memError();
}

void EmptyHandle(Handle h) {
  MasterPointerRecord* r = recordOrError(h);
  if (r == nullptr) return;
  if (r->busy != 0) {
    setMemError(memLockedErr);
    return;
  }
  emptyRecord(r, CacheUse::Allowed);
}

void MoreMasters(void) {
  setMemError(noErr);
  int32_t wanted = memoryState().zone.moreMast;
  if (wanted <= 0) return;
  if (!addMasterPointerBlocks((wanted + kMaxRecordsPerBlock - 1) / kMaxRecordsPerBlock))
    setMemError(memFullErr);
}

// ---- Sizes -------------------------------------------------------------------

Size GetHandleSize(Handle h) {
  MasterPointerRecord* r = recordOrError(h);
  return r != nullptr ? r->size : 0;
}

static Boolean resizeHandle(Handle h, Size newSize, OSErr emptiedError) {
  if (newSize < 0) {
    setMemError(memFullErr);
    return false;
  }
  MasterPointerRecord* r = recordOrError(h);
  if (r == nullptr) return false;
  if (r->master == nullptr && emptiedError != noErr) {
    setMemError(emptiedError);
    return false;
  }
  setMemError(resizeRecord(r, newSize));
  return memError() == noErr;
}

// An emptied (or purged) handle has no block to resize: as on the
// Macintosh, only ReallocateHandle gives it data again.
Boolean SetHandleSize(Handle h, Size newSize) { return resizeHandle(h, newSize, nilHandleErr); }

Boolean ReallocateHandle(Handle h, Size byteCount) { return resizeHandle(h, byteCount, noErr); }

// ---- State bits --------------------------------------------------------------

void HLock(Handle h) {
  setMemError(noErr);
  if (MasterPointerRecord* r = liveRecord(h)) r->appLocked = 1;
}

void HUnlock(Handle h) {
  setMemError(noErr);
  if (MasterPointerRecord* r = liveRecord(h)) r->appLocked = 0;
}

static void changeState(Handle h, uint16_t set, uint16_t clear) {
  setMemError(noErr);
  if (MasterPointerRecord* r = liveRecord(h)) r->state = static_cast<uint16_t>((r->state & ~clear) | set);
}

void HPurge(Handle h) { changeState(h, kPurgeableBit, 0); }
void HNoPurge(Handle h) { changeState(h, 0, kPurgeableBit); }
void HSetRBit(Handle h) { changeState(h, kResourceBit, 0); }
void HClrRBit(Handle h) { changeState(h, 0, kResourceBit); }
void HSetCBit(Handle h) { changeState(h, kCBit, 0); }

SInt8 HGetState(Handle h) {
  setMemError(noErr);
  MasterPointerRecord* r = liveRecord(h);
  if (r == nullptr) return 0;
  unsigned state = 0;
  if (r->appLocked != 0) state |= kHandleLockedMask;
  if ((r->state & kResourceBit) != 0) state |= kHandleIsResourceMask;
  if ((r->state & kPurgeableBit) != 0) state |= kHandlePurgeableMask;
  return static_cast<SInt8>(state);
}

void HSetState(Handle h, SInt8 flags) {
  setMemError(noErr);
  MasterPointerRecord* r = liveRecord(h);
  if (r == nullptr) return;
  auto bits = static_cast<uint8_t>(flags);
  r->state = static_cast<uint16_t>(r->state & ~(kResourceBit | kPurgeableBit));
  if ((bits & kHandleIsResourceMask) != 0) r->state |= kResourceBit;
  if ((bits & kHandlePurgeableMask) != 0) r->state |= kPurgeableBit;
  // The lock bit is the application's own (HGetState reads it back), so
  // a state saved, changed and put back is exactly the state saved.
  r->appLocked = (bits & kHandleLockedMask) != 0 ? 1 : 0;
}

Handle RecoverHandle(Ptr p) {
  if (p == nullptr || p == sizeZeroMarker()) return nullptr;
  MasterPointerRecord* r = walkRecordsInUse([p](MasterPointerRecord* record) { return record->master == p; });
  return r != nullptr ? handleOf(r) : nullptr;
}

// ---- Copying -----------------------------------------------------------------

OSErr HandToHand(Handle* theHndl) {
  if (theHndl == nullptr) {
    setMemError(paramErr);
    return paramErr;
  }
  MasterPointerRecord* source = recordOrError(*theHndl);
  if (source == nullptr) return memError();
  ++source->busy;  // a shortage must not purge what is being copied
  Handle copy = newHandle(source->size);
  --source->busy;
  if (copy != nullptr && source->size > 0 && hasData(source))
    std::memcpy(*copy, source->master, static_cast<size_t>(source->size));
  *theHndl = copy;
  return memError();
}

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, long size) {
  if (dstHndl == nullptr || (srcPtr == nullptr && size > 0) || size > 0x7FFFFFFF) {
    if (dstHndl != nullptr) *dstHndl = nullptr;
    setMemError(paramErr);
    return paramErr;
  }
  Handle h = newHandle(static_cast<Size>(size));
  if (h != nullptr && size > 0) std::memcpy(*h, srcPtr, static_cast<size_t>(size));
  *dstHndl = h;
  return memError();
}

OSErr PtrToXHand(const void* srcPtr, Handle dstHndl, long size) {
  MasterPointerRecord* r = recordOrError(dstHndl);
  if (r == nullptr) return memError();
  if ((srcPtr == nullptr && size > 0) || size < 0 || size > 0x7FFFFFFF) {
    setMemError(size < 0 ? memFullErr : paramErr);
    return memError();
  }
  auto n = static_cast<int32_t>(size);
  setMemError(resizeAndCopy(r, n, 0, srcPtr, n));
  return memError();
}

OSErr HandAndHand(Handle hand1, Handle hand2) {
  setMemError(noErr);
  if (hand1 == nullptr || hand2 == nullptr) return noErr;
  MasterPointerRecord* source = recordOrError(hand1);
  MasterPointerRecord* target = source != nullptr ? recordOrError(hand2) : nullptr;
  if (target == nullptr) return memError();
  int32_t n = hasData(source) && useCount(source) >= kLocked ? source->size : 0;
  if (int64_t{target->size} + n > 0x7FFFFFFF) {
    setMemError(memFullErr);
    return memFullErr;
  }
  int32_t old = target->size;
  ++source->busy;  // a shortage must not purge the source while the target grows
  OSErr err = resizeRecord(target, old + n);
  --source->busy;
  // Read the source only now: growing the target may have moved it (the
  // two may be the same handle).
  if (err == noErr && n > 0) std::memmove(target->master + old, source->master, static_cast<size_t>(n));
  setMemError(err);
  return err;
}

OSErr PtrAndHand(const void* ptr1, Handle hand2, long size) {
  setMemError(noErr);
  if (ptr1 == nullptr || hand2 == nullptr) return noErr;
  MasterPointerRecord* r = recordOrError(hand2);
  if (r == nullptr) return memError();
  if (size < 0 || int64_t{r->size} + size > 0x7FFFFFFF) {
    setMemError(memFullErr);
    return memFullErr;
  }
  auto n = static_cast<int32_t>(size);
  setMemError(resizeAndCopy(r, r->size + n, r->size, ptr1, n));
  return memError();
}

OSErr HoldMemory(void* address, unsigned long count) { return noErr; }
OSErr UnholdMemory(void* address, unsigned long count) { return noErr; }

}  // extern "C"
