// The status lights of the main window: the blinking timer text of the large window and the
// little square lights of the small display.
#pragma once

#include <vector>

#include "core/ai.h"

namespace pipeline {

// Once per main tick: the timer text, the timer, Internet and download lights.
void TimerStatusLeds(Ai& ai);
// Darkens all lights of the small display.
void ClearLeds(Ai& ai);
// Paints the lights at these x positions of the small display as their registers say.
void PaintLeds(Ai& ai, const std::vector<int>& xs);

}  // namespace pipeline
