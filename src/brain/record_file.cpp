#include "brain/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace brain {

bool RecordFile::Open(const std::filesystem::path& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RecordFile::Flush() { return fd_ >= 0 && ::fdatasync(fd_) == 0; }

std::int64_t RecordFile::RecordCount() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return (std::int64_t(st.st_size) + std::int64_t(size_) - 1) / std::int64_t(size_);
}

bool RecordFile::Read(std::int64_t n, std::span<unsigned char> out) const {
  if (fd_ < 0 || n < 1 || out.size() < size_) return false;
  std::size_t done = 0;
  const off_t at = off_t(n - 1) * off_t(size_);
  while (done < size_) {
    const ssize_t got = ::pread(fd_, out.data() + done, size_ - done, at + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  std::fill(out.begin() + std::ptrdiff_t(done), out.begin() + std::ptrdiff_t(size_), 0);
  return true;
}

bool RecordFile::Write(std::int64_t n, std::span<const unsigned char> in) {
  if (fd_ < 0 || n < 1 || in.size() < size_) return false;
  std::size_t done = 0;
  const off_t at = off_t(n - 1) * off_t(size_);
  while (done < size_) {
    const ssize_t put = ::pwrite(fd_, in.data() + done, size_ - done, at + off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += std::size_t(put);
  }
  return true;
}

}  // namespace brain
