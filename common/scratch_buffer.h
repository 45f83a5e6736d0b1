/*
 * A scratch array that lives on the stack when it is small and takes the
 * heap otherwise: text runs, converted strings, advance tables. Taking the
 * heap never aborts; when it fails, data() is null and the caller gives up
 * the call as it would for any failed allocation.
 */
#ifndef TBX_COMMON_SCRATCH_BUFFER_H
#define TBX_COMMON_SCRATCH_BUFFER_H

#include <cstddef>
#include <cstdlib>
#include <type_traits>

namespace tbx {

template <class T, size_t kInline>
class ScratchBuffer {
  static_assert(std::is_trivial_v<T>, "scratch is raw storage");

 public:
  explicit ScratchBuffer(size_t count) {
    if (count > kInline) {
      heap_ = static_cast<T*>(std::malloc(count * sizeof(T)));
      data_ = heap_;
    }
  }
  ~ScratchBuffer() { std::free(heap_); }
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;

  T* data() { return data_; }

 private:
  T inline_[kInline];
  T* heap_ = nullptr;
  T* data_ = inline_;
};

}  // namespace tbx

#endif
