// Typed sentences through the input driver (Timer1, as Enter takes the box text) on the headless
// backend, into stores of 10,000 and 100,000 cells. The sentences come from a fixed word list with
// a fixed seed: statements over known and unknown words, teaching sentences ("dog is a noun") and
// questions ("what is dog"). Each input is timed on its own; the benchmark reports replies per
// second and the median and 99th-percentile time of one input, by the wall clock and by the CPU
// time of the thread, and prints a summary.
//
// The stores are written straight to a file in AI_BENCH_DIR or the system's temporary folder: the
// reserved cells of a new store, then word cells up to the size (the known words spread over the
// whole range, the rest filler words). AI_BENCH_SENTENCES changes the number of inputs;
// AI_BENCH_SHOW=n prints the first n inputs with their time and the output line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "brain/word_index.h"
#include "pipeline/input_driver.h"
#include "shell/settings_file.h"

namespace {

int SentenceCount() {
  if (const char* n = std::getenv("AI_BENCH_SENTENCES"); n && std::atoi(n) > 0) return std::atoi(n);
  return 10'000;
}

struct KnownWord {
  const char* word;
  int type;             // 2 noun, 3 adjective, 4 verb, 34 question word, 7 article
  const char* detail;   // f12
};

// The words the store knows. Nouns carry detail texts so that the question passes find things.
const KnownWord kKnown[] = {
    {"dog", 2, "bone cat ball"},     {"cat", 2, "mouse fish milk"},   {"bone", 2, "eats dog"},
    {"fish", 2, "water swims"},      {"ball", 2, "round plays"},      {"mouse", 2, "cheese runs"},
    {"milk", 2, "white drinks"},     {"tree", 2, "leaf bird"},        {"bird", 2, "sings flies tree"},
    {"house", 2, "door window"},     {"car", 2, "road wheel"},        {"road", 2, "car drives"},
    {"water", 2, "drinks fish"},     {"apple", 2, "tree eats"},       {"book", 2, "reads page"},
    {"child", 2, "plays ball"},      {"garden", 2, "tree flower"},    {"flower", 2, "grows garden"},
    {"cheese", 2, "eats mouse"},     {"door", 2, "opens house"},      {"eats", 4, ""},
    {"runs", 4, ""},                 {"sings", 4, ""},                {"drinks", 4, ""},
    {"plays", 4, ""},                {"reads", 4, ""},                {"grows", 4, ""},
    {"opens", 4, ""},                {"flies", 4, ""},                {"swims", 4, ""},
    {"big", 3, ""},                  {"small", 3, ""},                {"red", 3, ""},
    {"green", 3, ""},                {"happy", 3, ""},                {"old", 3, ""},
    {"the", 7, ""},                  {"a", 7, ""},                    {"what", 34, ""},
};

const char* const kUnknown[] = {"zorp", "blick", "quandle", "mimsy", "frabjous", "tove", "wabe",
                                "borogove", "snark", "jubjub", "vorpal", "tulgey", "burble", "gyre",
                                "outgrabe", "slithy", "bandersnatch", "chortle", "galumph", "uffish"};

const char* const kKinds[] = {"noun", "verb", "adjective"};

// The sentences of one run, the same every time.
std::vector<std::string> Sentences(int count) {
  std::mt19937 rng(8);
  const auto pick = [&](auto& list) -> std::string {
    const std::size_t n = std::size(list);
    return list[rng() % n];
  };
  const auto known = [&] { return std::string(kKnown[rng() % std::size(kKnown)].word); };
  // Unknown words get a number so that the store keeps meeting new ones as it learns.
  const auto unknown = [&] { return pick(kUnknown) + std::to_string(rng() % 500); };
  const auto anyWord = [&] { return rng() % 3 == 0 ? unknown() : known(); };
  std::vector<std::string> out;
  out.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    switch (rng() % 10) {
      case 0:
      case 1:
      case 2:   // teaching
        out.push_back(anyWord() + " is a " + pick(kKinds));
        break;
      case 3:
      case 4:
      case 5:   // question
        out.push_back(rng() % 4 == 0 ? "what does " + known() + " " + known() : "what is " + anyWord());
        break;
      default: {   // statement of 3 to 8 words
        std::string s;
        const int words = 3 + int(rng() % 6);
        for (int w = 0; w < words; ++w) {
          if (w) s += ' ';
          s += anyWord();
        }
        out.push_back(s);
      }
    }
  }
  return out;
}

