// Short-term memory of the last exchanges: sentence-code learning from recurring codes, pending
// outputs taken by the timer step, the mood, and the dump of the stored inputs.
#pragma once

#include "core/ai.h"

namespace analysis {

// Stores the current exchange (the input, its sentence code, the reply box, the reply quality and
// the pending output); flushes first when the memory is full, learning recurring unknown codes.
// Run once per processed input, after the reply has been said.
void PutInDataStore(Ai& ai);
// The timer step: the first pending output goes into ToPrint; sets the mood text, its colour,
// its counter and SlotWeight.
void STMTimer(Ai& ai);
// Gives counted entries whose sentence code has become known their pending output.
void PTTISTMOTPTOM(Ai& ai);
// Keywords "printstm" and "dumpstm" (by CreateAReply): the stored inputs to DumpSTM.txt;
// "dumpstm" empties them and adds (and empties) the nine previous outputs.
void DumpSTM(Ai& ai);

// The mood text, counter and colour (as 0xBBGGRR) for a mood value; an empty text leaves the
// previous one (the value -20 belongs to no band).
struct Mood {
  const char* text;
  int counter;
  int colour;
};
Mood MoodFor(int moodValue);

}  // namespace analysis
