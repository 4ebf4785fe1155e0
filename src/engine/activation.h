// Cell activation.
#pragma once

#include <string_view>

#include "shell/ai.h"

namespace engine {

// Activates a cell: its network maps the input code to an output code carried to linked cells,
// and its tag program runs. callerName selects behaviour and is traced.
void NNActivateCell(Ai& ai, int cell, std::string_view callerName);

}  // namespace engine
