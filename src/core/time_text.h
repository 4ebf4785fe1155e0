// The time of day as the Ai writes it.
#pragma once

#include <string>

#include "core/ai.h"

namespace core {

// The current local time as hh:mm:ss (24-hour clock, two digits each).
std::string TimeOfDayText(Ai& ai);

}  // namespace core
