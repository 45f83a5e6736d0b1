/*
 * Bit operations on 32-bit values and on byte strings (Macintosh bit
 * numbering: bit 0 is the most significant bit of the first byte), the
 * halves of a 32-bit value, DeltaPoint, ScreenRes and AngleFromSlope.
 */
#include <cmath>
#include <cstdint>

#include "ToolUtils.h"
#include "quickdraw/port_extension.h"

SInt32 BitAnd(SInt32 value1, SInt32 value2) { return value1 & value2; }

SInt32 BitOr(SInt32 value1, SInt32 value2) { return value1 | value2; }

SInt32 BitXor(SInt32 value1, SInt32 value2) { return value1 ^ value2; }

SInt32 BitNot(SInt32 value) { return ~value; }

SInt32 BitShift(SInt32 value, short count) {
  if (count > 0) return static_cast<SInt32>(static_cast<uint32_t>(value) << (count % 32));
  if (count < 0) return value >> ((-int32_t{count}) % 32);  // arithmetic
  return value;
}

namespace {

// The byte holding bit `bitNum`. The whole 32-bit bit number addresses the
// byte: a 16-bit byte offset would wrap inside strings longer than 64 KB.
inline unsigned char* byteOfBit(const void* bytePtr, SInt32 bitNum) {
  auto* bytes = static_cast<unsigned char*>(const_cast<void*>(bytePtr));
  return bytes + (bitNum >> 3);
}

inline unsigned char maskOfBit(SInt32 bitNum) { return static_cast<unsigned char>(0x80 >> (bitNum & 7)); }

}  // namespace

Boolean BitTst(const void* bytePtr, SInt32 bitNum) {
  return (*byteOfBit(bytePtr, bitNum) & maskOfBit(bitNum)) != 0 ? 1 : 0;
}

void BitSet(void* bytePtr, SInt32 bitNum) { *byteOfBit(bytePtr, bitNum) |= maskOfBit(bitNum); }

void BitClr(void* bytePtr, SInt32 bitNum) {
  *byteOfBit(bytePtr, bitNum) &= static_cast<unsigned char>(~maskOfBit(bitNum));
}

short HiWord(SInt32 x) { return static_cast<short>(static_cast<uint32_t>(x) >> 16); }

short LoWord(SInt32 x) { return static_cast<short>(static_cast<uint32_t>(x) & 0xFFFF); }

SInt32 DeltaPoint(Point ptA, Point ptB) {
  auto dv = static_cast<uint16_t>(ptA.v - ptB.v);
  auto dh = static_cast<uint16_t>(ptA.h - ptB.h);
  return static_cast<SInt32>((uint32_t{dv} << 16) | dh);
}

void ScreenRes(short* scrnHRes, short* scrnVRes) {
  // The screen's logical pixels per inch as InitGraf recorded them; the
  // Macintosh's 72 before it ran.
  constexpr int kMacintoshResolution = 72;
  const tbx::QuickDrawState& qd = tbx::qdState();
  if (scrnHRes != nullptr) *scrnHRes = static_cast<short>(qd.logPixelsX > 0 ? qd.logPixelsX : kMacintoshResolution);
  if (scrnVRes != nullptr) *scrnVRes = static_cast<short>(qd.logPixelsY > 0 ? qd.logPixelsY : kMacintoshResolution);
}

short AngleFromSlope(Fixed slope) {
  // The slope is dh/dv; its reciprocal's arctangent, turned a quarter, gives
  // 0 to 180 degrees (180 for a vertical line of slope 0).
  double s = slope / 65536.0;
  double t = 1.0 / s;
  double degrees = std::atan(t) * (180.0 / 3.14159265358979323846);
  return static_cast<short>(std::trunc(degrees + 90.0 + 0.5));
}
