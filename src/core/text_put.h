// Writing texts the Ai's way into a caller's buffer, and taking parts of a text where they lie,
// for texts made on every input where a string for each piece would cost more than the rest of the
// work.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"

namespace ai_text {

// The number as NumText writes it (a blank where the sign would be when it is not negative), put
// at `out`, which has room for 21 characters. Gives the end of what was put.
inline char* PutNumText(char* out, std::int64_t n) {
  if (n >= 0) *out++ = ' ';
  return std::to_chars(out, out + 20, n).ptr;
}

// The number as NumText writes it, in a room of its own: a piece of a text made without a string.
class NumberText {
 public:
  explicit NumberText(std::int64_t n) : size_(std::uint8_t(PutNumText(digits_, n) - digits_)) {}
  std::string_view view() const { return {digits_, size_}; }
  operator std::string_view() const { return view(); }   // NOLINT: a piece reads like a text

 private:
  char digits_[21];
  std::uint8_t size_;
};

// The number as NumText writes it, added to the end of `out`.
inline std::string& AppendNumText(std::string& out, std::int64_t n) {
  char digits[21];
  return out.append(digits, PutNumText(digits, n));
}

// The text as LowerCase gives it, put at `out`, which has room for text.size() characters. Gives
// the end of what was put.
inline char* PutLowerCase(char* out, std::string_view text) {
  for (const char c : text) *out++ = Lower1252(c);
  return out;
}

// The text from its first character that is not a blank, where it lies (empty when it is all blanks).
inline std::string_view WithoutLeadingBlanks(std::string_view text) {
  const std::size_t at = text.find_first_not_of(' ');
  return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

// The part of the text that Trim gives, where it lies.
inline std::string_view TrimmedView(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// The text as Trim gives it, in its own room.
inline void TrimWhereItLies(std::string& text) {
  const std::string_view kept = TrimmedView(text);
  const std::size_t from = std::size_t(kept.data() - text.data());
  text.resize(from + kept.size());
  text.erase(0, from);
}

}  // namespace ai_text
