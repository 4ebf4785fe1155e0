// Activations per second of a chain of 10 linked cells, each with a network and a tag program.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_home.h"
#include "brain/brain_file.h"
#include "engine/activation.h"

namespace {

constexpr int kFirst = 2001;
constexpr int kChain = 10;

struct ChainStore : BenchHome {
  ChainStore() {
    MakeAi();
    brain::OpenBrainFile(*ai);
    const int last = kFirst + kChain;
    brain::BrainCell blank;
    for (int n = 2; n <= last; ++n) {
      ai->brain.NNExpandedFields = blank;
      brain::WriteCell(*ai, n);
    }
    ai->brain.NNExpandedFields = blank;
    ai->brain.NNExpandedFields.NodeToCell[0] = last;
    brain::WriteCell(*ai, 1);
    ai->brain.BDLastEntry = last;
    // Cell i feeds its output into cells i+1 and i+2, runs an identity network and names i+1
    // as the next cell; the last cell ends the chain.
    for (int i = 0; i < kChain; ++i) {
      brain::BrainCell c;
      const int cell = kFirst + i;
      c.InputCode = "101010101";
      c.WeightsFile = std::to_string(cell) + ".nnt";
      for (int n = 1; n <= 9; ++n) {
        c.CellWeights[std::size_t(9 * (n - 1) + n)] = 1.0f;
        c.CellWeights[std::size_t(81 + 9 * (n - 1) + n)] = 1.0f;
      }
      c.NodeToCell[0] = cell + 1, c.NodeToNode[0] = 2;
      c.NodeToCell[1] = cell + 2, c.NodeToNode[1] = 1;
      std::string tags = "<f7-ifi=000000000><rq:5><b10-o><swopvar=toprint><once>";
      if (i + 1 < kChain) tags += "<activate-cell:" + std::to_string(cell + 1) + ">";
      c.WeightsMiscVar04 = tags;
      c.Translation7 = "<clear><code-o>";
      ai->brain.NNExpandedFields = c;
      brain::WriteCell(*ai, cell);
    }
  }
};

void BM_ActivateChainOf10(benchmark::State& state) {
  ChainStore s;
  for (auto _ : state) {
    s.ai->engine.TagOnceList.clear();
    s.ai->engine.AllNNEOutputs.clear();
    s.ai->pipeline.ToPrint.clear();
    engine::NNActivateCell(*s.ai, kFirst, "Bench");
  }
  if (s.ai->engine.ProcessCellNumber != kFirst + kChain - 1) state.SkipWithError("the chain did not reach its end");
  state.counters["chains/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kChain, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ActivateChainOf10);

}  // namespace
