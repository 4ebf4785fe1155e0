// The short-term memory registers other areas read, and the text file being fed as input.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace analysis {

// Entries 1..100 are used: with 99 entries in the cycle the entry stored just before a flush is
// entry 100. Entry 0 is never used.
inline constexpr std::size_t kSTMEntries = 101;

struct ShortTermMemoryRegisters {
  std::array<std::string, kSTMEntries> STMInput{};      // stored input sentences
  std::array<std::string, kSTMEntries> STMCode{};       // the sentence code stored with each entry
  std::array<std::string, kSTMEntries> STMOutput{};     // pending output of each entry; empty = none
  std::array<std::string, kSTMEntries> STMInputBox{};   // the reply box when the entry was stored
  std::array<std::uint8_t, kSTMEntries> STMCount{};     // recurrence count of the code; wraps from 255 to 0
  std::array<std::uint8_t, kSTMEntries> STMRQ{};        // low byte of the reply quality when stored
  int STMHits = 0;                           // matching entries of the latest pattern count
  std::string STMStatusText;
  int STMLength = 2;                         // entries in the cycle, 2..99
  int SDLengthTemp = 0;                      // fill level: the entry stored next is one past it
  std::string TranslationWeightString;       // reply of a code found known by the flush
  int FileToInput = 0;                       // line of the text file fed as input, plus one; 0 = none
};

}  // namespace analysis
