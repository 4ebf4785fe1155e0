#include "brain/sort_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace brain {

namespace fs = std::filesystem;

namespace {

constexpr const char* kListName = "data/SBCommit.dat";
constexpr const char* kListWorkName = "data/SBCommit.new";
constexpr const char* kWorkFileName = "data/SBBrainDatabase.dat";
constexpr const char* kStoreName = "data/BrainDatabase.dat";
constexpr const char* kListFirstLine = "sorted store";
constexpr const char* kListLastLine = "end";
constexpr std::size_t kMostMoves = std::size_t(1) << 31;   // more than a store can hold cells

std::function<void(int)>& StepHook() {
  static std::function<void(int)> hook;
  return hook;
}
int steps = 0;

void Step() {
  if (StepHook()) StepHook()(++steps);
}

std::string Staged(const fs::path& home, int n) { return (home / "weights" / (std::to_string(n) + ".nntx")).string(); }
std::string Placed(const fs::path& home, int n) { return (home / "weights" / (std::to_string(n) + ".nnt")).string(); }

// A rename or removal in a folder lasts once the folder itself is on the disk.
bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Everything written to the file system that holds folder (the staged copies, written one by one,
// reach the disk in one call instead of one wait per file).
bool SyncFileSystem(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::syncfs(fd) == 0;
  ::close(fd);
  return synced;
}

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};

bool IdOf(const fs::path& file, FileId& id) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

bool WriteDurably(const fs::path& file, const std::string& text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += std::size_t(n);
  }
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

struct CommitList {
  FileId sorted;
  std::vector<StagedMove> moves;
};

bool ReadList(const fs::path& file, CommitList& list) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != kListFirstLine) return false;
  unsigned long long dev = 0, ino = 0;
  std::size_t count = 0;
  if (!(in >> dev >> ino >> count) || count > kMostMoves) return false;
  list.sorted = {dev_t(dev), ino_t(ino)};
  list.moves.resize(count);
  for (StagedMove& m : list.moves)
    if (!(in >> m.old >> m.to)) return false;
  std::string last;
  return (in >> last) && last == kListLastLine;
}

}  // namespace

void SetSortCommitStepHook(std::function<void(int)> hook) {
  StepHook() = std::move(hook);
  steps = 0;
}

bool WriteSortCommitList(const fs::path& home, const fs::path& workFile, const std::vector<StagedMove>& moves) {
  FileId sorted;
  if (!IdOf(workFile, sorted)) return false;
  std::ostringstream text;
  text << kListFirstLine << '\n' << sorted.dev << ' ' << sorted.ino << '\n' << moves.size() << '\n';
  for (const StagedMove& m : moves) text << m.old << ' ' << m.to << '\n';
  text << kListLastLine << '\n';
  Step();
  if (!moves.empty() && !SyncFileSystem(home / "weights")) return false;
  Step();
  std::error_code ec;
  if (!WriteDurably(home / kListWorkName, text.str())) {
    fs::remove(home / kListWorkName, ec);
    return false;
  }
  Step();
  fs::rename(home / kListWorkName, home / kListName, ec);
  if (ec) {
    fs::remove(home / kListWorkName, ec);
    return false;
  }
  Step();
  return SyncFolder(home / "data");
}

std::error_code ReplaceStoreWithWorkFile(const fs::path& home, const fs::path& workFile) {
  Step();
  std::error_code ec;
  fs::rename(workFile, home / kStoreName, ec);
  if (ec) return ec;
  Step();
  SyncFolder(home / "data");
  return ec;
}

SortCommitEnd FinishSortCommit(const fs::path& home) {
  const fs::path listFile = home / kListName;
  SortCommitEnd end;
  std::error_code ec;
  if (!fs::exists(listFile, ec)) return end;
  end.found = true;
  CommitList list;
  FileId store;
  const bool read = ReadList(listFile, list);
  // A list is put in place whole, by a rename, after it was written: one that cannot be read
  // was not written by a sort, and tells nothing.
  if (read && IdOf(home / kStoreName, store) && store == list.sorted) {
    for (const StagedMove& m : list.moves) {
      const std::string staged = Staged(home, m.old);
      if (!fs::exists(staged, ec)) continue;   // moved before the sort was cut short
      Step();
      fs::rename(staged, Placed(home, m.to), ec);
      if (ec) end.unmoved.push_back(Placed(home, m.to));
    }
    if (!list.moves.empty()) SyncFolder(home / "weights");
  } else if (read) {
    for (const StagedMove& m : list.moves) {
      Step();
      fs::remove(Staged(home, m.old), ec);
    }
    FileId work;
    if (IdOf(home / kWorkFileName, work) && work == list.sorted) fs::remove(home / kWorkFileName, ec);
  }
  Step();
  fs::remove(listFile, ec);
  SyncFolder(home / "data");
  return end;
}

}  // namespace brain
