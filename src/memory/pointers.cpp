/*
 * The pointer calls. A pointer is either sub-allocated or a fixed system
 * block with 32 bytes in front of the data:
 *
 *   -32  previous system pointer's prefix (native)   -24  next one (native)
 *   -16  local-memory handle (32)   -12  'TBXP' (32)   -8  -1 (32)   -4  -1 (32)
 *
 * The pointer set (pointer_set.h) holds the address of every live pointer,
 * system block or small block, which tells them from freed or foreign
 * addresses (a handle's data among them) without reading memory the
 * address may not own; the segments' address ranges tell the two kinds
 * apart.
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

// What `p` is. The set is asked first: the memory of a freed or foreign
// pointer (a handle's data among them) is never read.
enum class PointerKind { Unknown, System, Small };
PointerKind kindOf(Ptr p) {
  if (p == nullptr || !pointerSetContains(memoryState().livePointers, p)) return PointerKind::Unknown;
  return inSubAllocator(p) ? PointerKind::Small : PointerKind::System;
}

uint32_t systemBlockOf(Ptr p) { return prefixOf(p)->block; }

Ptr newPtr(Size size) {
  if (size < 0 || allocationShouldFail()) {
    setMemError(memFullErr);
    return nullptr;
  }
  int32_t threshold = subAllocationThreshold();
  if (threshold > 0 && size < threshold) {
    Ptr p = subAllocate(size);
    if (p != nullptr && !pointerSetInsert(memoryState().livePointers, p)) {
      subFree(p);
      p = nullptr;
    }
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
  switch (kindOf(p)) {
    case PointerKind::System:
      freeSystemPointer(p, systemBlockOf(p));
      return;
    case PointerKind::Small:
      if (subFree(p)) {
        pointerSetErase(memoryState().livePointers, p);
        return;
      }
      break;  // damaged: reported by the sub-allocator
    case PointerKind::Unknown:
      if (heapCheckEnabled()) reportHeapDamage(nullptr);
      break;
  }
  setMemError(memWZErr);
}

Size GetPtrSize(Ptr p) {
  setMemError(noErr);
  switch (kindOf(p)) {
    case PointerKind::System:
      return static_cast<Size>(static_cast<int64_t>(LocalSize(asLocal(systemBlockOf(p)))) - kPrefixBytes);
    case PointerKind::Small:
      if (int32_t length = subLength(p); length >= 0) return length;
      break;
    case PointerKind::Unknown:
      break;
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
  if (kindOf(p) == PointerKind::System) {
    done = systemReallocate(systemBlockOf(p), old + kPrefixBytes, newSize + kPrefixBytes, LMEM_ZEROINIT);
  } else {
    Ptr same = p;
    done = subResize(same, newSize, Relocation::Forbidden);
  }
  setMemError(done ? OSErr{noErr} : OSErr{memFullErr});
  return done;
}

}  // extern "C"
