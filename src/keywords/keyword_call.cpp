#include "keywords/keyword_call.h"

namespace keywords {

// The keyword commands and the search engine arrive with their own work.
void KeywordCall(Ai&) {}
void ConnectionsSetUp(Ai&) {}
void SearchEngineCall(Ai&) {}

}  // namespace keywords
