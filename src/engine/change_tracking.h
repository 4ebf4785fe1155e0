// Tracking of changed cell codes.
#pragma once

#include "core/ai.h"

namespace engine {

// Records the changes of the cells listed in the change file; run once per processed input.
void NNECheckChange(Ai& ai);

// Checks the watched cells for changes (every background tick).
void NNECCNew(Ai& ai);

}  // namespace engine
