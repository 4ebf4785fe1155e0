// The length of the text in a 255-byte text field of a cell record: the bytes before its first
// zero, all 255 when it has none. Texts are read all the time (most of them a word or a code that
// ends in the first 16 bytes), so the zero is looked for 16 bytes at a time, in line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brain/brain_cell.h"

namespace brain {

inline std::size_t TextLength(const char* field) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto zeros = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + at));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
  };
  for (std::size_t at = 0; at + 16 <= kTextSize; at += 16)
    if (const unsigned found = zeros(at)) return at + std::size_t(std::countr_zero(found));
  // The last bytes: the 16 that end the field, the first of them known to be no zero.
  const unsigned found = zeros(kTextSize - 16);
  return found ? kTextSize - 16 + std::size_t(std::countr_zero(found)) : kTextSize;
#else
  const void* end = std::memchr(field, 0, kTextSize);
  return end ? std::size_t(static_cast<const char*>(end) - field) : kTextSize;
#endif
}

}  // namespace brain
