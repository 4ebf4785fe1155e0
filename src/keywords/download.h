// File download and the search engine's second part.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace keywords {

// Works on a finished download.
void SecondPartDLFCall(Ai& ai);
// Rebuilds the keyword look-up tables.
void BigVarTwoSetUp(Ai& ai);

}  // namespace keywords
