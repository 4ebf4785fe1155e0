// Genetic training of the working network from a cell's training file.
#pragma once

#include "core/ai.h"

namespace engine {

// Trains the working network from weights/NNTrainingFileName, clearing and setting the run flags.
void TrainNNButton(Ai& ai);
// The training run itself.
void train_net(Ai& ai);

}  // namespace engine
