// The keyword commands on training files: train on a named file, and add a cell's current input
// code with its field 7 as a pair to the cell's own file. Both leave the trained weights in the
// working network only.
#pragma once

#include "core/ai.h"

namespace engine {

// Trains on weights/KeywordFileParam; a message when that file cannot be opened.
void OpenTrainingData(Ai& ai);
// Adds the pair "input code:f7" of the cell to weights/<cell>.nnt (lines of other than 19
// characters are dropped, an existing pair is not added again) and trains when the cell's f3 is 1.
void NNTrainInputF7(Ai& ai, int cell);

}  // namespace engine
