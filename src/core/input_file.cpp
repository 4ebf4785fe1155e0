#include "core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ai_text {

namespace {

constexpr std::size_t kChunk = 1 << 16;

}  // namespace

FileReadBuffer::~FileReadBuffer() { Close(); }

int OpenInput(const std::filesystem::path& path, std::uintmax_t* size, int extraFlags) {
  // O_NONBLOCK: a FIFO without a writer would otherwise hold the open until one comes.
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? -1 : KeepRegularFile(fd, size);
}

int KeepRegularFile(int fd, std::uintmax_t* size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (size) *size = std::uintmax_t(st.st_size);
  return fd;
}

bool FileReadBuffer::Open(const std::filesystem::path& path) {
  Close();
  std::uintmax_t size = 0;
  const int fd = OpenInput(path, &size);
  if (fd < 0) return false;
  fd_ = fd;
  size_ = size;
  buffer_.resize(kChunk);
  setg(buffer_.data(), buffer_.data(), buffer_.data());
  // The first read tells a file that cannot be read from an empty one.
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got >= 0) {
      setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
      return true;
    }
    if (errno != EINTR) break;
  }
  Close();
  return false;
}

void FileReadBuffer::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  setg(nullptr, nullptr, nullptr);
}

bool FileReadBuffer::Fill() {
  if (fd_ < 0) return false;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

FileReadBuffer::int_type FileReadBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!Fill()) return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

InFile::InFile(const std::filesystem::path& path) : std::istream(nullptr) { open(path); }

bool InFile::open(const std::filesystem::path& path) {
  if (!buffer_.Open(path)) {
    rdbuf(nullptr);
    setstate(std::ios::failbit);
    return false;
  }
  rdbuf(&buffer_);
  clear();
  return true;
}

bool ReadTextLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr || !in.good()) return false;
  using Traits = std::char_traits<char>;
  for (;;) {
    const Traits::int_type c = buffer->sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) {
      in.setstate(std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    if (c == '\r') {
      if (buffer->sgetc() == '\n') buffer->sbumpc();
      return true;
    }
    line += Traits::to_char_type(c);
  }
}

bool OpensForReading(const std::filesystem::path& path) {
  FileReadBuffer buffer;
  return buffer.Open(path);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  InFile in(path);
  if (!in.is_open() || in.size() > maxBytes) return std::nullopt;
  std::string all;
  all.reserve(std::size_t(in.size()));
  char chunk[kChunk];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    all.append(chunk, std::size_t(in.gcount()));
    if (all.size() > maxBytes) return std::nullopt;
  }
  return all;
}

}  // namespace ai_text
