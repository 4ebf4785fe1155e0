// A cell record as the store holds it: decoding any 5108 bytes, and a decoded cell written and read
// back gives the same record again.
#include <algorithm>
#include <cstring>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brain::CellBytes bytes{};
  std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
  brain::BrainCell cell;
  brain::DecodeCell(bytes, cell);
  brain::CellBytes once{}, twice{};
  brain::EncodeCell(cell, once);
  brain::BrainCell again;
  brain::DecodeCell(once, again);
  brain::EncodeCell(again, twice);
  if (once != twice) __builtin_trap();
  return 0;
}
