// The keyword dispatcher: runs the command named by CreateAReply with the keyword registers.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace keywords {

// Runs the command in CreateAReply (nothing for "" and "na") with KeywordF6..KeywordF11: reads the
// keyword cell KeywordCellNumber (0: ProcessCellNumber) into the record buffer and walks the
// command table. On its normal end CreateAReply is emptied and KeywordCellNumber set to 0; a
// command that returns at once leaves both.
void Keywords(Ai& ai);

// Copies the keyword cell in the record buffer into the keyword registers; the command name is
// lower-cased when lowerCommand is set.
void LoadKeywordRegisters(Ai& ai, int cellNumber, bool lowerCommand);

// The lever of a word or keyword cell: "<v:" followed by a digit 1..9 in the tag field of the
// record in the buffer adds the digit to the lever sum (STCodeCounts[1]) and 1 to the lever count
// (STCodeCounts[2]). Only the first "<v:" and only the one character after it count.
void AddLever(Ai& ai);
// The same rule on a tag field held elsewhere.
void AddLeverOf(Ai& ai, std::string_view tags);

// The f11 options, placed in the walk after "nneonloopoff" and after "changetfentry".
void OptionPoint1(Ai& ai);   // tags in f11 expanded through MiscVar and PRTags
void OptionPoint2(Ai& ai);   // "put8ininput" or "put7ininput" in f11 queues f8 or f7 as input

// "clearputininput", as a command word or as f11: empties both put-in slots.
void KwClearPutInInput(Ai& ai);

}  // namespace keywords
