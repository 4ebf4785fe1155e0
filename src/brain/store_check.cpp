#include "brain/store_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"

namespace brain {

using ai_text::NumText;

namespace {

void Report(Ai& ai, const std::string& text) {
  ai.shell.LogFields[3] = text;
  PutToLog(ai);
  ai.shell.ScroleWords = text;
  Scrole(ai);
}

bool Blank(const CellBytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
}

// A name for a copy of a damaged store that overwrites nothing.
std::filesystem::path DamagedCopyPath(const Ai& ai) {
  std::error_code ec;
  for (int k = 1;; ++k) {
    const auto path = HomePath(ai, "data/BrainDatabase_damaged" + std::to_string(k) + ".dat");
    if (!std::filesystem::exists(path, ec)) return path;
  }
}

}  // namespace

StoreState CheckStore(Ai& ai) {
  StoreState state;
  auto& file = ai.brain.BrainFile;
  state.records = file.RecordCount();
  CellBytes bytes{};
  if (state.records == 0 || !file.Read(kHeaderCell, bytes)) return state;
  BrainCell header;
  DecodeCell(bytes, header);
  state.header = header.NodeToCell[0];
  if (state.header > state.records) {
    state.damaged = true;
    return state;
  }
  // Cells taught beyond a header that start-up would take as a new store's: the last of them.
  if (state.header <= kFirstTFCell) {
    for (std::int64_t n = state.records; n > std::max(state.header, kFirstTFCell); --n) {
      if (!file.Read(n, bytes) || Blank(bytes)) continue;
      state.lastUsed = int(n);
      state.damaged = true;
      break;
    }
  }
  return state;
}

bool CopyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::filesystem::path temporary = to.string() + ".new";
  std::error_code ec;
  std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) {
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (synced) std::filesystem::rename(temporary, to, ec);
    else ec = std::error_code(errno ? errno : EIO, std::generic_category());
  }
  if (ec) std::filesystem::remove(temporary, ec);
  return !ec && std::filesystem::exists(to);
}

StoreState CheckAndCopyStore(Ai& ai) {
  const StoreState state = CheckStore(ai);
  const auto store = HomePath(ai, "data/BrainDatabase.dat");
  if (state.header > state.records)
    Report(ai, "BD: header last cell " + std::to_string(state.header) + " beyond the file's " +
                   std::to_string(state.records) + " records");
  else if (state.lastUsed > 0)
    Report(ai, "BD: header last cell " + std::to_string(state.header) + " below cells up to " +
                   std::to_string(state.lastUsed) + " that hold data");

  ai.brain.BrainFile.Flush();
  if (state.damaged) {
    const auto aside = DamagedCopyPath(ai);
    if (CopyWhole(store, aside))
      Report(ai, "BD: the store looks damaged: a copy is kept as data/" + aside.filename().string() +
                     ", BrainDatabase.bak is left as it was");
    // The header is held to what the file holds: nothing walks (or writes) up to a damaged number.
    ReadCell(ai, kHeaderCell);
    ai.brain.NNExpandedFields.NodeToCell[0] = state.lastUsed > 0 ? state.lastUsed : int(state.records);
    WriteCell(ai, kHeaderCell);
    ai.brain.BDLastEntry = ai.brain.NNExpandedFields.NodeToCell[0];
  } else if (!CopyWhole(store, HomePath(ai, "data/BrainDatabase.bak"))) {
    Trace(ai, "AiMain...copy to BrainDatabase.bak failed");
  }
  return state;
}

}  // namespace brain
