#include "analysis/subjects.h"

namespace analysis {

// The subjects arrive with the language analysis.
void SubjectFileRead(Ai&) {}
void SubjectNew(Ai&) {}

}  // namespace analysis
