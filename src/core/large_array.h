// Memory for the large arrays that live as long as the store is open: the kept indexes hold a few
// entries for every cell (a million cells: tens of megabytes), filled at every start.
//
// Made of 4 KB pages, such an array costs a page fault for every page it fills, and on a
// virtualised machine a fault costs tens of microseconds: a store of a million cells made some
// 34,000 at every start, most of its start-up time. A block of half a megabyte or more is therefore
// taken straight from the system in whole 2 MB pieces, aligned to 2 MB, and the kernel is asked to
// back it with huge pages where it can (MADV_HUGEPAGE; the system's settings decide): one fault then
// fills 2 MB, and the random look-ups into the arrays miss the address cache far less. A smaller
// block comes from the usual heap.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace ai_mem {

inline constexpr std::size_t kLargeBlock = std::size_t(2) << 20;   // a huge page
inline constexpr std::size_t kFromSystemBytes = kLargeBlock / 4;    // the smallest block taken so

// The address checker of the sanitizer build watches the heap only: there every block comes from it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLargeBlocksFromSystem = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kLargeBlocksFromSystem = false;
#else
inline constexpr bool kLargeBlocksFromSystem = true;
#endif
#else
inline constexpr bool kLargeBlocksFromSystem = true;
#endif

// A block of `bytes` (never nullptr: throws std::bad_alloc). FreeLarge takes it back, given the
// same size.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes) noexcept;

template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;
using LargeString = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;

}  // namespace ai_mem
