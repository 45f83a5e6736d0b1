/*
 * The run-length packing engine behind PackBits and UnpackBits, open to the
 * picture code that packs and unpacks rows with bounds of its own.
 *
 * Packed format: a flag byte f, then
 *   f = 0..127     f + 1 literal bytes
 *   f = -1..-127   one byte, repeated 1 - f times
 *   f = -128       nothing: the flag alone, skipped
 * The packer writes pieces of at most 127 bytes (flags 0..126 and -1..-126)
 * and a run of exactly one byte as a one-byte literal.
 */
#ifndef TBX_UTILITIES_PACK_BITS_H
#define TBX_UTILITIES_PACK_BITS_H

#include <cstddef>
#include <cstdint>

namespace tbx {

// The most bytes packBits writes for `length` input bytes.
constexpr size_t packBitsBound(size_t length) { return length + (length + 126) / 127; }

// Packs `length` bytes of `src` into `dst` (room for packBitsBound(length)).
// Returns the number of bytes written.
size_t packBits(const uint8_t* src, size_t length, uint8_t* dst);

struct UnpackResult {
  size_t consumed;  // packed bytes read
  size_t produced;  // bytes written to dst
};

// Unpacks until `wanted` bytes are produced or the `available` packed bytes
// run out (a piece missing its bytes is not used). A piece that would pass
// `wanted` is cut there and the source advances only over what was used.
UnpackResult unpackBits(const uint8_t* src, size_t available, uint8_t* dst, size_t wanted);

}  // namespace tbx

#endif
