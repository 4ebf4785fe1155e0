// The store's in-memory indexes kept beside it (data/BrainDatabase.index), so that opening a large
// store need not read every record to build them again.
//
// The indexes are written when the store is closed, once the store's bytes are on the disk, with the
// stamp of the store as the close left it (device, inode, size, change times). An opening that
// finds the store still carrying that stamp takes the indexes from the file, whatever happened
// between (a restart of the system included); a store changed by another program no longer
// carries the stamp and is scanned.
//
// The file stays while the program runs, with a log beside it (data/BrainDatabase.index.log) of the
// cells changed since it was written: a cell's number is added the first time the cell changes, before
// its bytes go to the store (RecordFile's change note). The log names the boot of the system, the
// kept file and the store, and carries the store's stamp as the program last left it at rest
// (before it waits for input, every write done). An opening that finds a log of this boot, of this
// file and this store, the store still carrying that stamp, takes the file and reads again only the
// cells the log names and those past the file's last: so a start after a killed run (which keeps
// the page cache) need not scan. A log of another boot proves a run that did not end, and a system
// crash may have lost any of its writes: that store is scanned. The log is made on the disk before
// the store is first written; it need not be synced after that. A run that had to scan writes the
// file once, at rest after its first writes, with a log of its own: such a file, written while the
// store changes, carries no stamp of the store and is taken only through its log.
//
// A missing, stale or damaged file or log only costs a scan. Small stores are always scanned: their
// scan costs about as much as reading the file would.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "brain/backup_info.h"

struct Ai;

namespace brain {

// Stores with fewer records than this are not given the file.
inline constexpr std::int64_t kKeptIndexRecords = 8192;

std::filesystem::path KeptIndexPath(const Ai& ai);
std::filesystem::path KeptIndexLogPath(const Ai& ai);

// The log of the cells changed since the kept file was written, while the store is open.
class KeptIndexLog {
 public:
  KeptIndexLog() = default;
  ~KeptIndexLog() { Stop(); }
  KeptIndexLog(const KeptIndexLog&) = delete;
  KeptIndexLog& operator=(const KeptIndexLog&) = delete;

  bool Logging() const { return fd_ >= 0; }
  // Records first..last are about to change in the store: those not noted since the file was
  // written are added to the log. A log that cannot take them is given up with the file.
  void BeforeChange(std::int64_t first, std::int64_t last);
  // Whether the store was written since its stamp was last put in the log.
  bool Unstamped() const { return unstamped_; }
  // Stops logging (the file and the log stay as they are on the disk).
  void Stop();
  // An input is being answered: a run that scanned keeps the file at its next rest.
  void InputTaken() { inputTaken_ = true; }

 private:
  friend struct KeptIndexLogAccess;
  int fd_ = -1;
  std::vector<std::uint64_t> noted_;   // a bit per cell
  bool unstamped_ = false;
  std::filesystem::path index_, log_;   // removed when the log fails
  std::vector<std::int32_t> pending_;
  bool runFileWanted_ = false;   // the run scanned a large store: the file is kept once at rest
  bool inputTaken_ = false;
};

// While the store is open and the program is at rest (every write done, before it waits): puts the
// store's stamp in the log when the store was written since, and, in a run that had to scan a
// large store, keeps the file once with a log of its own after its first input.
void KeptIndexAtRest(Ai& ai);

// Writes the indexes of ai's store, closed just now and last stamped `closed`, into the file (to a
// new name, renamed into place), then removes the log. Nothing is written for indexes not ready or
// a small store, and the file and log are removed. False when nothing was written.
bool KeepStoreIndexes(Ai& ai, const std::optional<FileStamp>& closed);

// Fills the indexes of ai's store, opened just now and stamped `found` just before it was opened,
// from the file when it was written for the store as it is, or from the file and the log of a run
// of this boot that left the store as it is; then logs the run's changes. Otherwise the file and
// log are removed (the removal on the disk before the store is written) and false is returned (the
// indexes cleared): they must be built by a scan.
bool LoadKeptStoreIndexes(Ai& ai, const std::optional<FileStamp>& found);

// Removes the file and the log (the store was replaced by one whose indexes were built as it was
// written); a large store then has the file kept at rest.
void ForgetKeptStoreIndexes(Ai& ai);

// The boot id of the running system, empty when unknown.
std::string BootId();

// The steps of keeping and taking the file, for tests that stop the program at each: the hook
// (none by default) is called after each.
enum class KeptIndexStep {
  kStoreSynced = 1, kWritten, kInPlace, kRead, kRemoved, kRemovalSynced,
  kLogMade,        // a new log in place (synced when it guards a file kept at a close)
  kLogRemoved,     // the log removed at a close
  kCellNoted,      // a cell added to the log, its bytes not yet in the store
  kStamped,        // the store's stamp put in the log
  kReplayed,       // the logged cells read again into the indexes at an opening
  kRunWritten,     // a file kept while running written at its new name, with its log
  kRunInPlace,     // that file in place
  kEnd
};
void SetKeptIndexStepHook(std::function<void(int)> hook);

}  // namespace brain
