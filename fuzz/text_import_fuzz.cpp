// The text import: a file of tagged cell blocks ("entry:", "f1:" ...) read into a small store. The
// store is made once per run and the cells an input changed are put back after it (StoreSnapshot).
#include "brain/text_import.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  static fuzz::StoreSnapshot kept;
  static const bool ready = [&] {
    t.SmallStore();
    kept.Take(t);
    return true;
  }();
  (void)ready;
  fuzz::WriteFile(t.home() / "data" / "NewBrainData.txt", fuzz::Text(data, size));
  std::string path;
  brain::UpdateBrain(t.ai(), path);
  kept.Restore(t);
  t.ai().brain.BDLastEntry = 40;
  t.ForgetRecords();
  return 0;
}
