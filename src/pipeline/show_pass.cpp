#include "pipeline/show_pass.h"

#include "core/text.h"

namespace pipeline {

void ShowPass(Ai& ai) {
  ++ai.pipeline.PassCount;
  ai.shell.EventCount[57] = ai.pipeline.PassCount;
  if (ai.shell.CheckBox6 == 1 || ai.shell.AiWin == 0) return;
  // Right of the timer text, which stands further right while the analog inputs are shown.
  const int ledX = ai.shell.RQWeights[9] == 1 ? 27 : 5;
  ai.platform.ui().DrawText(ai.shell.AiWin, ledX + 65, 0, " Pass: " + ai_text::NumText(ai.pipeline.PassCount));
}

}  // namespace pipeline
