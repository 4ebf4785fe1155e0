// The pass counter of the current input, shown in the main window.
#pragma once

#include "core/ai.h"

namespace pipeline {

// Raises the pass counter, mirrors it in EventCount[57] and shows it in the main window.
void ShowPass(Ai& ai);
// As many ShowPass calls one after another, nothing else happening between them: the counter is
// drawn once, at its last value, as nothing can repaint the window in between.
void ShowPasses(Ai& ai, int passes);

}  // namespace pipeline
