#include "brain/store_backup.h"

#include "core/input_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <tuple>
#include <utility>

#include "brain/kept_index.h"
#include "brain/small_pages.h"
#include "core/output_file.h"

namespace brain {

namespace {

std::function<void(int)>& StepHook() {
  static std::function<void(int)> hook;
  return hook;
}

void Step(int step) {
  if (StepHook()) StepHook()(step);
}

// A copy of at least this much is sent to the disk as it goes (a few cells are synced at the end).
constexpr std::int64_t kWrittenAsItGoes = 1 << 20;

}  // namespace

void SetStoreBackupStepHook(std::function<void(int)> hook) { StepHook() = std::move(hook); }

bool CopyFileBytes(int in, int out, std::int64_t from, std::int64_t to) {
  // A long copy goes a piece at a time, the bytes ahead of it asked for (the store is read in
  // small pages, without the kernel's own read-ahead: small_pages.h).
  constexpr std::int64_t kPiece = ReadAhead::kStretch / 4;
  ReadAhead ahead(in, off_t(to));
  const bool long_copy = to - from > kPiece;
  bool ranges = true;
  while (from < to) {
    if (long_copy) ahead.Reached(off_t(from));
    const std::size_t want = std::size_t(long_copy ? std::min(to - from, kPiece) : to - from);
    ssize_t put;
    if (ranges) {
      loff_t inAt = from, outAt = from;
      put = ::copy_file_range(in, &inAt, out, &outAt, want, 0);
      if (put < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
        ranges = false;   // not between these files: sendfile copies any regular file
        continue;
      }
    } else {
      off_t inAt = from;
      if (::lseek(out, from, SEEK_SET) < 0) return false;
      put = ::sendfile(out, in, &inAt, want);
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {   // the source is shorter than it was: the copy would not be whole
      errno = ENODATA;
      return false;
    }
    from += put;
  }
  return true;
}

// Bytes [from, to) of the store into the copy at the same place, while the copier may be copying
// elsewhere: only by calls that name the places (a file position is shared with the copier).
bool StoreBackup::CopyAhead(std::int64_t from, std::int64_t to) {
  while (from < to) {
    loff_t inAt = from, outAt = from;
    const ssize_t put = ::copy_file_range(in_, &inAt, out_, &outAt, std::size_t(to - from), 0);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) break;
    if (put == 0) errno = ENODATA;   // the store is shorter than it was
    if (put <= 0) return false;
    from += put;
  }
  // Between files the kernel cannot copy directly: through this process.
  std::vector<unsigned char> bytes(std::size_t(to - from));
  std::int64_t done = 0;
  while (done < to - from) {
    const ssize_t got = ::pread(in_, bytes.data() + done, std::size_t(to - from - done), from + done);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) errno = ENODATA;
    if (got <= 0) return false;
    done += got;
  }
  for (std::int64_t put = 0; put < done;) {
    const ssize_t n = ::pwrite(out_, bytes.data() + put, std::size_t(done - put), from + put);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    put += n;
  }
  return true;
}

void StoreBackup::Fail(const char* what) {
  if (failed_) return;
  failed_ = true;
  error_ = std::string(what) + ": " + std::strerror(errno);
}

void StoreBackup::StoreOpening(const std::filesystem::path& store) {
  const std::optional<FileStamp> now = StampOf(store);
  if (!opened_) {
    opened_ = true;
    foundStore_ = currentStore_ = now;
    return;
  }
  if (currentStore_ && (!now || !now->SameFile(*currentStore_))) replaced_ = true;
  if (now) currentStore_ = now;
}

void StoreBackup::MarkWritten(std::int64_t at, std::int64_t size) {
  if (at < 0 || size <= 0) return;
  const std::uint64_t first = std::uint64_t(at / kPageBytes), last = std::uint64_t((at + size - 1) / kPageBytes);
  if (written_.size() <= last / 64) written_.resize(std::max<std::size_t>(last / 64 + 1, written_.size() * 2));
  for (std::uint64_t r = first; r <= last; ++r) written_[r / 64] |= std::uint64_t(1) << (r % 64);
}

