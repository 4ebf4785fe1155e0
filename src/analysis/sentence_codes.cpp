#include "analysis/sentence_codes.h"

#include <string>

#include "core/text.h"
#include "keywords/keywords.h"

namespace analysis {

using ai_text::Contains;

namespace {

void AppendUnit(std::string& codes, std::string_view code, int position) {
  codes = ai_text::Cut254(codes + std::string(code) + std::to_string(position) + ":");
}

}  // namespace

void CollectSTCodes(Ai& ai) {
  auto& an = ai.analysis;
  const auto& cell = ai.brain.NNExpandedFields;
  const std::string tags = ai_text::LowerCase(cell.Emotion.view());
  const std::string word = cell.Translation6.str();
  const int position = ai.shell.MiscInt;
  const int type = cell.Translation4;

  bool appended = false;
  for (const SentenceCodeRow& row : kSentenceCodes) {
    if (!Contains(tags, row.tag) || Contains(an.STOutputCodes, row.code)) continue;
    AppendUnit(an.STOutputCodes, row.code, position);
    appended = true;
    if (row.code == "SU:") {
      an.Noun[0] = word + " ";
      an.Noun[2] = ai_text::NumText(position);
    } else if (row.code == "SO:") {
      an.Noun[1] = word + " ";
      an.Noun[3] = ai_text::NumText(position);
    }
  }

  if (!appended) {
    if (an.STWord2.empty() && type == kVerbType) {
      if (!Contains(an.STOutputCodes, kFallbackVerb.code)) {
        AppendUnit(an.STOutputCodes, kFallbackVerb.code, position);
        an.STWord2 = word;
      }
    } else if (!Contains(an.STOutputCodes, kFallbackOther.code) && an.STWord1.empty() && type != kNounType) {
      AppendUnit(an.STOutputCodes, kFallbackOther.code, position);
      an.STWord1 = word;
    }
  }

  keywords::AddLeverOf(ai, tags);
}

}  // namespace analysis
