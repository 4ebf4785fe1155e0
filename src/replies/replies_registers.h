// Registers of the replies area.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace replies {

inline constexpr int kDTWordCells = 299;
inline constexpr int kDTNodeCells = 2999;        // nine per word cell
inline constexpr int kDTLearningEntries = 29;

struct RepliesRegisters {
  // Deeper Thought: the word cells of the input and the sentence code as a number.
  std::array<int, kDTWordCells + 1> DTWordCells{};
  int DTWordCellCount = 0;
  int SCAsNumber = 0;
  // The last Deeper Thought run, kept for the learning that a corrected reply starts.
  std::string DTInputCode;                                 // nine digits
  std::array<int, kDTNodeCells + 1> DTNodeCells{};         // 1..2999: word cell j's nodes at 9(j-1)+1..9j
  int DTNodeCellsUsed = kDTNodeCells;                      // DTNodeCells past this one are all 0
  std::array<int, kDTLearningEntries + 1> DTLearningEntries{};   // 1..29
  int DTLearningCount = 0;
  // RAS: its subject, its word pattern (referance-action-subject; RASWordSaved is the copy the web
  // look-up reads) and the words it searched for, each followed by a blank.
  std::string SubjectAbout;
  std::string RASWord, RASWordSaved, RASWordList;
  // The 6P methods.
  std::array<int, 50> int6{};              // cell of input word k (0: none)
  std::array<int, 8> int7{};               // direction counters 1..6 of the input word cells
  std::array<int, 97> NNE6PMatrix{};       // the distinct word cells of the input, 1..95
  int NNE6PMatrixCount = 0;
  std::array<std::string, 101> NNE6POutputs{};   // the candidate texts of the input, 1..98
  int NNE6POutputCount = 0;
  int NNE6PTarget = 0;                     // the cell the pair search looks for
  int NNE6PWord1 = 0, NNE6PWord2 = 0;      // the last pair searched, kept from input to input
  int FoundCount = 0;                      // the weighted node (1..6) of the first input word cell
  std::array<int, 10> PCNLevel{};          // the cell examined at each depth of the pair search
  std::array<int, 100> NNE6PPath{};        // the cells the pair search recorded, 1..99
  int NNE6PPathCount = 0;
  int NNE6PResetCount = 0, NNE6PMaxedCount = 0;
  std::string ExcludedTypes;               // the word types of cell 924 left out of replies
  std::uint8_t DoPOnce = 0;
  // Learning Mode.
  std::string LMState;
  std::string LMInputText;
  std::string LMAWord;        // the word to learn
  std::string LMAWordType;    // its sentence-code letter: "#", "A" or "B"
  int LMQuestionCell = 0;     // the Learning Mode cell the pending question is about
  int FallBackNNEWord = 0;    // the last input word cell, kept after the keyword stage
  // Wheat Stone Bridge.
  std::string WSBText;
  std::uint8_t WSBMode = 0;
  std::uint8_t WSBState = 0;
  std::uint8_t WSBWinState = 0;
  std::uint8_t NNE6PDone = 0;       // 0 while the pair search runs; 1 ends it
  std::uint8_t WSBInputOne = 0;     // 1 = read analog input 1
  int WSBAverage = 0;               // integer average of the last 54 samples
  int WSBPreviousAverage = 0;       // WSBAverage at its last change
  std::string WSBLetters;           // distinct lower-case letters gathered from the level
  std::string WSBSentence;          // words of the current mode-3 sentence, each with one blank after it
  int WSBSampleCount = 0;           // samples of the running 54-sample sum
  int WSBPreviousSum = 0;           // the previous 6-sample sum
  int WSBPreviousDirection = 0;
  int WSBPreviousChangeSum = 0;
  int WSBPlottedAverage = 0;        // the average last drawn in the trace
  std::uint8_t NNETFWordsFlag = 0;  // 1 while the 6P learning pass runs
  std::uint8_t SixPLearnOn = 0;
};

}  // namespace replies
