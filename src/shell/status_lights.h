// The status lights of the main window.
#pragma once

#include "shell/ai.h"

namespace shell {

// Draws the status lights of the tick.
void TimerStatusLeds(Ai& ai);
// Paints the small-display lights dark again.
void ClearLeds(Ai& ai);

}  // namespace shell
