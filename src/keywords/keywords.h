// The keyword dispatcher: runs the command named by CreateAReply with the keyword registers.
#pragma once

#include "core/ai.h"

namespace keywords {

// Runs the command in CreateAReply (nothing for "" and "na") with KeywordF6..KeywordF11.
void Keywords(Ai& ai);

// Copies the keyword cell in the record buffer into the keyword registers; the command name is
// lower-cased when lowerCommand is set.
void LoadKeywordRegisters(Ai& ai, int cellNumber, bool lowerCommand);

}  // namespace keywords
