#include "replies/learning_mode.h"

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"

namespace replies {

// Learning Mode arrives with the reply methods.
void LearningPutInTF(Ai&) {}
void LMAdd_n3q(Ai&) {}
void LMAdd_n4q(Ai&) {}
void LMAdd_n7q(Ai&) {}
void LMAutoLearning(Ai&, int, std::string_view) {}
void LearningEngram(Ai&) {}

void LMDescribeWord(Ai& ai) {
  constexpr int kWordTypeQuestionCell = 922;
  auto& p = ai.pipeline;
  if (!ai.replies.LMState.empty()) return;
  const std::size_t at = p.SentenceCode.find('#');
  const std::string word = at == std::string::npos || at + 1 > std::size_t(pipeline::kMaxInputWords)
                               ? std::string()
                               : p.string5[at + 1];
  brain::ReadCell(ai, kWordTypeQuestionCell);
  p.ToPrint = ai_text::Cut254(word + " " + ai.brain.NNExpandedFields.Translation8.str());
  p.ReplyQuality = ai.shell.RQWeights[12];
  ai.replies.LMState = word;
  ai.shell.ScroleWords = ai_text::Cut254("LM:         TF f12 updated with description for the word: " + word);
  Scrole(ai);
}

}  // namespace replies
