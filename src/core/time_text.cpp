#include "core/time_text.h"

#include <cstdio>

namespace core {

std::string TimeOfDayText(Ai& ai) {
  const platform::LocalTime t = ai.platform.clock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

}  // namespace core
