/*
 * Converts between numbers and texts and changes case by code page 1252, one byte at a time and
 * without the locale. RealText hands whole values to NumText, so 3.0 and 3 read alike, and ValInt
 * builds on Val. The functions share no state and can be called in any order.
 */
#include "core/text.h"
#include "core/text_put.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ai_text {

std::string NumText(std::int64_t n) {
  char digits[24];
  return std::string(digits, PutNumText(digits, n));
}

std::string RealText(double value, int decimals) {
  // The bound keeps the cast inside int64, whose largest value is about 9.22e18; a cast beyond it
  // is undefined. With 4 decimals, 2.0 gives " 2" and 2.5 gives " 2.5000".
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18)
    return NumText(std::int64_t(value));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 17), value);
  return value < 0 ? std::string(buffer) : " " + std::string(buffer);
}

double Val(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Only a minus sign belongs to the number: "+5" is no number and reads as 0.
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  double value = 0;
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    digits = true;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value += (text[i] - '0') * scale;
      scale /= 10;
      digits = true;
      ++i;
    }
  }
  // Reading stops at the first character that does not fit, so "3.25x" gives 3.25, while "-" or
  // "." alone gives 0.
  if (!digits) return 0;
  return negative ? -value : value;
}

int ValInt(std::string_view text) {
  // In the default rounding mode halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4.
  // Clamping comes before the cast, which is undefined out of range.
  const double v = std::nearbyint(Val(text));
  if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(v);
}

std::string Cut254(std::string_view text) { return std::string(text.substr(0, kMaxText)); }

char Lower1252(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return char(u + 32);
  // 0xD7 is the multiplication sign, not a letter; 0xDF, the sharp s, has no capital in the code
  // page and stays as it is.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return char(u + 32);
  switch (u) {
    case 0x8A: return char(0x9A);
    case 0x8C: return char(0x9C);
    case 0x8E: return char(0x9E);
    case 0x9F: return char(0xFF);
    default: return c;
  }
}

char Upper1252(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return char(u - 32);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return char(u - 32);
  switch (u) {
    case 0x9A: return char(0x8A);
    case 0x9C: return char(0x8C);
    case 0x9E: return char(0x8E);
    case 0xFF: return char(0x9F);
    default: return c;
  }
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower1252(c);
  return out;
}

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

}  // namespace ai_text
