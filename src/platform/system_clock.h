// Real time for the GUI and terminal front ends: the local calendar time and a steady tick count.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/debug_output.h"

namespace platform {

class SystemClock final : public Clock {
 public:
  LocalTime Now() const override;
  std::int64_t TickMs() const override;
  std::int64_t CoarseTickMs() const override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Trace lines to standard error and, when a file is given, appended to that file too.
class StderrDebugOutput final : public DebugOutput {
 public:
  StderrDebugOutput() = default;
  explicit StderrDebugOutput(const std::string& traceFile);
  void Write(std::string_view line) override;

 private:
  std::ofstream file_;
};

}  // namespace platform
