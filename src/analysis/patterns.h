// Pattern recognition over the short-term memory and the pattern cells.
#pragma once

#include "core/ai.h"

namespace analysis {

// Counts the short-term-memory lines holding the current sentence code.
void LookForPaterns(Ai& ai);
// Runs the tags of the collected pattern cells; leaves its reply in ToPrint and ReplyQuality.
void PattenRecognition(Ai& ai);

}  // namespace analysis
