// The background work done once per main tick, and every few idle ticks the periodic pass.
#pragma once

#include "core/ai.h"

namespace shell {

// One background pass: media progress, downloads, board counters, the idle work and periodic
// pass, alarms, the short-term memory step, the link, cell outputs and the timer hooks.
void StuffOnTimer(Ai& ai);

}  // namespace shell
