/*
 * Every block the Memory Manager takes from the system (handle data,
 * pointers, master-pointer blocks, small-block segments) goes through here:
 * the memory-limit check, the retries after purging, compacting and asking
 * the grow-zone procedure, and the accounting of what is held.
 */
#ifndef TBX_MEMORY_SYSTEM_BLOCKS_H
#define TBX_MEMORY_SYSTEM_BLOCKS_H

#include <cstdint>

#include "windows.h"

namespace tbx {

// A local-memory handle (LMEM_ flags), or 0 when the request is refused.
uint32_t systemAllocate(int64_t bytes, UINT flags);

// Resizes a block of `oldBytes`; without LMEM_MOVEABLE in `flags` it must
// stay in place. False leaves the block as it was.
bool systemReallocate(uint32_t block, int64_t oldBytes, int64_t bytes, UINT flags);

// Frees a block (of `bytes`, when the caller knows its size). The local
// heap frees a locked block as well, so nothing is unlocked first.
void systemFree(uint32_t block);
void systemFree(uint32_t block, int64_t bytes);

inline HLOCAL asLocal(uint32_t block) { return reinterpret_cast<HLOCAL>(static_cast<uintptr_t>(block)); }

// Empties purgeable handles the application has not locked, from the
// current master-pointer block round, until the sizes of the system blocks
// freed reach `bytes`; the sum.
int64_t purgeHandles(int64_t bytes);

// On a shortage: frees the cached blocks, then purges handles for what is
// still missing; the sum.
int64_t purgeFor(int64_t bytes);

// Calls the grow-zone procedure (not from inside itself); -1 without one.
int64_t callGrowZone(int64_t bytes);

}  // namespace tbx

#endif
