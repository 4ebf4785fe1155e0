// The tag interpreter: runs the tag program of the activated cell (the record in the buffer) once
// per activation cycle. Tags stand between "<" and ">"; every row of the tag table whose text the
// tag contains fires, in table order, so one tag can fire several rows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/ai.h"

namespace engine {

// Steps (characters scanned, fields and files jumped into included) allowed in one run.
inline constexpr int kMaxTagSteps = 500;

// Runs the tag program of the record buffer. False when it did nothing beyond reading the
// program: no tag ran, no event was handled and nothing was said or shown in a box, so the
// buffer and the store are as it found them.
bool NNETags(Ai& ai);

// The pairs of neighbouring characters of a tag, kept as bits of a small hash set. A row's text
// can only be in the tag when the tag holds the text's first two characters side by side, so the
// interpreter searches a tag only for the rows whose first pair it may hold.
class TagCharacterPairs {
 public:
  explicit TagCharacterPairs(std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
      const unsigned bit = Bit(text[i - 1], text[i]);
      bits_[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
  }
  // False only when `text` (of two characters or more) is surely not in the tag.
  bool MayHold(std::string_view text) const {
    if (text.size() < 2) return true;
    const unsigned bit = Bit(text[0], text[1]);
    return (bits_[bit / 64] >> (bit % 64)) & 1;
  }

 private:
  static unsigned Bit(char a, char b) {
    return (31u * static_cast<unsigned char>(a) + static_cast<unsigned char>(b)) % 256u;
  }
  std::array<std::uint64_t, 4> bits_{};
};

// The texts of the tag table, in the order they are tested (for the cell editor's tag list).
std::vector<std::string_view> TagTableTexts();

}  // namespace engine