ByteRanges StoreBackup::WrittenRanges() const {
  ByteRanges ranges;
  for (std::size_t w = 0; w < written_.size(); ++w)
    for (std::uint64_t bits = written_[w]; bits != 0; bits &= bits - 1) {
      const std::int64_t r = std::int64_t(w * 64 + std::size_t(std::countr_zero(bits)));
      ranges.Add(r * kPageBytes, (r + 1) * kPageBytes);
    }
  return ranges;
}

std::optional<BackupInfo> StoreBackup::TrustedInfo(const std::filesystem::path& target, std::int64_t storeBytes) {
  std::optional<BackupInfo> info = ReadBackupInfo(InfoPath(target));
  bakWhole_ = info && info->whole;
  if (info && info->running) {
    // A run that did not reach its end: the same store, the same file copied into, in the same
    // boot, and its marks file: what it had left to copy and the parts it wrote.
    if (!info->store || !info->target || !opened_ || replaced_ || !foundStore_ || !info->store->SameFile(*foundStore_))
      return std::nullopt;
    if (info->boot.empty() || info->boot != BootId()) return std::nullopt;
    const std::optional<FileStamp> into = StampOf(info->intoTemporary ? temporary_ : target);
    if (!into || !into->SameFile(*info->target)) return std::nullopt;
    ByteRanges pending;
    if (!AddRunMarks(*info, target, pending)) return std::nullopt;
    pending.Add(std::min(info->store->size, storeBytes), storeBytes);   // what the store grew by
    info->pending = std::move(pending);
    return info;
  }
  // The side file tells the truth only about the store as this run found it, with every write
  // since marked, and about a target left as it was.
  if (!info || !info->store || !info->target || !opened_ || replaced_ || !foundStore_ || !(*info->store == *foundStore_))
    return std::nullopt;
  // Only in the boot they were noted in: the store is not synced before the backup is brought up
  // to it, so a crash of the system may have taken bytes of the store that its stamp still covers.
  if (info->boot.empty() || info->boot != BootId()) return std::nullopt;
  const std::optional<FileStamp> into = StampOf(info->intoTemporary ? temporary_ : target);
  if (!into || !(*into == *info->target)) return std::nullopt;
  info->pending.Add(std::min(info->target->size, storeBytes), storeBytes);   // what the store grew by
  return info;
}

bool StoreBackup::AddRunMarks(const BackupInfo& info, const std::filesystem::path& target, ByteRanges& pending) const {
  std::uintmax_t size = 0;
  const int fd = ai_text::OpenInput(MarksPath(target), &size);
  if (fd < 0) return false;
  const std::optional<FileStamp> stamp = StampOf(fd);
  // At most a bit for each part of a store of the largest size a cell number reaches.
  constexpr std::uintmax_t kLargest = 8 + (std::uintmax_t(1) << 31) * 5108 / std::uintmax_t(kRegionBytes) / 8 + 8;
  std::vector<unsigned char> bytes(std::size_t(std::min(size, kLargest)));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += std::size_t(n);
  }
  ::close(fd);
  if (!stamp || !info.marks || !stamp->SameFile(*info.marks) || got != bytes.size() || size > kLargest) return false;
  // The first eight bytes: how far the copy had gone (every pending byte before it was copied).
  std::int64_t copiedTo = 0;
  if (got >= 8) std::memcpy(&copiedTo, bytes.data(), 8);
  pending = info.pending;
  pending.Remove(0, std::max<std::int64_t>(copiedTo, 0));
  for (std::size_t b = 8; b < got; ++b)
    for (int k = 0; k < 8; ++k)
      if ((bytes[b] >> k) & 1) {
        const std::int64_t g = std::int64_t((b - 8) * 8 + std::size_t(k));
        pending.Add(g * kRegionBytes, (g + 1) * kRegionBytes);
      }
  return true;
}

