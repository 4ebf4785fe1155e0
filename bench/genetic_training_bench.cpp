// Generations per second of the genetic training of one cell on a training file of 20 pairs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "bench_home.h"
#include "core/text_file.h"
#include "engine/genetic_training.h"

namespace {

constexpr int kPairs = 20;
constexpr int kGenerationsPerRun = 100;

std::string Code(std::mt19937& g) {
  std::string code;
  for (int n = 0; n < 9; ++n) code += char('0' + std::uniform_int_distribution<int>(0, 1)(g));
  return code;
}

struct TrainingHome : BenchHome {
  TrainingHome() {
    MakeAi();
    std::filesystem::create_directories(home / "weights");
    // Nineteen random pairs and one that no network can learn (an all-zero input gives an
    // all-zero output), so every run goes on to its generation limit.
    std::mt19937 g(20);
    std::vector<std::string> lines{"000000000:000000001"};
    while (int(lines.size()) < kPairs) lines.push_back(Code(g) + ":" + Code(g));
    ai_text::WriteLines(home / "weights/bench.nnt", lines);
    ai->brain.NNTrainingFileName = "bench.nnt";
    ai->shell.MaxNNGenerations = std::to_string(kGenerationsPerRun - 1);
  }
};

void BM_TrainOneCell20Pairs(benchmark::State& state) {
  TrainingHome h;
  std::int64_t generations = 0;
  for (auto _ : state) {
    engine::train_net(*h.ai);
    generations += h.ai->engine.NNGeneration;
  }
  if (h.ai->engine.NNMaxScore != 9 * kPairs) state.SkipWithError("the training file was not read whole");
  state.counters["generations/s"] = benchmark::Counter(double(generations), benchmark::Counter::kIsRate);
  state.counters["best score"] = h.ai->engine.NNBestScore;
}
BENCHMARK(BM_TrainOneCell20Pairs)->Unit(benchmark::kMillisecond);

}  // namespace
