#include "brain/sort_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "brain/brain_cell.h"
#include "brain/index_stream.h"
#include "core/input_file.h"
#include "core/output_file.h"

namespace brain {

namespace fs = std::filesystem;

namespace {

constexpr const char* kListName = "data/SBCommit.dat";
constexpr const char* kListWorkName = "data/SBCommit.new";
constexpr const char* kWorkFileName = "data/SBBrainDatabase.dat";
constexpr const char* kStoreName = "data/BrainDatabase.dat";
// The list's first line names its format; its last line is a sum of every byte before it, so a
// list of an earlier format, a damaged one or one cut short is left alone. The sum has no key: it
// guards against damage, not against someone who can write the list and compute it.
constexpr const char* kListFirstLine = "sorted store 2";
constexpr const char* kListLastLine = "end";
constexpr const char* kSumWord = "sum";
// The longest line of moves: two cell numbers, a blank and the line end.
constexpr std::uintmax_t kLongestMoveLine = 2 * 10 + 2;
constexpr std::uintmax_t kLongestHead = 128;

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
  // The work name is ours alone: whatever lies there is a leftover and goes, never written through.
  const int fd = ai_text::CreateNewFile(file, 0600);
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

std::uint64_t SumOf(std::string_view text) {
  StreamSum sum;
  sum.Add(text.data(), text.size());
  return sum.Value();
}

// The cells of the store file, 0 when there is none.
std::int64_t CellsIn(const fs::path& store) {
  struct stat st {};
  if (::stat(store.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return std::int64_t(st.st_size) / std::int64_t(kCellSize);
}

// Reads the list of a sort of a store of at most mostCells cells: its moves are no more than its
// cells, each between 1 and mostCells, no cell staged or placed twice. The file is read whole only
// when it is no larger than such a list can be, and nothing is made ready for a move before the
// move is read.
bool ReadList(const fs::path& file, std::int64_t mostCells, CommitList& list) {
  const std::uintmax_t longest = kLongestHead + std::uintmax_t(mostCells) * kLongestMoveLine;
  const std::optional<std::string> read = ai_text::ReadWholeFile(file, longest);
  if (!read) return false;
  const std::string& text = *read;
  // The sum line closes the list: "sum <number>".
  const std::size_t sumAt = text.rfind(std::string("\n") + kSumWord + ' ');
  if (sumAt == std::string::npos) return false;
  const std::string_view body(text.data(), sumAt + 1);
  std::istringstream sumLine(text.substr(sumAt + 1 + std::strlen(kSumWord)));
  std::uint64_t sum = 0;
  if (!(sumLine >> sum) || sum != SumOf(body)) return false;

  std::istringstream in{std::string(body)};
  std::string line;
  if (!std::getline(in, line) || line != kListFirstLine) return false;
  unsigned long long dev = 0, ino = 0;
  std::int64_t count = 0;
  if (!(in >> dev >> ino >> count) || count < 0 || count > mostCells) return false;
  list.sorted = {dev_t(dev), ino_t(ino)};
  std::set<int> staged, placed;
  for (std::int64_t i = 0; i < count; ++i) {
    StagedMove m;
    if (!(in >> m.old >> m.to) || m.old < 1 || m.to < 1 || m.old > mostCells || m.to > mostCells ||
        !staged.insert(m.old).second || !placed.insert(m.to).second)
      return false;
    list.moves.push_back(m);
  }
  std::string last;
  return (in >> last) && last == kListLastLine && !(in >> last);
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
  const std::uint64_t sum = SumOf(text.str());
  text << kSumWord << ' ' << sum << '\n';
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
  if (!fs::exists(listFile, ec) && !fs::is_symlink(listFile, ec)) return end;
  end.found = true;
  CommitList list;
  FileId store;
  const bool read = ReadList(listFile, std::max(CellsIn(home / kStoreName), CellsIn(home / kWorkFileName)), list);
  // A list is put in place whole, by a rename, after it was written: one that does not check was
  // not written by this program's sort, and tells nothing. It is left where it is, and so is
  // everything it names.
  if (!read) {
    end.ignored = true;
    return end;
  }
  if (read && IdOf(home / kStoreName, store) && store == list.sorted) {
    for (const StagedMove& m : list.moves) {
      const std::string staged = Staged(home, m.old);
      if (!fs::exists(staged, ec)) continue;   // moved before the sort was cut short
      Step();
      fs::rename(staged, Placed(home, m.to), ec);
      if (ec) end.unmoved.push_back(Placed(home, m.to));
    }
    if (!list.moves.empty()) SyncFolder(home / "weights");
  } else {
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