BackupInfo StoreBackup::RunningInfo(bool whole) const {
  BackupInfo info;
  info.whole = whole;
  info.running = true;
  info.intoTemporary = !whole && plan_ != Plan::kUpdate;
  info.target = whole ? StampOf(target_) : intoStamp_;
  info.store = storeAtStart_;
  info.marks = marksStamp_;
  info.boot = BootId();
  if (!whole) info.pending = pendingAtStart_;
  return info;
}

void StoreBackup::NoteRegions(std::int64_t at, std::int64_t size) {
  if (marks_ < 0 || at < 0 || size <= 0) return;
  const std::uint64_t first = std::uint64_t(at / kRegionBytes), last = std::uint64_t((at + size - 1) / kRegionBytes);
  if (regions_.size() <= last / 64) regions_.resize(std::max<std::size_t>(last / 64 + 1, regions_.size() * 2));
  for (std::uint64_t w = first / 64; w <= last / 64; ++w) {
    std::uint64_t bits = regions_[w];
    for (std::uint64_t g = std::max(first, w * 64); g <= std::min(last, w * 64 + 63); ++g) bits |= std::uint64_t(1) << (g % 64);
    if (bits == regions_[w]) continue;
    // The word goes to the file before the store is written (little-endian, as it is read back).
    unsigned char word[8];
    for (int k = 0; k < 8; ++k) word[k] = static_cast<unsigned char>(bits >> (8 * k));
    if (::pwrite(marks_, word, sizeof word, off_t(8 + 8 * w)) != ssize_t(sizeof word)) {
      DropMarks();
      return;
    }
    regions_[w] = bits;
    Step(5);
  }
}

void StoreBackup::DropMarks() {
  if (marks_ < 0) return;
  // Without its marks file, the side file of this run is not trusted by the next start.
  ::unlink(MarksPath(target_).c_str());
  ::close(marks_);
  marks_ = -1;
  regions_.clear();
}

