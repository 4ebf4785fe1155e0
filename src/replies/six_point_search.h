// The 6P pair search: does the cell network lead from a start cell to a target cell within seven
// steps along node links 1 to 6?
#pragma once

#include "core/ai.h"

namespace replies {

inline constexpr int kSixPSearchDepth = 7;    // the deepest level examined
inline constexpr int kSixPSearchPasses = 21;  // passes before the search gives up
inline constexpr int kSixPPathLength = 99;    // cells kept in NNE6PPath
inline constexpr std::size_t kSixPTraceLength = 200;

// Searches from ProcessCellNumber for NNE6PTarget, trying the node FoundCount of the start cell
// first. Leaves the words of the first eight recorded cells in ToPrint (empty when none) and adds
// a non-empty text to the 6P candidates. Pumps window messages as it goes; NNE6PDone set to 1
// from outside (the "OK" button) ends it.
void NNE6PGotBoth(Ai& ai);
// Called at every match; does nothing.
void NNE6PMatchFound(Ai& ai);

}  // namespace replies
