#include "keywords/keywords.h"

#include "core/text.h"

namespace keywords {

// The keyword commands arrive with the keyword work; until then no command runs.
void Keywords(Ai&) {}

void AddLever(Ai& ai) {
  const std::string_view tags = ai.brain.NNExpandedFields.Emotion.view();
  const std::size_t at = tags.find("<v:");
  if (at == std::string_view::npos || at + 3 >= tags.size()) return;
  const char digit = tags[at + 3];
  if (digit < '1' || digit > '9') return;
  ai.analysis.STCodeCounts[1] += digit - '0';
  ai.analysis.STCodeCounts[2] += 1;
}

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
