/*
 * The small-block allocator (layout in sub_allocator.h).
 *
 * Invariants of a sound segment: blocks tile [42, end) with no gap; no two
 * free blocks touch (freeing merges them); every free block is on the free
 * list exactly once, and the list's previous links lead back to offset 16.
 * The fields are read with memcpy: headers sit at 2-byte boundaries.
 */
#include "memory/sub_allocator.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "memory/memory_state.h"
#include "memory/system_blocks.h"

namespace tbx {

// Header at offset 0 of the segment's locked system block. Blocks follow from kFirstBlock up to
// `end`, and payloadSize is the number of block bytes.
struct Segment {
  Segment* next;
  Segment* prev;
  uint32_t systemHandle;
  uint32_t firstFree;
  uint32_t end;
  uint32_t payloadSize;
};
// kHeadLink is derived from this offset.
static_assert(offsetof(Segment, firstFree) == 20);
static_assert(sizeof(Segment) == 32);

namespace {

// A block's header word sits at 42, its length word at 46 and its data at 48. Because every block
// is a multiple of 16 bytes, each block's data is 16-aligned relative to the segment start.
constexpr uint32_t kFirstBlock = 42;  // 10 past a 16-byte boundary
// Offset 16, so that "link + 4" addresses firstFree. The list head acts as a pseudo-block whose
// next field is firstFree, which lets unlink and replaceInList rewrite the head with no special
// case.
constexpr uint32_t kHeadLink = offsetof(Segment, firstFree) - 4;
// Both free tags have bit 15 set and both used tags have it clear; checkSegment tests that bit
// (bit 31 of the word) to tell the kinds apart.
constexpr uint16_t kFreeHeader = 0xABF3;
constexpr uint16_t kFreeTrailer = 0xBB5C;
constexpr uint16_t kUsedHeader = 0x2BF3;
constexpr uint16_t kUsedTrailer = 0x3B5C;
constexpr uint32_t kMinPayload = 8;
// Eight payload bytes hold a free block's next and previous links; the header and trailer add 8
// more.
constexpr uint32_t kMinBlock = kMinPayload + 8;  // header, trailer, payload
constexpr uint32_t kMaxSegmentPayload = 65280;
// Longest block: its payload and the segment around it keep 16-bit sizes.
constexpr int32_t kMaxLength = 65000;

unsigned char* bytesOf(Segment* s) { return reinterpret_cast<unsigned char*>(s); }

uint32_t load32(Segment* s, uint32_t at) {
  uint32_t v;
  std::memcpy(&v, bytesOf(s) + at, sizeof v);
  return v;
}
void store32(Segment* s, uint32_t at, uint32_t v) { std::memcpy(bytesOf(s) + at, &v, sizeof v); }
void store16(Segment* s, uint32_t at, uint16_t v) { std::memcpy(bytesOf(s) + at, &v, sizeof v); }
uint16_t load16(Segment* s, uint32_t at) {
  uint16_t v;
  std::memcpy(&v, bytesOf(s) + at, sizeof v);
  return v;
}

// Header or trailer word: the tag in the high 16 bits, the payload size in the low 16.
uint32_t word(uint16_t tag, uint32_t size) { return (static_cast<uint32_t>(tag) << 16) | size; }
uint16_t tagOf(uint32_t w) { return static_cast<uint16_t>(w >> 16); }
uint32_t sizeOf(uint32_t w) { return w & 0xFFFF; }

// Payload for `length` bytes: the length word plus the data, as 16k + 8 so
// that whole blocks stay multiples of 16.
uint32_t payloadFor(int32_t length) {
  // Example: length 10 gives p = 12, then (12+8+15)&~15 = 32, minus 8 = 24, so the block is 32
  // bytes. Length 0 gives 8, a 16-byte block.
  uint32_t p = static_cast<uint32_t>(length) + 2;
  return std::max(kMinPayload, ((p + 8 + 15) & ~15u) - 8);
}

bool boundsOk(Segment* s, uint32_t at, uint32_t size) {
  // Requires the block to sit on the 16-byte grid from 42 and to fit within the segment.
  return at >= kFirstBlock && (at - kFirstBlock) % 16 == 0 && size >= kMinPayload &&
         size + 8 <= s->payloadSize && at + size + 8 <= s->end;
}

// A block at `at` carrying the free tags with matching header and trailer.
bool freeBlockOk(Segment* s, uint32_t at) {
  if (at < kFirstBlock || at + 4 > s->end) return false;
  uint32_t header = load32(s, at);
  uint32_t size = sizeOf(header);
  return tagOf(header) == kFreeHeader && (size & 3) == 0 && boundsOk(s, at, size) &&
         load32(s, at + 4 + size) == word(kFreeTrailer, size);
}

bool usedBlockOk(Segment* s, uint32_t at) {
  if (at < kFirstBlock || at + 4 > s->end) return false;
  uint32_t header = load32(s, at);
  uint32_t size = sizeOf(header);
  return tagOf(header) == kUsedHeader && (size & 3) == 0 && boundsOk(s, at, size) &&
         load32(s, at + 4 + size) == word(kUsedTrailer, size);
}

// In a free block, the first payload word is the next free block's offset (0 ends the list). The
// second is the offset whose +4 holds the link to this block: the previous free block, or
// kHeadLink.
uint32_t nextFree(Segment* s, uint32_t at) { return load32(s, at + 4); }
uint32_t previousLink(Segment* s, uint32_t at) { return load32(s, at + 8); }

void unlink(Segment* s, uint32_t at) {
  uint32_t next = nextFree(s, at);
  uint32_t link = previousLink(s, at);
  // link + 4 is either the previous free block's next field or, through kHeadLink, firstFree.
  store32(s, link + 4, next);
  if (next != 0) store32(s, next + 8, link);
}

void pushFront(Segment* s, uint32_t at) {
  uint32_t first = s->firstFree;
  store32(s, at + 4, first);
  store32(s, at + 8, kHeadLink);
  if (first != 0) store32(s, first + 8, at);
  s->firstFree = at;
}

// The free block at `to` takes the place of the one at `from` in the list.
void replaceInList(Segment* s, uint32_t from, uint32_t to) {
  // Used by takeBlock, so that a split-off remainder keeps the original's place in the list
  // without a separate unlink and push.
  uint32_t next = nextFree(s, from);
  uint32_t link = previousLink(s, from);
  store32(s, to + 4, next);
  store32(s, to + 8, link);
  store32(s, link + 4, to);
  if (next != 0) store32(s, next + 8, to);
}

void markFree(Segment* s, uint32_t at, uint32_t size) {
  store32(s, at, word(kFreeHeader, size));
  store32(s, at + 4 + size, word(kFreeTrailer, size));
}

void markUsed(Segment* s, uint32_t at, uint32_t size) {
  store32(s, at, word(kUsedHeader, size));
  store32(s, at + 4 + size, word(kUsedTrailer, size));
}

void zeroRange(Segment* s, uint32_t from, uint32_t to) {
  if (to > from) std::memset(bytesOf(s) + from, 0, to - from);
}

void unlinkSegment(Segment* s) {
  MemoryState& m = memoryState();
  if (s->prev != nullptr) s->prev->next = s->next;
  else m.firstSegment = s->next;
  if (s->next != nullptr) s->next->prev = s->prev;
  s->next = s->prev = nullptr;
}

// The segment that served the last call goes first, so the next allocation search and
// checkFrontSegment look there first.
void moveToFront(Segment* s) {
  MemoryState& m = memoryState();
  if (m.firstSegment == s) return;
  unlinkSegment(s);
  s->next = m.firstSegment;
  if (s->next != nullptr) s->next->prev = s;
  m.firstSegment = s;
}

void releaseSegment(Segment* s) {
  unlinkSegment(s);
  uint32_t system = s->systemHandle;
  LocalUnlock(asLocal(system));
  systemFree(system);
}

Segment* segmentHolding(const void* p) {
  auto* at = static_cast<const unsigned char*>(p);
  for (Segment* s = memoryState().firstSegment; s != nullptr; s = s->next)
    if (at >= bytesOf(s) + kFirstBlock && at < bytesOf(s) + s->end) return s;
  return nullptr;
}

bool checkSegment(Segment* s) {
  // The free list: sound entries, links leading back, no cycle.
  uint32_t limit = s->payloadSize / kMinBlock + 1;
  uint32_t count = 0;
  uint32_t expectedLink = kHeadLink;
  for (uint32_t at = s->firstFree; at != 0; at = nextFree(s, at)) {
    if (!freeBlockOk(s, at) || previousLink(s, at) != expectedLink || ++count > limit) return false;
    expectedLink = at;
  }
  // Every block, in address order.
  bool previousFree = false;
  uint32_t at = kFirstBlock;
  while (at < s->end) {
    if (at + 4 > s->end) return false;
    bool isFree = (load32(s, at) & 0x80000000u) != 0;
    if (isFree) {
      // Rejects two touching free blocks, and free blocks beyond the number found on the list.
      if (previousFree || !freeBlockOk(s, at) || count == 0) return false;
      --count;
    } else if (!usedBlockOk(s, at)) {
      return false;
    }
    previousFree = isFree;
    at += sizeOf(load32(s, at)) + 8;
  }
  // The walk must land exactly on `end`, and every listed free block must have been met in address
  // order.
  return at == s->end && count == 0;
}

void checkFrontSegment() {
  Segment* front = memoryState().firstSegment;
  // Only the front segment is checked per call, and only when heap checking is on.
  if (front != nullptr && heapCheckEnabled() && !checkSegment(front)) reportHeapDamage(nullptr);
}

Segment* makeSegment(uint32_t payload) {
  int32_t threshold = std::max<int32_t>(subAllocationThreshold(), 0);
  // The segment is at least big enough for this block, and normally twice the threshold, capped so
  // that sizes fit 16 bits. Example: threshold 1000 and payload 24 give max(32, 2000) = 2000, so
  // end is 2042 with one free block of 1992.
  uint32_t blocks = std::max(payload + 8, std::min<uint32_t>(2u * static_cast<uint32_t>(threshold),
                                                             kMaxSegmentPayload));
  blocks = (blocks + 15) & ~15u;
  uint32_t system = systemAllocate(kFirstBlock + blocks, LMEM_MOVEABLE | LMEM_ZEROINIT);
  if (system == 0) return nullptr;
  // Locked so that the base stays fixed, since pointers handed out are addresses inside the
  // segment.
  auto* s = static_cast<Segment*>(LocalLock(asLocal(system)));
  s->systemHandle = system;
  s->end = kFirstBlock + blocks;
  s->payloadSize = blocks;
  s->firstFree = 0;
  markFree(s, kFirstBlock, blocks - 8);
  pushFront(s, kFirstBlock);
  MemoryState& m = memoryState();
  s->prev = nullptr;
  s->next = m.firstSegment;
  if (s->next != nullptr) s->next->prev = s;
  m.firstSegment = s;
  return s;
}

Ptr takeBlock(Segment* s, uint32_t at, uint32_t payload, int32_t length) {
  uint32_t size = sizeOf(load32(s, at));
  // Splits when the remainder can hold a minimal block. Example: free size 200 and payload 24
  // leave a free block at at+32 of size 168.
  if (size - payload >= kMinBlock) {
    uint32_t rest = at + payload + 8;
    replaceInList(s, at, rest);
    markFree(s, rest, size - payload - 8);
    size = payload;
  } else {
    unlink(s, at);
  }
  markUsed(s, at, size);
  // The whole payload is zeroed, so every small block starts cleared, as NewPtrClear needs.
  zeroRange(s, at + 4, at + 4 + size);
  // The requested length lives in the first payload word; the caller's data starts 2 bytes later,
  // at at+6.
  store16(s, at + 4, static_cast<uint16_t>(length));
  moveToFront(s);
  return reinterpret_cast<Ptr>(bytesOf(s) + at + 6);
}

// The segment and block offset of a block in use at `p`, checked.
bool locateUsed(const void* p, Segment*& s, uint32_t& at) {
  s = segmentHolding(p);
  if (s == nullptr) return false;
  auto offset = static_cast<uint32_t>(static_cast<const unsigned char*>(p) - bytesOf(s));
  // An offset below 48 cannot be a data address.
  if (offset < kFirstBlock + 6) return false;
  at = offset - 6;
  return usedBlockOk(s, at);
}

void freeAt(Segment* s, uint32_t at) {
  uint32_t size = sizeOf(load32(s, at));
  if (at > kFirstBlock) {
    uint32_t trailer = load32(s, at - 4);
    uint32_t before = at - 8 - sizeOf(trailer);
    // The trailer just before `at` gives the previous block's size. The guard keeps `before` at or
    // past kFirstBlock before reading there.
    if (tagOf(trailer) == kFreeTrailer && sizeOf(trailer) + 8 <= at - kFirstBlock &&
        freeBlockOk(s, before)) {
      unlink(s, before);
      size += sizeOf(trailer) + 8;
      at = before;
    }
  }
  uint32_t after = at + size + 8;
  if (after < s->end && freeBlockOk(s, after)) {
    unlink(s, after);
    size += sizeOf(load32(s, after)) + 8;
  }
  markFree(s, at, size);
  pushFront(s, at);
  // A segment that becomes one free block spanning everything goes back to the system.
  if (at == kFirstBlock && at + size + 8 == s->end) releaseSegment(s);
  else moveToFront(s);
}

}  // namespace

Ptr subAllocate(int32_t length) {
  if (length < 0 || length > kMaxLength) return nullptr;
  checkFrontSegment();
  uint32_t payload = payloadFor(length);
  for (Segment* s = memoryState().firstSegment; s != nullptr; s = s->next) {
    uint32_t limit = s->payloadSize / kMinBlock + 1;
    // The count bound stops a cyclic list. An unsound entry ends the search of this segment, and
    // the next segment is tried.
    for (uint32_t at = s->firstFree, n = 0; at != 0 && n < limit; at = nextFree(s, at), ++n) {
      if (!freeBlockOk(s, at)) {
        if (heapCheckEnabled()) reportHeapDamage(nullptr);
        break;
      }
      // First fit: the first free block large enough is taken.
      if (sizeOf(load32(s, at)) >= payload) return takeBlock(s, at, payload, length);
    }
  }
  Segment* s = makeSegment(payload);
  if (s == nullptr) return nullptr;
  // A fresh segment's only free block, at kFirstBlock, always fits `payload`.
  return takeBlock(s, s->firstFree, payload, length);
}

bool subFree(Ptr p) {
  checkFrontSegment();
  Segment* s;
  uint32_t at;
  if (!locateUsed(p, s, at)) {
    if (heapCheckEnabled()) reportHeapDamage(nullptr);
    return false;
  }
  freeAt(s, at);
  return true;
}

bool subResize(Ptr& p, int32_t length, Relocation relocation) {
  if (length < 0 || length > kMaxLength) return false;
  checkFrontSegment();
  Segment* s;
  uint32_t at;
  if (!locateUsed(p, s, at)) {
    if (heapCheckEnabled()) reportHeapDamage(nullptr);
    return false;
  }
  uint32_t size = sizeOf(load32(s, at));
  uint32_t wanted = payloadFor(length);
  uint32_t old = load16(s, at + 4);
  uint32_t data = at + 6;
  if (wanted > size) {
    uint32_t after = at + size + 8;
    // Grows in place when the following free block, plus the 8 header and trailer bytes between
    // the two blocks, covers the need.
    if (after < s->end && freeBlockOk(s, after) && size + 8 + sizeOf(load32(s, after)) >= wanted) {
      uint32_t combined = size + 8 + sizeOf(load32(s, after));
      unlink(s, after);
      if (combined - wanted >= kMinBlock) {
        uint32_t rest = at + wanted + 8;
        markFree(s, rest, combined - wanted - 8);
        pushFront(s, rest);
        combined = wanted;
      }
      markUsed(s, at, combined);
      // Zeroes from the old data end through the payload end, so the added bytes read as zero.
      zeroRange(s, data + old, at + 4 + combined);
      store16(s, at + 4, static_cast<uint16_t>(length));
      moveToFront(s);
      return true;
    }
    // SetPtrSize passes Forbidden, because a pointer must not move.
    if (relocation == Relocation::Forbidden) return false;
    Ptr moved = subAllocate(length);
    if (moved == nullptr) return false;
    std::memcpy(moved, p, std::min<uint32_t>(old, static_cast<uint32_t>(length)));
    subFree(p);
    p = moved;
    return true;
  }
  // When shrinking leaves at least a minimal block, that remainder is freed. It absorbs a
  // following free block so that no two free blocks touch.
  if (size - wanted >= kMinBlock) {
    uint32_t after = at + size + 8;
    uint32_t rest = at + wanted + 8;
    uint32_t restSize = size - wanted - 8;
    if (after < s->end && freeBlockOk(s, after)) {
      unlink(s, after);
      restSize += sizeOf(load32(s, after)) + 8;
    }
    markUsed(s, at, wanted);
    markFree(s, rest, restSize);
    pushFront(s, rest);
  }
  // The length grew within the same payload, so the bytes between the old and new length are
  // zeroed.
  if (static_cast<uint32_t>(length) > old) zeroRange(s, data + old, data + length);
  store16(s, at + 4, static_cast<uint16_t>(length));
  moveToFront(s);
  return true;
}

int32_t subLength(Ptr p) {
  Segment* s;
  uint32_t at;
  if (!locateUsed(p, s, at)) return -1;
  return load16(s, at + 4);
}

bool inSubAllocator(const void* p) { return segmentHolding(p) != nullptr; }

// Checks every segment whether or not heap checking is on, reporting each one that is unsound.
bool checkAllSegments() {
  bool sound = true;
  for (Segment* s = memoryState().firstSegment; s != nullptr; s = s->next) {
    if (!checkSegment(s)) {
      reportHeapDamage(nullptr);
      sound = false;
    }
  }
  return sound;
}

void releaseAllSegments() {
  while (Segment* s = memoryState().firstSegment) releaseSegment(s);
}

uint32_t segmentCount() {
  uint32_t n = 0;
  for (Segment* s = memoryState().firstSegment; s != nullptr; s = s->next) ++n;
  return n;
}

}  // namespace tbx
