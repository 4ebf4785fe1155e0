// A whole store as start-up opens it: every record read into the word index, the header checked
// against the records, the copy kept and the last cell found. The input is the file's bytes.
// (The sort and field checks that follow at start-up walk 2000 cells and more: too slow here.)
#include "brain/brain_file.h"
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
  t.RemoveDataFiles("BrainDatabase_damaged");
  t.ForgetRecords();
  return 0;
}
