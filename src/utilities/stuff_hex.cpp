/*
 * StuffHex: bytes from a Pascal string of hexadecimal digits. Like the
 * classic routine it rejects nothing: a character that is no digit still
 * yields a nibble value (c - 87, which is right for "a" to "f").
 */
#include <cstdint>

#include "ToolUtils.h"

namespace {

unsigned nibbleOf(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return static_cast<unsigned>(c) - 87;
}

}  // namespace

void StuffHex(void* thingPtr, ConstStr255Param s) {
  if (thingPtr == nullptr || s == nullptr) return;
  auto* out = static_cast<uint8_t*>(thingPtr);
  unsigned length = s[0];
  for (unsigned i = 0; i < length; i += 2) {
    unsigned high = nibbleOf(s[1 + i]);
    unsigned low = i + 1 < length ? nibbleOf(s[2 + i]) : 0;  // odd last digit: low half 0
    *out++ = static_cast<uint8_t>((high << 4) + low);
  }
}
