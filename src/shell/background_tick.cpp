#include "shell/background_tick.h"

namespace shell {

// The background work arrives with the main timer; until then a tick does none.
void StuffOnTimer(Ai&) {}

}  // namespace shell
