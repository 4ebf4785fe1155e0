// Translation File look-up and insertion on stores of 10,000, 100,000 and 1,000,000 cells, and the
// start-up indexing of each store. The stores are written straight to a file (every cell with its
// own word and training-file name), in the folder AI_BENCH_DIR or the system's temporary folder;
// the 1,000,000-cell store takes about 5 GB while its benchmarks run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_home.h"
#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "brain/translation_file.h"
#include "brain/word_index.h"
#include "core/text_file.h"

namespace {

// A start folder with a store of `cells` cells: cell 1 the header, cell 1501 the template, every
// other cell the word "word" + its number.
class BenchStore {
 public:
  explicit BenchStore(int cells) : cells_(cells) {
    std::filesystem::create_directories(h_.home / "weights");
    ai_text::WriteLines(h_.home / "weights/defalt.nnt", {"111000111:000111000"});

    std::ofstream out(h_.home / "data/BrainDatabase.dat", std::ios::binary);
    constexpr int kChunk = 1024;
    std::vector<unsigned char> chunk(std::size_t(kChunk) * brain::kCellSize);
    brain::BrainCell cell;
    brain::CellBytes bytes;
    for (int first = 1; first <= cells; first += kChunk) {
      const int n = std::min(kChunk, cells - first + 1);
      for (int i = 0; i < n; ++i) {
        const int number = first + i;
        cell = brain::BrainCell{};
        if (number == 1) {
          cell.NodeToCell[0] = cells;   // never sorted: the default range is the whole store
          cell.Translation6 = "brain_length";
        } else if (number == brain::kNewCellTemplateCell) {
          cell.Translation6 = "defalt";
          cell.WeightsFile = "defalt.nnt";
        } else {
          cell.Translation4 = 2;
          cell.Translation6 = "word" + std::to_string(number);
          cell.WeightsFile = std::to_string(number) + ".nnt";
        }
        brain::EncodeCell(cell, bytes);
        std::copy(bytes.begin(), bytes.end(), chunk.begin() + std::ptrdiff_t(std::size_t(i) * brain::kCellSize));
      }
      out.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(std::size_t(n) * brain::kCellSize));
    }
    out.close();
    h_.MakeAi();
    brain::OpenBrainFile(*h_.ai);
  }
  Ai& ai() { return *h_.ai; }
  int cells() const { return cells_; }

 private:
  int cells_;
  BenchHome h_;
};

// One store at a time: the benchmarks of a size run together, then the store is replaced.
BenchStore& StoreOf(int cells) {
  static std::unique_ptr<BenchStore> store;
  if (!store || store->cells() != cells) {
    store.reset();
    store = std::make_unique<BenchStore>(cells);
  }
  return *store;
}

void BM_LookUpFound(benchmark::State& state) {
  BenchStore& s = StoreOf(int(state.range(0)));
  std::mt19937 rng(1);
  std::vector<std::string> words;
  for (int i = 0; i < 4096; ++i) words.push_back("word" + std::to_string(2000 + int(rng() % unsigned(s.cells() - 2000))));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(brain::LookInTFFor(s.ai(), words[i++ & 4095], "Timer1"));
  }
  if (s.ai().brain.IsItInTF != 1) state.SkipWithError("a word of the store was not found");
}

void BM_LookUpNotFound(benchmark::State& state) {
  BenchStore& s = StoreOf(int(state.range(0)));
  std::vector<std::string> words;
  for (int i = 0; i < 4096; ++i) words.push_back("absent" + std::to_string(i));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(brain::LookInTFFor(s.ai(), words[i++ & 4095], "Timer1"));
  }
  if (s.ai().brain.IsItInTF != 0) state.SkipWithError("an absent word was found");
}

void BM_PutInTF(benchmark::State& state) {
  BenchStore& s = StoreOf(int(state.range(0)));
  auto& b = s.ai().brain;
  brain::ReadCell(s.ai(), brain::kHeaderCell);
  const int first = b.NNExpandedFields.NodeToCell[0];   // earlier runs have grown the store
  int next = first;
  for (auto _ : state) {
    b.StagingInts = {0, 0, 0, 0, 2};
    b.StagingFields[2] = "new" + std::to_string(++next);
    brain::PutInTF(s.ai());
  }
  if (b.BDLastEntry != next) state.SkipWithError("a cell was not appended");
}

void BM_StartUpIndexing(benchmark::State& state) {
  BenchStore& s = StoreOf(int(state.range(0)));
  for (auto _ : state) {
    brain::RebuildWordIndex(s.ai());
  }
  state.counters["cells"] = double(s.ai().brain.TFWordIndex.CellCount());
}

// The defaults pass of every start on an established store: it reads and writes only the cells
// whose content changes, so its time does not grow with the store.
void BM_SetDefaultCells(benchmark::State& state) {
  BenchStore& s = StoreOf(int(state.range(0)));
  brain::SetDefaultCells(s.ai(), "startup");   // the first pass fills the defaults
  for (auto _ : state) brain::SetDefaultCells(s.ai(), "startup");
}

// For comparison: one random cell read into the record buffer, which every hit needs.
void BM_ReadCellRandom(benchmark::State& state) {
  BenchStore& s = StoreOf(int(state.range(0)));
  std::mt19937 rng(1);
  std::vector<int> cells;
  for (int i = 0; i < 4096; ++i) cells.push_back(2000 + int(rng() % unsigned(s.cells() - 2000)));
  std::size_t i = 0;
  for (auto _ : state) brain::ReadCell(s.ai(), cells[i++ & 4095]);
}

// Registered size by size, so that only one store exists at a time.
const bool registered = [] {
  for (int cells : {10'000, 100'000, 1'000'000}) {
    benchmark::RegisterBenchmark("BM_StartUpIndexing", BM_StartUpIndexing)->Arg(cells)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadCellRandom", BM_ReadCellRandom)->Arg(cells);
    benchmark::RegisterBenchmark("BM_LookUpFound", BM_LookUpFound)->Arg(cells);
    benchmark::RegisterBenchmark("BM_LookUpNotFound", BM_LookUpNotFound)->Arg(cells);
    benchmark::RegisterBenchmark("BM_SetDefaultCells", BM_SetDefaultCells)->Arg(cells)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PutInTF", BM_PutInTF)->Arg(cells)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
