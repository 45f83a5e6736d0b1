/*
 * The pointer calls. A pointer is either sub-allocated or a fixed system
 * block with 32 bytes in front of the data:
 *
 *   -32  previous system pointer's prefix (native)   -24  next one (native)
 *   -16  local-memory handle (32)   -12  'TBXP' (32)   -8  -1 (32)   -4  -1 (32)
 *
 * The pointer set (pointer_set.h) holds the data address of every live
 * system pointer, which tells them from small blocks, and both from freed
 * or foreign addresses, without reading memory the address may not own.
 * The links let session end free what the application left; the prefix
 * keeps the data 16-aligned.
 */
#include <cstring>

#include "memory/fault_injection.h"
#include "memory/handles.h"
#include "memory/memory_state.h"
#include "memory/sub_allocator.h"
#include "memory/system_blocks.h"

namespace tbx {

struct PointerPrefix {
  PointerPrefix* previous;
  PointerPrefix* next;
  uint32_t block;
  uint32_t magic;
  uint32_t minusOne[2];
};
static_assert(sizeof(PointerPrefix) == 32);

namespace {

constexpr uint32_t kPointerMagic = 0x50584254;  // 'TBXP'
constexpr int64_t kPrefixBytes = sizeof(PointerPrefix);

PointerPrefix* prefixOf(Ptr p) { return reinterpret_cast<PointerPrefix*>(p - kPrefixBytes); }

void unlinkPointer(PointerPrefix* prefix) {
  PointerPrefix*& head = memoryState().firstPointer;
  if (prefix->previous != nullptr) prefix->previous->next = prefix->next;
  else head = prefix->next;
  if (prefix->next != nullptr) prefix->next->previous = prefix->previous;
}

// The local-memory handle of a live system pointer, or 0 when `p` is not
// one. The set is asked first: a freed or foreign pointer's memory is
// never read.
uint32_t systemBlockOf(Ptr p) {
  if (!pointerSetContains(memoryState().livePointers, p)) return 0;
  return prefixOf(p)->block;
}

Ptr newPtr(Size size) {
  if (size < 0 || allocationShouldFail()) {
    setMemError(memFullErr);
    return nullptr;
  }
  int32_t threshold = subAllocationThreshold();
  if (threshold > 0 && size < threshold) {
    Ptr p = subAllocate(size);
    setMemError(p != nullptr ? OSErr{noErr} : OSErr{memFullErr});
    return p;
  }
  uint32_t block = systemAllocate(size + kPrefixBytes, LPTR);
  if (block == 0) {
    setMemError(memFullErr);
    return nullptr;
  }
  auto* prefix = static_cast<PointerPrefix*>(LocalLock(asLocal(block)));
  if (!pointerSetInsert(memoryState().livePointers, prefix + 1)) {
    systemFree(block);
    setMemError(memFullErr);
    return nullptr;
  }
  PointerPrefix*& head = memoryState().firstPointer;
  *prefix = PointerPrefix{nullptr, head, block, kPointerMagic, {0xFFFFFFFFu, 0xFFFFFFFFu}};
  if (head != nullptr) head->previous = prefix;
  head = prefix;
  setMemError(noErr);
  return reinterpret_cast<Ptr>(prefix + 1);
}

void freeSystemPointer(Ptr p, uint32_t block) {
  pointerSetErase(memoryState().livePointers, p);
  unlinkPointer(prefixOf(p));
  systemFree(block);
}

}  // namespace

void releaseAllPointers() {
  while (PointerPrefix* prefix = memoryState().firstPointer) {
    unlinkPointer(prefix);
    systemFree(prefix->block);
  }
  pointerSetRelease(memoryState().livePointers);
}
}  // namespace tbx

using namespace tbx;

extern "C" {

Ptr NewPtr(Size byteCount) { return newPtr(byteCount); }
Ptr NewPtrClear(Size byteCount) { return newPtr(byteCount); }
Ptr NewPtrSys(Size byteCount) { return newPtr(byteCount); }
Ptr NewPtrSysClear(Size byteCount) { return newPtr(byteCount); }

void DisposePtr(Ptr p) {
  setMemError(noErr);
  if (p == nullptr) return;
  if (uint32_t block = systemBlockOf(p)) {
    freeSystemPointer(p, block);
  } else if (!inSubAllocator(p) || !subFree(p)) {
    if (heapCheckEnabled()) reportHeapDamage(nullptr);
    setMemError(memWZErr);
  }
}

Size GetPtrSize(Ptr p) {
  setMemError(noErr);
  if (p != nullptr) {
    if (uint32_t block = systemBlockOf(p))
      return static_cast<Size>(static_cast<int64_t>(LocalSize(asLocal(block))) - kPrefixBytes);
    int32_t length = inSubAllocator(p) ? subLength(p) : -1;
    if (length >= 0) return length;
  }
  setMemError(memWZErr);
  return 0;
}

Boolean SetPtrSize(Ptr p, Size newSize) {
  if (newSize < 0) {
    setMemError(memFullErr);
    return false;
  }
  Size old = GetPtrSize(p);
  if (memError() != noErr) return false;
  if (newSize > old && allocationShouldFail()) {
    setMemError(memFullErr);
    return false;
  }
  bool done;
  if (uint32_t block = systemBlockOf(p)) {
    done = systemReallocate(block, old + kPrefixBytes, newSize + kPrefixBytes, LMEM_ZEROINIT);
  } else {
    Ptr same = p;
    done = subResize(same, newSize, Relocation::Forbidden);
  }
  setMemError(done ? OSErr{noErr} : OSErr{memFullErr});
  return done;
}

}  // extern "C"
