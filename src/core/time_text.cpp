#include "core/time_text.h"

#include <cstdio>

namespace core {

std::string Padded(int n, int width) {
  if (n < 0) {   // the sign counts in the width
    char text[24];
    std::snprintf(text, sizeof text, "%0*d", width, n);
    return text;
  }
  std::string digits = std::to_string(n);
  if (digits.size() < std::size_t(width)) digits.insert(0, std::size_t(width) - digits.size(), '0');
  return digits;
}

std::string DateText(const platform::LocalTime& t) {
  return Padded(t.day, 2) + "-" + Padded(t.month, 2) + "-" + Padded(t.year, 4);
}

std::string TimeText(const platform::LocalTime& t) {
  return Padded(t.hour, 2) + ":" + Padded(t.minute, 2) + ":" + Padded(t.second, 2);
}

std::string TimeOfDayText(Ai& ai) { return TimeText(ai.platform.clock().Now()); }

}  // namespace core
