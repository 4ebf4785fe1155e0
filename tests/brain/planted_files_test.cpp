// Things put in the start folder where the store's own files lie: a FIFO, a link to a file
// outside, a huge file, a sort list the program did not write. None of them holds the program up,
// makes it write outside, costs it the memory of the file, or moves a training file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "brain/backup_info.h"
#include "brain/brain_file.h"
#include "brain/kept_index.h"
#include "brain/new_brain_data.h"
#include "brain/sort_commit.h"
#include "core/help_page.h"
#include "core/status_line.h"
#include "store_fixture.h"
#include "support/test_ai.h"

namespace {

namespace fs = std::filesystem;
using store_fixture::FileBytes;
using store_fixture::WriteFile;

// Runs fn in a child process: true when it returns true. A child that is still running after a
// generous time is stopped (a guard against a hang, not a measure of speed).
bool EndsInChild(const std::function<bool()>& fn) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(60);
    ::_exit(fn() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder beside the start folder with one file in it.
struct Outside {
  explicit Outside(const TestAi& t) : folder(t.home().string() + "-outside") {
    fs::create_directories(folder);
    WriteFile(victim(), "the victim's bytes");
  }
  ~Outside() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path victim() const { return folder / "victim.txt"; }
  bool Untouched() const { return FileBytes(victim()) == "the victim's bytes"; }
  fs::path folder;
};

TEST(PlantedFiles, AFifoAtAStoreFileNameHoldsNothingUp) {
  struct Row {
    const char* name;
    std::function<bool(TestAi&)> use;
  };
  const Row rows[] = {
      {"data/BrainDatabase.index",
       [](TestAi& t) {
         return !brain::LoadKeptStoreIndexes(t.ai(), brain::StampOf(t.home() / "data/BrainDatabase.dat"));
       }},
      {"data/BrainDatabase.index.log",
       [](TestAi& t) {
         return !brain::LoadKeptStoreIndexes(t.ai(), brain::StampOf(t.home() / "data/BrainDatabase.dat"));
       }},
      {"data/SBCommit.dat", [](TestAi& t) { return brain::FinishSortCommit(t.home()).ignored; }},
      {"data/NewBrainData.txt",
       [](TestAi& t) {
         brain::NewTFToText(t.ai(), "", "");
         return t.ai().shell.ScroleWords.rfind("OUT:        problem writing file: ", 0) == 0;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestAi t;
    t.OpenStore();
    ASSERT_EQ(::mkfifo((t.home() / row.name).c_str(), 0600), 0);
    EXPECT_TRUE(EndsInChild([&] { return row.use(t); }));
  }
}

// A sort list of the form this program writes, with the given moves and count, its sum right.
std::string SortList(const fs::path& store, const std::string& count, const std::string& moves,
                     const std::string& first = "sorted store 2") {
  struct stat st {};
  ::stat(store.c_str(), &st);
  std::ostringstream text;
  text << first << '\n' << st.st_dev << ' ' << st.st_ino << '\n' << count << '\n' << moves << "end\n";
  return text.str();
}

TEST(PlantedFiles, ASortListWithAHugeCountIsIgnoredBeforeItsMovesAreMadeRoomFor) {
  TestAi t;
  t.OpenStore();
  const fs::path store = t.home() / "data/BrainDatabase.dat";
  for (const char* first : {"sorted store", "sorted store 2"}) {
    for (const char* count : {"2147483648", "134217728", "99999999999999999999"}) {
      SCOPED_TRACE(std::string(first) + " " + count);
      WriteFile(t.home() / "data/SBCommit.dat", SortList(store, count, "", first));
      brain::SortCommitEnd end;
      EXPECT_NO_THROW(end = brain::FinishSortCommit(t.home()));
      EXPECT_TRUE(end.ignored);
    }
  }
}

TEST(PlantedFiles, ASortListThisProgramDidNotWriteMovesNoTrainingFile) {
  TestAi t;
  t.OpenStore();
  store_fixture::EmptyStore(t, 2010);
  const fs::path store = t.home() / "data/BrainDatabase.dat";
  const fs::path staged = t.home() / "weights/2001.nntx", other = t.home() / "weights/2002.nnt";
  WriteFile(staged, "staged pairs");
  WriteFile(other, "the other cell's pairs");
  const std::string moves = "2001 2002\n";
  // Lists naming the store as the sorted one: of the earlier format, with a wrong sum, with no sum,
  // with a move beyond the store's cells, with one cell placed twice.
  const std::string own = SortList(store, "1", moves);
  const std::string lists[] = {
      SortList(store, "1", moves, "sorted store"),
      own + "sum 12345\n",
      own,
      SortList(store, "1", "2001 99999999\n") + "sum 1\n",
      SortList(store, "2", "2001 2002\n2003 2002\n") + "sum 1\n",
  };
  for (const std::string& list : lists) {
    SCOPED_TRACE(list);
    brain::CloseBrainFile(t.ai());
    WriteFile(t.home() / "data/SBCommit.dat", list);
    t.ai().shell.ScroleWords = "the case before";   // a status line is not shown twice in a row
    Scrole(t.ai());
    t.ClearStatusLines();
    ASSERT_TRUE(brain::OpenBrainFile(t.ai()));
    EXPECT_EQ(FileBytes(other), "the other cell's pairs");
    EXPECT_EQ(FileBytes(staged), "staged pairs");
    EXPECT_TRUE(fs::exists(t.home() / "data/SBCommit.dat"));
    const auto lines = t.StatusLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Sort list not written by this program ignored: data/SBCommit.dat"),
              lines.end());
  }
}

TEST(PlantedFiles, ASortListThisProgramWroteIsStillFinished) {
  TestAi t;
  t.OpenStore();
  store_fixture::EmptyStore(t, 2010);
  t.ai().brain.BrainFile.Flush();
  const fs::path work = t.home() / "data/SBBrainDatabase.dat";
  fs::copy_file(t.home() / "data/BrainDatabase.dat", work);
  WriteFile(t.home() / "weights/2001.nntx", "staged pairs");
  WriteFile(t.home() / "weights/2002.nnt", "the old pairs of 2002");
  ASSERT_TRUE(brain::WriteSortCommitList(t.home(), work, {{2001, 2002}}));
  brain::CloseBrainFile(t.ai());
  ASSERT_FALSE(brain::ReplaceStoreWithWorkFile(t.home(), work));
  ASSERT_TRUE(brain::OpenBrainFile(t.ai()));
  EXPECT_EQ(FileBytes(t.home() / "weights/2002.nnt"), "staged pairs");
  EXPECT_FALSE(fs::exists(t.home() / "weights/2001.nntx"));
  EXPECT_FALSE(fs::exists(t.home() / "data/SBCommit.dat"));
}

TEST(PlantedFiles, ALinkAtAWorkNameIsReplacedNotWrittenThrough) {
  TestAi t;
  Outside outside(t);
  // The help page, written beside its name and renamed (the work name of earlier versions too).
  fs::create_directories(t.home() / "help");
  for (const char* work : {"help/AiHelp.html.part", "help/AiHelp.html~"})
    fs::create_symlink(outside.victim(), t.home() / work);
  EXPECT_TRUE(core::InstallHelpPage(t.ai()));
  EXPECT_TRUE(outside.Untouched());
  EXPECT_GT(fs::file_size(t.home() / "help/AiHelp.html"), 1000u);

  // The kept indexes, written at the close of a store large enough to keep them.
  fs::create_directories(t.home() / "data");
  std::ofstream(t.home() / "data/BrainDatabase.dat").close();
  fs::resize_file(t.home() / "data/BrainDatabase.dat", std::uintmax_t(brain::kKeptIndexRecords + 10) * brain::kCellSize);
  t.OpenStore();
  fs::create_symlink(outside.victim(), t.home() / "data/BrainDatabase.index.new");
  brain::CloseBrainFile(t.ai());
  EXPECT_TRUE(outside.Untouched());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t.home() / "data/BrainDatabase.index")));
}

