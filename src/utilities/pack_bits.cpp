/*
 * PackBits and UnpackBits (see pack_bits.h for the packed format). The packer
 * looks for runs of three or more equal bytes eight positions at a time, so
 * rows that are mostly literal or mostly runs cost little per byte.
 */
#include "utilities/pack_bits.h"

#include <cstring>

#include "ToolUtils.h"

namespace tbx {
namespace {

constexpr size_t kMaxPiece = 127;
// The flag the packer never writes; the Macintosh's unpacker skips it.
constexpr int8_t kNoOperation = -128;
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

inline uint64_t load64(const uint8_t* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Index of the lowest zero byte of x, or 8. The borrow trick can flag a byte
// above a real zero byte wrongly, never below one, so the lowest flag is
// exact. Bytes in memory order need a little-endian load.
inline unsigned firstZeroByte(uint64_t x) {
  uint64_t flags = (x - kOnes) & ~x & kHighs;
  return flags == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(flags)) / 8;
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte scans assume little-endian loads");

inline bool runOfThreeAt(const uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; }

// The first position in [from, end) where three equal bytes start, or end
// when none does before the last three bytes.
const uint8_t* findRunStart(const uint8_t* from, const uint8_t* end) {
  const uint8_t* p = from;
  while (end - p >= 10) {
    uint64_t a = load64(p);
    uint64_t b = load64(p + 1);
    uint64_t c = load64(p + 2);
    unsigned k = firstZeroByte((a ^ b) | (b ^ c));
    if (k < 8) return p + k;
    p += 8;
  }
  for (; end - p >= 3; ++p) {
    if (runOfThreeAt(p)) return p;
  }
  return end;
}

// The end of the run of `value` that starts at `from`.
const uint8_t* findRunEnd(const uint8_t* from, const uint8_t* end, uint8_t value) {
  const uint8_t* p = from;
  uint64_t pattern = kOnes * value;
  while (end - p >= 8) {
    uint64_t diff = load64(p) ^ pattern;
    if (diff != 0) return p + __builtin_ctzll(diff) / 8;
    p += 8;
  }
  while (p < end && *p == value) ++p;
  return p;
}

uint8_t* emitLiteral(const uint8_t* from, size_t length, uint8_t* out) {
  while (length > 0) {
    size_t piece = length < kMaxPiece ? length : kMaxPiece;
    *out++ = static_cast<uint8_t>(piece - 1);
    std::memcpy(out, from, piece);
    out += piece;
    from += piece;
    length -= piece;
  }
  return out;
}

uint8_t* emitRun(uint8_t value, size_t length, uint8_t* out) {
  while (length > 0) {
    size_t piece = length < kMaxPiece ? length : kMaxPiece;
    // A lone byte left over reads as a one-byte literal (flag 0).
    *out++ = static_cast<uint8_t>(1 - static_cast<int>(piece));
    *out++ = value;
    length -= piece;
  }
  return out;
}

}  // namespace

size_t packBits(const uint8_t* src, size_t length, uint8_t* dst) {
  const uint8_t* p = src;
  const uint8_t* end = src + length;
  uint8_t* out = dst;
  while (p < end) {
    if (end - p >= 3 && runOfThreeAt(p)) {
      const uint8_t* runEnd = findRunEnd(p + 3, end, *p);
      out = emitRun(*p, static_cast<size_t>(runEnd - p), out);
      p = runEnd;
    } else {
      const uint8_t* literalEnd = findRunStart(p + 1, end);
      out = emitLiteral(p, static_cast<size_t>(literalEnd - p), out);
      p = literalEnd;
    }
  }
  return static_cast<size_t>(out - dst);
}

UnpackResult unpackBits(const uint8_t* src, size_t available, uint8_t* dst, size_t wanted) {
  size_t in = 0;
  size_t out = 0;
  while (out < wanted && in < available) {
    auto flag = static_cast<int8_t>(src[in]);
    size_t room = wanted - out;
    if (flag == kNoOperation) {
      in += 1;
    } else if (flag >= 0) {
      size_t count = static_cast<size_t>(flag) + 1;
      if (count > room) count = room;
      if (count > available - in - 1) break;
      std::memcpy(dst + out, src + in + 1, count);
      in += 1 + count;
      out += count;
    } else {
      size_t count = static_cast<size_t>(1 - flag);
      if (count > room) count = room;
      if (available - in < 2) break;
      std::memset(dst + out, src[in + 1], count);
      in += 2;
      out += count;
    }
  }
  return {in, out};
}

}  // namespace tbx

namespace {

void packPointers(Ptr* srcPtr, Ptr* dstPtr, SInt32 srcBytes) {
  if (srcPtr == nullptr || dstPtr == nullptr || srcBytes <= 0) return;
  auto* src = reinterpret_cast<const uint8_t*>(*srcPtr);
  auto* dst = reinterpret_cast<uint8_t*>(*dstPtr);
  size_t written = tbx::packBits(src, static_cast<size_t>(srcBytes), dst);
  *srcPtr += srcBytes;
  *dstPtr += written;
}

void unpackPointers(Ptr* srcPtr, Ptr* dstPtr, SInt32 dstBytes) {
  if (srcPtr == nullptr || dstPtr == nullptr || dstBytes <= 0) return;
  // The classic call knows no source length: it reads what the pieces say.
  tbx::UnpackResult result = tbx::unpackBits(reinterpret_cast<const uint8_t*>(*srcPtr), SIZE_MAX,
                                             reinterpret_cast<uint8_t*>(*dstPtr),
                                             static_cast<size_t>(dstBytes));
  *srcPtr += result.consumed;
  *dstPtr += result.produced;
}

}  // namespace

void PackBits(Ptr* srcPtr, Ptr* dstPtr, short srcBytes) { packPointers(srcPtr, dstPtr, srcBytes); }

void HPackBits(Ptr* srcPtr, Ptr* dstPtr, SInt32 srcBytes) { packPointers(srcPtr, dstPtr, srcBytes); }

void UnpackBits(Ptr* srcPtr, Ptr* dstPtr, short dstBytes) { unpackPointers(srcPtr, dstPtr, dstBytes); }

void HUnpackBits(Ptr* srcPtr, Ptr* dstPtr, SInt32 dstBytes) {
  unpackPointers(srcPtr, dstPtr, dstBytes);
}
