// A tag program (field WeightsMiscVar04 of a cell) run by the tag interpreter when its cell is
// activated, on a small store. The input is the program text.
#include "engine/activation.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  static const bool ready = [&] {
    t.SmallStore();
    return true;
  }();
  (void)ready;
  constexpr int kCell = 30;
  brain::BrainCell cell;
  cell.CellAction = "cell IN to cell OUT";
  cell.InputCode = "000000101";
  cell.WeightsMiscVar04 = fuzz::Text(data, size);
  t.PutCell(kCell, cell);
  engine::NNActivateCell(t.ai(), kCell, "fuzz");
  t.ForgetRecords();
  return 0;
}
