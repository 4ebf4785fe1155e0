// What the fuzz programs share: a fresh Ai per input in its own start folder, and small stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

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

}  // namespace fuzz
