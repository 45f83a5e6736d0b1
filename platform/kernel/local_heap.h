/*
 * Internals of the local heap (LocalAlloc family, local_heap.cpp) that tests
 * reach: a ceiling on the bytes the heap may hold, so that running out of
 * memory can be tried without exhausting the machine.
 */
#ifndef TBXWIN_KERNEL_LOCAL_HEAP_H
#define TBXWIN_KERNEL_LOCAL_HEAP_H

#include <cstddef>

namespace win {

// Bytes of block data the local heap holds now.
size_t localHeapBytesInUse();

// Refuses any allocation or growth that would take the bytes in use past
// `bytes`; 0 lifts the ceiling. The ceiling also caps what LocalCompact
// reports.
void setLocalHeapCeiling(size_t bytes);

}  // namespace win

#endif
