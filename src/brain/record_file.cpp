#include "brain/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brain {

unsigned char* RecordFile::Kept(std::int64_t n) const {
  if (n < 1 || n > std::int64_t(kept_.size())) return nullptr;
  return kept_[std::size_t(n - 1)].get();
}

void RecordFile::Keep(std::int64_t n, std::span<const unsigned char> bytes) const {
  if (n < 1 || n > cachedRecords_) return;
  if (kept_.size() < std::size_t(n)) {
    kept_.resize(std::size_t(cachedRecords_));
    versions_.resize(std::size_t(cachedRecords_));
  }
  auto& slot = kept_[std::size_t(n - 1)];
  if (!slot) slot = std::make_unique<unsigned char[]>(size_);
  std::memcpy(slot.get(), bytes.data(), size_);
}

void RecordFile::Forget(std::int64_t n) const {
  if (n >= 1 && n <= std::int64_t(kept_.size())) {
    kept_[std::size_t(n - 1)].reset();
    ++versions_[std::size_t(n - 1)];
  }
}

std::uint64_t RecordFile::Version(std::int64_t n) const {
  if (fd_ < 0 || n < 1 || n > std::int64_t(versions_.size()) || !Kept(n)) return 0;
  return (epoch_ << 32) | versions_[std::size_t(n - 1)];
}

bool RecordFile::Open(const std::filesystem::path& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  readOnly_ = false;
  return fd_ >= 0;
}

bool RecordFile::OpenReadOnly(const std::filesystem::path& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  readOnly_ = true;
  return fd_ >= 0;
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  kept_.clear();
  versions_.clear();
  ++epoch_;
}

bool RecordFile::Flush() { return fd_ >= 0 && ::fdatasync(fd_) == 0; }

std::int64_t RecordFile::RecordCount() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return (std::int64_t(st.st_size) + std::int64_t(size_) - 1) / std::int64_t(size_);
}

bool RecordFile::Read(std::int64_t n, std::span<unsigned char> out) const {
  if (fd_ < 0 || n < 1 || out.size() < size_) return false;
  if (const unsigned char* kept = Kept(n)) {
    std::memcpy(out.data(), kept, size_);
    return true;
  }
  std::size_t done = 0;
  const off_t at = off_t(n - 1) * off_t(size_);
  while (done < size_) {
    const ssize_t got = ::pread(fd_, out.data() + done, size_ - done, at + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  std::fill(out.begin() + std::ptrdiff_t(done), out.begin() + std::ptrdiff_t(size_), 0);
  // Only a record the file holds whole is kept: one beyond the end must still be written out.
  if (done == size_) Keep(n, out);
  return true;
}

bool RecordFile::ReadPart(std::int64_t n, std::size_t from, std::span<unsigned char> out) const {
  if (fd_ < 0 || n < 1 || from > size_ || out.size() > size_ - from) return false;
  // A record that may be kept is read whole, so the next part read of it needs no system call.
  if (!Kept(n) && n <= cachedRecords_) {
    std::vector<unsigned char> whole(size_);
    Read(n, whole);
  }
  if (const unsigned char* kept = Kept(n)) {
    std::memcpy(out.data(), kept + from, out.size());
    return true;
  }
  std::size_t done = 0;
  const off_t at = off_t(n - 1) * off_t(size_) + off_t(from);
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, at + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  std::fill(out.begin() + std::ptrdiff_t(done), out.end(), 0);
  return true;
}

bool RecordFile::Write(std::int64_t n, std::span<const unsigned char> in) {
  if (fd_ < 0 || n < 1 || in.size() < size_) return false;
  // Of a kept record only the bytes from the first to the last that differ go to the file (a cell
  // write usually changes a few fields); the file then holds the same record as after a whole write.
  std::size_t done = 0, end = size_;
  if (const unsigned char* kept = Kept(n)) {
    // Equal blocks are passed with memcmp, big ones first, then the bytes of the block that differs.
    const auto same = [&](std::size_t from, std::size_t size) { return std::memcmp(kept + from, in.data() + from, size) == 0; };
    for (std::size_t block : {512, 64, 8})
      while (done + block <= end && same(done, block)) done += block;
    while (done < end && kept[done] == in[done]) ++done;
    if (done == end) return true;
    for (std::size_t block : {512, 64, 8})
      while (end - done >= block && same(end - block, block)) end -= block;
    while (kept[end - 1] == in[end - 1]) --end;
  }
  const off_t at = off_t(n - 1) * off_t(size_);
  while (done < end) {
    const ssize_t put = ::pwrite(fd_, in.data() + done, end - done, at + off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      Forget(n);   // the file may hold part of the new record
      // A record begun beyond the old end (a full disk) is taken off again: whole records only.
      struct stat st {};
      if (::fstat(fd_, &st) == 0 && st.st_size % off_t(size_) != 0) {
        [[maybe_unused]] const int cut = ::ftruncate(fd_, st.st_size - st.st_size % off_t(size_));
      }
      return false;
    }
    done += std::size_t(put);
  }
  Keep(n, in.first(size_));
  if (n <= std::int64_t(versions_.size())) ++versions_[std::size_t(n - 1)];
  return true;
}

}  // namespace brain
