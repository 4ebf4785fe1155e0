// The reserved cells below 2000.
#pragma once

#include "shell/ai.h"

namespace brain {

// Writes the current date and time into the date cell.
void UpdateDateCell(Ai& ai);

}  // namespace brain
