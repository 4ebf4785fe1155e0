// The text import: a file of tagged cell blocks ("entry:", "f1:" ...) read into a small store.
#include "brain/text_import.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  t.SmallStore();
  fuzz::WriteFile(t.home() / "data" / "NewBrainData.txt", fuzz::Text(data, size));
  std::string path;
  brain::UpdateBrain(t.ai(), path);
  t.ClearStatusLines();
  return 0;
}
