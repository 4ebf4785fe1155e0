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

// Answers the current input once more under the weights of f10 and chooses its reply. The weights
// of f10 are used for that pass only: they are neither written to the settings file nor left in
// the keyword cell, whose f11 keeps its own text.
void KwFunctionRQ(Ai& ai) {
  auto& k = ai.keywords;
  auto& p = ai.pipeline;
  const int cell = k.KeywordCellNumber;
  const shell::RQWeightSet before = [&] {
    shell::RQWeightSet w{};
    for (std::size_t n = 1; n <= w.size(); ++n) w[n - 1] = ai.shell.RQWeights[10 + n];
    return w;
  }();
  if (const auto pass = shell::ParseRQWeights(k.KeywordF10)) {
    shell::ApplyRQWeights(ai, *pass);
  } else {
    ai.shell.ScroleWords = "RQW:        RQ number in F11 should have x numbers aborting! Cell:" + ai_text::NumText(cell);
    Scrole(ai);
  }
  pipeline::ProcessInput(ai, "functionrq");
  k.KeywordCellNumber = cell;
  brain::ReadCell(ai, cell);
  shell::ApplyRQWeights(ai, before);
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