// A started Ai in its own start folder whose store has `cells` cells.
class Timer1Store {
 public:
  explicit Timer1Store(int cells) {

    // The reserved cells of a new store, as at the first start.
    {
      Ai& ai = h_.MakeAi();
      brain::OpenBrainFile(ai);
      shell::LoadSettings(ai);
      brain::SetSystemCells(ai);
      brain::SetDefaultCells(ai, "startup");
      brain::CloseBrainFile(ai);
    }
    const auto store = h_.home / "data/BrainDatabase.dat";
    const int reserved = int(std::filesystem::file_size(store) / brain::kCellSize);

    // Word cells up to the size: the known words at even steps over the range, filler between.
    {
      std::ofstream out(store, std::ios::binary | std::ios::app);
      const int first = reserved + 1;
      const int step = std::max(1, (cells - first) / int(std::size(kKnown)));
      brain::BrainCell cell;
      brain::CellBytes bytes;
      for (int n = first; n <= cells; ++n) {
        cell = brain::BrainCell{};
        const int k = (n - first) / step;
        if ((n - first) % step == step / 2 && k < int(std::size(kKnown))) {
          cell.Translation6 = kKnown[k].word;
          cell.Translation4 = kKnown[k].type;
          cell.Translation12 = kKnown[k].detail;
        } else {
          cell.Translation6 = "filler" + std::to_string(n);
          cell.Translation4 = 2 + n % 3;
        }
        cell.Emotion = "<f:1>";
        cell.WeightsFile = brain::WordIndex::OwnTrainingFileName(n);
        brain::EncodeCell(cell, bytes);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
    }

    // A store the Ai meets has long been on the disk: the write-back of the new file must not
    // fall into the timed inputs.
    if (const int fd = ::open(store.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }

    h_.MakeAi();
    Ai& a = *h_.ai;
    brain::OpenBrainFile(a);
    brain::ReadCell(a, brain::kHeaderCell);
    a.brain.NNExpandedFields.NodeToCell[0] = cells;
    brain::WriteCell(a, brain::kHeaderCell);
    shell::LoadSettings(a);
    brain::SetSystemCells(a);
    brain::SetDefaultCells(a, "startup");
    brain::FindNNELastEntry(a);
    a.shell.Run = 1;
    a.shell.AiWin = h_.platform.ui().OpenWindow(platform::WindowSpec{"Ai"}, nullptr);
    for (int control : {pipeline::kOutputBox, pipeline::kInputBox, 10})
      h_.platform.ui().AddControl(a.shell.AiWin, platform::ControlSpec{control});
  }

  // One typed sentence taken with Enter and answered.
  void Say(const std::string& sentence) {
    Ai& a = *h_.ai;
    h_.platform.ui().SetText(a.shell.AiWin, pipeline::kInputBox, sentence);
    a.pipeline.LastInputSeen = sentence;
    pipeline::Timer1(a);
  }
  std::string Output() { return h_.platform.ui().GetText(h_.ai->shell.AiWin, pipeline::kOutputBox); }
  void ForgetStatusLines() { h_.platform.headlessUi().ClearStatusLines(); }
  Ai& ai() { return *h_.ai; }

 private:
  BenchHome h_;
};

// The CPU time of this thread: on a shared machine the wall time of an input also holds the time
// the thread waited for a core.
double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

struct Figures {
  double perSecond = 0, median = 0, p99 = 0, max = 0;
};

// Replies per second and the spread of the times of one input (in microseconds).
Figures FiguresOf(std::vector<double> micros) {
  Figures f;
  double total = 0;
  for (double us : micros) total += us;
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) { return micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))]; };
  f.perSecond = double(micros.size()) / (total / 1e6);
  f.median = at(0.5);
  f.p99 = at(0.99);
  f.max = micros.back();
  return f;
}

void BM_Timer1(benchmark::State& state) {
  const int cells = int(state.range(0));
  const std::vector<std::string> sentences = Sentences(SentenceCount());
  const char* showText = std::getenv("AI_BENCH_SHOW");
  const int show = showText ? std::atoi(showText) : 0;
  for (auto _ : state) {
    Timer1Store store(cells);
    std::vector<double> wall, cpu;
    wall.reserve(sentences.size());
    cpu.reserve(sentences.size());
    double total = 0;
    for (const std::string& sentence : sentences) {
      const double cpuStart = ThreadCpuMicros();
      const auto start = std::chrono::steady_clock::now();
      store.Say(sentence);
      const auto stop = std::chrono::steady_clock::now();
      cpu.push_back(ThreadCpuMicros() - cpuStart);
      const double us = std::chrono::duration<double, std::micro>(stop - start).count();
      wall.push_back(us);
      total += us;
      // The headless window keeps every status line; this run does not need them.
      store.ForgetStatusLines();
      if (show > 0 && wall.size() <= std::size_t(show))
        std::printf("%8.0f us  %-40s -> %s\n", us, sentence.c_str(), store.Output().c_str());
    }
    state.SetIterationTime(total / 1e6);
    const Figures w = FiguresOf(wall), c = FiguresOf(cpu);
    state.counters["replies_per_s"] = w.perSecond;
    state.counters["median_us"] = w.median;
    state.counters["p99_us"] = w.p99;
    state.counters["max_us"] = w.max;
    state.counters["cpu_replies_per_s"] = c.perSecond;
    state.counters["cpu_median_us"] = c.median;
    state.counters["cpu_p99_us"] = c.p99;
    state.counters["cells_at_end"] = store.ai().brain.BDLastEntry;
    std::printf("Timer1 %7d cells, %zu inputs, last cell %d\n"
                "  wall: %6.0f replies/s, median %7.1f us, p99 %8.1f us, max %9.1f us\n"
                "  cpu:  %6.0f replies/s, median %7.1f us, p99 %8.1f us, max %9.1f us\n",
                cells, wall.size(), store.ai().brain.BDLastEntry, w.perSecond, w.median, w.p99, w.max,
                c.perSecond, c.median, c.p99, c.max);
  }
}
BENCHMARK(BM_Timer1)->Arg(10'000)->Arg(100'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
