// Result and staging registers of the Translation File look-up.
#pragma once

#include <array>
#include <string>

namespace brain {

struct TranslationFileRegisters {
  int IsItInTF = 0;       // 1 = the last look-up found the word
  int FoundCell = 0;      // cell of the last hit; unchanged by a miss
  int FromTFCell = 0;     // copy of the cell found; 0 after a miss
  int TFSearchMode = 0;   // start of the next default search: 2 = from 800, 3 = from 2000, else 2
  std::array<std::string, 10> StagingFields{};   // [1]..[8] f5..f12, [9] the tag program
};

}  // namespace brain
