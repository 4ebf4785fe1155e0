// Deeper Thought learning: a corrected reply re-links the cells that gave the last Deeper Thought
// reply, adds a training line for each and retrains their networks.
#pragma once

#include "core/ai.h"

namespace replies {

inline constexpr int kDTFallbackCell = 1508;

// Takes the output line as the wanted reply to the last input: re-links and extends the cells of
// the last Deeper Thought run, writes one training line per cell, lists the cells in TempDT.txt and
// trains them.
void DTLearning(Ai& ai);
// Trains every cell listed in TempDT.txt from its training file and stores its weights.
void DTTrainCells(Ai& ai);

}  // namespace replies
