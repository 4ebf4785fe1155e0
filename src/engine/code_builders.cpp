#include "engine/code_builders.h"

#include "shell/status_line.h"

namespace engine {

void NNCodeDetect(Ai& ai) {
  const std::string& text = ai.pipeline.ToPrint;
  if (!ai.engine.NNCodeInInput.empty() || text.size() != 9) return;
  for (char c : text)
    if (c != '0' && c != '1') return;
  ai.engine.NNCodeInInput = text;
  ai.shell.ScroleWords = "DI:         Nural Network code detected";
  Scrole(ai);
}

}  // namespace engine
