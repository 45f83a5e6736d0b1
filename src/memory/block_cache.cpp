/*
 * The cache of handle data blocks (see block_cache.h): one small stack of
 * locked blocks per 16-byte size class.
 */
#include "memory/block_cache.h"

#include <cstring>

#include "memory/memory_state.h"
#include "memory/system_blocks.h"

namespace tbx {

void clearBytes(void* p, size_t n) { std::memset(p, 0, n); }

int64_t drainBlockCache() {
  BlockCache& cache = memoryState().cache;
  int64_t freed = cache.bytes;
  for (int c = 0; c < kCacheClasses; ++c) {
    while (cache.count[c] > 0) systemFree(cache.entries[c][--cache.count[c]].block, (c + 1) * 16);
  }
  cache.bytes = 0;
  return freed;
}

}  // namespace tbx
