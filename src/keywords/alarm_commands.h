// Keyword commands that keep something of the current input: an alarm time in the keyword cell,
// a range of input words as the reply, and a file copied under the next number.
#pragma once

#include "core/ai.h"

namespace keywords {

// "alarmset": the keyword cell becomes an alarm for the time given in InputSentence ("alarm 7:30
// wake up": f7 "07:30", the tag program "<words-ifa:wake up>" + f11, f12 the sentence). An input
// without a complete time leaves the cell as it was and says so on the status line.
void AlarmSet(Ai& ai);

// "inputfilter": input words f2 to f2 + f3 of the keyword cell, joined by f11 (a blank when
// empty), into ToPrint (f1 0 or 2) or SwopVar; f1 above 1 also activates the keyword cell.
void InputFilter(Ai& ai);

// "filecopynewname": copies file f9 into folder f11 (the start folder when empty) under the name
// f7 + 1 with f9's extension, and keeps the new number in f7.
void FileCopyNewName(Ai& ai);

}  // namespace keywords
