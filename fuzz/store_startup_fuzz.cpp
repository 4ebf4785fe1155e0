// A whole store as start-up opens it: the header checked against the records, the copy kept, the
// last cell found, the fields checked and the store sorted. The input is the file's bytes.
#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/field_checks.h"
#include "brain/store_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  Ai& ai = t.ai();
  brain::CloseBrainFile(ai);
  fuzz::WriteFile(t.home() / "data" / "BrainDatabase.dat", fuzz::Text(data, size));
  if (!brain::OpenBrainFile(ai)) __builtin_trap();
  brain::CheckAndCopyStore(ai);
  brain::ReadCell(ai, brain::kHeaderCell);
  brain::FindNNELastEntry(ai);
  brain::CheckBrainFields(ai, "startup");
  brain::SortBrain(ai, "StarUp");
  t.ClearStatusLines();
  return 0;
}
