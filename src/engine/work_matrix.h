// The work matrix: a cell list file (one decimal cell number a line, CR LF) whose cells are
// activated one after another, each as a full activation; "<stop-m>" skips the rest of the list.
#pragma once

#include "core/ai.h"

namespace engine {

// Runs the list named by KeywordFileParam (a name under the start folder, or a path inside it).
// A file that cannot be opened is counted in EventCount 153; NNWorkMatrixFlag is 0 afterwards.
void NNWorkMatrix(Ai& ai);

}  // namespace engine
