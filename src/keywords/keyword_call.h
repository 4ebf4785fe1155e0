// The keyword stage of the input processing, the connections set-up and the search engine.
#pragma once

#include "core/ai.h"

namespace keywords {

// Finds and runs the keyword commands of the input; a reply in ToPrint and ReplyQuality.
void KeywordCall(Ai& ai);
// Sets up the file connections of the input.
void ConnectionsSetUp(Ai& ai);
// The search engine: fills slot 12 (RQ weight 21), or appends "SEN " or "CON ".
void SearchEngineCall(Ai& ai);

}  // namespace keywords
