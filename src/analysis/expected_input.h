// The flow of the conversation: answers expected to the Ai's own question, and the gap in time
// since the previous main tick.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace analysis {

inline constexpr int kExpectedInputLimitCell = 811;
inline constexpr int kGapInTimeCell = 929;

// Holds the input against the answers (f8, f9) of the pending expected-input cell EICell: a match
// runs the cell's action (f10, f11); otherwise the question is asked again, up to f2 of cell 811
// times, after which cell 811's f11 closes it. Reply in ToPrint and ReplyQuality.
void ExpectedInput(Ai& ai);
// Says (or feeds in) cell 929's text when the time since the previous main tick exceeds the timer
// interval by more than cell 929's threshold; run once per processed input.
void GapInTime(Ai& ai);

// Seconds of the day of a time written hh:mm:ss.
int SecondOfDay(std::string_view hhmmss);

}  // namespace analysis
