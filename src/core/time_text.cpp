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

namespace {

// Appends n as Padded gives it, without a text of its own for the usual small numbers.
void AppendPadded(std::string& out, int n, int width) {
  if (n < 0 || n > 9999) {
    out += Padded(n, width);
    return;
  }
  char digits[4];
  int first = 4;
  do {
    digits[--first] = char('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (int k = 4 - first; k < width; ++k) out += '0';
  out.append(digits + first, std::size_t(4 - first));
}

}  // namespace

std::string DateText(const platform::LocalTime& t) {
  std::string text;
  AppendPadded(text, t.day, 2);
  text += '-';
  AppendPadded(text, t.month, 2);
  text += '-';
  AppendPadded(text, t.year, 4);
  return text;
}

std::string TimeText(const platform::LocalTime& t) {
  std::string text;
  AppendPadded(text, t.hour, 2);
  text += ':';
  AppendPadded(text, t.minute, 2);
  text += ':';
  AppendPadded(text, t.second, 2);
  return text;
}

std::string TimeOfDayText(Ai& ai) { return TimeText(ai.platform.clock().Now()); }

}  // namespace core
