// The short-term memory registers other areas read, and the text file being fed as input.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace analysis {

struct ShortTermMemoryRegisters {
  std::array<std::string, 100> STMInput{};   // stored input sentences, entries 1..STMLength
  std::array<std::string, 100> STMCode{};    // the sentence code stored with each entry
  std::array<std::uint8_t, 100> STMCount{};  // hit count of each entry; wraps from 255 to 0
  int STMHits = 0;                           // matching entries of the latest pattern count
  std::string STMStatusText;
  int STMLength = 2;                         // entries in use, 2..99
  int FileToInput = 0;                       // line of the text file fed as input; 0 = none
};

}  // namespace analysis
