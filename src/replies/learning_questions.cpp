// Learning Mode questions and the answers the next typed input gives them.
#include <algorithm>
#include <cmath>
#include <string>

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_register.h"
#include "pipeline/show_pass.h"
#include "replies/learning_mode.h"

namespace replies {

namespace {

constexpr int kLMSlot = 16;
constexpr int kMaxAnswerWords = 20;

int LMWeight(const Ai& ai) { return ai.shell.RQWeights[12]; }

std::string FieldOf(Ai& ai, int cell, int field) {
  if (!brain::ReadCell(ai, cell)) return {};
  return ai.brain.NNExpandedFields.TextFieldF(field).str();
}

// The answer's word cells linked word to word through one node: the first into the question's
// cell, each following one into the node of the word before it. keepOther: the node that must
// not end up holding the same cell (0: none). fillFree: the first of nodes 1 and 2 that is empty
// takes the link too (the subject question).
std::string LinkAnswerWords(Ai& ai, int questionCell, int node, int keepOther, bool overwrite, bool fillFree) {
  auto& m = ai.replies.NNE6PMatrix;
  auto& c = ai.brain.NNExpandedFields;
  const std::size_t at = std::size_t(node - 1);
  std::string status;
  brain::ReadCell(ai, questionCell);
  if (m[1] != 0 && (overwrite || c.NodeToCell[at] == 0)) {
    c.NodeToCell[at] = m[1];
    brain::WriteCell(ai, questionCell);
    status += ai_text::NumText(m[1]) + "+";
  }
  const int n = std::min(ai.replies.NNE6PMatrixCount, kMaxAnswerWords);
  for (int k = 1; k <= n; ++k) {
    const int cell = m[std::size_t(k)];
    if (cell == 0) continue;
    const int next = m[std::size_t(k + 1)];
    brain::ReadCell(ai, cell);
    const bool link = next != 0 && (overwrite || c.NodeToCell[at] == 0);
    if (link) {
      c.NodeToCell[at] = next;
      if (keepOther != 0 && c.NodeToCell[at] == c.NodeToCell[std::size_t(keepOther - 1)]) c.NodeToCell[at] = 0;
      if (fillFree) {
        if (c.NodeToCell[0] == 0) c.NodeToCell[0] = next;
        else if (c.NodeToCell[1] == 0) c.NodeToCell[1] = next;
      }
      brain::WriteCell(ai, cell);
      status += ai_text::NumText(cell) + "+";
    } else {
      status += ai_text::NumText(cell);
    }
  }
  return status;
}

void AnswerThroughNode(Ai& ai, int node, int otherNode, const char* prefix) {
  auto& rp = ai.replies;
  if (rp.LMQuestionCell < 1 || !LearnsFromInput(ai)) return;
  const std::string status = prefix + LinkAnswerWords(ai, rp.LMQuestionCell, node, otherNode, false, false);
  Scrole(ai, {status});
  rp.LMState.clear();
  rp.LMQuestionCell = 0;
}

}  // namespace

void LearningData(Ai& ai) {
  auto& rp = ai.replies;
  if (!rp.LMState.empty()) {
    Trace(ai, "LM: LearningData:" + rp.LMState);
    return;
  }
  if (!LearnsFromInput(ai)) return;
  const int cell = ai.shell.MiscInt;
  const std::string focus = ai.shell.MiscVar;
  if (cell < 1 || !brain::ReadCell(ai, cell)) return;
  const auto links = ai.brain.NNExpandedFields.NodeToCell;
  if (links[0] == 0) return;

  std::string question, state;
  if (links[1] == 0) {
    question = FieldOf(ai, kLMQuestionsCell, 8) + " " + focus;
    state = "LMAdd_n2q";
  } else if (links[2] == 0) {
    question = FieldOf(ai, kLMQuestionsCell, 9) + " " + focus;
    state = "LMAdd_n3q";
  } else if (links[3] == 0) {
    const std::string asked = FieldOf(ai, kLMQuestionsCell, 10);
    question = asked + " " + FieldOf(ai, links[1], 6) + " and " + focus;
    state = "LMAdd_n4q";
  } else {
    brain::ReadCell(ai, cell);
    return;
  }
  brain::ReadCell(ai, cell);
  ai.pipeline.OutPutFiltre[kLMSlot] = ai_text::Cut254(question);
  ai.pipeline.OutputRQ[kLMSlot] = LMWeight(ai);
  rp.LMState = state;
  rp.LMQuestionCell = cell;
}

void LMDescribeWord(Ai& ai) {
  auto& p = ai.pipeline;
  if (!ai.replies.LMState.empty() || !LearnsFromInput(ai)) return;
  const std::size_t at = p.SentenceCode.find('#');
  const std::string word = at == std::string::npos || at + 1 > std::size_t(pipeline::kMaxInputWords)
                               ? std::string()
                               : p.string5[at + 1];
  brain::ReadCell(ai, kWordTypeQuestionCell);
  p.ToPrint = ai_text::Cut254(word + " " + ai.brain.NNExpandedFields.Translation8.str());
  p.ReplyQuality = LMWeight(ai);
  ai.replies.LMState = word;
  Scrole(ai, {"LM:         TF f12 updated with description for the word: " + word});
}

void LearningPutInTF(Ai& ai) {
  pipeline::ShowPass(ai);
  auto& rp = ai.replies;
  auto& b = ai.brain;
  if (!LearnsFromInput(ai)) return;
  if (ai_text::Contains(rp.LMState, "LMAdd")) {
    LMChangeNNENode(ai);
    if (ai_text::Contains(rp.LMState, "LMAdd")) return;
  }
  if (rp.LMState.empty()) return;
  const double number = ai_text::Val(rp.LMInputText);
  if (number > 0 && number < 254) {
    LearningF4Number(ai);
    return;
  }

  // Any other answer describes the word: its f12, or a new word cell that holds it.
  const std::string word = rp.LMState;
  b.StagingFields[2] = word;
  b.TFSearchMode = 0;
  if (brain::LookInTFFor(ai, word, "LearningPutInTF") != 0) {
    const int cell = b.FoundCell;
    brain::ReadCell(ai, cell);
    if (b.NNExpandedFields.Translation12.empty()) {
      b.NNExpandedFields.Translation12 = ai_text::Cut254(rp.LMInputText);
      brain::WriteCell(ai, cell);
    }
  } else {
    for (int k = 1; k <= 4; ++k) b.StagingInts[std::size_t(k)] = 0;
    for (int k = 1; k <= 8; ++k) b.StagingFields[std::size_t(k)].clear();
    b.StagingFields[2] = word;
    b.StagingFields[8] = ai_text::Cut254(rp.LMInputText);
    brain::PutInTF(ai);
    Scrole(ai, {"LM:         TF f12 updated with description for the word: " + word});
  }
  rp.LMState.clear();
}

void LearningF4Number(Ai& ai) {
  auto& rp = ai.replies;
  auto& b = ai.brain;
  const std::string word = rp.LMState;
  b.StagingFields[2] = word;
  // A word that is not (or no longer) in the store keeps the question: the next input answers it.
  if (brain::LookInTFFor(ai, word, "LearningF4Number") == 0) return;
  const int cell = b.FoundCell;
  brain::ReadCell(ai, cell);
  b.NNExpandedFields.Translation4 = int(std::lround(ai_text::Val(rp.LMInputText)));
  brain::WriteCell(ai, cell);
  Scrole(ai, {"LM:         TF f4 updated with word type number for the word: " + word});
  rp.LMState.clear();
}

void LMChangeNNENode(Ai& ai) {
  auto& rp = ai.replies;
  auto& b = ai.brain;
  if (rp.LMState != "LMAdd_n2q") return;
  const std::string answer = ai_text::Trim(rp.LMInputText);
  if (answer.find(' ') != std::string::npos) {
    ai.shell.ScroleWords = "LM:  ADD:   space in input LM aborting...";
    rp.LMState.clear();
  } else {
    b.StagingFields[2] = answer;
    if (brain::LookInTFFor(ai, answer, "LMChangeNNENode") != 0 && rp.LMQuestionCell >= 1) {
      const int found = b.FoundCell;
      brain::ReadCell(ai, rp.LMQuestionCell);
      b.NNExpandedFields.NodeToCell[1] = found;
      brain::WriteCell(ai, rp.LMQuestionCell);
      Scrole(ai, {"LM:  ADD:   Entry:" + ai_text::NumText(rp.LMQuestionCell) + ", node 2 changed to:" +
                   ai_text::NumText(b.FromTFCell)});
      rp.LMState.clear();
    } else {
      // The answer becomes a word of its own: LearningPutInTF stores it with the answer as its
      // description.
      ai.shell.ScroleWords = "LM:  ADD:   word not found in TF LM aborting...";
      ai.shell.MiscVar = "word not found in data base abouting process";
      LMOutput(ai);
      rp.LMState = answer;
    }
  }
  rp.LMQuestionCell = 0;
}

void LMAdd_n3q(Ai& ai) { AnswerThroughNode(ai, 3, 4, "LM:  n3q:   "); }
void LMAdd_n4q(Ai& ai) { AnswerThroughNode(ai, 4, 3, "LM:  n4q:   "); }

void LMAdd_n7q(Ai& ai) {
  auto& rp = ai.replies;
  if (!LearnsFromInput(ai)) return;
  if (rp.LMQuestionCell < 1) {
    // The memory scan asks about the subject without naming a cell: the answer belongs to the
    // subject word's own cell. Without one the question ends, so it cannot block every other.
    const std::string subject = ai_text::Trim(ai.analysis.FocusWord);
    if (!subject.empty() && brain::LookInTFFor(ai, subject, "LMAdd_n7q") != 0) rp.LMQuestionCell = ai.brain.FoundCell;
    if (rp.LMQuestionCell < 1) {
      rp.LMState.clear();
      return;
    }
  }
  ai.platform.loop().PumpPending();
  const std::string status = "LM:  n7q:   " + LinkAnswerWords(ai, rp.LMQuestionCell, 7, 0, true, true);
  Scrole(ai, {status});
  rp.LMState.clear();
  rp.LMQuestionCell = 0;
}

}  // namespace replies
