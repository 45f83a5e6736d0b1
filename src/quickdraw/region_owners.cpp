/*
 * Which region handle owns each engine region and mask. A region handle
 * holds only a reference to its engine region or mask, so a byte-for-byte
 * copy made by the Memory Manager (HandToHand) would share it; the owner
 * table tells the copy from the original, and the copy is given its own on
 * first use. An open-addressed table keyed by the reference's value.
 */
#include <cstdlib>

#include "quickdraw/region_internal.h"

namespace tbx {

struct RegionOwners {
  struct Entry {
    uintptr_t key;  // 0 free, kRemoved a removed entry
    RgnHandle owner;
  };
  static constexpr uintptr_t kRemoved = 1;
  Entry* entries;
  size_t capacity;  // a power of two
  size_t used;      // live and removed entries
};

namespace {

size_t slotOf(uintptr_t key, size_t capacity) {
  uint64_t h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 32) & (capacity - 1);
}

RegionOwners::Entry* find(RegionOwners& table, uintptr_t key) {
  if (table.capacity == 0) return nullptr;
  for (size_t i = slotOf(key, table.capacity), n = 0; n < table.capacity; i = (i + 1) & (table.capacity - 1), ++n) {
    RegionOwners::Entry& e = table.entries[i];
    if (e.key == key) return &e;
    if (e.key == 0) return nullptr;
  }
  return nullptr;
}

// Rebuilds the table at `capacity`, dropping removed entries.
bool rehash(RegionOwners& table, size_t capacity) {
  auto* entries = static_cast<RegionOwners::Entry*>(std::calloc(capacity, sizeof(RegionOwners::Entry)));
  if (entries == nullptr) return false;
  size_t used = 0;
  for (size_t i = 0; i < table.capacity; ++i) {
    const RegionOwners::Entry& e = table.entries[i];
    if (e.key == 0 || e.key == RegionOwners::kRemoved) continue;
    size_t j = slotOf(e.key, capacity);
    while (entries[j].key != 0) j = (j + 1) & (capacity - 1);
    entries[j] = e;
    ++used;
  }
  std::free(table.entries);
  table.entries = entries;
  table.capacity = capacity;
  table.used = used;
  return true;
}

RegionOwners* owners(bool create) {
  QuickDrawState& qd = qdState();
  if (qd.regionOwners == nullptr && create)
    qd.regionOwners = static_cast<RegionOwners*>(std::calloc(1, sizeof(RegionOwners)));
  return qd.regionOwners;
}

}  // namespace

bool setRegionOwner(uintptr_t key, RgnHandle owner) {
  RegionOwners* table = owners(true);
  if (table == nullptr || key <= RegionOwners::kRemoved) return false;
  if (RegionOwners::Entry* e = find(*table, key)) {
    e->owner = owner;
    return true;
  }
  if ((table->used + 1) * 4 > table->capacity * 3) {
    size_t live = 0;
    for (size_t i = 0; i < table->capacity; ++i)
      live += table->entries[i].key > RegionOwners::kRemoved;
    size_t capacity = 64;
    while (capacity < (live + 1) * 2) capacity *= 2;
    if (!rehash(*table, capacity)) return false;
  }
  size_t i = slotOf(key, table->capacity);
  while (table->entries[i].key > RegionOwners::kRemoved) i = (i + 1) & (table->capacity - 1);
  if (table->entries[i].key == 0) ++table->used;
  table->entries[i] = RegionOwners::Entry{key, owner};
  return true;
}

RgnHandle regionOwner(uintptr_t key) {
  RegionOwners* table = owners(false);
  if (table == nullptr) return nullptr;
  RegionOwners::Entry* e = find(*table, key);
  return e != nullptr ? e->owner : nullptr;
}

void forgetRegionOwner(uintptr_t key) {
  RegionOwners* table = owners(false);
  if (table == nullptr) return;
  if (RegionOwners::Entry* e = find(*table, key)) *e = RegionOwners::Entry{RegionOwners::kRemoved, nullptr};
}

void releaseRegionOwners() {
  QuickDrawState& qd = qdState();
  if (qd.regionOwners == nullptr) return;
  std::free(qd.regionOwners->entries);
  std::free(qd.regionOwners);
  qd.regionOwners = nullptr;
}

}  // namespace tbx
