// The short-term memory registers other areas read, and the text file being fed as input.
#pragma once

#include <array>
#include <string>

namespace analysis {

struct ShortTermMemoryRegisters {
  std::array<std::string, 100> STMInput{};   // stored input sentences, entries 1..STMLength
  int STMLength = 2;                         // entries in use, 2..99
  int FileToInput = 0;                       // line of the text file fed as input; 0 = none
};

}  // namespace analysis
