// Minimal bodies until the genetic training lands.
#include "engine/genetic_training.h"

namespace engine {

void TrainNNButton(Ai& ai) { train_net(ai); }
void train_net(Ai& ai) { Trace(ai, "train_net..." + ai.brain.NNTrainingFileName); }

}  // namespace engine
