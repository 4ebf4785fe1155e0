#include "keywords/word_store.h"

#include <algorithm>
#include <sstream>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"

namespace keywords {

namespace {

constexpr std::size_t kWordStoreLimit = 999999;
constexpr std::size_t kSentenceLimit = 250;

}  // namespace

void BigVarTwoSetUp(Ai& ai) {
  Trace(ai, "BigVarTwoSetUp");
  auto& kw = ai.keywords;
  auto& store = kw.WordStore;
  kw.WordStoreStamp = ai.brain.TFWordIndex.WordChanges();
  brain::ReadCell(ai, brain::kHeaderCell);
  const int first = std::max(ai.brain.NNExpandedFields.NodeToCell[1], 2);
  const int last = ai.brain.NNExpandedFields.NodeToCell[0];
  store = " ";
  for (int n = first; n <= last; ++n) {
    if (!brain::ReadCell(ai, n)) break;
    const auto word = ai.brain.NNExpandedFields.Translation6.view();
    if (word.empty()) continue;
    if (store.size() + word.size() > kWordStoreLimit) {
      ai.shell.ScroleWords = "OF:  CWBV:  BigVarTwo maxed out";
      Scrole(ai);
      break;
    }
    // Lower case, as the sentences are, so a capitalised cell word is known too.
    store.append(ai_text::LowerCase(word)).append(" ");
  }
}

std::string CheckWordsBigVar(Ai& ai, std::string_view sentence) {
  if (ai.keywords.WordStore.empty() || ai.keywords.WordStoreStamp != ai.brain.TFWordIndex.WordChanges())
    BigVarTwoSetUp(ai);
  Trace(ai, "CheckWordsBigVar Sentence In:" + std::string(sentence));
  if (sentence.size() > kSentenceLimit) {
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
