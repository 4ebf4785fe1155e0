// Look-up, grammar and filter tags: ToPrint as a word to look up, a sentence to reshape or a list
// of words to filter.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace engine {

// "<grammar:2>": ToPrint through the fourth output filter (mode 6), SwopVar the match percentage;
// any other argument: ToPrint through the second output filter (mode 0). Both lower-cased.
void NNETagsGrammar(Ai& ai, std::string_view tag);
void NNETagsLookUp(Ai& ai);
void NNETagsFilter(Ai& ai);

}  // namespace engine
