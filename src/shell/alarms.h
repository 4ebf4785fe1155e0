// Alarms of the background tick.
#pragma once

#include "shell/ai.h"

namespace shell {

// Rebuilds the alarm list from the alarm cells.
void AlarmListUpdate(Ai& ai);

}  // namespace shell
