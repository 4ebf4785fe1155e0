#include "analysis/short_term_memory.h"

namespace analysis {

// The short-term memory arrives with the language analysis.
void PutInDataStore(Ai&) {}
void GapInTime(Ai&) {}

}  // namespace analysis
