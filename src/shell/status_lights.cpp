#include "shell/status_lights.h"

namespace shell {

// The lights arrive with the main window; until then nothing is drawn.
void TimerStatusLeds(Ai&) {}
void ClearLeds(Ai&) {}

}  // namespace shell
