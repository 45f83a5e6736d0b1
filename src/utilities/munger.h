/*
 * The byte-string editing behind Munger, on any resizable block of bytes, so
 * that its rules can be exercised without the Memory Manager.
 */
#ifndef TBX_UTILITIES_MUNGER_H
#define TBX_UTILITIES_MUNGER_H

#include <cstddef>
#include <cstdint>

namespace tbx {

// A resizable block: `resize` sets its size (keeping the first bytes) and
// returns its data, possibly moved, or nullptr when it cannot.
class MungeBlock {
 public:
  virtual ~MungeBlock() = default;
  virtual size_t size() const = 0;
  virtual uint8_t* data() = 0;
  virtual uint8_t* resize(size_t newSize) = 0;
};

// Munger's insert, delete, search and replace on `block`. Returns the offset
// after the change, the position found, or -1.
int32_t munge(MungeBlock& block, int32_t offset, const void* ptr1, int32_t len1, const void* ptr2,
              int32_t len2);

}  // namespace tbx

#endif
