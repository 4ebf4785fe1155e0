// "fileindexsearch" over a folder of 1,000 text files of 10 KB each: the file index is built once,
// then each iteration searches every listed file and writes the HTML results page. Reported as
// files searched per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench_home.h"
#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "keywords/file_index.h"
#include "keywords/keywords.h"

namespace {

constexpr int kFiles = 1000;
constexpr std::size_t kFileBytes = 10 * 1024;

// A line of ordinary words; every fiftieth line of a file holds the search word.
std::string TextLine(int file, int line) {
  std::string text = "line " + std::to_string(line) + " of file " + std::to_string(file) + ":";
  static const char* const kWords[] = {"the", "river", "stone", "bright", "window", "garden", "slowly", "paper"};
  for (int i = 0; text.size() < 70; ++i) text += std::string(" ") + kWords[(file + line + i) % 8];
  if (line % 50 == 0) text += " Lantern";
  return text;
}

void BM_FileIndexSearch(benchmark::State& state) {
  BenchHome h;
  for (int f = 0; f < kFiles; ++f) {
    const auto path = h.home / "text" / ("f" + std::to_string(f / 100)) / ("doc" + std::to_string(f) + ".txt");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    std::size_t written = 0;
    for (int line = 1; written < kFileBytes; ++line) {
      const std::string text = TextLine(f, line) + "\r\n";
      out << text;
      written += text.size();
    }
  }
  Ai& ai = h.MakeAi();
  if (!brain::OpenBrainFile(ai)) {
    state.SkipWithError("cannot open the store");
    return;
  }
  brain::SetSystemCells(ai);
  brain::SetDefaultCells(ai, "startup");   // builds data/indexfiles.txt of the text folder

  // A keyword cell naming the default index.
  brain::ReadCell(ai, 1);
  const int cell = ai.brain.NNExpandedFields.NodeToCell[0] + 1;
  ai.brain.NNExpandedFields.NodeToCell[0] = cell;
  brain::WriteCell(ai, 1);
  ai.brain.BDLastEntry = cell;
  ai.brain.NNExpandedFields = brain::BrainCell{};
  ai.brain.NNExpandedFields.Translation5 = "fileindexsearch";
  ai.brain.NNExpandedFields.Translation6 = "lanternsearch";
  brain::WriteCell(ai, cell);

  ai.keywords.FilesSearchedCount = 0;
  for (auto _ : state) {
    ai.pipeline.ToPrint = "lantern";
    brain::ReadCell(ai, cell);
    keywords::LoadKeywordRegisters(ai, cell, true);
    keywords::Keywords(ai);
    benchmark::DoNotOptimize(ai.pipeline.ToPrint);
  }
  if (ai.keywords.FilesSearchedCount != kFiles * int(state.iterations()) || ai.pipeline.ToPrint == "lantern")
    state.SkipWithError("the index does not list every file, or nothing was found");
  state.counters["files/s"] = benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FileIndexSearch)->Unit(benchmark::kMillisecond);

}  // namespace
