// The word store: every cell word in one blank-separated text, so a known-word test is one search.
#include <algorithm>
#include <sstream>

#include "brain/brain_file.h"
#include "keywords/text_search.h"
#include "core/status_line.h"
#include "core/text.h"

namespace keywords {

namespace {

constexpr std::size_t kWordStoreLimit = 999999;

void BuildWordStore(Ai& ai) {
  auto& store = ai.keywords.WordStore;
  brain::ReadCell(ai, brain::kHeaderCell);
  const int first = std::max(ai.brain.NNExpandedFields.NodeToCell[1], 2);
  const int last = ai.brain.NNExpandedFields.NodeToCell[0];
  store = " ";
  for (int n = first; n <= last; ++n) {
    if (!brain::ReadCell(ai, n)) break;
    const auto word = ai.brain.NNExpandedFields.Translation6.view();
    if (word.empty()) continue;
    if (store.size() + word.size() > kWordStoreLimit) break;
    store.append(word).append(" ");
  }
}

}  // namespace

std::string CheckWordsBigVar(Ai& ai, std::string_view sentence) {
  if (ai.keywords.WordStore.empty()) BuildWordStore(ai);
  Trace(ai, "CheckWordsBigVar Sentence In:" + std::string(sentence));
  if (sentence.size() > 250) {
    ShowMsg(ai, "SentenceIn larger than 250: " + std::string(sentence), "CheckWordsBigVar");
    return "";
  }
  std::istringstream words(ai_text::LowerCase(sentence));
  std::string word, known;
  while (words >> word)
    if (ai.keywords.WordStore.find(" " + word + " ") != std::string::npos) known += word + " ";
  Trace(ai, "CheckWordsBigVar Sentence Out:" + known);
  return known;
}

}  // namespace keywords
