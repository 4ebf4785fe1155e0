// Cell reads and writes through the one record buffer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>

#include "brain/brain_file.h"
#include "platform/headless/headless_platform.h"

namespace {

struct Store {
  Store() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ai-bench-XXXXXX").string();
    home = mkdtemp(pattern.data());
    std::filesystem::create_directories(home / "data");
    ai = std::make_unique<Ai>(platform, home);
    brain::OpenBrainFile(*ai);
    ai->brain.NNExpandedFields.Translation6 = "word";
    for (int n = 1; n <= 3000; ++n) brain::WriteCell(*ai, n);
  }
  ~Store() {
    ai.reset();
    std::filesystem::remove_all(home);
  }
  platform::HeadlessPlatform platform;
  std::filesystem::path home;
  std::unique_ptr<Ai> ai;
};

void BM_ReadCell(benchmark::State& state) {
  Store s;
  int n = 1;
  for (auto _ : state) {
    brain::ReadCell(*s.ai, n);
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
