// The event statistics and their graph.
#pragma once

#include "shell/ai.h"

namespace shell {

// Redraws the statistics graph.
void ShowStats(Ai& ai);

}  // namespace shell
