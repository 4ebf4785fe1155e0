// Cell reads and writes through the one record buffer.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_home.h"
#include "brain/brain_file.h"

namespace {

// Both benchmarks time one cell call per iteration, going round the 3,000 cells the constructor
// wrote from one and the same record.
struct Store : BenchHome {
  Store() {
    MakeAi();
    brain::OpenBrainFile(*ai);
    ai->brain.NNExpandedFields.Translation6 = "word";
    for (int n = 1; n <= 3000; ++n) brain::WriteCell(*ai, n);
  }
};

void BM_ReadCell(benchmark::State& state) {
  Store s;
  int n = 1;
  for (auto _ : state) {
    brain::ReadCell(*s.ai, n);
    // Steps through 1 to 3000 and wraps: 3000 % 3000 + 1 = 1.
    n = n % 3000 + 1;
  }
}
BENCHMARK(BM_ReadCell);

void BM_WriteCell(benchmark::State& state) {
  Store s;
  int n = 1;
  for (auto _ : state) {
    brain::WriteCell(*s.ai, n);
    n = n % 3000 + 1;
  }
}
BENCHMARK(BM_WriteCell);

}  // namespace
