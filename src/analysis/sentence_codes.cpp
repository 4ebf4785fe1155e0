#include "analysis/sentence_codes.h"

#include <string>
#include <vector>

#include "core/text.h"
#include "keywords/keywords.h"

namespace analysis {

using ai_text::Contains;

namespace {

void AppendUnit(std::string& codes, std::string_view code, int position) {
  codes = ai_text::Cut254(codes + std::string(code) + std::to_string(position) + ":");
}

// Every row's tag is two characters and a colon.
constexpr bool TagsAreTwoAndAColon() {
  for (const SentenceCodeRow& row : kSentenceCodes)
    if (row.tag.size() != 3 || row.tag[2] != ':') return false;
  return true;
}
static_assert(TagsAreTwoAndAColon());

// The two characters before each colon of the tag field (from its third character on): a row's tag
// is in the field exactly when its two characters are among them.
std::vector<std::string_view> TagPairs(std::string_view tags) {
  std::vector<std::string_view> pairs;
  for (std::size_t at = tags.find(':', 2); at != std::string_view::npos; at = tags.find(':', at + 1))
    pairs.push_back(tags.substr(at - 2, 2));
  return pairs;
}

bool HasTag(const std::vector<std::string_view>& pairs, std::string_view tag) {
  for (const std::string_view pair : pairs)
    if (pair == tag.substr(0, 2)) return true;
  return false;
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
  const std::vector<std::string_view> pairs = TagPairs(tags);
  for (const SentenceCodeRow& row : kSentenceCodes) {
    if (pairs.empty()) break;
    if (!HasTag(pairs, row.tag) || Contains(an.STOutputCodes, row.code)) continue;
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
