// Registers of the cell engine: the activation, the tag interpreter, the working network, the code
// builders and the network window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace engine {

// The one working network: nine inputs, nine hidden and nine output step neurons, no bias.
// Index 0 of layer, neuron and input is unused so that the numbers read as they are written.
struct NeuralNet {
  std::array<std::int32_t, 10> input{};                                 // layer 1, value of input n
  std::array<std::array<std::array<float, 10>, 10>, 4> weight{};        // [layer 2|3][neuron][input]
  std::array<std::array<std::int32_t, 10>, 4> output{};                 // [layer 2|3][neuron], 0 or 1
};

// The weights of one member of the training population, in the shape of NeuralNet::weight.
using NetWeights = std::array<std::array<std::array<float, 10>, 10>, 4>;

// One training pair: the codes as read, and the numeric value of each of their nine characters
// (elements 1..9; a missing or non-digit character is 0), taken once so scoring need not parse.
struct TrainPair {
  std::string input, output;
  std::array<std::int32_t, 10> inputValue{};
  std::array<std::int32_t, 10> outputValue{};
};

struct EngineRegisters {
  // Activation.
  int ProcessCellNumber = 0;
  int NextCellNumber = 0;
  std::string NNIn, NNOut;
  std::string NNUseThisCode;
  std::array<std::string, 10> NNEVSMisc01{};   // elements 1..9: input codes of a nine-row scan
  std::string SavedPreviousInputCode;
  std::string AllNNEOutputs;
  std::string TagOnceList;
  std::uint8_t NNEBusy = 0;   // 1 while an activation runs
  std::array<int, 10> NodeCells{};             // entries 1..9
  int ToPrintTargetCell = 0;
  int ActivationDepth = 0;                     // activations running on the stack right now
  std::string ActivatingLine;   // the editor's "activating cell" line during the timer tick, made in its own room

  // Tag interpreter.
  std::string NNETagStr01;
  std::string SwopVar;
  std::uint8_t NNWorkMatrixFlag = 0;
  int NNEEventOn = 0;
  std::string NNEFilterWords;

  // Cell network and training.
  NeuralNet NNWorking;
  int NNEnabled = 1;
  int NNStopFlag = 0;
  int NNDoneFlag = 0;
  int NNRestartFlag = 0;   // the shell's NNTrainPending
  int NNBestScore = 0;
  int NNMaxScore = 0;
  int NNGeneration = 0;
  // The score and generation lines made last, with the figures they were made from: the editor
  // shows them after every activation, and the figures change only while a network trains.
  struct ScoreLines {
    int best = 0, max = 0, generation = 0;
    std::string score, generations;   // empty until made
  } NNScoreLinesMade;
  std::vector<TrainPair> NNTrainPairs;     // pair r is element r - 1; at most 100
  std::vector<NetWeights> NNPopulation;    // members 0..100: 1..10 the parents, 11..100 the children

  // Change and event tracking.
  int NNESnapshotNo = 0;                           // the next snapshot, 0..4
  std::array<std::int32_t, 5001> NNESnapshots{};   // entry (s, i) is element 1000 * s + i
  int NNEEventTotal = 0;
  std::uint8_t NNEEmptyListWritten = 0;
  bool AtmfiicMayExist = true;   // weights/atmfiic.txt may be there (from an earlier run or since the last removal)

  // Code builders.
  std::array<std::uint8_t, 10> NNInputBits{};    // elements 1..9
  std::array<std::uint8_t, 10> NNOutputBits{};   // elements 1..9
  std::string NNCodeInInput;

  // Network window.
  platform::WindowId NNWin = 0;   // the network window; 0 while it does not exist
  std::vector<std::string> NNRankItems;          // the ranking list, largest text first
};

}  // namespace engine
