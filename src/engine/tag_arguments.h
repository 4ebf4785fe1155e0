// The argument of a tag: the text from a fixed character position (1-based, counted from the
// "<") up to, not including, the closing ">", and that text read as a cell number or value.
#pragma once

#include <string>
#include <string_view>

#include "core/text.h"

namespace engine {

// The text of the tag from position up to its first ">" after it ("" when the tag is shorter).
inline std::string TagText(std::string_view tag, std::size_t position) {
  if (position == 0 || position - 1 >= tag.size()) return std::string();
  std::string_view rest = tag.substr(position - 1);
  return std::string(rest.substr(0, rest.find('>')));
}

// The leading number of TagText, rounded; 0 when there is none.
inline int TagNumber(std::string_view tag, std::size_t position) { return ai_text::ValInt(TagText(tag, position)); }

}  // namespace engine
