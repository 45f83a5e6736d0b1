/*
 * The small-block allocator: blocks carved from segments of the library's
 * own, used while kSessionSubAllocate is set for requests below the
 * threshold (TBX_SystemValue selector 15).
 *
 * Segment (one locked system block; offsets from its start, which is
 * 16-aligned):
 *
 *   0   next segment (native)      8  previous segment (native)
 *   16  system handle (32)         20 first free block (32, offset, 0: none)
 *   24  end (32, offset)           28 payload size (32: bytes of blocks)
 *   42  first block
 *
 * Block: a 32-bit header, the payload, a 32-bit trailer. Header and trailer
 * hold a tag in the high half and the payload size in the low half; the high
 * bit is set exactly when the block is free.
 *
 *   free:   0xABF3 | payload: next free (32), previous link (32) | 0xBB5C
 *   in use: 0x2BF3 | payload: requested length (16), data...     | 0x3B5C
 *
 * Offsets replace the addresses of the free list, so its links fit the
 * 8-byte minimum payload on any host. The previous link of a free block is
 * the offset four bytes below the field that points at it: the previous free
 * block's header, or offset 16 for the first, so that link + 4 is always
 * the field to update.
 *
 * Every block spans a multiple of 16 bytes and the first header sits 10
 * bytes past a 16-byte boundary, so the caller's pointer (payload + 2) is
 * 16-aligned, as malloc's would be.
 */
#ifndef TBX_MEMORY_SUB_ALLOCATOR_H
#define TBX_MEMORY_SUB_ALLOCATOR_H

#include <cstdint>

#include "MacMemory.h"

namespace tbx {

// Requests below this, at most, fit the 16-bit fields: twice it is the
// largest segment payload, 65280 bytes.
constexpr int32_t kMaxSubAllocationThreshold = 32640;

// A zeroed block for `length` bytes (below the threshold), or nullptr.
Ptr subAllocate(int32_t length);

// Frees a block; a damaged block or an address outside every segment is
// left alone (and reported while the heap check is on) and gives false.
bool subFree(Ptr p);

// Resizes to `length` bytes; bytes added are zero. With Relocation::Allowed
// the block may move and `p` is updated. False leaves the block as it was.
enum class Relocation { Forbidden, Allowed };
bool subResize(Ptr& p, int32_t length, Relocation relocation);

// The requested length stored in a block in use; -1 for a damaged block.
int32_t subLength(Ptr p);

// True when `p` lies inside one of the segments.
bool inSubAllocator(const void* p);

// Checks every segment; false (after reporting) when one is damaged.
bool checkAllSegments();

// Releases every segment (session end).
void releaseAllSegments();

// Number of segments (for tests).
uint32_t segmentCount();

}  // namespace tbx

#endif
