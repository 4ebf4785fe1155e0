#include "pipeline/show_pass.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>


namespace pipeline {

void ShowPass(Ai& ai) { ShowPasses(ai, 1); }

void ShowPasses(Ai& ai, int passes) {
  if (passes < 1) return;
  ai.pipeline.PassCount += passes;
  ai.shell.EventCount[57] = ai.pipeline.PassCount;
  if (ai.shell.CheckBox6 == 1 || ai.shell.AiWin == 0) return;
  // Nor is it made when what is drawn on the window goes nowhere (the terminal's).
  auto& ui = ai.platform.ui();
  if (!ai.shell.PassCounterTaken.TakesDrawings(ui, ai.shell.AiWin)) return;
  // Right of the timer text, which stands further right while the analog inputs are shown.
  const int ledX = ai.shell.RQWeights[9] == 1 ? 27 : 5;
  // " Pass: " and the count as NumText gives it, made without taking memory: the count is drawn
  // many times for every input.
  constexpr std::string_view kLabel = " Pass:  ";   // the last blank stands for the sign
  char text[kLabel.size() + 24];
  std::copy(kLabel.begin(), kLabel.end(), text);
  const int count = ai.pipeline.PassCount;
  char* const from = count < 0 ? text + kLabel.size() - 1 : text + kLabel.size();
  char* const end = std::to_chars(from, std::end(text), count).ptr;
  ui.DrawText(ai.shell.AiWin, ledX + 65, 0, std::string_view(text, std::size_t(end - text)));
}

}  // namespace pipeline
