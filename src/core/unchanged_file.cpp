#include "core/unchanged_file.h"

#include "core/input_file.h"
#include "core/output_file.h"
#include "core/start_folder_guard.h"
#include "platform/file_watch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <optional>
#include <sstream>
#include <mutex>

namespace ai_text {

std::string CrLfText(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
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

// Writes the bytes over the file from its start, then, when `cut`, cuts it to their length.
// False when either fails: the file may then hold part of them.
bool WriteOver(int fd, std::string_view bytes, bool cut) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += std::size_t(put);
  }
  return !cut || ::ftruncate(fd, off_t(bytes.size())) == 0;
}

// True when the open file, whose stat is st, holds exactly the bytes.
bool Holds(int fd, const struct stat& st, std::string_view bytes) {
  if (!S_ISREG(st.st_mode) || std::size_t(st.st_size) != bytes.size()) return false;
  // One byte more than expected is asked for: a file grown since the fstat does not compare equal.
  return bytes.empty() || ReadStart(fd, bytes.size() + 1) == bytes;
}

bool Holds(int fd, std::string_view bytes) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && Holds(fd, st, bytes);
}

// What this program last found or left in a file, and the file as it was then: while the file
// is the same one, unchanged since (its size, change and modification times), it still holds
// those bytes, and a stat tells so without opening and reading it. File times tick coarsely, so a
// change made within a tick of the moment the bytes were seen would leave the times as they were:
// a file changed that recently is read again rather than trusted.
struct Seen {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec changed{}, modified{};
  bool settled = false;   // its change time lies well before the moment the bytes were seen
  std::string bytes;
  int fd = -1;   // the file kept open once it has been written twice (closed at exit)
  int writes = 0;
  // The file's watch mark, taken before the bytes were found or written (0: not watched): while
  // the mark is the same, nothing has touched the file since, and no stat is needed to know it.
  std::uint64_t mark = 0;
  mode_t mode = 0;   // the file's permissions (kept for a copy source)
};

constexpr std::int64_t kTimeTickNs = 50'000'000;   // coarser than any local file system's clock

