// The 6P pair search on a store of 100,000 cells, each word cell with six links to random cells
// (a fixed seed), written straight to a file in AI_BENCH_DIR or the system's temporary folder.
// "found": the target lies three links from the start; "missed": no cell links the target, so
// every pass runs to its end.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <vector>

#include "bench_home.h"
#include "brain/brain_file.h"
#include "replies/six_point_search.h"

namespace {

constexpr int kCells = 100'000;
constexpr int kFirstLinked = 2001;
constexpr int kUnlinked = kCells;   // no cell links it

class LinkedStore {
 public:
  LinkedStore() {
    std::mt19937 rng(26);
    std::uniform_int_distribution<int> pick(kFirstLinked, kCells - 1);
    links_.resize(kCells + 1);
    std::ofstream out(h_.home / "data/BrainDatabase.dat", std::ios::binary);
    brain::BrainCell cell;
    brain::CellBytes bytes;
    for (int number = 1; number <= kCells; ++number) {
      cell = brain::BrainCell{};
      if (number == 1) {
        cell.NodeToCell[0] = kCells;
      } else if (number >= kFirstLinked && number != kUnlinked) {
        cell.Translation6 = "word" + std::to_string(number);
        for (int k = 0; k < 6; ++k) links_[std::size_t(number)][std::size_t(k)] = cell.NodeToCell[std::size_t(k)] = pick(rng);
      }
      brain::EncodeCell(cell, bytes);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    out.close();
    h_.MakeAi();
    h_.ai->shell.Run = 1;
    brain::OpenBrainFile(*h_.ai);
    h_.ai->brain.BDLastEntry = kCells;
  }
  Ai& ai() { return *h_.ai; }
  // The cell reached from start by following node 1 and then node 2 `steps` times.
  int Follow(int start, int steps) const {
    int cell = start;
    for (int k = 0; k < steps; ++k) cell = links_[std::size_t(cell)][k == 0 ? 0 : 1];
    return cell;
  }

 private:
  BenchHome h_;
  std::vector<std::array<int, 6>> links_;
};

LinkedStore& Store() {
  static LinkedStore store;
  return store;
}

void Search(Ai& ai, int start, int target) {
  ai.engine.ProcessCellNumber = start;
  ai.replies.NNE6PTarget = target;
  ai.replies.FoundCount = 1;
  ai.replies.NNE6POutputCount = 0;
  replies::NNE6PGotBoth(ai);
}

void BM_PairSearchFound(benchmark::State& state) {
  LinkedStore& s = Store();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(kFirstLinked, kCells - 1);
  int passes = 0;
  for (auto _ : state) {
    const int start = pick(rng);
    const int before = s.ai().pipeline.PassCount;
    Search(s.ai(), start, s.Follow(start, 3));
    passes += s.ai().pipeline.PassCount - before;
  }
  if (passes != int(state.iterations())) state.SkipWithError("a search did not end in its first pass");
  state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PairSearchFound)->Unit(benchmark::kMillisecond);

void BM_PairSearchMissed(benchmark::State& state) {
  LinkedStore& s = Store();
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> pick(kFirstLinked, kCells - 1);
  for (auto _ : state) Search(s.ai(), pick(rng), kUnlinked);
  state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PairSearchMissed)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
