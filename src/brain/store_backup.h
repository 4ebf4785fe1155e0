// The backup of the store kept at start-up (data/BrainDatabase.bak): the store as it was at the
// start of the run. It is made on a thread of its own, so the first input need not wait for it,
// and it copies only what it must:
//
// - Every write to the store is told to BeforeWrite, which notes the pages of the file it touches
//   as written in this run (a question changes a few fields of its word's cell: a page or two,
//   not the cell's whole). At the end of the run (Leave) the pages written since the backup was
//   started, with what the backup had not taken yet, are noted in the side file
//   (BrainDatabase.bak.info) together with the stamps of the store and of the backup as they were
//   left. The next start (Start) copies just those pages, from the store as it then is, into the
//   backup where it lies.
// - A whole copy, into BrainDatabase.bak.new that takes the .bak's name once it is whole and on
//   the disk, is made when that cannot be proven sound: no side file or a damaged one, a store or
//   a backup that no longer carries its stamp (changed by another program, or a run that ended
//   without noting its writes), a side file of another boot (the store is never synced for the
//   backup's sake: after a crash of the system it may lack bytes its stamp covers), or a store put
//   in place of the old one (a sort, a clean-up). A
//   file system that shares extents makes that copy at once (FICLONE). A whole copy stopped at the
//   end of a run is noted as the bytes still to copy, so the next start goes on with it.
// - A run whose process is killed notes nothing at its end. So from its start the run keeps the
//   side file saying what it copies (from which store, into which file, the bytes pending), and
//   before the first write to each part of the store (kRegionBytes) notes that part in the marks
//   file (BrainDatabase.bak.marks), with how far the copy has gone. The next start then goes on
//   from there (the parts written, and what was left to copy) instead of copying the whole store
//   again. The marks need no sync: a killed process leaves its writes in the system's cache; after
//   a crash of the system the boot differs and nothing is trusted.
// - While a copy runs, bytes about to be written that it has not taken yet are copied first
//   (copy-before-write), so the backup holds the store as it was when the copy began.
// - The side file's whole mark is written only after the backup's bytes are on the disk, and
//   before the .bak itself is touched the side file is made to say it is not whole (synced): a
//   process killed at any moment leaves no backup marked whole that is not.
//
// The thread copies bytes of the file only (in the kernel); it never reads a cell through the Ai.
// Finish waits for it; the destructor calls it, so the copy is never left running. Stop ends a
// copy that has not ended within the time given.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brain/backup_info.h"
#include "brain/byte_ranges.h"

namespace brain {

// Copies bytes [from, to) of file in to the same place in file out inside the kernel
// (copy_file_range, else sendfile). False with errno set when it fails or in ends before `to`.
bool CopyFileBytes(int in, int out, std::int64_t from, std::int64_t to);

class StoreBackup {
 public:
  static constexpr std::int64_t kChunkBytes = 8 << 20;
  // A write marks the pages it touches, and what is brought up to date is copied in whole pages.
  static constexpr std::int64_t kPageBytes = 4096;
  // Bringing the backup up to date, ranges this close are copied as one with the pages between
  // (unchanged since the backup took the store, and not written in this run, they hold in the
  // backup what the store holds): a call of its own for each costs more than copying a page or two.
  static constexpr std::int64_t kNearBytes = 2 * kPageBytes;

  enum class Result { kNone, kDone, kFailed, kStopped };
  // How the last copy began: bringing the .bak up to date, going on with a whole copy left
  // unfinished, or a whole copy.
  enum class Plan { kNone, kUpdate, kResume, kWhole };
  // Called on the copier thread once the copy has ended: an empty text when the target holds the
  // whole copy, else what went wrong. It must not touch the Ai (post to the GUI thread instead).
  using Ended = std::function<void(const std::string& error)>;

  StoreBackup() = default;
  ~StoreBackup() {
    Finish();
    if (marks_ >= 0) ::close(marks_);   // left as it is: a run that was not ended
  }
  StoreBackup(const StoreBackup&) = delete;
  StoreBackup& operator=(const StoreBackup&) = delete;

  // Called before every opening of the store file. The first notes the store as this run found
  // it; a later one that finds another file there (a new store put in place) makes the whole
  // store count as written.
  void StoreOpening(const std::filesystem::path& store);
  // Starts bringing target up to date with store (or copying it whole), chunkBytes at a time.
  // False (nothing started, the target left as it was, the reason in Error()) when the store
  // cannot be read or the target not opened.
  bool Start(const std::filesystem::path& store, const std::filesystem::path& target, Ended ended = {},
             std::int64_t chunkBytes = kChunkBytes);
  // Called on the thread that writes the store before its bytes [at, at + size) are written:
  // notes their pages as written; bytes the copier has not copied yet are copied first; bytes it
  // is copying now are waited for.
  // Inline for the usual write, within one page of a part already noted while no copy runs: it
  // only sets the page's bit.
  void BeforeWrite(std::int64_t at, std::int64_t size) {
    if (at >= 0 && size > 0) {
      const std::uint64_t r = std::uint64_t(at / kPageBytes);
      if (r == std::uint64_t((at + size - 1) / kPageBytes) && r / 64 < written_.size() &&
          !running_.load(std::memory_order_acquire) && RegionNoted(r)) {
        written_[r / 64] |= std::uint64_t(1) << (r % 64);
        return;
      }
    }
    BeforeWriteAnyRange(at, size);
  }
  // The next Start's copier waits, once the side file says the target is not whole, until
  // ReleaseCopying (or Stop, or Finish): a start's first answer does not share the machine with a
  // copy of gigabytes. Writes meanwhile copy their bytes into the target first, as ever.
  void HoldNextCopy() { holdNext_ = true; }
  void ReleaseCopying() {
    if (!held_.load(std::memory_order_acquire)) return;
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    progress_.notify_all();
  }
  // Waits for the copy and gives its result once: kDone when the target now holds the whole copy,
  // kFailed when it failed (Error() says why), kStopped when Stop ended it, kNone when no copy was
  // started since the last call.
  Result Finish();
  // Waits up to `patience` for the copy to end; a copy still running then is stopped (within one
  // chunk; what it copied is synced). Returns at once when no copy runs.
  void Stop(std::chrono::milliseconds patience);
  // At the end of the run, with the store closed and the copy finished: notes in the side file
  // what the next start must copy. Does nothing when no copy was started in this run.
  void Leave(const std::filesystem::path& store);

