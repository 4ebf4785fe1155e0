// The event statistics: counters of what happens, EventCount [1..495]. Counters 1 to 175 are
// mirrored into cells 1001 to 1175 as nine-digit codes; the whole array can be drawn as a graph.
#pragma once

#include "core/ai.h"
#include "pipeline/event_count_registers.h"

namespace pipeline {

inline constexpr int kFirstCounterCell = 1000;   // cell 1000 + k mirrors counter k
inline constexpr int kGraphCounters = 495;

// Counts an input word of type value t: position 200 + t for t below 256, 256 for larger types,
// kept inside the array for any t.
void CountWordType(Ai& ai, int type);
// Mirrors counters 1 to 175 into their cells (clamping them to 0..511); a cell is written only
// when that changes it, and a counter whose value is the one its cell was last seen to hold in
// both code fields (the cell not written since) is not looked at again.
void StoreEventCounts(Ai& ai);
// Draws the counters as a bar graph in the image window.
void ShowStats(Ai& ai);

}  // namespace pipeline
