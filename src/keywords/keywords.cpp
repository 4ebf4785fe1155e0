#include "keywords/keywords.h"

#include "core/text.h"

namespace keywords {

// The keyword commands arrive with the keyword work; until then no command runs.
void Keywords(Ai&) {}

void LoadKeywordRegisters(Ai& ai, int cellNumber, bool lowerCommand) {
  const auto& cell = ai.brain.NNExpandedFields;
  auto& k = ai.keywords;
  k.CreateAReply = lowerCommand ? ai_text::LowerCase(cell.Translation5.view()) : cell.Translation5.str();
  k.KeywordF6 = cell.Translation6.str();
  k.KeywordF7 = cell.Translation7.str();
  k.KeywordF8 = cell.Translation8.str();
  k.KeywordFileParam = cell.Translation9.str();
  k.KeywordF10 = cell.Translation10.str();
  k.KeywordF11 = cell.Translation11.str();
  k.KeywordCellNumber = cellNumber;
}

}  // namespace keywords