std::int64_t Ns(const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool SameFile(const struct stat& st, const Seen& seen) {
  return S_ISREG(st.st_mode) && st.st_dev == seen.device && st.st_ino == seen.inode && st.st_size == seen.size &&
         st.st_ctim.tv_sec == seen.changed.tv_sec && st.st_ctim.tv_nsec == seen.changed.tv_nsec &&
         st.st_mtim.tv_sec == seen.modified.tv_sec && st.st_mtim.tv_nsec == seen.modified.tv_nsec;
}

std::mutex seenLock;
std::unordered_map<std::string, Seen>& SeenFiles() {
  static std::unordered_map<std::string, Seen> seen;
  return seen;
}

// True when the file's watch mark may tell what it holds: it was last seen holding these bytes,
// or it is kept open (written again and again: by its mark it is written without a stat).
bool WatchWanted(const std::filesystem::path& path, std::string_view bytes) {
  std::lock_guard lock(seenLock);
  const auto it = SeenFiles().find(path.native());
  return it != SeenFiles().end() && (it->second.fd >= 0 || it->second.bytes == bytes);
}

// True when the file is, by its watch mark, the one last seen holding these bytes.
bool WatchedToHold(const std::filesystem::path& path, std::string_view bytes, std::uint64_t mark) {
  if (mark == 0) return false;
  std::lock_guard lock(seenLock);
  const auto it = SeenFiles().find(path.native());
  return it != SeenFiles().end() && it->second.mark == mark && it->second.bytes == bytes;
}

// True when the file is, by its stat, the one last seen holding these bytes; it then takes the
// watch mark taken before the stat. When the path was looked at, st is its stat; else st.st_ino
// stays 0.
bool KnownToHold(const std::filesystem::path& path, std::string_view bytes, std::uint64_t mark, struct stat& st) {
  std::lock_guard lock(seenLock);
  const auto it = SeenFiles().find(path.native());
  if (it == SeenFiles().end() || (it->second.bytes != bytes && it->second.fd < 0)) return false;
  if (::stat(path.c_str(), &st) != 0) {
    st = {};
    return false;
  }
  const bool holds = it->second.bytes == bytes && it->second.settled && SameFile(st, it->second);
  if (holds) it->second.mark = mark;
  return holds;
}

// True when the file, whose stat is st, is the one last seen holding other bytes than these: it
// is written without being read first. Were it changed since within a tick of the times, it could
// hold anything, these bytes too, and writing them over is still right. The same goes for a file
// kept open (`kept`: still the file at the path) whatever its times: this program last left other
// bytes in it, and if anyone else changed it since, these bytes are still what it must hold.
bool KnownToDiffer(const std::filesystem::path& path, const struct stat& st, std::string_view bytes, bool kept) {
  std::lock_guard lock(seenLock);
  const auto it = SeenFiles().find(path.native());
  return it != SeenFiles().end() && it->second.bytes != bytes && (kept || SameFile(st, it->second));
}

constexpr int kMostKeptOpen = 16;
int keptOpen = 0;   // files kept open, under seenLock

void CloseKept(Seen& seen) {
  if (seen.fd < 0) return;
  ::close(seen.fd);
  seen.fd = -1;
  --keptOpen;
}

// Remembers what the open file (fd) now holds. A file written again and again (the ones rewritten
// after every input) is kept open, else fd is closed. False when closing it failed.
//
// `written` is the stat of a kept file found at the path just before this program wrote the bytes
// over it, or nullptr: its times are then not asked for (one system call less per rewrite). They
// are unknown, so the file is not trusted to hold the bytes unread until a later look finds it so.
//
// `mark` is the file's watch mark taken before the file was looked at or written (0: none).
bool Remember(const std::filesystem::path& path, int fd, std::string_view bytes, std::uint64_t mark,
              const struct stat* written = nullptr) {
  struct stat st {};
  std::lock_guard lock(seenLock);
  Seen& seen = SeenFiles()[path.native()];
  if (written) {
    CloseKept(seen);   // one another caller kept meanwhile: this one is the newer
    if (keptOpen < kMostKeptOpen) {
      seen = Seen{written->st_dev, written->st_ino, off_t(bytes.size()), {}, {}, false, std::string(bytes), fd,
                  seen.writes + 1, mark};
      ++keptOpen;
      return true;
    }
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) != bytes.size()) {
    CloseKept(seen);
    SeenFiles().erase(path.native());
    return ::close(fd) == 0;
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const bool settled = Ns(now) - Ns(st.st_ctim) > kTimeTickNs;
  const int writes = seen.writes + 1;
  CloseKept(seen);   // one another caller kept meanwhile: this one is the newer
  int kept = -1;
  if (writes >= 2 && keptOpen < kMostKeptOpen) {
    kept = fd;
    ++keptOpen;
  }
  seen = Seen{st.st_dev, st.st_ino, st.st_size, st.st_ctim, st.st_mtim, settled, std::string(bytes), kept, writes, mark};
  return kept == fd || ::close(fd) == 0;
}

void Forget(const std::filesystem::path& path) {
  std::lock_guard lock(seenLock);
  const auto it = SeenFiles().find(path.native());
  if (it == SeenFiles().end()) return;
  CloseKept(it->second);
  SeenFiles().erase(it);
}

// Takes the file kept open for the path when it is still the file found there (st), else -1.
// While taken it is the caller's alone; Remember keeps it again.
int TakeKeptFile(const std::filesystem::path& path, const struct stat& st) {
  std::lock_guard lock(seenLock);
  const auto it = SeenFiles().find(path.native());
  if (it == SeenFiles().end() || it->second.fd < 0) return -1;
  if (it->second.device != st.st_dev || it->second.inode != st.st_ino) {
    CloseKept(it->second);   // removed or replaced: the new file is opened
    return -1;
  }
  const int fd = it->second.fd;
  it->second.fd = -1;
  --keptOpen;
  return fd;
}

// Writes the bytes over a file kept open that is, by its watch mark, the one last seen holding
// other bytes: still the file at the path, as long as they were, nothing else done to it since.
// Nothing is asked of the file: the bytes go through the kept descriptor, and the file is cut
// only when the bytes it held were longer. Nothing (and the file is left to the look of a stat)
// when the mark does not tell so.
std::optional<Rewrite> WriteWatched(const std::filesystem::path& path, std::string_view bytes, std::uint64_t mark) {
  if (mark == 0) return std::nullopt;
  std::lock_guard lock(seenLock);   // the file is this call's alone meanwhile, and what it holds is known
  const auto it = SeenFiles().find(path.native());
  if (it == SeenFiles().end()) return std::nullopt;
  Seen& seen = it->second;
  if (seen.fd < 0 || seen.mark != mark || seen.bytes == bytes) return std::nullopt;
  if (!WriteOver(seen.fd, bytes, seen.bytes.size() > bytes.size())) {
    CloseKept(seen);   // it may hold part of the bytes: looked at afresh next time
    SeenFiles().erase(it);
    return Rewrite::Failed;
  }
  // Its times are unknown: the mark alone tells it holds the bytes.
  seen.size = off_t(bytes.size());
  seen.changed = seen.modified = {};
  seen.settled = false;
  seen.bytes.assign(bytes);
  ++seen.writes;
  platform::OwnWrite(path);
  return Rewrite::Written;
}

}  // namespace

