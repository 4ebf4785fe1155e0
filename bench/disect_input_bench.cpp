// Dissection of a ten-word sentence (five of its words are cell words) on stores of 10,000 and
// 100,000 cells, written straight to a file in AI_BENCH_DIR or the system's temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_home.h"
#include "brain/brain_file.h"
#include "pipeline/disect_input.h"

namespace {

// The constructor encodes the whole store into the file first and only then makes the Ai that
// opens it; the benchmark then dissects one sentence on it over and over.
class DisectStore {
 public:
  explicit DisectStore(int cells) {
    std::ofstream out(h_.home / "data/BrainDatabase.dat", std::ios::binary);
    brain::BrainCell cell;
    brain::CellBytes bytes;
    for (int number = 1; number <= cells; ++number) {
      cell = brain::BrainCell{};
      if (number == 1) {
        // Cell 1 names the last cell, the same number BDLastEntry gets below.
        cell.NodeToCell[0] = cells;
      } else if (number >= 800) {
        // Gives types 2 to 6 in turn: cell 900 gets 2, cell 2001 gets 3. Cells 2 to 799 stay
        // blank.
        cell.Translation4 = 2 + number % 5;
        cell.Translation6 = "word" + std::to_string(number);
        cell.Emotion = "<su:><v:3>";
      }
      brain::EncodeCell(cell, bytes);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Flushes the buffered records, so that OpenBrainFile finds the file complete.
    out.close();
    h_.MakeAi();
    h_.ai->shell.Run = 1;
    brain::OpenBrainFile(*h_.ai);
    h_.ai->brain.BDLastEntry = cells;
  }
  Ai& ai() { return *h_.ai; }

 private:
  BenchHome h_;
};

void BM_DisectInput(benchmark::State& state) {
  const int cells = int(state.range(0));
  DisectStore store(cells);
  // With 10,000 cells the middle word is word5000, which then occurs twice; with 100,000 it is
  // word50000.
  const std::string sentence = "the word900 and word" + std::to_string(cells / 2) + " with word" +
                               std::to_string(cells) + " or not word2001 and word5000";
  for (auto _ : state) {
    // Set anew each time, so nothing the last call left in these three carries over.
    store.ai().pipeline.ToPrint = sentence;
    store.ai().analysis.STWord1.clear();
    store.ai().analysis.STWord2.clear();
    pipeline::DisectInput(store.ai());
    benchmark::DoNotOptimize(store.ai().pipeline.SentenceCode);
  }
}
BENCHMARK(BM_DisectInput)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
