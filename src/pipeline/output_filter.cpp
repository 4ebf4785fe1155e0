#include "pipeline/output_filter.h"

namespace pipeline {

// The output filter arrives with the stage order; until then the chosen reply goes out as it is.
void OutputFiltre(Ai&, std::string_view) {}

// The reshaping filters arrive with the output-filter work; until then they pass the text through.
std::string OutputFiltreFour(Ai& ai, std::string_view text, std::string_view, int) {
  ai.shell.MiscInt = 0;
  return std::string(text);
}

std::string OutputFiltreTwo(Ai&, std::string_view text, std::string_view, int) {
  return std::string(text.substr(0, 250));
}

}  // namespace pipeline
