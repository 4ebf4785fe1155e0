// The to-do reminder: reads a to-do list file another program keeps (never written here) and
// lists the notes of the items that are due, and the date and time counters of the tick.
//
// The to-do file: records of 1036 bytes, record n at (n - 1) x 1036. Record 1 holds the number of
// items (int32, little-endian, at byte 264); items are records 2 to count + 1, each with its due
// date as a zero-terminated text at byte 268 and its note as a zero-terminated text at byte 778.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ai.h"

namespace shell {

inline constexpr std::size_t kToDoRecordSize = 1036;

struct ToDoFields {
  int ListCount = 0;      // record 1 only
  std::string ListDate;   // due date; containing "day" in any case means every day
  std::string ListNote;
};

// The items of a to-do file (records 2 .. ListCount + 1 that lie wholly inside the file), or
// nothing when it cannot be opened.
std::optional<std::vector<ToDoFields>> ReadToDoFile(const std::filesystem::path& path);

// EventCount 171..175 := day, month, two-digit year, minute and hour of the clock.
void DateTimeParts(Ai& ai);
// Lists the due items of the to-do file named by the keyword cell into readout/ToDoTemp.txt and
// makes the keyword cell's reply text the reply.
void ToDoReminder(Ai& ai);

}  // namespace shell
