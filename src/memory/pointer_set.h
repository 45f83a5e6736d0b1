/*
 * The set of pointers handed out and not yet disposed of, so that
 * DisposePtr, GetPtrSize and SetPtrSize can tell a live pointer from a
 * freed or foreign one without reading the memory it names. An open
 * addressing table (linear probing, backward-shift removal), grown at half
 * full; plain data, so it may live in the memory state.
 */
#ifndef TBX_MEMORY_POINTER_SET_H
#define TBX_MEMORY_POINTER_SET_H

#include <cstdint>

namespace tbx {

struct PointerSet {
  uintptr_t* slots;  // 0: empty
  uint32_t capacity;  // a power of two, or 0
  uint32_t count;
};

// False when the table could not grow (nothing changed).
bool pointerSetInsert(PointerSet& set, const void* p);
bool pointerSetContains(const PointerSet& set, const void* p);
void pointerSetErase(PointerSet& set, const void* p);
void pointerSetRelease(PointerSet& set);

}  // namespace tbx

#endif
