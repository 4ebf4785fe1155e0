// Reading blocks of tagged lines ("entry:", "f1:" .. "f12:", "ic:", "wf:", "wmv01:" .. "wmv04:")
// back into the cells they name.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace brain {

// A number as the text forms write it: optional blanks, an optional sign, decimal digits; anything
// else ends it. No digits reads as 0; values beyond the int32 range are clamped.
int ReadNumber(std::string_view text);

// Reads a file of cell blocks into the store. An empty path means data/NewBrainData.txt under the
// start folder and is handed back in `path`. Entry numbers below 2 and above the last cell + 1 are
// refused with a status line; a block for the last cell + 1 adds that cell to the store.
void UpdateBrain(Ai& ai, std::string& path);

}  // namespace brain
