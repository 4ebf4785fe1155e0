// The search-engine stage: a web search for words of the input (or, with a file name in cell
// 910, the best context line of local files) becomes the candidate reply of slot 12.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace keywords {

// Used when cell 910 names no search address: a search page whose query parameter ends it.
inline constexpr std::string_view kDefaultSearchAddress = "https://html.duckduckgo.com/html/?q=";

// Runs the search set up in cell 910 when RQ weight 21 is not 0.
void SearchEngine(Ai& ai);

}  // namespace keywords