bool FileHolds(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ai_text::OpenInput(path);
  if (fd < 0) return false;
  const bool same = Holds(fd, bytes);
  ::close(fd);
  return same;
}

Rewrite WriteIfChanged(const std::filesystem::path& path, std::string_view bytes) {
  // The watch is asked for a file last seen holding these bytes, and for one kept open: one that
  // held others is written over all the same, without a stat while its mark shows it untouched.
  // The mark is taken before the file is looked at, so that a change after the look changes it.
  const std::uint64_t mark = WatchWanted(path, bytes) ? platform::FileMark(path, platform::WatchFor::Content) : 0;
  if (WatchedToHold(path, bytes, mark)) return Rewrite::Same;
  if (const std::optional<Rewrite> watched = WriteWatched(path, bytes, mark)) return *watched;
  struct stat st {};
  if (KnownToHold(path, bytes, mark, st)) return Rewrite::Same;
  // A file kept open is written through its descriptor while it is still the file at the path.
  int fd = st.st_ino != 0 ? TakeKeptFile(path, st) : -1;
  const bool kept = fd >= 0;
  bool stated = kept;
  if (fd < 0) {
    // The Ai's own file: a link planted at its name is not followed, and only a regular file opens.
    fd = OpenOutput(path, WriteMode::kUpdate, FollowLink::kNo);
    if (fd < 0) {
      Forget(path);
      return Rewrite::Failed;
    }
    stated = ::fstat(fd, &st) == 0;
  }
  Rewrite result = Rewrite::Same;
  if (!stated || KnownToDiffer(path, st, bytes, kept) || !Holds(fd, st, bytes)) {
    // A file no longer than the bytes is as long as they are once they are written.
    const bool cut = !stated || std::size_t(st.st_size) > bytes.size();
    result = WriteOver(fd, bytes, cut) ? Rewrite::Written : Rewrite::Failed;
  }
  if (result == Rewrite::Failed) {
    Forget(path);
    ::close(fd);
  } else if (!Remember(path, fd, bytes, mark, kept && result == Rewrite::Written ? &st : nullptr) &&
             result == Rewrite::Written) {
    result = Rewrite::Failed;
    Forget(path);
  } else if (result == Rewrite::Written) {
    platform::OwnWrite(path);   // the mark taken before stays that of the file holding the bytes
  }
  return result;
}

namespace {

// Files appended to, by path: the file kept open once it has been appended to twice.
struct Appended {
  dev_t device = 0;
  ino_t inode = 0;
  int fd = -1;
  int appends = 0;
  std::uint64_t mark = 0;   // the path's watch mark when it was last found naming the kept file
};

std::unordered_map<std::string, Appended>& AppendedFiles() {
  static std::unordered_map<std::string, Appended> appended;
  return appended;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += std::size_t(put);
  }
  return true;
}

}  // namespace

bool AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
  // Taken before the path is looked at; while it stays the same, the path names the kept file.
  const std::uint64_t mark = platform::FileMark(path, platform::WatchFor::Name);
  std::lock_guard lock(seenLock);
  Appended& file = AppendedFiles()[path.native()];
  struct stat st {};
  if (file.fd >= 0 && (mark == 0 || mark != file.mark)) {
    if (::stat(path.c_str(), &st) != 0 || st.st_dev != file.device || st.st_ino != file.inode) {
      ::close(file.fd);   // removed or replaced: the file now at the path is opened
      file.fd = -1;
      --keptOpen;
    } else {
      file.mark = mark;
    }
  }
  int fd = file.fd;
  if (fd < 0) {
    // The Ai's own file: a link planted at its name is not followed, a FIFO never waited on.
    fd = OpenOutput(path, WriteMode::kAppend, FollowLink::kNo);
    if (fd < 0) return false;
  }
  bool written = WriteAll(fd, bytes);
  if (fd == file.fd) {
    if (!written) {
      ::close(fd);
      file.fd = -1;
      --keptOpen;
    }
    return written;
  }
  if (written && ++file.appends >= 2 && keptOpen < kMostKeptOpen && ::fstat(fd, &st) == 0) {
    file = Appended{st.st_dev, st.st_ino, fd, file.appends, mark};
    ++keptOpen;
    return true;
  }
  return ::close(fd) == 0 && written;
}

