#include "engine/genetic_training.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

#include "brain/brain_file.h"
#include "brain/cell_editor_controls.h"
#include "brain/training_file.h"
#include "core/named_file.h"
#include "core/start_folder_guard.h"
#include "core/status_line.h"
#include "core/text.h"
#include "engine/cell_network.h"
#include "engine/network_window.h"

namespace engine {

using ai_text::NumText;

namespace {

constexpr int kRealSteps = 32768;   // a real draw takes one of this many equally spaced values

void SetTrainButton(Ai& ai, std::string_view text) {
  auto& ui = ai.platform.ui();
  const platform::WindowId w = ai.brain.BrainDialog;
  if (w != 0 && ui.HasControl(w, brain::kEditorTrain)) ui.SetText(w, brain::kEditorTrain, text);
}

// The numeric value of each of the nine characters of a code; a missing character or one that is
// no digit gives 0.
std::array<std::int32_t, 10> DigitValues(std::string_view code) {
  std::array<std::int32_t, 10> values{};
  for (std::size_t n = 1; n <= 9 && n <= code.size(); ++n) {
    const char c = code[n - 1];
    values[n] = c >= '0' && c <= '9' ? c - '0' : 0;
  }
  return values;
}

// A cell trained on the default file gets a file of its own, a copy of the default one (an
// existing file is kept), and its record is switched to it. The run in hand still trains on the
// default file. Cell 1501 (the template) and cell 0 (no cell) keep the default file.
void SwitchToOwnFile(Ai& ai, const std::filesystem::path& defaultPath) {
  auto& b = ai.brain;
  const std::string cellText = std::to_string(b.NNECellNumber);
  if (!ai_text::Contains(b.NNTrainingFileName, "defalt") || cellText == "1501" || cellText == "0") return;
  // A number below 0 names no cell: there is no record to switch and no file to name after it.
  if (b.NNECellNumber < 0) return;
  const std::string own = cellText + ".nnt";
  std::error_code ec;
  if (const auto target = HomePath(ai, "weights/" + own); !ai_text::WriteThroughOutsideFolder(target))
    std::filesystem::copy_file(defaultPath, target, std::filesystem::copy_options::skip_existing, ec);
  b.NNTrainingFileName = own;
  if (brain::ReadCell(ai, b.NNECellNumber)) {
    b.NNExpandedFields.WeightsFile = own;
    brain::WriteCell(ai, b.NNECellNumber);
  }
  ShowMsg(ai, "Defalt file change", "Train network");
}

// The pair table from the training file; a file that cannot be read gives no pairs.
void ReadPairs(Ai& ai, const std::filesystem::path& path) {
  auto& pairs = ai.engine.NNTrainPairs;
  pairs.clear();
  // The training file's name comes from a cell or a keyword.
  const auto read = core::FileAllowed(ai, path, ai.brain.NNTrainingFileName, "train_net")
                        ? brain::ReadTrainingFile(path)
                        : std::nullopt;
  if (!read) {
    TrainNetError(ai, "Cannot open training file: " + ai.brain.NNTrainingFileName);
    return;
  }
  for (const std::string& fault : read->faults) TrainNetError(ai, fault);
  if (read->cut) Trace(ai, "train_net...only the first 100 pairs of the training file are used");
  for (const brain::TrainingPair& p : read->pairs)
    pairs.push_back({p.input, p.output, DigitValues(p.input), DigitValues(p.output)});
}

struct Ranked {
  std::string key;
  int member;
  int score;
};

// Scores every member, ranks them by their keys (greatest text first), shows the ranking list and
// makes the ten best the parents. All ten are read before any parent is overwritten.
void RankAndSelect(Ai& ai) {
  auto& e = ai.engine;
  std::vector<Ranked> ranking;
  ranking.reserve(kPopulation);
  for (int member = 1; member <= kPopulation; ++member) {
    const int score = ScoreNet(ai, member);
    ranking.push_back({NNRankKey(score, member), member, score});
  }
  std::sort(ranking.begin(), ranking.end(), [](const Ranked& a, const Ranked& b) { return a.key > b.key; });
  std::vector<std::string> keys;
  keys.reserve(ranking.size());
  for (const Ranked& r : ranking) keys.push_back(r.key);
  NNRankSet(ai, std::move(keys));

  e.NNBestScore = ranking.front().score;
  std::array<NetWeights, kParents + 1> parents;
  for (int k = 1; k <= kParents; ++k) parents[std::size_t(k)] = e.NNPopulation[std::size_t(ranking[std::size_t(k - 1)].member)];
  for (int k = 1; k <= kParents; ++k) e.NNPopulation[std::size_t(k)] = parents[std::size_t(k)];
}

}  // namespace

void BreedChildren(Ai& ai) {
  int child = kParents + 1;
  for (int first = 1; first <= kParents; ++first)
    for (int second = 1; second <= kParents; ++second)
      if (first != second) child = BreedNet(ai, first, second, child);
}

float RandomReal(Ai& ai, float a, float b) {
  const int step = std::uniform_int_distribution<int>(0, kRealSteps - 1)(ai.rng);
  return a + (b - a) * (float(step) / float(kRealSteps));
}

int RandomInt(Ai& ai, int a, int b) { return std::uniform_int_distribution<int>(a, b)(ai.rng); }

std::string NNRankKey(int score, int member) {
  const std::string padded = "0000" + std::to_string(score);
  return padded.substr(padded.size() - 4) + "/" + NumText(member);
}

void TrainNetError(Ai& ai, std::string_view text) {
  ShowMsg(ai, std::string(text) + "\r\nUnable to train Neural Net", "Error...train_net");
}

void RandomizeNet(Ai& ai, int member) {
  NetWeights& w = ai.engine.NNPopulation[std::size_t(member)];
  for (int neuron = 1; neuron <= 9; ++neuron)
    for (int layer = 2; layer <= 3; ++layer)
      for (int input = 1; input <= 9; ++input)
        w[std::size_t(layer)][std::size_t(neuron)][std::size_t(input)] = RandomReal(ai, -1.0f, 1.0f);
}

int BreedNet(Ai& ai, int parent1, int parent2, int child) {
  auto& population = ai.engine.NNPopulation;
  const NetWeights& first = population[std::size_t(parent1)];
  const NetWeights& second = population[std::size_t(parent2)];
  NetWeights& out = population[std::size_t(child)];
  // The cut may lie past the 162 positions: the child then takes every weight from the first parent.
  const int cut = RandomInt(ai, 2, 243);
  int position = 0;
  for (int neuron = 1; neuron <= 9; ++neuron)
    for (int layer = 2; layer <= 3; ++layer) {
      auto& row = out[std::size_t(layer)][std::size_t(neuron)];
      for (int input = 1; input <= 9; ++input) {
        ++position;
        const NetWeights& from = position < cut ? first : second;
        row[std::size_t(input)] = from[std::size_t(layer)][std::size_t(neuron)][std::size_t(input)];
      }
      if (RandomInt(ai, 0, 6) == 0) {
        const int input = RandomInt(ai, 1, 9);
        row[std::size_t(input)] = RandomReal(ai, -1.0f, 1.0f);
      }
    }
  return child + 1;
}

int ScoreNet(Ai& ai, int member) {
  auto& e = ai.engine;
  e.NNWorking.weight = e.NNPopulation[std::size_t(member)];
  int score = 0;
  for (const TrainPair& pair : e.NNTrainPairs) {
    for (int n = 1; n <= 9; ++n) e.NNWorking.input[std::size_t(n)] = pair.inputValue[std::size_t(n)];
    NNForwardPass(ai);
    for (int n = 1; n <= 9; ++n)
      if (pair.outputValue[std::size_t(n)] == e.NNWorking.output[3][std::size_t(n)]) ++score;
  }
  return score;
}

void train_net(Ai& ai) {
  auto& e = ai.engine;
  auto& b = ai.brain;
  if (b.NNTrainingFileName.empty()) b.NNTrainingFileName = brain::kDefaultTrainingFile;
  const std::filesystem::path path = brain::TrainingFilePath(ai, b.NNTrainingFileName);
  SwitchToOwnFile(ai, path);

  ReadPairs(ai, path);
  e.NNMaxScore = 9 * int(e.NNTrainPairs.size());

  e.NNPopulation.assign(kPopulation + 1, NetWeights{});
  for (int member = 1; member <= kParents; ++member) RandomizeNet(ai, member);
  e.NNGeneration = 0;

  // A run started while the program runs ends with it: closing the program during the event
  // poll ends the run after the generation in hand.
  const bool programRunning = ai.shell.Run != 0;
  for (;;) {
    ++e.NNGeneration;
    NNRankClear(ai);
    BreedChildren(ai);
    RankAndSelect(ai);

    ShowNNScoreLines(ai);
    if (e.NNGeneration % 10 == 0) ShowNNScore(ai);

    ai.platform.loop().PumpPending();

    const bool closing = programRunning && ai.shell.Run == 0;
    if (e.NNStopFlag != 0 || e.NNBestScore == e.NNMaxScore || e.NNDoneFlag != 0 || closing ||
        double(e.NNGeneration) > ai_text::Val(ai.shell.MaxNNGenerations))
      break;
  }
  if (e.NNBestScore == e.NNMaxScore) e.NNDoneFlag = 1;
  e.NNWorking.weight = e.NNPopulation[1];
}

void TrainNNButton(Ai& ai) {
  auto& e = ai.engine;
  e.NNDoneFlag = 0;
  e.NNRestartFlag = 0;
  ClearNNWindow(ai);
  SetTrainButton(ai, "STOP");
  e.NNStopFlag = 0;
  train_net(ai);
  e.NNDoneFlag = 1;
  NNForwardPass(ai);
  NNRestartButton(ai);
  SetTrainButton(ai, "TRAIN");
}

}  // namespace engine
