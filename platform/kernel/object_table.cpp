/*
 * The handle table of the stand-in platform (see object_table.h), and the
 * generic kernel calls on it: CloseHandle and the thread's last error.
 */
#include "kernel/object_table.h"

#include <new>
#include <vector>

#include "winbase.h"

namespace win {
namespace {

// An index field of 20 bits and a generation of 11 bits, as in the layout in object_table.h.
// kMaxSlots is 0xFFFFE, so index + 1 always fits in the low 20 bits.
constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = 0x7FF;
constexpr uint32_t kMaxSlots = kIndexMask - 1;

struct Slot {
  Object* object = nullptr;
  // Each removal bumps this by one; after 0x7FF it wraps to 0.
  uint32_t generation = 1;
  uint32_t nextFree = 0;  // index + 1 of the next free slot, 0 at the end
};

struct Table {
  std::vector<Slot> slots;
  uint32_t firstFree = 0;
  uint32_t live = 0;
};

Table& table() {
  static Table* instance = new Table;  // lives for the process
  return *instance;
}

// Refuses an index field of 0, bit 31 set, an index past the table, an empty slot or a generation
// mismatch. Example: 0x00100003 names index 2 at generation 1.
bool decode(uint32_t handle, uint32_t& index) {
  uint32_t slot = handle & kIndexMask;
  if (slot == 0 || (handle >> 31) != 0) return false;
  index = slot - 1;
  Table& t = table();
  if (index >= t.slots.size()) return false;
  const Slot& s = t.slots[index];
  return s.object != nullptr && ((handle >> kIndexBits) & kGenerationMask) == s.generation;
}

}  // namespace

uint32_t insertObject(Object* object) {
  if (object == nullptr) return 0;
  Table& t = table();
  uint32_t index;
  // Freed slots are reused last-freed first.
  if (t.firstFree != 0) {
    index = t.firstFree - 1;
    t.firstFree = t.slots[index].nextFree;
  } else {
    if (t.slots.size() >= kMaxSlots) {
      // The object is deleted even on failure, since the table owns it from the call on.
      delete object;
      return 0;
    }
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[index];
  s.object = object;
  s.nextFree = 0;
  ++t.live;
  // Example: the first insert into an empty table gives generation 1 and index 0, so the handle is
  // 0x00100001.
  return (s.generation << kIndexBits) | (index + 1);
}

Object* lookupObject(uint32_t handle, ObjectKind kind) {
  uint32_t index;
  if (!decode(handle, index)) return nullptr;
  Object* object = table().slots[index].object;
  if (kind != ObjectKind::Any && object->kind() != kind) return nullptr;
  return object;
}

bool removeObject(uint32_t handle) {
  uint32_t index;
  if (!decode(handle, index)) return false;
  Table& t = table();
  Slot& s = t.slots[index];
  Object* object = s.object;
  // The slot is emptied, its generation bumped and put on the free list before close() runs. While
  // close() runs, the old handle no longer looks the object up, and the slot may already be
  // reused.
  s.object = nullptr;
  s.generation = (s.generation + 1) & kGenerationMask;
  s.nextFree = t.firstFree;
  t.firstFree = index + 1;
  --t.live;
  bool closed = object->close();
  delete object;
  return closed;
}

uint32_t countObjects(ObjectKind kind) {
  Table& t = table();
  // `live` gives the total without a scan; a single kind needs a pass over every slot.
  if (kind == ObjectKind::Any) return t.live;
  uint32_t n = 0;
  for (const Slot& s : t.slots)
    if (s.object != nullptr && s.object->kind() == kind) ++n;
  return n;
}

namespace {
// One value per thread, so errors set on one thread are never seen by another.
thread_local DWORD lastError = 0;
}

}  // namespace win

extern "C" {

DWORD WINAPI GetLastError(void) { return win::lastError; }

void WINAPI SetLastError(DWORD error) { win::lastError = error; }

BOOL WINAPI CloseHandle(HANDLE object) {
  uint32_t value = win::handleValue(object);
  win::Object* o = win::lookupObject(value, win::ObjectKind::Any);
  if (o == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The lookup succeeded, so a false result here means close() failed; any error close() set is
  // kept and only a zero error is replaced.
  if (!win::removeObject(value)) {
    if (GetLastError() == 0) SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
