// Text helpers every area uses: number texts, numeric values, the 254-character cut, code page
// 1252 lower case, searching, trimming, and text files with CR LF lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ai_text {

inline constexpr std::size_t kMaxText = 254;   // a text field holds at most 254 characters

// A number as the Ai writes it into texts: one leading blank when not negative, "-" when negative.
std::string NumText(std::int64_t n);
// A real number as the Ai writes it: a whole number as NumText does, any other with the given
// count of decimals (the network window sets four for the whole program), blank or "-" first.
std::string RealText(double value, int decimals);
// The decimals of a number that is not whole in status lines and other texts of the program.
inline constexpr int kRealDecimals = 4;

// Numeric value of a text: leading blanks and tabs skipped, an optional "-", digits, optional decimal
// part; 0 when there are no digits (so "+5" reads as 0).
double Val(std::string_view text);
// The value taken to the nearest whole number, clamped to the int32 range.
int ValInt(std::string_view text);

std::string Cut254(std::string_view text);

// Code page 1252 lower case (ASCII and the accented letters of the code page).
char Lower1252(char c);
char Upper1252(char c);
std::string LowerCase(std::string_view text);

// Blanks and tabs removed at both ends.
std::string Trim(std::string_view text);

// Position (from 1) of the first occurrence of needle in hay at or after position start; 0 when
// not found. An empty needle is never found.
// Both are inline: they run hundreds of times per input.
inline std::size_t InStr(std::string_view hay, std::string_view needle, std::size_t start = 1) {
  if (needle.empty() || start < 1 || start > hay.size()) return 0;
  const std::size_t pos = hay.find(needle, start - 1);
  return pos == std::string_view::npos ? 0 : pos + 1;
}
inline bool Contains(std::string_view hay, std::string_view needle) { return InStr(hay, needle) != 0; }

}  // namespace ai_text
