#include "core/input_file.h"

#include "core/start_folder_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ai_text {

namespace {

constexpr std::size_t kChunk = 1 << 16;

}  // namespace

FileReadBuffer::~FileReadBuffer() { Close(); }

int OpenInput(const std::filesystem::path& path, std::uintmax_t* size, int extraFlags) {
  if (ReadThroughOutsideLink(path)) return -1;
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

bool OpensForReading(const std::filesystem::path& path) {
  FileReadBuffer buffer;
  return buffer.Open(path);
}

const ReadBound& BoundOf(FileKind kind) {
  for (const ReadBound& bound : kReadBounds)
    if (bound.kind == kind) return bound;
  return kReadBounds[std::size(kReadBounds) - 1];
}

namespace {

// The first CR or LF from at, or end. An empty line is met at once; in a long run without one the
// library's memchr goes through the bytes many at a time.
const char* LineEnd(const char* at, const char* end) {
  if (*at == '\n' || *at == '\r') return at;
  const char* lf = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
  const char* limit = lf != nullptr ? lf : end;
  const char* cr = static_cast<const char*>(std::memchr(at, '\r', std::size_t(limit - at)));
  return cr != nullptr ? cr : limit;
}

// Walks the lines of an open descriptor: line(text, whole) for each, with at most `keep`
// characters of it; false from line stops. False when a read fails. The caller owns and closes fd.
template <typename Line>
bool WalkLines(int fd, std::size_t keep, Line&& line) {
  std::vector<char> buffer(kChunk);
  std::string text;
  bool pending = false;       // a line has begun and not ended
  bool afterCr = false;       // the last character was a CR: an LF right after it ends nothing
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;   // a file that opens but cannot be read was not read
    if (got == 0) break;
    const char* at = buffer.data();
    const char* const end = at + got;
    if (afterCr && *at == '\n') ++at;
    afterCr = false;
    while (at < end) {
      const char* stop = LineEnd(at, end);
      if (stop > at) {
        pending = true;
        if (text.size() < keep) text.append(at, std::min<std::size_t>(std::size_t(stop - at), keep - text.size()));
      }
      if (stop == end) break;
      if (!line(std::string_view(text))) return true;
      text.clear();
      pending = false;
      at = stop + 1;
      if (*stop == '\r') {
        if (at < end) {
          if (*at == '\n') ++at;
        } else {
          afterCr = true;
        }
      }
    }
  }
  if (pending) line(std::string_view(text));
  return true;
}

// The file open for reading when it fits the bound's size; the result says why not.
int OpenBounded(const std::filesystem::path& path, const ReadBound& bound, ReadResult& result) {
  std::uintmax_t size = 0;
  const int fd = OpenInput(path, &size);
  if (fd < 0) {
    result = ReadResult::kNotOpened;
    return -1;
  }
  if (size > bound.mostBytes) {
    ::close(fd);
    result = ReadResult::kTooLarge;
    return -1;
  }
  result = ReadResult::kRead;
  return fd;
}

}  // namespace

ReadResult ForEachLine(const std::filesystem::path& path, FileKind kind, const LineTake& take) {
  const ReadBound& bound = BoundOf(kind);
  ReadResult result;
  const int fd = OpenBounded(path, bound, result);
  if (fd < 0) return result;
  std::size_t lines = 0;
  // A file that grows while it is read still ends at its bound.
  const bool read = WalkLines(fd, bound.longestLine, [&](std::string_view text) {
    if (bound.mostLines != 0 && ++lines > bound.mostLines) {
      result = ReadResult::kTooLarge;
      return false;
    }
    return take(text);
  });
  if (!read) result = ReadResult::kNotOpened;
  ::close(fd);
  return result;
}

ReadResult CheckBound(const std::filesystem::path& path, FileKind kind) {
  const ReadBound& bound = BoundOf(kind);
  ReadResult result;
  const int fd = OpenBounded(path, bound, result);
  if (fd < 0) return result;
  if (bound.mostLines != 0) {
    std::size_t lines = 0;
    if (!WalkLines(fd, 0, [&](std::string_view) { return ++lines <= bound.mostLines; }))
      result = ReadResult::kNotOpened;
    else if (lines > bound.mostLines)
      result = ReadResult::kTooLarge;
  }
  ::close(fd);
  return result;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, FileKind kind) {
  return ReadWholeFile(path, BoundOf(kind).mostBytes);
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