bool StoreBackup::Start(const std::filesystem::path& store, const std::filesystem::path& target, Ended ended,
                        std::int64_t chunkBytes) {
  Finish();
  failed_ = stopping_ = runEnded_ = targetReady_ = false;
  flightFrom_ = flightTo_ = 0;
  error_.clear();
  pending_.clear();
  ended_ = std::move(ended);
  chunk_ = std::max<std::int64_t>(chunkBytes, 1);
  target_ = target;
  temporary_ = target.string() + ".new";
  in_ = ai_text::OpenInput(store);
  ReadInSmallPages(in_);
  struct stat st {};
  if (in_ < 0 || ::fstat(in_, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = std::string("cannot read the store: ") + std::strerror(in_ < 0 ? errno : EINVAL);
    CloseFiles();
    return false;
  }
  size_ = st.st_size;
  const std::optional<FileStamp> storeNow = StampOf(in_);
  if (currentStore_ && storeNow && !storeNow->SameFile(*currentStore_)) replaced_ = true;

  if (std::optional<BackupInfo> info = TrustedInfo(target, size_)) {
    plan_ = info->intoTemporary ? Plan::kResume : Plan::kUpdate;
    into_ = info->intoTemporary ? temporary_ : target_;
    // Whole pages of the file (the side file of an older program notes whole cells): a write of
    // part of a page that is not in memory reads the rest from the disk first (the .bak is mostly
    // cold), which costs several times the copy. Around the pending bytes the two files are the
    // same.
    const auto addPages = [this](const ByteRanges& ranges) {
      for (const auto& [from, to] : ranges) pending_.Add(from / kPageBytes * kPageBytes, (to + kPageBytes - 1) / kPageBytes * kPageBytes);
    };
    addPages(info->pending);
    addPages(WrittenRanges());
    pending_.Remove(size_, std::numeric_limits<std::int64_t>::max());
    // Only the regular file itself: a link or a FIFO put at the backup's name does not open.
    out_ = ai_text::OpenOutput(into_, ai_text::WriteMode::kExisting, ai_text::FollowLink::kNo);
  } else {
    plan_ = Plan::kWhole;
    into_ = temporary_;
    // A left-over temporary keeps no mode of its own, and a link there is never written through.
    out_ = ai_text::CreateNewFile(temporary_, st.st_mode & 07777);
    // A file system that shares extents makes the whole copy at once.
    if (out_ >= 0 && ::ioctl(out_, FICLONE, in_) != 0) pending_.Add(0, size_);
  }
  mode_ = st.st_mode & 07777;
  if (out_ < 0) {
    error_ = std::string("cannot open ") + into_.filename().string() + ": " + std::strerror(errno);
    CloseFiles();
    if (plan_ == Plan::kWhole) ::unlink(temporary_.c_str());
    return false;
  }
  // From here on each part of the store is noted before its first write, and the side file says
  // so (not synced: the copier syncs it before the first byte of the target changes).
  DropMarks();
  marks_ = ai_text::CreateNewFile(MarksPath(target_), 0600);
  marksStamp_ = marks_ >= 0 ? StampOf(marks_) : std::nullopt;
  // The copier notes its progress through a descriptor of its own (this one may be dropped meanwhile).
  copierMarks_ = marks_ >= 0 ? ::fcntl(marks_, F_DUPFD_CLOEXEC, 0) : -1;
  intoStamp_ = StampOf(out_);
  storeAtStart_ = storeNow;
  pendingAtStart_ = pending_;
  if (marks_ >= 0 && (copierMarks_ < 0 || !marksStamp_ || !intoStamp_ || !storeAtStart_ ||
                      !WriteBackupInfo(InfoPath(target_), RunningInfo(false), false))) {
    DropMarks();
  }
  if (marks_ < 0 && copierMarks_ >= 0) {
    ::close(copierMarks_);
    copierMarks_ = -1;
  }
  // The marks of written cells count from here on, for this store.
  written_.clear();
  replaced_ = false;
  opened_ = true;
  currentStore_ = storeNow;
  started_ = true;
  last_ = Result::kNone;
  held_ = std::exchange(holdNext_, false);
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void StoreBackup::Run() {
  // The copy gives way to the thread that answers: on a machine of two cores it would otherwise
  // take one of them from it for the whole copy; its disk work comes after the answering thread's.
  ::setpriority(PRIO_PROCESS, ::gettid(), 10);
  ::syscall(SYS_ioprio_set, 1 /* a thread */, ::gettid(), (2 << 13) | 7 /* best effort, lowest */);

  // Before a byte of the target changes, the side file says the .bak is not whole (on the disk):
  // a process that ends in the middle leaves no whole mark on a .bak that is half brought up to date.
  BackupInfo marked;
  marked.whole = plan_ != Plan::kUpdate && bakWhole_;
  if (copierMarks_ >= 0) marked = RunningInfo(false);
  if (!WriteBackupInfo(InfoPath(target_), marked, true)) {
    std::lock_guard lock(mutex_);
    Fail("writing BrainDatabase.bak.info");
  } else {
    Step(1);
    // The target takes the store's mode and size (a store that grew since, or shrank by a part
    // record: the bytes beyond the target's old end are among the pending ones); a whole copy
    // grows as it is made.
    struct stat st {};
    if (::fchmod(out_, mode_) != 0 || ::fstat(out_, &st) != 0 ||
        (plan_ != Plan::kWhole && st.st_size != size_ && ::ftruncate(out_, size_) != 0)) {
      std::lock_guard lock(mutex_);
      Fail("sizing the copy");
    }
  }
  {
    std::lock_guard lock(mutex_);
    targetReady_ = true;
  }
  progress_.notify_all();
  {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] { return !held_ || stopping_ || failed_; });
  }

  std::int64_t lastFrom = 0, lastTo = 0;   // the big chunk before, whose bytes are on their way to the disk
  for (;;) {
    std::int64_t from = 0, to = 0;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty() || failed_ || stopping_) break;
      std::tie(from, to) = pending_.front();
      to = std::min(to, from + chunk_);
      if (plan_ == Plan::kUpdate) to = ThroughNearRanges(from, to);
      pending_.Remove(from, to);
      flightFrom_ = from;
      flightTo_ = to;
    }
    const bool ok = CopyFileBytes(in_, out_, from, to);
    bool waited;
    {
      std::lock_guard lock(mutex_);
      if (!ok) Fail("copying the store");
      flightFrom_ = flightTo_ = 0;
      waited = writersWaiting_ > 0;
    }
    // Only a write held up by the copy waits for its progress (a wake-up for every few cells copied
    // would cost a thread switch each while the end of the run waits for the copy).
    if (waited || !ok) progress_.notify_all();
    // How far the copy has gone, for the next start should this run not reach its end: every
    // pending byte before `to` is in the target (the copier takes them in order; those a write
    // copied ahead are in parts the marks note).
    if (ok && copierMarks_ >= 0) {
      unsigned char word[8];
      for (int k = 0; k < 8; ++k) word[k] = static_cast<unsigned char>(std::uint64_t(to) >> (8 * k));
      if (::pwrite(copierMarks_, word, sizeof word, 0) != ssize_t(sizeof word)) {
        std::lock_guard lock(mutex_);
        Fail("noting the copy's progress");
      }
    }
    if (ok) Step(2);
    // A big chunk's bytes go to the disk at once, and those of the chunk before are waited for and
    // dropped from memory: a copy of gigabytes left to the kernel's own pace would fill memory with
    // bytes waiting to be written, and every write of the store would then be held up with them.
    if (ok && to - from >= kWrittenAsItGoes) {
      ::sync_file_range(out_, from, to - from, SYNC_FILE_RANGE_WRITE);
      if (lastTo > lastFrom) {
        ::sync_file_range(out_, lastFrom, lastTo - lastFrom,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ::posix_fadvise(out_, lastFrom, lastTo - lastFrom, POSIX_FADV_DONTNEED);
      }
      lastFrom = from;
      lastTo = to;
    }
  }
  // From here on no BeforeWrite touches the target.
  bool ok, stopped;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    ok = !failed_;
    stopped = ok && !pending_.empty();
  }
  const auto failHere = [&](const char* what) {
    std::lock_guard lock(mutex_);
    Fail(what);
    ok = false;
  };
  if (stopped) {
    // What was copied is on the disk before the end of the run notes it as copied.
    if (::fdatasync(out_) != 0) failHere("syncing the copy");
    ::close(out_);
    out_ = -1;
    {
      std::lock_guard lock(mutex_);
      result_ = ok ? Result::kStopped : Result::kFailed;
      runEnded_ = true;
    }
    progress_.notify_all();
    return;
  }
  if (ok && ::fsync(out_) != 0) failHere("syncing the copy");
  if (::close(out_) != 0 && ok) failHere("closing the copy");
  out_ = -1;
  if (ok && plan_ != Plan::kUpdate) {
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) {
      errno = ec.value();
      failHere("renaming the copy");
    } else {
      ai_text::SyncFolderOf(target_);
    }
  }
  if (ok) Step(3);
  if (ok) {
    BackupInfo whole;
    whole.whole = true;
    whole.target = StampOf(target_);
    // Still a run going on: a killed process leaves the parts it wrote since the start to copy.
    if (copierMarks_ >= 0) whole = RunningInfo(true);
    if (!whole.target || !WriteBackupInfo(InfoPath(target_), whole, false)) failHere("writing BrainDatabase.bak.info");
  }
  if (ok) Step(4);
  std::error_code ec;
  if (!ok && plan_ != Plan::kUpdate) std::filesystem::remove(temporary_, ec);
  std::string error;
  {
    std::lock_guard lock(mutex_);
    result_ = ok ? Result::kDone : Result::kFailed;
    error = error_;
    runEnded_ = true;
  }
  progress_.notify_all();
  if (ended_) ended_(ok ? std::string() : error);
}

