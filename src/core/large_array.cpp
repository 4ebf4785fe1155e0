/*
 * Gives and takes back array memory from the heap or, for large sizes, from a mapping of its own.
 * Nothing is stored with a block, so FreeLarge works out its source and length again from the byte
 * count.
 */
#include "core/large_array.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace ai_mem {

namespace {

bool FromSystem(std::size_t bytes) { return kLargeBlocksFromSystem && bytes >= kFromSystemBytes; }

// The mask needs kLargeBlock to be a power of two: 3 MB becomes 4 MB, and 2 MB stays 2 MB.
std::size_t Rounded(std::size_t bytes) { return (bytes + kLargeBlock - 1) & ~(kLargeBlock - 1); }

}  // namespace

void* AllocateLarge(std::size_t bytes) {
  if (!FromSystem(bytes)) return ::operator new(bytes == 0 ? 1 : bytes);
  const std::size_t size = Rounded(bytes);
  // Near the top of size_t the rounding or the spare block wraps to a small number, and too little
  // would be mapped.
  if (size < bytes || size + kLargeBlock < size) throw std::bad_alloc();
  // Mapped a block larger, then cut to a 2 MB boundary: the kernel gives huge pages only there.
  void* mapped = ::mmap(nullptr, size + kLargeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = (base + kLargeBlock - 1) & ~std::uintptr_t(kLargeBlock - 1);
  if (start > base) ::munmap(mapped, start - base);
  // When base already lies on a boundary, the whole spare 2 MB is cut off here.
  if (const std::uintptr_t end = base + size + kLargeBlock; end > start + size)
    ::munmap(reinterpret_cast<void*>(start + size), end - (start + size));
  ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);   // advice only: without it, small pages
  return reinterpret_cast<void*>(start);
}

void FreeLarge(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (!FromSystem(bytes)) {
    ::operator delete(block);
    return;
  }
  ::munmap(block, Rounded(bytes));
}

}  // namespace ai_mem
