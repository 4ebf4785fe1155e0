// Registers of the sentence type, the Translation File passes and the QNV answer.
#pragma once

#include <array>
#include <string>

namespace analysis {

inline constexpr int kPatternListSize = 5;   // PatternList entries 1..5
inline constexpr int kQNVWords = 40;

struct LanguageRegisters {
  // Sentence type.
  int STCellNumber = 0;           // sentence-code cell matched for this input; 0 = none
  int PreviousSTCellNumber = 0;   // the one matched by the previous input
  std::string STSubject, STObject;   // subject and object words of the last input with a noun

  // Translation File passes.
  std::string TFWord;             // the input word being matched
  std::string TFDetailWord;       // the word the detail mode gives for it
  int TFLastCell = 0;             // last cell of the scan (from cell 1 at the start of the pass)
  int TFScanCell = 0;             // the cell the scan stands at
  std::array<int, kPatternListSize + 1> PatternList{};   // entries 1..5; the count is PatternCount
  int PatternCell = 0;            // the listed pattern cell whose f11 holds a reply template
  int UserCell = 0;               // the cell holding the user's name in f12; 0 = none
  std::string SysCommandParams;   // parameters of a program run by a cell
  std::array<std::string, 4> Verb{};   // [0] word, [1] cell number text, [2] f11
  std::string SubjectWord2, SubjectWord3;

  // QNV answer.
  std::string BuildingAnswer;
  std::array<std::string, kQNVWords> QNVWords{};
};

}  // namespace analysis
