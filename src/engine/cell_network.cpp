#include "engine/cell_network.h"

#include <algorithm>
#include <array>

#include "engine/network_window.h"

namespace engine {
namespace {

enum class Copy { RecordToNet, NetToRecord };

// Hidden layer first, then the output layer; neurons 1..9; inputs 1..9; with the network off
// nothing is copied. The nine weights of a neuron follow each other in both, so each neuron's
// weights are copied as one row.
void CopyWeights(Ai& ai, Copy direction) {
  if (ai.engine.NNEnabled != 1) return;
  auto& net = ai.engine.NNWorking;
  auto& cellWeights = ai.brain.NNExpandedFields.CellWeights;
  std::size_t element = 1;
  for (std::size_t layer = 2; layer <= 3; ++layer)
    for (std::size_t neuron = 1; neuron <= 9; ++neuron, element += 9) {
      float* const row = net.weight[layer][neuron].data() + 1;
      float* const cell = cellWeights.data() + element;
      if (direction == Copy::RecordToNet)
        std::copy_n(cell, 9, row);
      else
        std::copy_n(row, 9, cell);
    }
}

}  // namespace

void LoadNNWeightsUnshown(Ai& ai) {
  if (Tracing(ai)) Trace(ai, "loading NN weights file: " + ai.keywords.KeywordFileParam);
  CopyWeights(ai, Copy::RecordToNet);
}

void LoadNNWeights(Ai& ai) {
  LoadNNWeightsUnshown(ai);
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
  // The values a layer reads, as floats: the inputs for layer 2, the hidden outputs for layer 3.
  std::array<float, 10> values{};
  for (std::size_t input = 1; input <= 9; ++input) values[input] = float(net.input[input]);
  for (std::size_t layer = 2; layer <= 3; ++layer) {
    for (std::size_t neuron = 1; neuron <= 9; ++neuron) {
      const auto& weights = net.weight[layer][neuron];
      float sum = 0.0f;
      for (std::size_t input = 1; input <= 9; ++input) sum = sum + weights[input] * values[input];
      net.output[layer][neuron] = sum > 0.0f ? 1 : 0;
    }
    for (std::size_t input = 1; input <= 9; ++input) values[input] = float(net.output[2][input]);
  }
}

}  // namespace engine
