// The time of day as the Ai writes it.
#pragma once

#include <string>

#include "shell/ai.h"

namespace shell {

// The current local time as hh:mm:ss (24-hour clock, two digits each).
std::string TimeOfDayText(Ai& ai);

}  // namespace shell
