// The debugger output that trace lines go to.
#pragma once

#include <string_view>

namespace platform {

class DebugOutput {
 public:
  virtual ~DebugOutput() = default;
  virtual void Write(std::string_view line) = 0;
};

}  // namespace platform
