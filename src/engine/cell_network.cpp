#include "engine/cell_network.h"

#include "engine/network_window.h"

namespace engine {
namespace {

enum class Copy { RecordToNet, NetToRecord };

// Hidden layer first, then the output layer; neurons 1..9; inputs 1..9. The element number only
// advances while the network is enabled, so with it off nothing is copied.
void CopyWeights(Ai& ai, Copy direction) {
  if (ai.engine.NNEnabled != 1) return;
  auto& net = ai.engine.NNWorking;
  auto& cellWeights = ai.brain.NNExpandedFields.CellWeights;
  std::size_t element = 0;
  for (std::size_t layer = 2; layer <= 3; ++layer)
    for (std::size_t neuron = 1; neuron <= 9; ++neuron) {
      auto& weights = net.weight[layer][neuron];
      for (std::size_t input = 1; input <= 9; ++input) {
        ++element;
        if (direction == Copy::RecordToNet)
          weights[input] = cellWeights[element];
        else
          cellWeights[element] = weights[input];
      }
    }
}

}  // namespace

void LoadNNWeights(Ai& ai) {
  if (Tracing(ai)) Trace(ai, "loading NN weights file: " + ai.keywords.KeywordFileParam);
  CopyWeights(ai, Copy::RecordToNet);
  ShowNNScore(ai);
}

void SaveNNWeights(Ai& ai) {
  if (Tracing(ai)) Trace(ai, "Saving NN weights, file: " + ai.keywords.KeywordFileParam);
  CopyWeights(ai, Copy::NetToRecord);
  ShowNNScore(ai);
}

void StoreNNWeights(Ai& ai) { SaveNNWeights(ai); }

void NNForwardPass(Ai& ai) {
  auto& net = ai.engine.NNWorking;
  for (int layer = 2; layer <= 3; ++layer) {
    for (int neuron = 1; neuron <= 9; ++neuron) {
      float sum = 0.0f;
      for (int input = 1; input <= 9; ++input) {
        const float value = layer == 2 ? float(net.input[std::size_t(input)])
                                       : float(net.output[2][std::size_t(input)]);
        const float product = net.weight[std::size_t(layer)][std::size_t(neuron)][std::size_t(input)] * value;
        sum = sum + product;
      }
      net.output[std::size_t(layer)][std::size_t(neuron)] = sum > 0.0f ? 1 : 0;
    }
  }
}

}  // namespace engine
