// The Brain cell editor dialog: shows and edits the cell NNECellNumber.
#pragma once

#include "shell/ai.h"

namespace brain {

// Reads cell NNECellNumber and fills the editor's form.
void NNEShowCell(Ai& ai);
// Empties the editor's form; the store is not touched.
void NNEClearDialog(Ai& ai);
// Stores the cell shown in the editor (NNECellNumber) from the editor's controls and shows it again.
void NNESaveCell(Ai& ai);

}  // namespace brain
