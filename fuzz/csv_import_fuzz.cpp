// The spreadsheet import: TFToCSV.csv read into the cells from 2000 up. Inputs of many lines are
// read line by line into a cell (importing them whole would only write more cells).
#include <algorithm>

#include "brain/csv_export.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  if (std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r') > 16) {
    std::size_t at = 0;
    while (at <= text.size()) {
      std::size_t end = text.find_first_of("\r\n", at);
      if (end == std::string_view::npos) end = text.size();
      brain::BrainCell cell;
      brain::CellFromCSVLine(text.substr(at, end - at), cell);
      at = end + 1;
    }
    return 0;
  }
  auto& t = fuzz::FuzzAi::Shared();
  t.SmallStore();
  fuzz::WriteFile(t.home() / "TFToCSV.csv", text);
  brain::CSVToTF(t.ai());
  t.RemoveDataFiles("BrainDatabase_");   // each import leaves a dated copy of the store
  t.ClearStatusLines();
  return 0;
}
