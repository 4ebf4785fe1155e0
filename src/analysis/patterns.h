// Pattern recognition over the short-term memory and the pattern cells.
#pragma once

#include <string>

#include "core/ai.h"

namespace analysis {

// Counts the short-term-memory lines holding the current sentence code.
void LookForPaterns(Ai& ai);
// Runs the tags of the collected pattern cells; leaves its reply in ToPrint and ReplyQuality.
void PattenRecognition(Ai& ai);
// Expands the reply template in MiscVar into ToPrint. Tags: "noun" (the input's noun and its f11),
// "activate" (the reply of cell PatternCell), "use7"/"use8"/"use10" (that field of cell MiscInt)
// and word-type letters (the input word of that type). Text outside tags stays as it is. When the
// cell in the record buffer has f2 3, the trimmed result goes on to cell ProcessCellNumber.
void PRTags(Ai& ai);
// One tag of a template (without its angle brackets), appended to the result.
void ExpandTag(Ai& ai, const std::string& tag, std::string& result);

}  // namespace analysis
