#include "support/test_ai.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "brain/brain_file.h"
#include "shell/connect_services.h"

namespace {

namespace fs = std::filesystem;

// A folder in memory is used while the machine keeps this much memory free besides: tests run in
// parallel and their stores in memory take memory that nothing else can have until they are removed
// (a store of 100,000 cells with its backup and copy is about 1.5 GB). Past it, new folders go on disk.
constexpr std::uint64_t kScratchMemoryLeft = std::uint64_t(4) << 30;
// The room a folder in memory must have left for a new start folder.
constexpr std::uint64_t kScratchRoomLeft = std::uint64_t(2) << 30;
constexpr long kTmpfsMagic = 0x01021994;

// MemAvailable of /proc/meminfo in bytes, 0 when it cannot be read.
std::uint64_t MemoryAvailable() {
  std::ifstream in("/proc/meminfo");
  std::string name;
  std::uint64_t kb = 0;
  std::string unit;
  while (in >> name >> kb) {
    if (name == "MemAvailable:") return kb * 1024;
    std::getline(in, unit);
  }
  return 0;
}

bool InMemoryWithRoom(const fs::path& folder) {
  struct statfs kind {};
  struct statvfs room {};
  if (folder.empty() || ::statfs(folder.c_str(), &kind) != 0 || kind.f_type != kTmpfsMagic) return false;
  if (::statvfs(folder.c_str(), &room) != 0 || ::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  return std::uint64_t(room.f_bavail) * room.f_frsize >= kScratchRoomLeft && MemoryAvailable() >= kScratchMemoryLeft;
}

constexpr const char* kPrefix = "ai-test-";

// Removes the folders in root that test programs which have ended left behind (a program ended at
// a timeout removes nothing): a folder's name, ai-test-<process id>-XXXXXX, holds the process id
// of the program that made it.
void RemoveLeftFolders(const fs::path& root) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kPrefix)) continue;
    const std::string rest = name.substr(std::string_view(kPrefix).size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() != dash + 7) continue;
    const std::string pid = rest.substr(0, dash);
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::kill(pid_t(std::atol(pid.c_str())), 0) == 0 || errno != ESRCH) continue;
    fs::remove_all(entry.path(), ec);
  }
}

// The folders in memory a test's folder may go in, the first with room taken.
std::vector<fs::path> MemoryFolders() {
  std::vector<fs::path> places{"/dev/shm"};
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) places.emplace_back(runtime);
  return places;
}

// The folder the tests' folders go in (see TempFolder).
fs::path ScratchRoot() {
  if (const char* asked = std::getenv("AI_TEST_SCRATCH"); asked && *asked) return asked;
  for (const fs::path& place : MemoryFolders())
    if (InMemoryWithRoom(place)) return place;
  return fs::temp_directory_path();
}

// A new empty folder in ScratchRoot(), named ai-test-<process id>-XXXXXX. The first one a test
// program makes removes what ended test programs left.
fs::path MakeScratchFolder() {
  static std::once_flag swept;
  std::call_once(swept, [] {
    for (const fs::path& place : MemoryFolders()) RemoveLeftFolders(place);
    RemoveLeftFolders(fs::temp_directory_path());
  });
  const fs::path root = ScratchRoot();
  std::string pattern = (root / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + root.string());
  return pattern;
}

}  // namespace

TempFolder::TempFolder() : path_(MakeScratchFolder()) {}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestAi::TestAi(unsigned seed) : ai_(std::make_unique<Ai>(platform_, folder_.path(), seed)) {
  shell::ConnectShellServices(*ai_);
}

void TestAi::OpenStore() {
  std::filesystem::create_directories(home() / "data");
  if (!brain::OpenBrainFile(*ai_)) throw std::runtime_error("cannot open the store");
}

brain::BrainCell TestAi::Cell(int n) {
  const brain::BrainCell saved = ai_->brain.NNExpandedFields;
  // A cell the file does not hold is blank (reading it leaves the buffer as it was).
  brain::BrainCell cell;
  if (brain::ReadCell(*ai_, n)) cell = ai_->brain.NNExpandedFields;
  ai_->brain.NNExpandedFields = saved;
  return cell;
}

void TestAi::PutCell(int n, const brain::BrainCell& cell) {
  ai_->brain.NNExpandedFields = cell;
  brain::WriteCell(*ai_, n);
}

std::vector<std::string> TestAi::StatusLines() { return platform_.headlessUi().StatusLines(); }
