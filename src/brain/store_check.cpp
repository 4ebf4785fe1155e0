#include "brain/store_check.h"

#include "core/input_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "brain/brain_file.h"
#include "brain/small_pages.h"
#include "brain/store_backup.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/output_file.h"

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

namespace {

// Copies all of in to out inside the kernel: a shared-extent clone where the file system has one,
// else the bytes through copy_file_range or sendfile. False with errno set when it fails.
bool KernelCopy(int in, int out, off_t size) { return ::ioctl(out, FICLONE, in) == 0 || CopyFileBytes(in, out, 0, size); }

}  // namespace

bool CopyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::filesystem::path temporary = to.string() + ".new";
  const int in = ai_text::OpenInput(from);
  ReadInSmallPages(in);
  struct stat st {};
  if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = in < 0 ? errno : EINVAL;
    if (in >= 0) ::close(in);
    errno = error;
    return false;
  }
  // A left-over temporary keeps no mode of its own, and a link there is never written through.
  const int out = ai_text::CreateNewFile(temporary, st.st_mode & 07777);
  bool ok = out >= 0 && ::fchmod(out, st.st_mode & 07777) == 0 && KernelCopy(in, out, st.st_size) && ::fsync(out) == 0;
  int error = ok ? 0 : errno;
  if (out >= 0 && ::close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  ::close(in);
  std::error_code ec;
  if (ok) std::filesystem::rename(temporary, to, ec);
  if (ok && ec) error = ec.value();
  if (!ok || ec) {
    std::filesystem::remove(temporary, ec);
    errno = error;
    return false;
  }
  return std::filesystem::exists(to, ec);
}

void ReportStoreCopy(Ai& ai) {
  StoreBackup& copy = ai.brain.StoreCopy;
  const StoreBackup::Result result = copy.Finish();
  const bool inPlace = copy.LastPlan() == StoreBackup::Plan::kUpdate;
  if (result == StoreBackup::Result::kFailed)
    Report(ai, "BD: the copy to BrainDatabase.bak failed (" + copy.Error() + (inPlace ? "), the next start copies the store whole" : "), the last copy is kept"));
  else if (result == StoreBackup::Result::kStopped)
    Report(ai, inPlace ? "BD: BrainDatabase.bak was not brought up to date, the next start goes on with it"
                       : "BD: the copy to BrainDatabase.bak was not finished, the last copy is kept; the next start goes on with it");
}

void ReleaseStoreCopy(Ai& ai) { ai.brain.StoreCopy.ReleaseCopying(); }

void StopStoreCopy(Ai& ai) {
  ai.brain.StoreCopy.Stop(std::chrono::milliseconds(300));
  ReportStoreCopy(ai);
}

void EndStoreCopy(Ai& ai) {
  StopStoreCopy(ai);
  ai.brain.StoreCopy.Leave(HomePath(ai, "data/BrainDatabase.dat"));
}

StoreState RepairStore(Ai& ai) {
  const StoreState state = CheckStore(ai);
  const auto store = HomePath(ai, "data/BrainDatabase.dat");
  if (state.header > state.records)
    Report(ai, "BD: header last cell " + std::to_string(state.header) + " beyond the file's " +
                   std::to_string(state.records) + " records");
  else if (state.lastUsed > 0)
    Report(ai, "BD: header last cell " + std::to_string(state.header) + " below cells up to " +
                   std::to_string(state.lastUsed) + " that hold data");
  if (!state.damaged) return state;
  ai.brain.BrainFile.Flush();
  const auto aside = DamagedCopyPath(ai);
  if (CopyWhole(store, aside))
    Report(ai, "BD: the store looks damaged: a copy is kept as data/" + aside.filename().string() +
                   ", BrainDatabase.bak is left as it was");
  // The header is held to what the file holds: nothing walks (or writes) up to a damaged number.
  ReadCell(ai, kHeaderCell);
  ai.brain.NNExpandedFields.NodeToCell[0] = state.lastUsed > 0 ? state.lastUsed : int(state.records);
  WriteCell(ai, kHeaderCell);
  ai.brain.BDLastEntry = ai.brain.NNExpandedFields.NodeToCell[0];
  return state;
}

void CopyStore(Ai& ai, bool inBackground) {
  const auto store = HomePath(ai, "data/BrainDatabase.dat");
  // The copy reads the store by its path: the held cells go to the file first. The store is not
  // synced for it (start-up does not wait for the disk): the notes of the side file are trusted
  // only in the boot they were made in.
  WriteHeldCells(ai);
  // The copier reports its end to the GUI thread, which says when it failed.
  platform::EventLoop& loop = ai.platform.loop();
  const auto ended = [&loop, &ai, inBackground](const std::string& error) {
    if (!error.empty() && inBackground) loop.Post([&ai] { ReportStoreCopy(ai); });
  };
  if (!ai.brain.StoreCopy.Start(store, HomePath(ai, "data/BrainDatabase.bak"), ended))
    Report(ai, "BD: the copy to BrainDatabase.bak failed (" + ai.brain.StoreCopy.Error() + "), the last copy is kept");
  else if (!inBackground)
    ReportStoreCopy(ai);
}

StoreState CheckAndCopyStore(Ai& ai, bool inBackground) {
  const StoreState state = RepairStore(ai);
  if (!state.damaged) CopyStore(ai, inBackground);
  return state;
}

}  // namespace brain
