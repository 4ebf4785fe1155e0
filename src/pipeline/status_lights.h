// The status lights of the main window: the blinking timer text of the large window and the
// little square lights of the small display.
#pragma once

#include "core/ai.h"

namespace pipeline {

// Once per main tick: the timer text, the timer, Internet and download lights.
void TimerStatusLeds(Ai& ai);
// Darkens all lights of the small display.
void ClearLeds(Ai& ai);

}  // namespace pipeline
