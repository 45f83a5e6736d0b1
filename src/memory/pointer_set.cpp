/*
 * PointerSet (pointer_set.h): insertion, lookup and removal by address.
 */
#include "memory/pointer_set.h"

#include <cstdlib>

namespace tbx {
namespace {

constexpr uint32_t kFirstCapacity = 64;

uint32_t home(uintptr_t key, uint32_t capacity) {
  // Blocks are 16-aligned: drop the bits that never vary, then spread.
  uint64_t h = static_cast<uint64_t>(key >> 4) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(h >> 32) & (capacity - 1);
}

void place(uintptr_t* slots, uint32_t capacity, uintptr_t key) {
  uint32_t i = home(key, capacity);
  while (slots[i] != 0) i = (i + 1) & (capacity - 1);
  slots[i] = key;
}

bool grow(PointerSet& set) {
  uint32_t capacity = set.capacity == 0 ? kFirstCapacity : set.capacity * 2;
  if (capacity == 0) return false;
  auto* slots = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
  if (slots == nullptr) return false;
  for (uint32_t i = 0; i < set.capacity; ++i)
    if (set.slots[i] != 0) place(slots, capacity, set.slots[i]);
  std::free(set.slots);
  set.slots = slots;
  set.capacity = capacity;
  return true;
}

// The slot holding `key`, or -1.
int64_t find(const PointerSet& set, uintptr_t key) {
  if (set.capacity == 0 || key == 0) return -1;
  for (uint32_t i = home(key, set.capacity);; i = (i + 1) & (set.capacity - 1)) {
    if (set.slots[i] == key) return i;
    if (set.slots[i] == 0) return -1;
  }
}

}  // namespace

bool pointerSetInsert(PointerSet& set, const void* p) {
  auto key = reinterpret_cast<uintptr_t>(p);
  if (find(set, key) >= 0) return true;
  if ((set.count + 1) * 2 > set.capacity && !grow(set)) return false;
  place(set.slots, set.capacity, key);
  ++set.count;
  return true;
}

bool pointerSetContains(const PointerSet& set, const void* p) {
  return find(set, reinterpret_cast<uintptr_t>(p)) >= 0;
}

void pointerSetErase(PointerSet& set, const void* p) {
  int64_t found = find(set, reinterpret_cast<uintptr_t>(p));
  if (found < 0) return;
  const uint32_t mask = set.capacity - 1;
  uint32_t hole = static_cast<uint32_t>(found);
  // Backward shift: move up every later entry of the run that may no
  // longer be reached past the hole.
  for (uint32_t i = (hole + 1) & mask; set.slots[i] != 0; i = (i + 1) & mask) {
    uint32_t want = home(set.slots[i], set.capacity);
    bool reachable = hole <= i ? (want > hole && want <= i) : (want > hole || want <= i);
    if (reachable) continue;
    set.slots[hole] = set.slots[i];
    hole = i;
  }
  set.slots[hole] = 0;
  --set.count;
}

void pointerSetRelease(PointerSet& set) {
  std::free(set.slots);
  set = PointerSet{};
}

}  // namespace tbx
