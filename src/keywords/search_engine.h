// The search-engine stage: a web search for words of the input (or, with a file name in cell
// 910, the best context line of local files) becomes the candidate reply of slot 12.
#pragma once

#include "core/ai.h"

namespace keywords {

// Runs the search set up in cell 910 when RQ weight 21 is not 0. With f8 empty there is nothing
// to search: "no output", and no request leaves the machine.
void SearchEngine(Ai& ai);

}  // namespace keywords
