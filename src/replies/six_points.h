// The 6P association: candidate replies from the input word cells and their first six node links
// (direct replies of cell 920, a one-step association, the pair search), and the 6P matrix list.
#pragma once

#include <string>

#include "core/ai.h"

namespace replies {

inline constexpr int kSixPRepliesCell = 920;
inline constexpr int kSixPOutputs = 98;       // candidates 1..98 of one input
inline constexpr int kSixPMatrixLimit = 95;   // elements 1..95 of the 6P matrix list
inline constexpr int kSixPSlot = 14;          // the candidate slot of both 6P methods

// The 6P method of one input: slot 14 at RQ weight 23, or "6P " in NoOutputList; ToPrint ends
// filtered through the word store.
void NNE6Process(Ai& ai);
// Fills NNE6POutputs for the current input; may leave a text in ToPrint.
void NNE6PFunctions(Ai& ai);
// For the word cell in ProcessCellNumber: counts its direction in int7 and adds its direct reply.
void NNE6PInt7Direct(Ai& ai);
// Adds the cell in MiscInt to the 6P matrix list unless it is there already.
void NNE6PMatrixAdd(Ai& ai);
// Rewrites weights\6PMatrix.txt from the 6P matrix list.
void NNE6pWriteMatrixFile(Ai& ai);
// Adds a candidate text; after 98 candidates the oldest is overwritten.
void NNE6PAddOutput(Ai& ai, const std::string& text);

}  // namespace replies