std::int64_t StoreBackup::ThroughNearRanges(std::int64_t from, std::int64_t to) const {
  auto next = pending_.begin();
  if (next == pending_.end() || next->second != to) return to;   // the front range is cut at a chunk
  for (++next; next != pending_.end() && next->first - to <= kNearBytes && next->second - from <= chunk_; ++next) {
    // A page between written in this run no longer holds what the backup must keep.
    const std::uint64_t first = std::uint64_t(to / kPageBytes), last = std::uint64_t((next->first - 1) / kPageBytes);
    for (std::uint64_t r = first; r <= last; ++r)
      if (r / 64 < written_.size() && (written_[r / 64] >> (r % 64) & 1) != 0) return to;
    to = next->second;
  }
  return to;
}

void StoreBackup::BeforeWriteAnyRange(std::int64_t at, std::int64_t size) {
  NoteRegions(at, size);
  if (!running_.load(std::memory_order_acquire)) {
    MarkWritten(at, size);
    return;
  }
  std::unique_lock lock(mutex_);
  MarkWritten(at, size);   // under the lock: the copier looks at the marks between the ranges it takes
  const std::int64_t end = std::min(at + size, size_);
  if (at < 0 || at >= end) return;   // bytes the store did not hold at the start
  const auto canGoOn = [&] { return !running_ || failed_ || (targetReady_ && (at >= flightTo_ || end <= flightFrom_)); };
  if (!canGoOn()) {
    ++writersWaiting_;
    progress_.wait(lock, canGoOn);
    --writersWaiting_;
  }
  if (!running_ || failed_) return;
  // Not reached by the copier yet: the bytes as they are now go into the copy first, once, from
  // file to file in the kernel where it can (a sort rewrites many cells while the copy is young).
  for (const auto& [from, to] : pending_.Inside(at, end)) {
    if (!CopyAhead(from, to)) {
      Fail("copying a cell ahead");   // the copy can no longer hold the store as it was
      progress_.notify_all();
      return;
    }
    pending_.Remove(from, to);
  }
}