// The most memory the process has held since the mark was last reset.
std::uint64_t PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6));
  return 0;
}

TEST(PlantedFiles, AHugeFileAtTheKeptIndexNameIsNotReadAtAll) {
  TestAi t;
  t.OpenStore();
  brain::CloseBrainFile(t.ai());
  Outside outside(t);
  // A link to a sparse file of a gigabyte: as large as the kept indexes of 200,000 cells, not of 2004.
  const fs::path big = outside.folder / "big";
  std::ofstream(big).close();
  fs::resize_file(big, std::uintmax_t(1) << 30);
  fs::create_symlink(big, t.home() / "data/BrainDatabase.index");
  std::ofstream("/proc/self/clear_refs") << "5";   // the peak starts again from what is held now
  const std::uint64_t before = PeakKb();
  ASSERT_TRUE(brain::OpenBrainFile(t.ai()));
  EXPECT_LT(PeakKb(), before + 256 * 1024) << "the file was mapped and read";
  EXPECT_FALSE(fs::exists(fs::symlink_status(t.home() / "data/BrainDatabase.index")));
}

// A sparse file of 500 MiB at the kept indexes' name of a store of 103,200 cells (527 MB): under
// the store's own size, and still eight times what the indexes of so many cells can take. It is
// refused by its size alone and none of its pages is read (mapping it read all of them: half a
// gigabyte and two seconds at the start).
TEST(PlantedFiles, AKeptIndexLargerThanItsCellsCanTakeIsNotRead) {
  TestAi t;
  const fs::path store = t.home() / "data/BrainDatabase.dat";
  fs::create_directories(store.parent_path());
  std::ofstream(store).close();
  fs::resize_file(store, std::uintmax_t(103'200) * brain::kCellSize);
  const fs::path kept = brain::KeptIndexPath(t.ai());
  std::ofstream(kept).close();
  fs::resize_file(kept, std::uintmax_t(500) << 20);
  // A second name for the file, to look at its pages once the load has removed the first.
  const fs::path seen = t.home() / "seen.index";
  fs::create_hard_link(kept, seen);
  EXPECT_FALSE(brain::LoadKeptStoreIndexes(t.ai(), brain::StampOf(store)));
  EXPECT_FALSE(fs::exists(kept));

  const int fd = ::open(seen.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::size_t size = fs::file_size(seen);
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  ASSERT_NE(at, MAP_FAILED);
  const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((size + page - 1) / page);
  ASSERT_EQ(::mincore(at, size, resident.data()), 0);
  ::munmap(at, size);
  std::size_t read = 0;
  for (unsigned char r : resident) read += r & 1;
  EXPECT_EQ(read, 0u) << "pages of the planted file were read";
}

}  // namespace
