#include "core/unchanged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ai_text {

std::string CrLfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

namespace {

// Reads up to `size` bytes from the start of the file; fewer at its end or on an error.
std::string ReadStart(int fd, std::size_t size) {
  std::string held(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, held.data() + done, size - done, off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  held.resize(done);
  return held;
}

// True when the open file holds exactly the bytes.
bool Holds(int fd, std::string_view bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) != bytes.size()) return false;
  // One byte more than expected is asked for: a file grown since the fstat does not compare equal.
  return bytes.empty() || ReadStart(fd, bytes.size() + 1) == bytes;
}

}  // namespace

bool FileHolds(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool same = Holds(fd, bytes);
  ::close(fd);
  return same;
}

Rewrite WriteIfChanged(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Rewrite::Failed;
  Rewrite result = Rewrite::Same;
  if (!Holds(fd, bytes)) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      done += std::size_t(put);
    }
    result = done == bytes.size() && ::ftruncate(fd, off_t(bytes.size())) == 0 ? Rewrite::Written : Rewrite::Failed;
  }
  if (::close(fd) != 0 && result == Rewrite::Written) result = Rewrite::Failed;
  return result;
}

bool WriteLinesIfChanged(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  return WriteIfChanged(path, CrLfText(lines)) != Rewrite::Failed;
}

}  // namespace ai_text
