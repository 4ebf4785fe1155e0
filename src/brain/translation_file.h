// The Translation File: the cells that carry a word in f6. LookInTFFor finds the first cell of a
// caller's search range whose word equals a text and copies its fields into the result registers;
// PutInTF appends a new cell made from the staging registers unless its word is already there.
// Both answer from the word index (brain/word_index.h), which gives the first cell the record scan
// would find, and leave the record buffer as the scan would.
#pragma once

#include <string_view>

#include "brain/reserved_cells.h"
#include "core/ai.h"

namespace brain {

// 1 when a cell of the search range has f6 equal to word (the first such cell fills the result
// registers and the record buffer), else 0 (the buffer holds the last cell of the range).
int LookInTFFor(Ai& ai, std::string_view word, std::string_view callerName);

// Appends a cell from StagingInts and StagingFields as the new last cell, copies the default
// training file for it and logs its block to data/NewBrainData.txt. The staging registers are
// emptied afterwards.
void PutInTF(Ai& ai);

}  // namespace brain
