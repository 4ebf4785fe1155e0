// The background work of every main tick.
#pragma once

#include "shell/ai.h"

namespace shell {

void StuffOnTimer(Ai& ai);

}  // namespace shell
