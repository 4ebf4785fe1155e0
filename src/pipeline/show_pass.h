// The pass counter of the current input, shown in the main window.
#pragma once

#include "core/ai.h"

namespace pipeline {

// Raises the pass counter, mirrors it in EventCount[57] and shows it in the main window.
void ShowPass(Ai& ai);

}  // namespace pipeline
