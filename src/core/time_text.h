// Dates and times as the Ai writes them: in status lines, logs, cells and file names.
#pragma once

#include <string>

#include "core/ai.h"

namespace core {

// n with at least `width` digits, zeros in front, as printf's %0<width>d writes it.
std::string Padded(int n, int width);
inline std::string TwoDigits(int n) { return Padded(n, 2); }
// dd-MM-yyyy.
std::string DateText(const platform::LocalTime& t);
// hh:mm:ss (24-hour clock).
std::string TimeText(const platform::LocalTime& t);
// The current local time as hh:mm:ss.
std::string TimeOfDayText(Ai& ai);

}  // namespace core
