/*
 * A growable array of plain records, shared by the library and the
 * platform. Growth never throws or aborts: it reports failure so that a
 * caller can answer memFullErr (or leave a broken state) and keep its data
 * as it was.
 */
#ifndef TBX_COMMON_POD_ARRAY_H
#define TBX_COMMON_POD_ARRAY_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tbx {

template <class T>
class PodArray {
  static_assert(std::is_trivially_copyable_v<T>, "moved with memcpy and realloc");

 public:
  PodArray() = default;
  PodArray(const PodArray&) = delete;
  PodArray& operator=(const PodArray&) = delete;
  PodArray(PodArray&& other) noexcept { swap(other); }
  PodArray& operator=(PodArray&& other) noexcept {
    if (this != &other) {
      clear();
      swap(other);
    }
    return *this;
  }
  ~PodArray() { std::free(items_); }

  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return items_; }
  const T* data() const { return items_; }
  T& operator[](uint32_t i) { return items_[i]; }
  const T& operator[](uint32_t i) const { return items_[i]; }
  T* begin() { return items_; }
  T* end() { return items_ + size_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + size_; }

  // Grows by at least half again, so that a run of single additions that
  // each reserve one more element stays linear.
  [[nodiscard]] bool reserve(uint32_t capacity) {
    if (capacity <= capacity_) return true;
    uint32_t grown = capacity_ + capacity_ / 2;
    if (capacity < grown) capacity = grown;
    void* moved = std::realloc(items_, static_cast<size_t>(capacity) * sizeof(T));
    if (moved == nullptr) return false;
    items_ = static_cast<T*>(moved);
    capacity_ = capacity;
    return true;
  }

  // New elements are zero-filled.
  [[nodiscard]] bool resize(uint32_t size) {
    if (size > capacity_ && !reserve(size)) return false;
    if (size > size_) std::memset(static_cast<void*>(items_ + size_), 0, (size - size_) * sizeof(T));
    size_ = size;
    return true;
  }

  [[nodiscard]] bool push(const T& item) { return insert(size_, &item, 1); }

  [[nodiscard]] bool insert(uint32_t at, const T* items, uint32_t count) {
    uint32_t old = size_;
    if (!resize(old + count)) return false;
    std::memmove(static_cast<void*>(items_ + at + count), items_ + at, (old - at) * sizeof(T));
    std::memcpy(static_cast<void*>(items_ + at), items, count * sizeof(T));
    return true;
  }

  void erase(uint32_t at, uint32_t count) {
    std::memmove(static_cast<void*>(items_ + at), items_ + at + count, (size_ - at - count) * sizeof(T));
    size_ -= count;
  }

  void clear() {
    std::free(items_);
    items_ = nullptr;
    size_ = capacity_ = 0;
  }

  void swap(PodArray& other) noexcept {
    std::swap(items_, other.items_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  T* items_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace tbx

#endif
