#include "shell/event_stats.h"

namespace shell {

// The graph arrives with the statistics; until then nothing is drawn.
void ShowStats(Ai&) {}

}  // namespace shell
