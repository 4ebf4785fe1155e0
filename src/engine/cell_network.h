// The per-cell 9-9-9 network: the one working network NNWorking, the copies between it and the
// weights of the record buffer, and the forward pass.
//
// Weights element i of NNExpandedFields.CellWeights, for layer 2 (hidden) and 3 (output), neuron n
// and input k (all from 1): i = 81 * (layer - 2) + 9 * (n - 1) + k. Elements 0 and 163..169 are
// not the network's and are never touched here.
#pragma once

#include "core/ai.h"

namespace engine {

inline constexpr int kNetWeights = 162;

// Record buffer weights 1..162 into the working network (only while NNEnabled is 1), then ShowNNScore.
void LoadNNWeights(Ai& ai);
// LoadNNWeights without its ShowNNScore, for a caller that runs ShowNNScore next in any case
// (what the first would show, the second shows over).
void LoadNNWeightsUnshown(Ai& ai);
// Working network into record buffer weights 1..162 (only while NNEnabled is 1), then ShowNNScore.
// The caller reads the target cell before and writes it after.
void SaveNNWeights(Ai& ai);
void StoreNNWeights(Ai& ai);
// Layers 2 and 3 from the values of layer 1; a neuron fires when its float32 sum is above 0.
void NNForwardPass(Ai& ai);

}  // namespace engine
