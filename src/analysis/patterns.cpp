#include "analysis/patterns.h"

namespace analysis {

// Pattern recognition arrives with the language analysis.
void LookForPaterns(Ai&) {}
void PattenRecognition(Ai&) {}

}  // namespace analysis
