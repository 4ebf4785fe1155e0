#include "brain/store_backup.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace brain {

bool CopyFileBytes(int in, int out, std::int64_t from, std::int64_t to) {
  bool ranges = true;
  while (from < to) {
    ssize_t put;
    if (ranges) {
      loff_t inAt = from, outAt = from;
      put = ::copy_file_range(in, &inAt, out, &outAt, std::size_t(to - from), 0);
      if (put < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
        ranges = false;   // not between these files: sendfile copies any regular file
        continue;
      }
    } else {
      off_t inAt = from;
      if (::lseek(out, from, SEEK_SET) < 0) return false;
      put = ::sendfile(out, in, &inAt, std::size_t(to - from));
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

void StoreBackup::Fail(const char* what) {
  if (failed_) return;
  failed_ = true;
  error_ = std::string(what) + ": " + std::strerror(errno);
}

bool StoreBackup::Start(const std::filesystem::path& store, const std::filesystem::path& target, Ended ended,
                        std::int64_t chunkBytes) {
  Finish();
  failed_ = false;
  stopping_ = false;
  runEnded_ = false;
  error_.clear();
  early_.clear();
  ended_ = std::move(ended);
  chunk_ = std::max<std::int64_t>(chunkBytes, 1);
  target_ = target;
  temporary_ = target.string() + ".new";
  in_ = ::open(store.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (in_ < 0 || ::fstat(in_, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = std::string("cannot read the store: ") + std::strerror(in_ < 0 ? errno : EINVAL);
    CloseFiles();
    return false;
  }
  size_ = st.st_size;
  ::unlink(temporary_.c_str());   // a left-over temporary keeps no mode of its own
  out_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out_ < 0 || ::fchmod(out_, st.st_mode & 07777) != 0) {
    error_ = std::string("cannot make ") + temporary_.filename().string() + ": " + std::strerror(errno);
    CloseFiles();
    ::unlink(temporary_.c_str());
    return false;
  }
  // A file system that shares extents makes the whole copy at once.
  copiedTo_ = chunkEnd_ = ::ioctl(out_, FICLONE, in_) == 0 ? size_ : 0;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void StoreBackup::Run() {
  // The copy gives way to the thread that answers: on a machine of two cores it would otherwise
  // take one of them from it for the whole copy.
  ::setpriority(PRIO_PROCESS, ::gettid(), 10);
  std::int64_t writtenFrom = 0;   // the copy's bytes before here are on the disk and out of memory
  for (;;) {
    std::int64_t from = 0, to = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> skip;
    {
      std::lock_guard lock(mutex_);
      if (copiedTo_ >= size_ || failed_ || stopping_) break;
      from = copiedTo_;
      to = std::min(size_, from + chunk_);
      chunkEnd_ = to;
      for (const auto& [start, end] : early_)
        if (start < to && end > from) skip.emplace_back(start, end);
    }
    // The chunk but the ranges already copied ahead (the store may hold newer bytes there now).
    bool ok = true;
    std::int64_t at = from;
    for (const auto& [start, end] : skip) {
      if (start > at) ok = ok && CopyFileBytes(in_, out_, at, start);
      at = std::max(at, end);
    }
    if (at < to) ok = ok && CopyFileBytes(in_, out_, at, to);
    {
      std::lock_guard lock(mutex_);
      if (!ok) Fail("copying the store");
      copiedTo_ = chunkEnd_ = to;
      std::erase_if(early_, [&](const auto& range) { return range.second <= to; });
    }
    progress_.notify_all();
    // The chunk's bytes go to the disk at once, and those of the chunk before are waited for and
    // dropped from memory: a copy of gigabytes left to the kernel's own pace would fill memory with
    // bytes waiting to be written, and every write of the store would then be held up with them.
    if (ok && to - writtenFrom > chunk_) {
      const std::int64_t upTo = to - chunk_;
      ::sync_file_range(out_, upTo, to - upTo, SYNC_FILE_RANGE_WRITE);
      ::sync_file_range(out_, writtenFrom, upTo - writtenFrom,
                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
      ::posix_fadvise(out_, writtenFrom, upTo - writtenFrom, POSIX_FADV_DONTNEED);
      writtenFrom = upTo;
    }
  }
  // From here on no BeforeWrite touches the temporary: the copier has passed every byte, or failed.
  bool ok, stopped;
  {
    std::lock_guard lock(mutex_);
    ok = !failed_;
    stopped = ok && copiedTo_ < size_;   // stopped before its end: the target is left as it was
  }
  if (stopped) {
    ::close(out_);
    out_ = -1;
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
    {
      std::lock_guard lock(mutex_);
      result_ = Result::kStopped;
      copiedTo_ = chunkEnd_ = size_;
      runEnded_ = true;
    }
    progress_.notify_all();
    return;
  }
  const auto failHere = [&](const char* what) {
    std::lock_guard lock(mutex_);
    Fail(what);
    ok = false;
  };
  if (ok && ::fsync(out_) != 0) failHere("syncing the copy");
  if (::close(out_) != 0 && ok) failHere("closing the copy");
  out_ = -1;
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) {
      errno = ec.value();
      failHere("renaming the copy");
    }
  }
  if (!ok) std::filesystem::remove(temporary_, ec);
  std::string error;
  {
    std::lock_guard lock(mutex_);
    result_ = ok ? Result::kDone : Result::kFailed;
    error = error_;
    copiedTo_ = chunkEnd_ = size_;   // nothing is waited for any more
    runEnded_ = true;
  }
  progress_.notify_all();
  if (ended_) ended_(ok ? std::string() : error);
}

void StoreBackup::BeforeWrite(std::int64_t at, std::int64_t size) {
  if (!thread_.joinable()) return;
  const std::int64_t end = std::min(at + size, size_);
  if (at < 0 || at >= end) return;   // bytes the store did not hold at the start
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [&] { return failed_ || end <= copiedTo_ || at >= chunkEnd_; });
  if (failed_ || end <= copiedTo_) return;
  // Not reached by the copier yet: the bytes as they are now go into the copy first, once.
  const auto known = early_.find(at);
  if (known != early_.end() && known->second >= end) return;
  std::vector<unsigned char> bytes(std::size_t(end - at));
  std::int64_t done = 0;
  while (done < end - at) {
    const ssize_t got = ::pread(in_, bytes.data() + done, std::size_t(end - at - done), at + done);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) errno = ENODATA;   // the store is shorter than it was
    if (got <= 0) break;
    done += got;
  }
  if (done != end - at) {
    Fail("reading the store");
    progress_.notify_all();
    return;
  }
  std::int64_t put = 0;
  while (put < done) {
    const ssize_t n = ::pwrite(out_, bytes.data() + put, std::size_t(done - put), at + put);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) break;
    put += n;
  }
  if (put != done) {
    Fail("copying a cell ahead");   // the copy can no longer hold the store as it was
    progress_.notify_all();
    return;
  }
  early_[at] = end;
}

void StoreBackup::Stop(std::chrono::milliseconds patience) {
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  if (!progress_.wait_for(lock, patience, [&] { return runEnded_; })) stopping_ = true;
}

StoreBackup::Result StoreBackup::Finish() {
  if (thread_.joinable()) thread_.join();
  CloseFiles();
  const Result result = result_;
  result_ = Result::kNone;
  return result;
}

void StoreBackup::CloseFiles() {
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
  in_ = out_ = -1;
}

}  // namespace brain
