/*
 * Munger: insertion, deletion, search and replacement in a handle's bytes.
 * Unlike the classic routine it keeps every move inside the block: a negative
 * offset is refused, deletions and replacements are cut at the end of the
 * data, and only an insertion may start past the end (the gap is zeroed).
 */
#include "utilities/munger.h"

#include "MacMemory.h"
#include "ToolUtils.h"

#include <cstring>

namespace tbx {
namespace {

// Ptr2 = -1 asks for room without bytes to fill it.
inline bool isFillMarker(const void* p) { return p == reinterpret_cast<const void*>(intptr_t{-1}); }

int64_t findBytes(const uint8_t* data, int64_t from, int64_t size, const uint8_t* pattern,
                  int64_t length) {
  if (length <= 0 || from > size || length > size - from) return -1;
  for (int64_t i = from; i + length <= size; ++i) {
    if (data[i] == pattern[0] && std::memcmp(data + i, pattern, static_cast<size_t>(length)) == 0) {
      return i;
    }
  }
  return -1;
}

int32_t insertBytes(MungeBlock& block, int64_t offset, const void* ptr2, int64_t len2) {
  auto size = static_cast<int64_t>(block.size());
  int64_t newSize = len2 + (offset > size ? offset : size);
  if (offset + len2 > INT32_MAX) return -1;
  uint8_t* data = block.resize(static_cast<size_t>(newSize));
  if (data == nullptr) return -1;
  if (offset < size) {
    std::memmove(data + offset + len2, data + offset, static_cast<size_t>(size - offset));
  } else {
    std::memset(data + size, 0, static_cast<size_t>(offset - size));
  }
  if (!isFillMarker(ptr2)) std::memcpy(data + offset, ptr2, static_cast<size_t>(len2));
  return static_cast<int32_t>(offset + len2);
}

int32_t deleteBytes(MungeBlock& block, int64_t offset, int64_t len1) {
  auto size = static_cast<int64_t>(block.size());
  if (offset >= size) return static_cast<int32_t>(offset);
  int64_t count = len1 < size - offset ? len1 : size - offset;
  uint8_t* data = block.data();
  std::memmove(data + offset, data + offset + count, static_cast<size_t>(size - offset - count));
  block.resize(static_cast<size_t>(size - count));
  return static_cast<int32_t>(offset);
}

int32_t replaceBytes(MungeBlock& block, int64_t at, int64_t len1, const void* ptr2, int64_t len2) {
  auto size = static_cast<int64_t>(block.size());
  if (at + len2 > INT32_MAX) return -1;
  int64_t tail = size - at - len1;
  uint8_t* data = block.data();
  if (len2 > len1) {
    data = block.resize(static_cast<size_t>(size + len2 - len1));
    if (data == nullptr) return -1;
    std::memmove(data + at + len2, data + at + len1, static_cast<size_t>(tail));
    if (!isFillMarker(ptr2)) std::memcpy(data + at, ptr2, static_cast<size_t>(len2));
  } else {
    if (len2 > 0 && !isFillMarker(ptr2)) std::memmove(data + at, ptr2, static_cast<size_t>(len2));
    if (len1 > len2 && tail > 0) {
      std::memmove(data + at + len2, data + at + len1, static_cast<size_t>(tail));
    }
    if (len2 < len1) block.resize(static_cast<size_t>(size - (len1 - len2)));
  }
  return static_cast<int32_t>(at + len2);
}

}  // namespace

int32_t munge(MungeBlock& block, int32_t offset, const void* ptr1, int32_t len1, const void* ptr2,
              int32_t len2) {
  if (offset < 0) return -1;
  auto size = static_cast<int64_t>(block.size());
  int64_t at = offset;
  int64_t targetLength = len1;
  if (targetLength < 0) targetLength = size > at ? size - at : 0;  // to the end

  if (targetLength == 0 && ptr2 != nullptr && len2 >= 1) return insertBytes(block, at, ptr2, len2);
  if (ptr1 == nullptr && targetLength != 0 && len2 == 0) return deleteBytes(block, at, targetLength);

  int64_t found = -1;
  if (ptr1 != nullptr) {
    found = findBytes(block.data(), at, size, static_cast<const uint8_t*>(ptr1), targetLength);
  } else if (at <= size) {
    found = at;
    if (targetLength > size - at) targetLength = size - at;  // only bytes that exist
  }
  if (ptr2 == nullptr || found < 0) return found < 0 ? -1 : static_cast<int32_t>(found);
  return replaceBytes(block, found, targetLength, ptr2, len2 < 0 ? 0 : len2);
}

}  // namespace tbx

namespace {

// A handle's bytes as a MungeBlock; growth goes through the Memory Manager,
// so a failure leaves the handle as it was and MemError says why.
class HandleBlock : public tbx::MungeBlock {
 public:
  explicit HandleBlock(Handle h) : handle_(h) {}
  size_t size() const override { return static_cast<size_t>(GetHandleSize(handle_)); }
  uint8_t* data() override { return reinterpret_cast<uint8_t*>(*handle_); }
  uint8_t* resize(size_t newSize) override {
    if (newSize > static_cast<size_t>(INT32_MAX)) return nullptr;
    SetHandleSize(handle_, static_cast<Size>(newSize));
    if (MemError() != noErr || GetHandleSize(handle_) != static_cast<Size>(newSize)) return nullptr;
    return reinterpret_cast<uint8_t*>(*handle_);
  }

 private:
  Handle handle_;
};

}  // namespace

SInt32 Munger(Handle h, SInt32 offset, const void* ptr1, SInt32 len1, const void* ptr2, SInt32 len2) {
  if (h == nullptr || *h == nullptr) return -1;
  HandleBlock block(h);
  return tbx::munge(block, offset, ptr1, len1, ptr2, len2);
}
