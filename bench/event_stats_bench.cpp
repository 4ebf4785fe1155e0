// The counter mirror of the background tick: StoreEventCounts on a tick where no counter changed
// (the usual case: cells are read, none written) and on a tick where all 175 changed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "brain/brain_file.h"
#include "platform/headless/headless_platform.h"
#include "shell/event_stats.h"

namespace {

class BenchAi {
 public:
  BenchAi() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ai-bench-stats-XXXXXX").string();
    home_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(home_ / "data");
    ai_ = std::make_unique<Ai>(platform_, home_);
    brain::OpenBrainFile(*ai_);
    brain::WriteCell(*ai_, brain::kNewStoreLastCell);
    shell::StoreEventCounts(*ai_);
    shell::StoreEventCounts(*ai_);   // steady: every cell holds its code twice
  }
  ~BenchAi() {
    ai_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  Ai& ai() { return *ai_; }

 private:
  std::filesystem::path home_;
  platform::HeadlessPlatform platform_;
  std::unique_ptr<Ai> ai_;
};

void BM_StoreEventCountsUnchanged(benchmark::State& state) {
  BenchAi b;
  for (auto _ : state) shell::StoreEventCounts(b.ai());
}
BENCHMARK(BM_StoreEventCountsUnchanged)->Unit(benchmark::kMicrosecond);

void BM_StoreEventCountsAllChanged(benchmark::State& state) {
  BenchAi b;
  int value = 0;
  for (auto _ : state) {
    value = (value + 1) % 512;
    for (int k = 1; k <= shell::kMirroredCounters; ++k) b.ai().shell.EventCount[std::size_t(k)] = value;
    shell::StoreEventCounts(b.ai());
  }
}
BENCHMARK(BM_StoreEventCountsAllChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
