// Input dissection: the sentence in ToPrint split into words, each word's cell, the sentence
// code and the numbers of the sentence.
#pragma once

#include "core/ai.h"

namespace pipeline {

inline constexpr int kFirstWordCell = 800;   // words are looked up in the cells from here on
inline constexpr int kNumbersCell = 818;

// Splits ToPrint into string5 / NumberOfWords, finds each word's cell (InputWordCells), builds
// SentenceCode and STOutputCodes and counts the word types. The preset words "exitai",
// "coalhole", "restartai" and "inputkeyword", and "open help" (the Ai's own help page), act only while PresetWordsAllowed is 1 (input the
// user gave), and only on the first dissection of that input. On return ToPrint holds the last
// word of the text, or nothing when the text ends with a blank.
void DisectInput(Ai& ai);
// Stores the first two numbers of the input in f7 and f8 of cell 818.
void NumbersToCell(Ai& ai);

}  // namespace pipeline
