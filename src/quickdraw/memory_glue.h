/*
 * The Memory Manager calls QuickDraw makes, in one place: region, polygon,
 * pixel-map and pattern handles come from the Memory Manager so that the
 * application can size, copy and dispose of them as usual.
 */
#ifndef TBX_QUICKDRAW_MEMORY_GLUE_H
#define TBX_QUICKDRAW_MEMORY_GLUE_H

#include <cstdlib>
#include <cstring>

#include "MacTypes.h"

#if __has_include("MacMemory.h")
#include "MacMemory.h"
#define TBX_QD_HAVE_MEMORY 1
#endif

namespace tbx {

#ifdef TBX_QD_HAVE_MEMORY

inline Handle qdNewHandle(Size size) { return NewHandleClear(size); }
inline void qdDisposeHandle(Handle h) { DisposeHandle(h); }
inline Size qdHandleSize(Handle h) { return h == nullptr ? 0 : GetHandleSize(h); }
inline bool qdSetHandleSize(Handle h, Size size) {
  SetHandleSize(h, size);
  return MemError() == noErr && GetHandleSize(h) == size;
}
inline Handle qdCopyHandle(Handle h) {
  Handle copy = h;
  return HandToHand(&copy) == noErr ? copy : nullptr;
}

#else

// NOT YET: the Memory Manager. Blocks keep their size before the data.
struct QdBlock {
  Size size;
  alignas(16) char data[1];
};
inline Handle qdNewHandle(Size size) {
  if (size < 0) return nullptr;
  auto* block = static_cast<QdBlock*>(std::calloc(1, offsetof(QdBlock, data) + size + 1));
  auto* master = static_cast<Ptr*>(std::calloc(1, sizeof(Ptr)));
  if (block == nullptr || master == nullptr) {
    std::free(block);
    std::free(master);
    return nullptr;
  }
  block->size = size;
  *master = block->data;
  return master;
}
inline QdBlock* qdBlockOf(Handle h) {
  return reinterpret_cast<QdBlock*>(*h - offsetof(QdBlock, data));
}
inline void qdDisposeHandle(Handle h) {
  if (h == nullptr) return;
  std::free(qdBlockOf(h));
  std::free(h);
}
inline Size qdHandleSize(Handle h) { return h == nullptr ? 0 : qdBlockOf(h)->size; }
inline bool qdSetHandleSize(Handle h, Size size) {
  if (h == nullptr || size < 0) return false;
  QdBlock* old = qdBlockOf(h);
  auto* block =
      static_cast<QdBlock*>(std::realloc(old, offsetof(QdBlock, data) + size + 1));
  if (block == nullptr) return false;
  if (size > block->size) std::memset(block->data + block->size, 0, size - block->size);
  block->size = size;
  *h = block->data;
  return true;
}
inline Handle qdCopyHandle(Handle h) {
  Handle copy = qdNewHandle(qdHandleSize(h));
  if (copy != nullptr) std::memcpy(*copy, *h, qdHandleSize(h));
  return copy;
}

#endif

}  // namespace tbx

#endif
