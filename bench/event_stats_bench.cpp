// The counter mirror of the background tick: StoreEventCounts on a tick where no counter changed
// (the usual case: cells are read, none written) and on a tick where all 175 changed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "bench_home.h"
#include "brain/brain_file.h"
#include "pipeline/event_stats.h"

namespace {

class BenchAi {
 public:
  BenchAi() {
    h_.MakeAi();
    brain::OpenBrainFile(*h_.ai);
    brain::WriteCell(*h_.ai, brain::kNewStoreLastCell);
    pipeline::StoreEventCounts(*h_.ai);
    pipeline::StoreEventCounts(*h_.ai);   // steady: every cell holds its code twice
  }
  Ai& ai() { return *h_.ai; }

 private:
  BenchHome h_;
};

void BM_StoreEventCountsUnchanged(benchmark::State& state) {
  BenchAi b;
  for (auto _ : state) pipeline::StoreEventCounts(b.ai());
}
BENCHMARK(BM_StoreEventCountsUnchanged)->Unit(benchmark::kMicrosecond);

void BM_StoreEventCountsAllChanged(benchmark::State& state) {
  BenchAi b;
  int value = 0;
  for (auto _ : state) {
    value = (value + 1) % 512;
    for (int k = 1; k <= pipeline::kMirroredCounters; ++k) b.ai().shell.EventCount[std::size_t(k)] = value;
    pipeline::StoreEventCounts(b.ai());
  }
}
BENCHMARK(BM_StoreEventCountsAllChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
