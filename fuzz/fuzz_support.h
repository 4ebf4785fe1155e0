// What the fuzz programs share: a fresh Ai per input in its own start folder, and small stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "brain/brain_cell.h"
#include "brain/brain_registers.h"
#include "brain/brain_file.h"
#include "support/test_ai.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// An Ai on the headless backend in its own start folder (removed at exit). Making an Ai costs more
// than most parsers, so a program keeps one for all its inputs (Shared) and sets up afresh only
// what its parser reads.
class FuzzAi : public TestAi {
 public:
  static FuzzAi& Shared() {
    static FuzzAi shared;
    return shared;
  }

  // Forgets what the headless backend recorded for tests (status lines, debug lines, the texts and
  // pictures drawn on windows), so that a long run neither grows nor slows from input to input.
  void ForgetRecords() {
    auto& ui = platform().headlessUi();
    ui.ClearStatusLines();
    platform().recordedDebug().lines.clear();
    for (platform::WindowId w : ui.Windows()) ui.ClearWindow(w, platform::Colour{});
  }

  // Removes the files of the data folder whose names start with prefix (copies kept aside by an
  // input), so that they do not pile up from input to input.
  void RemoveDataFiles(std::string_view prefix) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(home() / "data", ec))
      if (entry.path().filename().string().starts_with(prefix)) std::filesystem::remove_all(entry.path(), ec);
  }

  // Replaces the store with blank cells up to last (a sparse file, quick to make) holding a few
  // words, its header saying last, and opens it. Opening scans the whole store, so the default is
  // far smaller than a real one: the parsers only need cells to read and write.
  void SmallStore(int last = 40) {
    brain::CloseBrainFile(ai());
    const std::filesystem::path store = home() / "data" / "BrainDatabase.dat";
    std::filesystem::create_directories(store.parent_path());
    std::filesystem::remove(store);
    WriteFile(store, "");
    std::filesystem::resize_file(store, std::uintmax_t(last) * brain::kCellSize);
    OpenStore();
    const char* words[] = {"dog", "is", "a", "noun", "cat", "big"};
    const int types[] = {2, 4, 1, 2, 2, 3};
    for (int k = 0; k < 6; ++k) {
      brain::BrainCell c;
      c.Translation6 = words[k];
      c.Translation4 = types[k];
      PutCell(last - 5 + k, c);
    }
    brain::BrainCell header;
    header.NodeToCell[0] = last;
    PutCell(brain::kHeaderCell, header);
    ai().brain.BDLastEntry = last;
  }
};

// The store's cells as they were when taken, to put back after each input whatever it changed:
// cheaper than making the store afresh, which rebuilds its indexes. Cells are put back through
// WriteCell, so the indexes stay in step; cells an input added beyond the taken ones are written
// blank and the file is then cut back to its length when taken (the indexes keep those cells as
// blank cells, which answer as cells beyond the end of the file do). A short file keeps the copies
// an input makes of the store cheap.
class StoreSnapshot {
 public:
  void Take(FuzzAi& t) {
    auto& file = t.ai().brain.BrainFile;
    cells_.assign(std::size_t(file.RecordCount()), brain::CellBytes{});
    for (std::size_t i = 0; i < cells_.size(); ++i) file.Read(std::int64_t(i) + 1, cells_[i]);
  }

  // Puts back the cells from first up and the header (an input that changes only cells from first
  // up need not have the others compared).
  void Restore(FuzzAi& t, std::int64_t first = 1) {
    const std::int64_t records = t.ai().brain.BrainFile.RecordCount();
    for (std::int64_t n = records; n >= first; --n) PutBack(t, n);   // the header last: it was raised last
    if (first > 1) PutBack(t, brain::kHeaderCell);
    if (records > std::int64_t(cells_.size())) {
      std::error_code ec;
      std::filesystem::resize_file(t.ai().brain.BrainFileName, cells_.size() * brain::kCellSize, ec);
    }
  }

 private:
  void PutBack(FuzzAi& t, std::int64_t n) {
    Ai& ai = t.ai();
    const brain::CellBytes& was = n <= std::int64_t(cells_.size()) ? cells_[std::size_t(n - 1)] : kBlank;
    if (ai.brain.BrainFile.Read(n, now_) && now_ == was) return;
    brain::DecodeCell(was, ai.brain.NNExpandedFields);
    brain::WriteCell(ai, int(n));
  }

  static inline const brain::CellBytes kBlank{};
  brain::CellBytes now_{};
  std::vector<brain::CellBytes> cells_;
};

}  // namespace fuzz
