/*
 * The Memory Manager calls QuickDraw makes, in one place: region, polygon,
 * pixel-map and pattern handles come from the Memory Manager so that the
 * application can size, copy and dispose of them as usual.
 */
#ifndef TBX_QUICKDRAW_MEMORY_GLUE_H
#define TBX_QUICKDRAW_MEMORY_GLUE_H

#include "MacMemory.h"
#include "MacTypes.h"

namespace tbx {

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

}  // namespace tbx

#endif
