/*
 * Opens regular files for writing, buffers what is written to them and replaces whole files by a
 * rename. OutFile passes its bytes to a FileWriteBuffer, which owns the descriptor and sends full
 * buffers to WriteAll. A failed write is remembered in failed_ until the next Open or Adopt, so
 * Close reports an error from any earlier write. ReplaceFile uses the same buffer on a work file
 * and renames it only after a successful Close.
 */
#include "core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/input_file.h"
#include "core/start_folder_guard.h"

namespace ai_text {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Goes on after a short write: if 4 of 10 bytes are taken, the next call starts at the fifth with
// 6 left.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

}  // namespace

int CreateNewFile(const std::filesystem::path& path, mode_t permissions) {
  // Asked before the unlink, so that nothing is removed in a folder outside either.
  if (WriteThroughOutsideFolder(path)) return -1;
  ::unlink(path.c_str());
  int fd;
  // With O_EXCL, a name that reappears after the unlink makes the open fail instead of being used.
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenOutput(const std::filesystem::path& path, WriteMode mode, FollowLink follow, mode_t permissions) {
  if (WriteThroughOutsideFolder(path)) return -1;
  int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (mode != WriteMode::kExisting) flags |= O_CREAT;
  flags |= mode == WriteMode::kUpdate ? O_RDWR : O_WRONLY;
  if (mode == WriteMode::kAppend) flags |= O_APPEND;
  if (follow == FollowLink::kNo) flags |= O_NOFOLLOW;
  // O_NONBLOCK: a FIFO with no reader is refused at once (ENXIO) instead of holding the open; one
  // with a reader opens, and is refused below.
  int fd;
  do fd = ::open(path.c_str(), flags, permissions);
  while (fd < 0 && errno == EINTR);
  std::uintmax_t size = 0;
  // KeepRegularFile has already closed a descriptor it refuses, so there is nothing to close here.
  if (fd < 0 || (fd = KeepRegularFile(fd, &size)) < 0) return -1;
  // Emptied only once it is known to be a regular file.
  if (mode == WriteMode::kTruncate && size > 0 && ::ftruncate(fd, 0) != 0) {
    // close may change errno, and the caller is to see why ftruncate failed.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

FileWriteBuffer::~FileWriteBuffer() { Close(); }

bool FileWriteBuffer::Open(const std::filesystem::path& path, WriteMode mode, FollowLink follow,
                           mode_t permissions) {
  Close();
  failed_ = false;
  return Adopt(OpenOutput(path, mode, follow, permissions));
}

bool FileWriteBuffer::Adopt(int fd) {
  Close();
  failed_ = false;
  fd_ = fd;
  if (fd_ < 0) return false;
  buffer_.resize(kChunk);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

bool FileWriteBuffer::Drain() {
  if (fd_ < 0) return false;
  const std::size_t size = std::size_t(pptr() - pbase());
  // After one failure nothing more is written, so the file gets no later bytes behind a gap. The
  // buffer is emptied all the same, and what it held is dropped.
  if (size > 0 && !failed_ && !WriteAll(fd_, pbase(), size)) failed_ = true;
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return !failed_;
}

bool FileWriteBuffer::Close() {
  // A repeated Close gives the same verdict as the first.
  if (fd_ < 0) return !failed_;
  Drain();
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  setp(nullptr, nullptr);
  return !failed_;
}

FileWriteBuffer::int_type FileWriteBuffer::overflow(int_type c) {
  if (fd_ < 0 || !Drain()) return traits_type::eof();
  // Called with eof, this is only a request to drain. Otherwise the drained buffer has room for c.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int FileWriteBuffer::sync() { return Drain() ? 0 : -1; }

std::streamsize FileWriteBuffer::xsputn(const char* s, std::streamsize n) {
  if (fd_ < 0) return 0;
  // With 65000 of the 65536 bytes in use, 536 more are copied; 537 drain the buffer first, to keep
  // the order, and then go straight to the file.
  if (n <= epptr() - pptr()) {
    traits_type::copy(pptr(), s, std::size_t(n));
    pbump(int(n));
    return n;
  }
  if (!Drain() || !WriteAll(fd_, s, std::size_t(n))) {
    failed_ = true;
    return 0;
  }
  return n;
}

bool OutFile::open(const std::filesystem::path& path, WriteMode mode, FollowLink follow, mode_t permissions) {
  if (!buffer_.Open(path, mode, follow, permissions)) {
    rdbuf(nullptr);
    setstate(std::ios::badbit);
    return false;
  }
  rdbuf(&buffer_);
  clear();
  return true;
}

bool OutFile::close() {
  // As std::ofstream: the stream's state tells whether everything was written; a write after the
  // close fails.
  if (!buffer_.Close()) setstate(std::ios::badbit);
  // A stream that never opened still has badbit set, so closing it gives false.
  return !fail();
}

bool ReplaceFile(const std::filesystem::path& path, const std::function<bool(std::ostream&)>& write,
                 mode_t permissions) {
  std::filesystem::path work = path;
  // The work file lies in the same folder because rename cannot cross file systems.
  work += "~";
  // Whatever lies at the work name is a leftover (or planted): it goes, and is never written through.
  const int fd = CreateNewFile(work, permissions);
  if (fd < 0) return false;
  bool written;
  {
    FileWriteBuffer buffer;
    buffer.Adopt(fd);
    std::ostream out(&buffer);
    written = write(out) && out.flush().good();
    // Close stands first so that it runs even when write failed; its result counts because the
    // last bytes or the close itself may fail.
    written = buffer.Close() && written;
  }
  if (written && ::rename(work.c_str(), path.c_str()) == 0) return true;
  ::unlink(work.c_str());
  return false;
}

bool SyncFolderOf(const std::filesystem::path& path) {
  // A bare name such as a.txt has no parent path, so the current folder is synced. This covers the
  // folder's entries, not the bytes of the file.
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace ai_text
