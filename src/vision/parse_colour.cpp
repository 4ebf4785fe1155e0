#include "vision/parse_colour.h"

#include <string>

#include "core/text.h"

namespace vision {

int ParseColour(Ai& ai, std::string_view text) {
  auto& ref = ai.vision.RefColour;
  ref.fill(0);
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return 0;
  std::size_t j = 1;
  std::string number;
  for (const char c : text.substr(colon + 1)) {
    if (c != ',') {
      number += c;
      continue;
    }
    if (j <= 3) ref[j] = ai_text::ValInt(number);
    ++j;
    number.clear();
  }
  if (j <= 3) ref[j] = ai_text::ValInt(number);
  // Unsigned arithmetic: the numbers are not limited to 0..255, and the sum wraps as a colour does.
  return int(unsigned(ref[1]) + 256u * unsigned(ref[2]) + 65536u * unsigned(ref[3]));
}

platform::Colour ColourOf(int value) {
  const auto v = unsigned(value);
  return platform::Colour{int(v & 255u), int((v >> 8) & 255u), int((v >> 16) & 255u)};
}

}  // namespace vision
