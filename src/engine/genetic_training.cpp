#include "engine/genetic_training.h"

#include "engine/cell_network.h"
#include "engine/network_window.h"

namespace engine {

// The genetic training arrives with its own work; until then a run keeps the weights it finds
// and only keeps the flags and the displays as a finished run leaves them.
void train_net(Ai& ai) { Trace(ai, "train_net..." + ai.brain.NNTrainingFileName); }

void TrainNNButton(Ai& ai) {
  ai.engine.NNDoneFlag = 0;
  ai.engine.NNRestartFlag = 0;
  ai.engine.NNStopFlag = 0;
  train_net(ai);
  ai.engine.NNDoneFlag = 1;
  NNForwardPass(ai);
  NNRestartButton(ai);
}

}  // namespace engine
