// Minimal bodies until the cell network lands: the working network is not kept yet, so nothing is
// copied into or out of the record buffer.
#include "engine/cell_network.h"

namespace engine {

void LoadNNWeights(Ai&) {}
void SaveNNWeights(Ai& ai) { Trace(ai, "Saving NN weights, file: " + ai.keywords.KeywordFileParam); }
void StoreNNWeights(Ai&) {}
void NNForwardPass(Ai&) {}

}  // namespace engine
