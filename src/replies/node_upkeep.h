// Node upkeep of Learning Mode cells: repeated links cleared, empty links filled with the words of
// the input.
#pragma once

#include "core/ai.h"

namespace replies {

// Cell MiscInt: a link that repeats the link of a lower node is cleared (the lowest keeps it). The
// cell is written and stays in the record buffer.
void NNECleanNodes(Ai& ai);
// Cell ProcessCellNumber: its empty links take the input's word cells it does not link yet (the
// last words first, at most 20). The cell is written and stays in the record buffer.
void FillNodes(Ai& ai);

}  // namespace replies
