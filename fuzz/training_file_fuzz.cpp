// A training file of a cell network (weights/<cell>.nnt) read and parsed into pairs.
#include "brain/training_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  const auto path = brain::TrainingFilePath(t.ai(), "2001.nnt");
  fuzz::WriteFile(path, fuzz::Text(data, size));
  const auto pairs = brain::ReadTrainingFile(path);
  if (!pairs || int(pairs->pairs.size()) > brain::kMaxTrainingPairs) __builtin_trap();
  // A pair whose input or output is not nine characters long is still taken, with its fault listed.
  std::size_t faults = 0;
  for (const auto& pair : pairs->pairs) faults += (pair.input.size() != 9) + (pair.output.size() != 9);
  if (pairs->faults.size() < faults) __builtin_trap();
  return 0;
}
