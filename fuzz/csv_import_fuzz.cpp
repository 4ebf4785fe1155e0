// The spreadsheet import: TFToCSV.csv read into the cells from 2000 up. Inputs of many lines are
// read line by line into a cell (importing them whole would only write more cells).
//
// The small store is made once per run, and after each input the cells the import wrote are put
// back as they were and the file cut back to its 40 cells (StoreSnapshot). Making the store afresh
// per input cost more than the import: its indexes were rebuilt and filled the gap up to cell 2000
// every time; and a store of 2004 cells made the import's dated copy of it cost 10 MB an input.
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
  Ai& ai = t.ai();
  static fuzz::StoreSnapshot kept;
  static const bool ready = [&] {
    t.SmallStore();
    kept.Take(t);
    return true;
  }();
  (void)ready;
  fuzz::WriteFile(t.home() / "TFToCSV.csv", text);
  brain::CSVToTF(ai);
  t.RemoveDataFiles("BrainDatabase_");   // each import leaves a dated copy of the store
  kept.Restore(t, brain::kFirstTFCell);   // the import writes cells from 2000 up and the header
  ai.brain.BDLastEntry = ai.brain.BrainSize = 40;
  t.ForgetRecords();
  return 0;
}
