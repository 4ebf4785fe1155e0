// The grey-type scan: an edge scan on grey levels. Each pixel is compared with up to 16 pixels to
// its right and below it (the mask of cell 1610); differing pixels are marked (class 19), counted in
// column bands below the scan line and summed into an ISF code that goes through the code table.
#pragma once

#include <string>

#include "core/ai.h"

namespace vision {

inline constexpr int kGreyMaskCell = 1610;

// The scan of the keyword cell KeywordCellNumber: f1 and f3 name the code, f2 the band threshold
// (and the brightening of marks), f3 the sensitivity, f4 the scan line. Leaves the keyword cell in
// the record buffer with an empty input code (its band code is stored in the cell).
void CPGreyType(Ai& ai);

// The code of a scan: "isf" + f1 + "m" + f3 + "o", then, when any neighbour differed, the vertical
// count, "h", the horizontal count (halved until below 1000) and "v".
std::string GreyTypeCode(int f1, int f3, int horizontal, int vertical);

}  // namespace vision
