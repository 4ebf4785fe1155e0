#include "engine/lookup_tags.h"

#include "pipeline/output_filter.h"
#include "core/text.h"

namespace engine {

void NNETagsGrammar(Ai& ai, std::string_view tag) {
  auto& toPrint = ai.pipeline.ToPrint;
  if (tag.size() >= 10 && tag[9] == '2') {
    toPrint = ai_text::Cut254(ai_text::LowerCase(pipeline::OutputFiltreFour(ai, toPrint, "NNETags", 6)));
    ai.engine.SwopVar = ai_text::NumText(ai.shell.MiscInt);
  } else {
    toPrint = ai_text::Cut254(ai_text::LowerCase(pipeline::OutputFiltreTwo(ai, toPrint, "NNETags", 0)));
  }
}

// The look-up and filter tags arrive with their own work; until then they change nothing.
void NNETagsLookUp(Ai&) {}
void NNETagsFilter(Ai&) {}

}  // namespace engine