  Plan LastPlan() const { return plan_; }
  // Whether the copier is still copying (a write then may have to copy its bytes into the copy first).
  bool Copying() const { return running_.load(std::memory_order_acquire); }
  const std::string& Error() const { return error_; }
  static std::filesystem::path InfoPath(const std::filesystem::path& target) { return target.string() + ".info"; }
  static std::filesystem::path MarksPath(const std::filesystem::path& target) { return target.string() + ".marks"; }
  // The parts of the store the marks file notes as written: one bit each.
  static constexpr std::int64_t kRegionBytes = 64 << 10;

 private:
  void Run();
  void Fail(const char* what);   // under the lock: the first failure is kept
  bool CopyAhead(std::int64_t from, std::int64_t to);   // under the lock, from BeforeWrite
  void CloseFiles();
  void MarkWritten(std::int64_t at, std::int64_t size);
  // Whether the part of the store holding page r is noted in the marks file (or none is kept).
  bool RegionNoted(std::uint64_t r) const {
    if (marks_ < 0) return true;
    const std::uint64_t g = r / std::uint64_t(kRegionBytes / kPageBytes);
    return g / 64 < regions_.size() && ((regions_[g / 64] >> (g % 64)) & 1) != 0;
  }
  // Notes the parts of [at, at + size) in the marks file, before they are written.
  void NoteRegions(std::int64_t at, std::int64_t size);
  void DropMarks();   // the marks can no longer be trusted: the file goes
  // The side file of a run going on, as Start noted it.
  BackupInfo RunningInfo(bool whole) const;
  // The pending bytes of a side file noted by a run going on, from its marks file.
  bool AddRunMarks(const BackupInfo& info, const std::filesystem::path& target, ByteRanges& pending) const;
  void BeforeWriteAnyRange(std::int64_t at, std::int64_t size);   // BeforeWrite for any bytes, a copy running or not
  // Under the lock: the end of the copy of [from, to), the front pending range, taken on through
  // the pending ranges that follow within kNearBytes, as long as no page between was written.
  std::int64_t ThroughNearRanges(std::int64_t from, std::int64_t to) const;
  ByteRanges WrittenRanges() const;
  // The side file's pending bytes when they may be trusted for target and a store of storeBytes.
  std::optional<BackupInfo> TrustedInfo(const std::filesystem::path& target, std::int64_t storeBytes);

  // The store as the run found it, and the file the copy and the marks of written cells are about.
  bool opened_ = false;
  std::optional<FileStamp> foundStore_, currentStore_;
  bool replaced_ = false;            // another file was put in place of the store since
  std::vector<std::uint64_t> written_;   // a bit per page written since the start of the run or of the copy
  int marks_ = -1;                       // the marks file of this run
  int copierMarks_ = -1;                 // the same file, for the copier (closed once it has ended)
  std::vector<std::uint64_t> regions_;   // a bit per part noted in it
  std::optional<FileStamp> marksStamp_, intoStamp_, storeAtStart_;
  ByteRanges pendingAtStart_;

  int in_ = -1, out_ = -1;
  std::int64_t size_ = 0;
  unsigned mode_ = 0600;
  std::int64_t chunk_ = kChunkBytes;
  std::filesystem::path temporary_, target_, into_;
  Plan plan_ = Plan::kNone;
  bool bakWhole_ = false;   // the .bak was whole before this copy began
  bool started_ = false;    // a copy was started in this run
  Result last_ = Result::kNone;
  Ended ended_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  bool holdNext_ = false;
  std::atomic<bool> held_{false};   // the copier waits for ReleaseCopying
  std::mutex mutex_;
  std::condition_variable progress_;
  ByteRanges pending_;                                   // bytes still to copy
  std::int64_t flightFrom_ = 0, flightTo_ = 0;            // the bytes the copier is copying now
  int writersWaiting_ = 0;                                // writes waiting for the copier's progress
  bool targetReady_ = false;   // the side file says the target is not whole: it may be written
  bool failed_ = false;
  bool stopping_ = false;
  bool runEnded_ = false;
  Result result_ = Result::kNone;
  std::string error_;
};

// Called at each step of the copier (1: the side file marked not whole, 2: a range copied,
// 3: the copy synced and in place, 4: the side file marked whole, 5: a part of the store noted in
// the marks file before its first write); a test stops the process there.
void SetStoreBackupStepHook(std::function<void(int)> hook);

}  // namespace brain
