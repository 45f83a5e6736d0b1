/*
 * Reading the fields of colour resources ('ppat', 'cicn', 'crsr') from
 * their bytes: host-order fields of the resources the Resource Manager
 * converts, big-endian fields of those it leaves as they are, the 50
 * published bytes of a pixel map, and colour tables checked against the
 * bytes present. Callers check every offset against the size first.
 */
#ifndef TBX_COLOR_RESOURCE_FIELDS_H
#define TBX_COLOR_RESOURCE_FIELDS_H

#include <cstdint>
#include <cstring>

#include "Quickdraw.h"
#include "color/colour_state.h"
#include "quickdraw/memory_glue.h"

namespace tbx {

constexpr size_t kPublishedPixMapBytes = 50;

enum class ByteOrder { Host, Big };

template <class T, ByteOrder Order = ByteOrder::Host>
T fieldAt(const uint8_t* bytes, uint64_t offset) {
  if constexpr (Order == ByteOrder::Host) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
  } else {
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value = (value << 8) | bytes[offset + i];
    return static_cast<T>(value);
  }
}

template <ByteOrder Order = ByteOrder::Host>
Rect rectAt(const uint8_t* bytes, uint64_t offset) {
  return Rect{fieldAt<short, Order>(bytes, offset), fieldAt<short, Order>(bytes, offset + 2),
              fieldAt<short, Order>(bytes, offset + 4), fieldAt<short, Order>(bytes, offset + 6)};
}

// The published fields of a pixel map from its 50 bytes; baseAddr and
// pmTable (an offset in a resource) are left to the caller.
template <ByteOrder Order = ByteOrder::Host>
void pixMapFieldsAt(const uint8_t* b, PixMap& pm) {
  pm.rowBytes = fieldAt<short, Order>(b, 4);
  pm.bounds = rectAt<Order>(b, 6);
  pm.pmVersion = fieldAt<short, Order>(b, 14);
  pm.packType = fieldAt<short, Order>(b, 16);
  pm.packSize = fieldAt<SInt32, Order>(b, 18);
  pm.hRes = fieldAt<Fixed, Order>(b, 22);
  pm.vRes = fieldAt<Fixed, Order>(b, 26);
  pm.pixelType = fieldAt<short, Order>(b, 30);
  pm.pixelSize = fieldAt<short, Order>(b, 32);
  pm.cmpCount = fieldAt<short, Order>(b, 34);
  pm.cmpSize = fieldAt<short, Order>(b, 36);
  pm.planeBytes = fieldAt<SInt32, Order>(b, 38);
  pm.pmReserved = fieldAt<SInt32, Order>(b, 46);
}

// Bytes of the colour table at `offset` (8 + 8 x entries), or 0 when its
// count is not 1 to 256 or it does not fit in `size` bytes.
template <ByteOrder Order = ByteOrder::Host>
uint64_t colourTableBytesAt(const uint8_t* b, uint64_t size, uint64_t offset) {
  if (offset > size || size - offset < 8) return 0;
  int entries = fieldAt<short, Order>(b, offset + 6) + 1;
  if (entries < 1 || entries > kMaxTableEntries) return 0;
  uint64_t bytes = 8 + 8ull * entries;
  return offset + bytes <= size ? bytes : 0;
}

// Sets `h` to a copy of `size` bytes.
inline bool setHandleBytes(Handle h, const void* bytes, uint64_t size) {
  if (h == nullptr || !qdSetHandleSize(h, static_cast<Size>(size))) return false;
  if (size > 0) std::memcpy(*h, bytes, size);
  return true;
}

// Sets `h` to a big-endian colour table in host order (all its fields are
// 16 bits but the 32-bit seed).
inline bool setTableFromBigEndian(Handle h, const uint8_t* bytes, uint64_t size) {
  if (h == nullptr || size < 8 || !qdSetHandleSize(h, static_cast<Size>(size))) return false;
  auto* out = reinterpret_cast<uint8_t*>(*h);
  SInt32 seed = fieldAt<SInt32, ByteOrder::Big>(bytes, 0);
  std::memcpy(out, &seed, 4);
  for (uint64_t at = 4; at + 2 <= size; at += 2) {
    short v = fieldAt<short, ByteOrder::Big>(bytes, at);
    std::memcpy(out + at, &v, 2);
  }
  return true;
}

}  // namespace tbx

#endif
