// Date and time as the Ai reads them: local calendar time and a millisecond tick count.
#pragma once

#include <cstdint>

namespace platform {

struct LocalTime {
  int year = 2000, month = 1, day = 1;   // month and day from 1
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int weekday = 0;                       // 0 = Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
  virtual std::int64_t TickMs() const = 0;   // milliseconds since an arbitrary start, never going back
  // TickMs as the system's scheduler tick last saw it: behind by at most a tick (a few ms), and far
  // cheaper to read. For checks made very often that may be a tick late (is a timer due yet?).
  virtual std::int64_t CoarseTickMs() const { return TickMs(); }
};

}  // namespace platform
