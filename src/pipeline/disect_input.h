// Input dissection: the sentence in ToPrint split into words, each word's cell, the sentence
// code and the numbers of the sentence.
#pragma once

#include "core/ai.h"

namespace brain {
class CellScan;
}

namespace pipeline {

inline constexpr int kFirstWordCell = 800;   // words are looked up in the cells from here on
inline constexpr int kNumbersCell = 818;

// Splits ToPrint into string5 / NumberOfWords, finds each word's cell (InputWordCells), builds
// SentenceCode and STOutputCodes and counts the word types. The preset words "exitai",
// "coalhole", "restartai" and "inputkeyword", and "open help" (the Ai's own help page), act only while PresetWordsAllowed is 1 (input the
// user gave), and only on the first dissection of that input. On return ToPrint holds the last
// word of the text, or nothing when the text ends with a blank. The record buffer ends holding
// the last cell looked at (the header when there is none), as after reading each.
void DisectInput(Ai& ai);
// The same with the cells read through `scan`, which settles after the return: the cell looked at
// last is loaded into the buffer then, unless a later read through it takes its place or it is
// dropped. Nothing here looks at the buffer after the cells are read.
void DisectInput(Ai& ai, brain::CellScan& scan);
// Stores the first two numbers of the input in f7 and f8 of cell 818.
void NumbersToCell(Ai& ai);

}  // namespace pipeline
