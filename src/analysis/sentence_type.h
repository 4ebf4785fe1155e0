// The sentence-type reply.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace analysis {

// The sentence-type reply (empty when none); sets ReplyQuality and prepares a status line.
std::string SentenceType(Ai& ai, std::string_view sentence, std::string_view callerName);

}  // namespace analysis
