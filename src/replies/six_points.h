// The 6P association method.
#pragma once

#include "core/ai.h"

namespace replies {

// Puts the last found input word cell into the 6P lists; called for every found word cell.
void NNETF(Ai& ai);
// The 6P association: slot 14 (RQ weight 23), or "6P ".
void NNE6Process(Ai& ai);
// Writes the 6P matrix list to its file.
void NNE6pWriteMatrixFile(Ai& ai);
// The second 6P method: slot 14 when empty (RQ weight 23), or "6P2 ".
void New6pMethod(Ai& ai);
// The 6P learning pass: links cells whose word occurs in another cell's detail text.
void NNETFWordsFind(Ai& ai);

}  // namespace replies
