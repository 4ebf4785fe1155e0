#include "platform/system_clock.h"

#include <time.h>

#include <algorithm>

namespace platform {

LocalTime SystemClock::Now() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // The calendar time of a second is worked out once: the clock is asked several times for
  // every input, mostly within the same second.
  thread_local bool known = false;
  thread_local std::time_t lastSeconds = 0;
  thread_local std::tm lastTm{};
  if (!known || seconds != lastSeconds) {
    std::tm tm{};
    localtime_r(&seconds, &tm);
    lastTm = tm;
    lastSeconds = seconds;
    known = true;
  }
  const std::tm& tm = lastTm;
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.millisecond = int(ms < 0 ? ms + 1000 : ms);
  t.weekday = tm.tm_wday;
  return t;
}

std::int64_t SystemClock::TickMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

// The coarse clock runs on the same timeline as steady_clock (CLOCK_MONOTONIC), a tick behind at most.
std::int64_t SystemClock::CoarseTickMs() const {
  timespec now{};
  if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return TickMs();
  const std::int64_t ns = std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  const std::int64_t start = std::chrono::duration_cast<std::chrono::nanoseconds>(start_.time_since_epoch()).count();
  return std::max<std::int64_t>(0, (ns - start) / 1'000'000);
}

StderrDebugOutput::StderrDebugOutput(const std::string& traceFile) : file_(traceFile, std::ios::app) {}

void StderrDebugOutput::Write(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
  if (file_.is_open()) {
    file_ << line << '\n';
    file_.flush();
  }
}

}  // namespace platform
