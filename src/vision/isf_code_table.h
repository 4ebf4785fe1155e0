// The ISF code table: the shape codes the image scans have seen in this run of the Ai, each with
// its match count. A code seen again hands its count to cell 1611 (or 1616 for a slow closed
// outline) and activates it; a new code takes the next entry.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace vision {

inline constexpr int kImageCodeCountCell = 1611;
inline constexpr int kImageTimeoutCell = 1616;

// Entries 2..9999 hold codes; entry 1 holds the number of the last entry filled.
inline constexpr int kISFLastEntry = 9999;

// The colour scan's look-up: the code with the walk's ratio number R and step count.
void ISFLookupColourScan(Ai& ai, const std::string& code, int ratio, int steps);
// The grey-type scan's look-up: the code with its total of marked neighbours.
void ISFLookupGreyType(Ai& ai, const std::string& code, int total);

}  // namespace vision
