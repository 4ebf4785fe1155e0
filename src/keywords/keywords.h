// The keyword dispatcher: runs the command named by CreateAReply with the keyword registers.
#pragma once

#include "core/ai.h"

namespace keywords {

// Runs the command in CreateAReply (nothing for "" and "na") with KeywordF6..KeywordF11.
void Keywords(Ai& ai);

// "<v:" and a digit 1..9 in the word tags (Emotion) of the record in the buffer: the digit joins
// the lever sum of the input (STCodeCounts 1) and the lever count (STCodeCounts 2).
void AddLever(Ai& ai);

// Copies the keyword cell in the record buffer into the keyword registers; the command name is
// lower-cased when lowerCommand is set.
void LoadKeywordRegisters(Ai& ai, int cellNumber, bool lowerCommand);

}  // namespace keywords