void StoreBackup::Stop(std::chrono::milliseconds patience) {
  if (!thread_.joinable()) return;
  ReleaseCopying();   // a held copy gets the same time
  std::unique_lock lock(mutex_);
  if (!progress_.wait_for(lock, patience, [&] { return runEnded_; })) stopping_ = true;
}

StoreBackup::Result StoreBackup::Finish() {
  ReleaseCopying();
  if (thread_.joinable()) thread_.join();
  CloseFiles();
  const Result result = result_;
  result_ = Result::kNone;
  if (result != Result::kNone) last_ = result;
  return result;
}

void StoreBackup::Leave(const std::filesystem::path& store) {
  Finish();
  if (!started_) return;
  started_ = false;
  const std::optional<FileStamp> storeNow = StampOf(store);
  const bool done = last_ == Result::kDone;
  // After a failure, or with another store in place, the side file says nothing can be trusted but
  // whether the .bak is whole: the next start copies the store whole.
  if (last_ == Result::kFailed || last_ == Result::kNone || replaced_ || !storeNow) {
    if (marks_ >= 0) {
      BackupInfo untrusted;
      untrusted.whole = done || (plan_ != Plan::kUpdate && bakWhole_);
      WriteBackupInfo(InfoPath(target_), untrusted, false);
    }
    DropMarks();
    return;
  }
  BackupInfo info;
  info.intoTemporary = !done && plan_ != Plan::kUpdate;
  info.whole = done || (plan_ != Plan::kUpdate && bakWhole_);
  info.target = StampOf(info.intoTemporary ? temporary_ : target_);
  if (!info.target) return;
  info.store = storeNow;
  info.boot = BootId();
  info.pending = pending_;
  for (const auto& [from, to] : WrittenRanges()) info.pending.Add(from, to);
  // The pages between ranges this close hold in the target what the store holds (neither left to
  // copy nor written since): noted as one range with them, a pass that wrote a few bytes of every
  // cell (a sort's names) leaves a few ranges instead of one for every few cells, which the next
  // start would read, and copy one by one.
  info.pending.JoinWithin(kNearBytes);
  if (!WriteBackupInfo(InfoPath(target_), info, false)) return;
  DropMarks();   // the side file now says all the marks said
  // What follows counts as a new run of this store.
  foundStore_ = currentStore_ = storeNow;
  written_.clear();
}

void StoreBackup::CloseFiles() {
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
  if (copierMarks_ >= 0) ::close(copierMarks_);
  in_ = out_ = copierMarks_ = -1;
}

}  // namespace brain
