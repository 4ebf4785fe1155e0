// The watchers of changed cell codes. Each compares a cell's input and output codes with the
// codes it had before its last activation (the previous fields, which activation fills).
//
// NNECheckChange runs after every processed input: it lists every changed cell in NNECCFile.txt,
// the changed cells tagged "atmfiic" in weights/atmfiic.txt, marks them as seen (previous := current)
// and reports the counts on the status line.
//
// NNECCNew runs on every background tick while NNEEventOn is 1: each call takes a snapshot of which
// of the cells 1001..2000 changed; every fifth call compares the last five snapshots. Cells whose
// state differed are events: they are listed in NNECCNewFile.txt, the total of the differences
// goes as a code to cell 1601, and event cells tagged "eventactivate" are activated again.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace engine {

inline constexpr std::string_view kChangeFile = "NNECCFile.txt";
inline constexpr std::string_view kAtmfiicFile = "weights/atmfiic.txt";
inline constexpr std::string_view kEventFile = "NNECCNewFile.txt";
inline constexpr int kChangeCountCell = 1601;
inline constexpr int kFirstWatchedCell = 1001;
inline constexpr int kWatchedCells = 1000;
inline constexpr int kSnapshots = 5;

// Records the changes of cells 2 to the last cell; run once per processed input. The cells are
// read and marked where they lie: the record buffer is left as it was (cell 1 is read into it
// only when its last cell number cannot be read on its own).
void NNECheckChange(Ai& ai);
// Takes a snapshot of the watched cells and, every fifth call, analyses the last five.
void NNECCNew(Ai& ai);
// Appends the cell number in MiscInt to weights/atmfiic.txt (nothing when it cannot be opened).
void AtmfiicAppend(Ai& ai);

}  // namespace engine
