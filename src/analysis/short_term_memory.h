// Short-term memory of inputs and replies.
#pragma once

#include "core/ai.h"

namespace analysis {

// Stores the input, its sentence code, the reply and its quality; run once per processed input.
void PutInDataStore(Ai& ai);
// Reacts to the time since the previous input; run once per processed input.
void GapInTime(Ai& ai);
// Scans the short-term memory for its most frequent word; sets STMMatchFlag.
void ScanDataStore(Ai& ai);

// The short-term memory timer: mood and an occasional timer output in ToPrint.
void STMTimer(Ai& ai);
// Sentence-code learning pass over the short-term memory.
void PTTISTMOTPTOM(Ai& ai);
// Puts the next line of the file being read in.
void ReadFileToInput(Ai& ai);

}  // namespace analysis
