// Comparing texts as their code page 1252 lower case, without making the lower-case copies.
#pragma once

#include <string_view>

#include "core/text.h"

namespace ai_text {

// LowerCase(a) == LowerCase(b). Lower case keeps the length, so texts of different lengths differ.
inline bool SameLowerCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && Lower1252(a[i]) != Lower1252(b[i])) return false;
  return true;
}

}  // namespace ai_text
