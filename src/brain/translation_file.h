// Translation File look-up: the cell whose word (f6) equals a text.
#pragma once

#include <string_view>

#include "shell/ai.h"

namespace brain {

// Finds the cell whose f6 equals word; 1 on a hit (FoundCell, FromTFCell set), else 0. Leaves the
// last cell read in NNExpandedFields and resets TFSearchMode.
int LookInTFFor(Ai& ai, std::string_view word, std::string_view callerName);

}  // namespace brain
