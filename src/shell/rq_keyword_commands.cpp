// The keyword commands on the Reply Quality weights: they call the shell's weights routines, and
// "functionrq" runs the whole input pass again, so they live beside those routines rather than in
// the keyword area below.
#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "keywords/reply_commands.h"
#include "pipeline/choose_answer.h"
#include "pipeline/process_input.h"
#include "shell/rq_weights.h"

namespace keywords {

namespace {

// f11 of the keyword cell := text; then the weights are set from it, in memory and in the
// settings file (a text that is no weights text is reported and changes nothing).
void SetWeightsThroughF11(Ai& ai, int cell, const std::string& text) {
  ai.keywords.KeywordCellNumber = cell;
  if (brain::ReadCell(ai, cell)) {
    ai.brain.NNExpandedFields.Translation11 = text;
    brain::WriteCell(ai, cell);
  }
  shell::SetRQWeights(ai);
}

}  // namespace

// Answers the current input once more under the weights of f10 and chooses its reply. The weights
// go through f11 of the keyword cell and the settings file both ways: afterwards f11 holds the
// weights as they were before the command, and so do memory and the settings file.
void KwFunctionRQ(Ai& ai) {
  auto& k = ai.keywords;
  auto& p = ai.pipeline;
  const int cell = k.KeywordCellNumber;
  const std::string before = shell::SaveRQToTF(ai, "keywords...functionrq");
  SetWeightsThroughF11(ai, cell, k.KeywordF10);
  pipeline::ProcessInput(ai, "functionrq");
  SetWeightsThroughF11(ai, cell, before);
  ai.engine.ProcessCellNumber = cell;
  k.CreateAReply = "functionrq";
  p.ToPrint.clear();
  pipeline::ChooseAnswer(ai);
}

void KwSetRQWeights(Ai& ai) { shell::SetRQWeights(ai); }
void KwRQFromF11(Ai& ai) { shell::SetRQWeights(ai); }

// The current weights as text into f11 of the keyword cell.
void KwRQToF11(Ai& ai) {
  const int cell = ai.keywords.KeywordCellNumber;
  const std::string text = shell::SaveRQToTF(ai, "keywords");
  if (!brain::ReadCell(ai, cell)) return;
  ai.brain.NNExpandedFields.Translation11 = text;
  brain::WriteCell(ai, cell);
}

}  // namespace keywords
