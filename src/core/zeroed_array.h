// A fixed-size array of plain values that starts at zero without writing a byte: its memory comes
// from calloc, which takes a large block as fresh pages from the system, zero already. A page is
// only made when the array is first used there, so the picture arrays that a session without
// pictures never touches cost it no page faults (zeroing them made hundreds at every start).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace ai_mem {

template <class T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  explicit ZeroedArray(std::size_t size) : size_(size), at_(static_cast<T*>(std::calloc(size ? size : 1, sizeof(T)))) {
    if (!at_) throw std::bad_alloc();
  }

  std::size_t size() const { return size_; }
  T& operator[](std::size_t k) { return at_.get()[k]; }
  const T& operator[](std::size_t k) const { return at_.get()[k]; }
  T* data() { return at_.get(); }
  const T* data() const { return at_.get(); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::size_t size_;
  std::unique_ptr<T, Free> at_;
};

}  // namespace ai_mem
