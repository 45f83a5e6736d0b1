/*
 * The table behind every handle of the stand-in platform. A handle is a small
 * non-zero 32-bit value (never 0, never -1) naming a slot and its generation,
 * so a stale or forged handle is refused instead of dereferenced.
 *
 *   bit 31      0 (so no handle reads as -1 or as a negative number)
 *   bits 30..20 generation of the slot (11 bits, wraps)
 *   bits 19..0  slot index + 1 (never 0)
 */
#ifndef TBXWIN_KERNEL_OBJECT_TABLE_H
#define TBXWIN_KERNEL_OBJECT_TABLE_H

#include <cstdint>

#include "windef.h"

namespace win {

enum class ObjectKind : uint8_t {
  Any,  // matches every kind in lookups only
  File,
  FindFile,
  Module,
  LocalMemory,
  Window,
  DeviceContext,
  Pen,
  Brush,
  Font,
  Bitmap,
  Region,
  Palette,
  Menu,
  Hook,
  Accelerator,
  Cursor,
  Icon,
  Timer,
  Other,
};

// Every object kept in the table derives from this. close() releases what
// the object holds; it returns false when the release failed (the object is
// still removed from the table).
class Object {
 public:
  explicit Object(ObjectKind kind) : kind_(kind) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectKind kind() const { return kind_; }
  virtual bool close() { return true; }

 private:
  ObjectKind kind_;
};

// Takes ownership of `object` and returns its handle value, or 0 when the
// table is full or `object` is null (the object is then deleted).
uint32_t insertObject(Object* object);

// The object named by `handle` when it is live and of `kind` (or any kind for
// ObjectKind::Any); nullptr otherwise.
Object* lookupObject(uint32_t handle, ObjectKind kind);

// Calls close() and deletes the object. False for a stale handle, or when
// close() reported failure.
bool removeObject(uint32_t handle);

// Number of live objects (of one kind, or all with ObjectKind::Any).
uint32_t countObjects(ObjectKind kind);

inline uint32_t handleValue(const void* handle) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}
template <class H>
inline H makeHandle(uint32_t value) {
  return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}

// Typed lookup: T declares `static constexpr ObjectKind kKind`.
template <class T, class H>
inline T* lookup(H handle) {
  uintptr_t raw = reinterpret_cast<uintptr_t>(handle);
  if (raw == 0 || raw > 0x7FFFFFFFu) return nullptr;
  return static_cast<T*>(lookupObject(static_cast<uint32_t>(raw), T::kKind));
}

}  // namespace win

#endif
