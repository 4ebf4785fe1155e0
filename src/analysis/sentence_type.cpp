#include "analysis/sentence_type.h"

namespace analysis {

// The sentence types and the expected input arrive with the language analysis.
std::string SentenceType(Ai&, std::string_view, std::string_view) { return {}; }
void ExpectedInput(Ai&) {}

}  // namespace analysis
