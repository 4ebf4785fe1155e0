// The cell-network reply methods.
#pragma once

#include "core/ai.h"

namespace replies {

// Slot 13 (RQ weight 22).
void NNEProcess(Ai& ai);
// Slot 15 (RQ weight 24), or "NNEB ".
void NNEBackward(Ai& ai);
// Slot 17 (RQ weight 25), or "NNEC ".
void NNECellNumbersAt1(Ai& ai);
// Deeper Thought: slot 20 (RQ weight 22), or "DT "; sets SCAsNumber to 0 at its end.
void DeeperThought(Ai& ai);
// Dig In Deeper from the cells up to lastCell: slot 21 (RQ weight 26), or "DID ".
void DID(Ai& ai, int lastCell);
// The RAS method on the calling thread: slot 7.
void RASThread(Ai& ai);

}  // namespace replies
