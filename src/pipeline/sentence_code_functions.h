// The functions of the sentence code: teaching sentences, questions about a word, flag words,
// mood, the word to query and to learn, and the cell functions typed as one word with a separator
// ("dog=cat" swaps two cells, "dog^hound" renames, "dog>cat" and "dog<cat" link and unlink).
#pragma once

#include "core/ai.h"

namespace pipeline {

inline constexpr int kMoodDownCell = 21;
inline constexpr int kMoodUpCell = 103;
inline constexpr int kSwopSummaryCell = 928;
inline constexpr int kSwopScratchCell = 1618;

// Leaves a candidate reply in ToPrint and ReplyQuality. Returns 0 to end the input processing,
// anything else to go on: 1, f1 of cell 928 after a cell function, 0 after an f7 change.
int SpecialSCFunctions(Ai& ai);

}  // namespace pipeline
