#include "brain/cell_editor.h"

#include "brain/brain_file.h"

namespace brain {

// The editor dialog arrives later; until then showing a cell only reads it, as the form would,
// and storing the form changes nothing.
void NNEShowCell(Ai& ai) { ReadCell(ai, ai.brain.NNECellNumber); }

void NNEClearDialog(Ai&) {}

void NNESaveCell(Ai& ai) { Trace(ai, "NNESaveCell"); }

}  // namespace brain
