/*
 * A small cache of handle data blocks by size class. Disposing of a handle
 * of up to 4 KB keeps its locked system block here, and the next handle of
 * that class takes it back without asking the local heap: most handles
 * are short-lived and of a few recurring sizes. Cached blocks still count
 * as held; a shortage, a purge and session end empty the cache first.
 */
#ifndef TBX_MEMORY_BLOCK_CACHE_H
#define TBX_MEMORY_BLOCK_CACHE_H

#include <cstdint>

#include "MacMemory.h"
#include "memory/memory_state.h"

namespace tbx {

// The system size given to handle data of `size` bytes: small sizes are
// rounded to their class so that their blocks can be reused.
inline int32_t capacityFor(int32_t size) { return size <= kCachedBlockLimit ? (size + 15) & ~15 : size; }

// Frees every cached block; the bytes freed.
int64_t drainBlockCache();

// memset out of line: knowing the size is at most 4 KB, the compiler would
// otherwise inline a string store that starts far slower than the C
// library's vector code.
void clearBytes(void* p, size_t n);

// The cache is on the path of every handle, so its two calls are inline.

// A cached block of capacity capacityFor(size), if one is kept.
inline bool takeCachedBlock(int32_t size, CachedBlock& out) {
  if (size <= 0 || size > kCachedBlockLimit) return false;
  BlockCache& cache = memoryState().cache;
  int32_t capacity = capacityFor(size);
  int c = capacity / 16 - 1;
  if (cache.count[c] == 0) return false;
  out = cache.entries[c][--cache.count[c]];
  cache.bytes -= capacity;
  return true;
}

// Keeps a locked block of `capacity` bytes; false when it is not cacheable
// or its class is full (the caller frees it then).
inline bool cacheBlock(uint32_t block, Ptr data, int32_t capacity) {
  if (capacity <= 0 || capacity > kCachedBlockLimit || (capacity & 15) != 0) return false;
  BlockCache& cache = memoryState().cache;
  int c = capacity / 16 - 1;
  if (cache.count[c] == kCacheDepth || cache.bytes + capacity > kCacheBytes) return false;
  cache.entries[c][cache.count[c]++] = CachedBlock{data, block};
  cache.bytes += capacity;
  return true;
}

}  // namespace tbx

#endif
