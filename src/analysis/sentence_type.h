// The sentence-type reply and the expected input.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace analysis {

// The sentence-type reply (empty when none); sets ReplyQuality and prepares a status line.
std::string SentenceType(Ai& ai, std::string_view sentence, std::string_view callerName);
// Checks the input against the pending expected-input cell; reply in ToPrint and ReplyQuality.
void ExpectedInput(Ai& ai);

}  // namespace analysis
