/*
 * Dispatches one keyword command. LoadKeywordRegisters fills the registers from the cell in the
 * record buffer, and Keywords then walks the table, comparing the command name with each row and
 * letting the matching row decide how the walk goes on. Handlers and option points share the
 * registers, so what one changes, later rows see.
 */
#include "keywords/keywords.h"

#include "analysis/patterns.h"
#include "brain/brain_file.h"
#include "core/put_in_input.h"
#include "core/text.h"
#include "keywords/keyword_table.h"

namespace keywords {

void Keywords(Ai& ai) {
  auto& k = ai.keywords;
  if (k.CreateAReply.empty() || k.CreateAReply == "na") return;
  k.CreateAReply = ai_text::LowerCase(k.CreateAReply);
  if (k.KeywordCellNumber == 0) k.KeywordCellNumber = ai.engine.ProcessCellNumber;
  brain::ReadCell(ai, k.KeywordCellNumber);
  Trace(ai, "keywords...CreateAReply: " + k.CreateAReply + ", cell:" + ai_text::NumText(k.KeywordCellNumber));

  for (const KeywordRow& row : KeywordTable()) {
    // Option points carry an empty word, so they are handled before the comparison, which an
    // emptied CreateAReply would otherwise satisfy.
    if (row.kind == KeywordRowKind::kOptionPoint) {
      row.handler(ai);
      continue;
    }
    // Compared afresh for each row, so a handler that changes CreateAReply or KeywordF11 affects
    // the rows after it.
    const bool match = k.CreateAReply == row.word ||
                       (row.kind == KeywordRowKind::kCommandOrF11 && k.KeywordF11 == row.word);
    if (!match) continue;
    row.handler(ai);
    switch (row.ends) {
      case KeywordEnd::kReturns:
        return;
      case KeywordEnd::kClears:
        k.CreateAReply.clear();
        break;
      case KeywordEnd::kDecides:
        if (row.returnsWhen != nullptr && row.returnsWhen(ai)) return;
        break;
      case KeywordEnd::kWalksOn:
        break;
    }
  }
  k.CreateAReply.clear();
  k.KeywordCellNumber = 0;
}

// The caller must have read the cell into the buffer already; cellNumber is only stored, for
// Keywords to read that cell again.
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

void AddLeverOf(Ai& ai, std::string_view tags) {
  const std::size_t at = tags.find("<v:");
  // The second test covers a tag cut off right after "<v:". With "<v:7>" the sum grows by 7 and
  // the count by 1; "<v:12>" adds 1, and "<v:0>" changes neither.
  if (at == std::string_view::npos || at + 3 >= tags.size()) return;
  const char digit = tags[at + 3];
  if (digit < '1' || digit > '9') return;
  ai.analysis.STCodeCounts[1] += digit - '0';
  ai.analysis.STCodeCounts[2] += 1;
}

void AddLever(Ai& ai) { AddLeverOf(ai, ai.brain.NNExpandedFields.Emotion.view()); }

void OptionPoint1(Ai& ai) {
  const std::string& f11 = ai.keywords.KeywordF11;
  if (f11.find('<') == std::string::npos || f11.find('>') == std::string::npos) return;
  ai.shell.MiscVar = f11;
  analysis::PRTags(ai);
}

void OptionPoint2(Ai& ai) {
  auto& k = ai.keywords;
  if (k.KeywordF11 == "put8ininput") {
    PutInInput(ai, k.KeywordF8);
    // Emptying f11 keeps the option from being taken again while the registers stay loaded.
    k.KeywordF11.clear();
  }
  if (k.KeywordF11 == "put7ininput") {
    PutInInput(ai, k.KeywordF7);
    k.KeywordF11.clear();
  }
}

void KwClearPutInInput(Ai& ai) {
  Trace(ai, "keword F11: clearputininput");
  ai.shell.PutInText2.clear();
  ai.shell.PutInText.clear();
  ai.pipeline.ClearPutInInput = 1;
}

}  // namespace keywords
