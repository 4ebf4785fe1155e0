// Registers of FastScript.
#pragma once

#include <array>
#include <string>

namespace shell {

struct FastScriptRegisters {
  std::array<std::string, 100> FastScriptLines{};   // lines 1..98 of the script
  int FastScriptLine = 0;                           // the line played last
  int FastScriptDelay = 500;                        // milliseconds until the next line
};

}  // namespace shell
