#include "pipeline/process_input.h"

#include "brain/brain_file.h"
#include "pipeline/disect_input.h"
#include "pipeline/show_pass.h"
#include "shell/status_line.h"

namespace pipeline {

// Until the whole stage order is built, an input is only dissected (words, cells, sentence code,
// numbers); ProcessInputHook lets a test stand in for the reply methods.
void ProcessInput(Ai& ai, std::string_view callerName) {
  Notifications(ai, "Processing input...DisectInput...");
  DisectInput(ai);
  ai.analysis.STMSentenceCode = ai.pipeline.SentenceCode;
  if (ai.pipeline.InputNumbers[2] != 0 || ai.pipeline.InputNumbers[3] != 0) NumbersToCell(ai);
  if (ai.pipeline.ProcessInputHook) ai.pipeline.ProcessInputHook(ai, callerName);
}

void RefreshPass(Ai& ai) {
  if (ai.shell.CheckBox6 == 1) return;
  ai.platform.loop().PumpPending();
  ShowPass(ai);
  ai.platform.loop().PumpPending();
  ai.platform.loop().PumpPending();
}

void ReadBrainMode(Ai& ai) {
  constexpr int kBrainModeCell = 832;
  if (brain::ReadCell(ai, kBrainModeCell)) ai.analysis.BrainMode = ai.brain.NNExpandedFields.Translation1;
}

// The order-field reply arrives with the stage-order work; until then it answers nothing.
void TransInputUsingField3(Ai&) {}

}  // namespace pipeline
