// Full scans per second of a 320 x 240 picture: the colour processor scan (pixel functions, band
// codes, contour walk, code table) and the grey-type scan, with the DirectX screen drawn.
#include <benchmark/benchmark.h>

#include "bench_home.h"
#include "brain/brain_file.h"
#include "vision/colour_processor.h"
#include "vision/dx_window.h"
#include "vision/grey_type.h"

namespace {

constexpr int kKeywordCell = 2000;

struct ScanStore : BenchHome {
  explicit ScanStore(int f1, int f3) {
    MakeAi();
    brain::OpenBrainFile(*ai);
    brain::BrainCell blank;
    for (int n = 2; n <= kKeywordCell; ++n) {
      ai->brain.NNExpandedFields = blank;
      brain::WriteCell(*ai, n);
    }
    ai->brain.NNExpandedFields = blank;
    ai->brain.NNExpandedFields.NodeToCell[0] = kKeywordCell;
    brain::WriteCell(*ai, 1);
    ai->brain.BDLastEntry = kKeywordCell;
    ai->vision.ISFCodes[1] = "2";
    for (const int n : {1607, 1608, 1609, 1610}) {
      ai->brain.NNExpandedFields = blank;
      ai->brain.NNExpandedFields.InputCode = "111111111";
      brain::WriteCell(*ai, n);
    }
    brain::BrainCell keyword;
    keyword.Translation1 = f1;
    keyword.Translation2 = 100;
    keyword.Translation3 = f3;
    keyword.Translation4 = 120;
    ai->brain.NNExpandedFields = keyword;
    brain::WriteCell(*ai, kKeywordCell);
    ai->keywords.KeywordCellNumber = kKeywordCell;
    ai->shell.RQWeights[5] = 1;
    vision::CreateDXWindow(*ai);
    // A picture with a bright disc on a gradient.
    for (int y = 1; y <= 248; ++y)
      for (int x = 1; x <= 328; ++x) {
        const int dx = x - 160, dy = y - 120;
        const int g = (x + y) % 128;
        ai->vision.ImageArray.Set(y, x, dx * dx + dy * dy < 60 * 60 ? 0x2020F0 : g + 256 * g + 65536 * (g / 2));
      }
  }
};

void BM_ColourProcessorScan(benchmark::State& state) {
  ScanStore s(int(state.range(0)), 20);
  for (auto _ : state) vision::ColourProcessor(*s.ai, "imagescanfunctions");
  state.counters["scans/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Function 2 (red dominant), 5 (red above the mean), 18 (luminance bands, no walk), 24 (reference
// differences).
BENCHMARK(BM_ColourProcessorScan)->Arg(2)->Arg(5)->Arg(18)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_GreyTypeScan(benchmark::State& state) {
  ScanStore s(19, 30);
  for (auto _ : state) vision::CPGreyType(*s.ai);
  state.counters["scans/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GreyTypeScan)->Unit(benchmark::kMillisecond);

}  // namespace
