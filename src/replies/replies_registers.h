// Registers of the replies area.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace replies {

inline constexpr int kDTWordCells = 299;

struct RepliesRegisters {
  // Deeper Thought: the word cells of the input and the sentence code as a number.
  std::array<int, kDTWordCells + 1> DTWordCells{};
  int DTWordCellCount = 0;
  int SCAsNumber = 0;
  // The 6P methods.
  std::array<int, 50> int6{};
  std::array<int, 8> int7{};
  std::array<int, 97> NNE6PMatrix{};
  int NNE6PMatrixCount = 0;
  std::array<int, 10> PCNLevel{};
  std::uint8_t DoPOnce = 0;
  // Learning Mode.
  std::string LMState;
  std::string LMInputText;
  std::string LMAWord;        // the word to learn
  std::string LMAWordType;    // its sentence-code letter: "#", "A" or "B"
  int FallBackNNEWord = 0;    // the last input word cell, kept after the keyword stage
  // Wheat Stone Bridge.
  std::string WSBText;
  std::uint8_t WSBMode = 0;
  std::uint8_t WSBState = 0;
  std::uint8_t WSBWinState = 0;
  std::uint8_t NNE6PStop = 0;       // 0 while the association search runs
  std::uint8_t NNETFWordsFlag = 0;  // 1 while the 6P learning pass runs
  std::uint8_t SixPLearnOn = 0;
};

}  // namespace replies
