// The sort, the CSV export and the CSV import of stores of 10,000 and 100,000 mixed cells.
#include <benchmark/benchmark.h>


#include <filesystem>
#include <random>

#include "bench_home.h"
#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/csv_export.h"

namespace {

// Times sorting, CSV export and CSV import on a store filled with repeatable pseudo-random cells.
// Each benchmark function builds its own MixedStore, whose constructor opens the brain file and
// fills it. The sort gets a fresh fill before each pass, while the import rereads a CSV exported
// once before its loop.
constexpr int kTypes[] = {32, 135, 60, 40, 72, 96, 119, 132, 133, 2, 0, 5, -1};

struct MixedStore : BenchHome {
  explicit MixedStore(int cells) {
    MakeAi();
    brain::OpenBrainFile(*ai);
    last = brain::kFirstTFCell + cells;
    Fill();
  }
  // Cells of mixed types with links and tags, in a shuffled order; header never sorted.
  void Fill() {
    // Seeding anew on each call makes every refill write identical cells, so all sort passes start
    // from the same order.
    std::mt19937 rng(3);
    // WriteCell takes its content from this shared record, so it must be set before each write.
    auto& c = ai->brain.NNExpandedFields;
    c = brain::BrainCell{};
    for (int n = 2; n <= brain::kFirstTFCell; ++n) brain::WriteCell(*ai, n);
    for (int n = brain::kFirstTFCell + 1; n <= last; ++n) {
      c = brain::BrainCell{};
      c.Translation4 = kTypes[rng() % std::size(kTypes)];
      c.Translation6 = "word" + std::to_string(n);
      c.Translation8 = "a reply, with a comma";
      // Links stay within the filled range: with 10,000 cells the remainder is 0 to 9,999, giving
      // kFirstTFCell + 1 up to last.
      for (int k = 0; k < 4; ++k) c.NodeToCell[k] = brain::kFirstTFCell + 1 + int(rng() % unsigned(last - brain::kFirstTFCell));
      c.WeightsMiscVar04 = "<i=cell:" + std::to_string(c.NodeToCell[0]) + "><activate cell:" + std::to_string(c.NodeToCell[1]) + ">";
      c.WeightsFile = "defalt.nnt";
      brain::WriteCell(*ai, n);
    }
    // Clears the final word cell's content out of the shared record before the header is written.
    c = brain::BrainCell{};
    c.NodeToCell[0] = last;
    brain::WriteCell(*ai, brain::kHeaderCell);
  }
  int last = 0;
};

void BM_SortBrain(benchmark::State& state) {
  MixedStore s(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    // Without this refill, later passes would time sorting an already sorted store.
    s.Fill();
    state.ResumeTiming();
    brain::SortBrain(*s.ai, "Keyword");
  }
  state.counters["cells"] = double(state.range(0));
}
BENCHMARK(BM_SortBrain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TFToCSV(benchmark::State& state) {
  MixedStore s(int(state.range(0)));
  for (auto _ : state) brain::TFToCSV(*s.ai);
}
BENCHMARK(BM_TFToCSV)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CSVToTF(benchmark::State& state) {
  MixedStore s(int(state.range(0)));
  brain::TFToCSV(*s.ai);
  for (auto _ : state) {
    brain::CSVToTF(*s.ai);
    // Cleanup is untimed and runs after each import, so copies of the store don't pile up on disk.
    state.PauseTiming();
    for (const auto& entry : std::filesystem::directory_iterator(s.home / "data"))   // the dated copies
      if (entry.path().filename().string().rfind("BrainDatabase_", 0) == 0) std::filesystem::remove(entry.path());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CSVToTF)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
