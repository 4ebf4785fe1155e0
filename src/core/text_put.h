// Writing texts the Ai's way into a caller's buffer, for texts made on every input where a string
// for each piece would cost more than the rest of the work.
#pragma once

#include <charconv>
#include <cstdint>

namespace ai_text {

// The number as NumText writes it (a blank where the sign would be when it is not negative), put
// at `out`, which has room for 21 characters. Gives the end of what was put.
inline char* PutNumText(char* out, std::int64_t n) {
  if (n >= 0) *out++ = ' ';
  return std::to_chars(out, out + 20, n).ptr;
}

}  // namespace ai_text
