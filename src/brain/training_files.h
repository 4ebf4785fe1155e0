// Training files of the cell networks.
#pragma once

#include <string>
#include <string_view>

#include "shell/ai.h"

namespace brain {

// Makes the default training file and the network set-up at start.
void SetupNNE(Ai& ai);

}  // namespace brain
