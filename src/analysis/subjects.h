// The subjects of the conversation.
#pragma once

#include "core/ai.h"

namespace analysis {

// Subject-file look-up of the input words; reply in ToPrint and ReplyQuality.
void SubjectFileRead(Ai& ai);
// Picks and activates a subject cell; fills slot 8 (or 6) itself.
void SubjectNew(Ai& ai);

}  // namespace analysis
