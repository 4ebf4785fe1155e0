/*
 * Saves and loads the small sealed text record of a backup's state, and takes the file stamps it
 * holds. Writing builds the whole text in memory, adds the check line and renames a finished work
 * file into place. Reading tests that seal first, then parses the lines in the same fixed order,
 * so writer and reader must change together. A mismatch gives no record at all, not a partial one.
 */
#include "brain/backup_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/input_file.h"
#include "core/output_file.h"

namespace brain {

namespace {

// Under this first line the running and marks lines follow the pending ranges; under the next one
// the text ends with the ranges. Both are read, only this one is written.
constexpr const char* kMagic = "AiStoreBackup 2";
constexpr const char* kMagicWithoutMarks = "AiStoreBackup 1";   // written by an older program

std::optional<FileStamp> FromStat(const struct stat& st) {
  FileStamp s;
  s.device = std::uint64_t(st.st_dev);
  s.inode = std::uint64_t(st.st_ino);
  s.size = std::int64_t(st.st_size);
  // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
  s.modified = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  s.changed = std::int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  return s;
}

// 64-bit FNV-1a; the product wraps modulo 2^64. The unsigned char keeps bytes from 128 up from
// being sign-extended, which would change the sum.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

void PutStamp(std::ostringstream& out, const char* name, const std::optional<FileStamp>& s) {
  out << name;
  if (s)
    out << ' ' << s->device << ' ' << s->inode << ' ' << s->size << ' ' << s->modified << ' ' << s->changed;
  else
    out << " -";
  out << '\n';
}

// The getline keeps the blank after the name, hence the comparison with " -". That absent stamp is
// a success and leaves s untouched; s is set only when all five numbers parse.
bool GetStamp(std::istringstream& in, const char* name, std::optional<FileStamp>& s) {
  std::string word, rest;
  if (!(in >> word) || word != name) return false;
  std::getline(in, rest);
  if (rest == " -") return true;
  std::istringstream fields(rest);
  FileStamp f;
  if (!(fields >> f.device >> f.inode >> f.size >> f.modified >> f.changed)) return false;
  s = f;
  return true;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FromStat(st);
}

std::optional<FileStamp> StampOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FromStat(st);
}

std::optional<BackupInfo> ReadBackupInfo(const std::filesystem::path& path) {
  const std::optional<std::string> contents = ai_text::ReadWholeFile(path, std::uintmax_t(1) << 28);
  if (!contents) return std::nullopt;
  const std::string& text = *contents;
  // The last line seals the file: the check sum of everything before it, then the boot it was
  // written in (none in a file that did not note it).
  const std::size_t last = text.rfind("check ");
  // The word must begin a line, and below, its line must end the file, so a text cut short or
  // added to is refused.
  if (last == std::string::npos || (last > 0 && text[last - 1] != '\n')) return std::nullopt;
  const std::size_t lineEnd = text.find('\n', last);
  if (lineEnd == std::string::npos || lineEnd + 1 != text.size()) return std::nullopt;
  const std::string_view seal = std::string_view(text).substr(last + 6, lineEnd - last - 6);
  const std::string_view hex = seal.substr(0, seal.find(' '));
  std::uint64_t sum = 0;
  const auto [stop, error] = std::from_chars(hex.data(), hex.data() + hex.size(), sum, 16);
  if (hex.empty() || error != std::errc() || stop != hex.data() + hex.size() || sum != Fnv1a(text.substr(0, last)))
    return std::nullopt;
  std::string boot;
  // The seal is longer than the sum only when a blank follows it; then exactly one word, the boot,
  // must come after.
  if (hex.size() < seal.size()) {
    boot = std::string(seal.substr(hex.size() + 1));
    if (boot.empty() || boot.find(' ') != std::string::npos) return std::nullopt;
  }
  std::istringstream in(text.substr(0, last));
  std::string line, word;
  BackupInfo info;
  int whole = 0, temporary = 0;
  std::size_t count = 0;
  if (!std::getline(in, line) || (line != kMagic && line != kMagicWithoutMarks)) return std::nullopt;
  const bool withMarks = line == kMagic;
  if (!(in >> word >> whole) || word != "whole" || !(in >> word >> temporary) || word != "temporary")
    return std::nullopt;
  info.whole = whole == 1;
  info.intoTemporary = temporary == 1;
  info.boot = std::move(boot);
  if (!GetStamp(in, "target", info.target) || !GetStamp(in, "store", info.store)) return std::nullopt;
  if (!(in >> word >> count) || word != "pending") return std::nullopt;
  // A count larger than the ranges present fails at the first missing number.
  for (std::size_t k = 0; k < count; ++k) {
    std::int64_t from = 0, to = 0;
    if (!(in >> from >> to) || from < 0 || to < from) return std::nullopt;
    info.pending.Add(from, to);
  }
  if (withMarks) {
    int running = 0;
    if (!(in >> word >> running) || word != "running" || !GetStamp(in, "marks", info.marks)) return std::nullopt;
    info.running = running == 1;
  }
  return info;
}

bool WriteBackupInfo(const std::filesystem::path& path, const BackupInfo& info, bool durable) {
  std::ostringstream out;
  out << kMagic << '\n' << "whole " << (info.whole ? 1 : 0) << '\n' << "temporary " << (info.intoTemporary ? 1 : 0) << '\n';
  PutStamp(out, "target", info.target);
  PutStamp(out, "store", info.store);
  out << "pending " << info.pending.size() << '\n';
  for (const auto& [from, to] : info.pending) out << from << ' ' << to << '\n';
  out << "running " << (info.running ? 1 : 0) << '\n';
  PutStamp(out, "marks", info.marks);
  std::string text = out.str();
  char sum[32];
  // The sum covers the text before this line, as the reader computes it. Six characters, 16
  // zero-padded digits and the terminator take 23 of the 32 bytes.
  std::snprintf(sum, sizeof sum, "check %016llx", static_cast<unsigned long long>(Fnv1a(text)));
  text += sum;
  if (!info.boot.empty()) text += ' ' + info.boot;
  text += '\n';

  const std::filesystem::path temporary = path.string() + ".new";
  // Made new: whatever lies at the work name (a link, a FIFO) goes and is never written through.
  const int fd = ai_text::CreateNewFile(temporary, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  // A write may take only part of the text, so it goes on from done; an interrupted one is
  // repeated.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  // The contents are synced before the rename, so that after a system crash the final name does
  // not lead to unwritten data.
  bool ok = done == text.size() && (!durable || ::fsync(fd) == 0);
  const int error = errno;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    const int why = errno ? errno : error;
    ::unlink(temporary.c_str());
    // The unlink may change errno, so the cause is put back for the caller.
    errno = why;
    return false;
  }
  if (durable) {
    // The rename is a change of the folder, which needs its own sync to last. A bare file name has
    // an empty parent, hence ".".
    const int folder = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    ok = ::fsync(folder) == 0;
    ::close(folder);
  }
  return ok;
}

}  // namespace brain