namespace {

constexpr std::size_t kMostKeptSource = 64 * 1024;
constexpr off_t kMostCopied = off_t(64) << 20;

std::unordered_map<std::string, Seen>& CopySources() {
  static std::unordered_map<std::string, Seen> sources;
  return sources;
}

std::error_code LastError() { return {errno, std::generic_category()}; }

// The process's umask as it was first asked for (read from the kernel's status of the process, so
// that it is never changed to be read); nothing where that cannot be read.
std::optional<mode_t> ProcessUmask() {
  static const std::optional<mode_t> umask = []() -> std::optional<mode_t> {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("Umask:", 0) == 0) {
        std::istringstream value(line.substr(6));
        unsigned mask = 0;
        if (value >> std::oct >> mask) return mode_t(mask & 0777);
        return std::nullopt;
      }
    return std::nullopt;
  }();
  return umask;
}

// True when a file created with this mode gets exactly these permissions: plain permission bits
// that the umask leaves alone.
bool CreatedAsGiven(mode_t mode) {
  const std::optional<mode_t> mask = ProcessUmask();
  return mask && (mode & ~mode_t(0777)) == 0 && (mode & *mask) == 0;
}

}  // namespace

bool CopyFileOver(const std::filesystem::path& from, const std::string& to, std::error_code& ec) {
  ec.clear();
  // Taken before the source is looked at: while it stays the same, the source holds the bytes
  // and permissions kept from it, and is not looked at again.
  const std::uint64_t mark = platform::FileMark(from, platform::WatchFor::Content);
  struct stat st {};
  std::string bytes;
  bool known = false;
  if (mark != 0) {
    std::lock_guard lock(seenLock);
    const auto it = CopySources().find(from.native());
    if (it != CopySources().end() && it->second.mark == mark) {
      bytes = it->second.bytes;
      st.st_mode = it->second.mode;
      known = true;
    }
  }
  if (!known && ::stat(from.c_str(), &st) != 0) {
    ec = LastError();
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  // The copy is made from the source's bytes held in memory: a source larger than any training
  // file (a huge or sparse file put in its place) is not copied.
  if (st.st_size > kMostCopied) {
    ec = std::make_error_code(std::errc::file_too_large);
    return false;
  }
  if (!known) {
    std::lock_guard lock(seenLock);
    const auto it = CopySources().find(from.native());
    if (it != CopySources().end() && it->second.settled && SameFile(st, it->second)) {
      bytes = it->second.bytes;
      known = true;
      it->second.mark = mark;
    }
  }
  if (!known) {
    const int in = OpenInput(from);
    if (in < 0 || ::fstat(in, &st) != 0) {
      ec = LastError();
      if (in >= 0) ::close(in);
      return false;
    }
    bytes = ReadStart(in, std::size_t(st.st_size));
    ::close(in);
    if (bytes.size() != std::size_t(st.st_size)) {
      ec = std::make_error_code(std::errc::io_error);
      return false;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::lock_guard lock(seenLock);
    if (bytes.size() <= kMostKeptSource)
      CopySources()[from.native()] = Seen{st.st_dev, st.st_ino, st.st_size, st.st_ctim, st.st_mtim,
                                 Ns(now) - Ns(st.st_ctim) > kTimeTickNs, bytes, -1, 0, mark, st.st_mode};
  }
  // A new file made with the source's permissions, where the umask takes none of them away, has
  // them already. Any other is made writable by its owner first, or emptied, and then given the
  // source's permissions, as copy_file does.
  const mode_t mode = st.st_mode & 07777;
  const bool asIs = CreatedAsGiven(mode);
  if (WriteThroughOutsideFolder(to)) {
    ec = LastError();
    return false;
  }
  int out = asIs ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode) : -1;
  const bool made = out >= 0;
  if (!made) out = OpenOutput(to, WriteMode::kTruncate, FollowLink::kNo, S_IWUSR);
  if (out < 0) {
    ec = LastError();
    return false;
  }
  bool done = (made || ::fchmod(out, mode) == 0) && WriteAll(out, bytes);
  if (!done) ec = LastError();
  if (::close(out) != 0 && done) {
    ec = LastError();
    done = false;
  }
  return done;
}

bool WriteLinesIfChanged(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  return WriteIfChanged(path, CrLfText(lines)) != Rewrite::Failed;
}

}  // namespace ai_text
