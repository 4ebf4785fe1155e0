#include "brain/kept_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "brain/cell_check_index.h"
#include "brain/cell_kind_index.h"
#include "brain/index_stream.h"
#include "brain/word_index.h"
#include "support/test_ai.h"

using namespace brain;

namespace {

// A store big enough to be given the file (its cells read as zeros), with a few cells of every
// kind the indexes note.
constexpr int kLast = int(kKeptIndexRecords) + 10;

BrainCell Cell(const char* word, int type, const char* detail = "") {
  BrainCell c;
  c.Translation6 = word;
  c.Translation4 = type;
  c.Translation12 = detail;
  return c;
}

void FillStore(TestAi& t) {
  std::filesystem::create_directories(t.home() / "data");
  std::ofstream(t.home() / "data/BrainDatabase.dat").close();
  std::filesystem::resize_file(t.home() / "data/BrainDatabase.dat", std::uintmax_t(kLast) * kCellSize);
  t.OpenStore();
  BrainCell header;
  header.NodeToCell[0] = kLast;
  header.NodeToNode[0] = 2100;
  t.PutCell(1, header);
  t.PutCell(2001, Cell("dog", 2, "barks"));
  t.PutCell(2002, Cell("cat", 2));
  t.PutCell(2003, Cell("dog", 3, "a dog again"));
  BrainCell linked = Cell("bone", 4);
  linked.NodeToCell[0] = 2003;
  linked.NodeToCell[1] = 5000;
  linked.NodeToNode[1] = 12;   // a field fault
  linked.OwnNumberStamp = 2004;
  linked.WeightsFile = "2004.nnt";
  linked.Translation7 = "<activate cell:2001>";
  t.PutCell(2004, linked);
  t.PutCell(7000, Cell("fish", 32));
  t.PutCell(kLast, Cell("last", 2));
  // A word changed and a type changed during the run.
  t.PutCell(2002, Cell("kitten", 3));
}

// What the three indexes answer, for comparing a taken index with a scanned one.
std::vector<std::string> Answers(Ai& ai) {
  const WordIndex& words = ai.brain.TFWordIndex;
  const CellKindIndex& kinds = ai.brain.TFKindIndex;
  const CellCheckIndex& checks = ai.brain.TFCheckIndex;
  std::vector<std::string> out;
  const auto put = [&out](std::string text) { out.push_back(std::move(text)); };
  put("ready " + std::to_string(words.ready()) + std::to_string(kinds.ready()) + std::to_string(checks.ready()));
  put("cells " + std::to_string(words.CellCount()) + " " + std::to_string(checks.CellCount()));
  for (int k = 0; k < kNodes; ++k) put("header " + std::to_string(words.header().NodeToCell[std::size_t(k)]));
  put("sorted " + std::to_string(words.header().Node1ToNode));
  for (const char* word : {"dog", "cat", "kitten", "bone", "fish", "last", "", "none"})
    for (int from : {1, 2002, 2004, 7001})
      put(std::string("first ") + word + " " + std::to_string(words.First(word, from, kLast + 5)));
  for (int n : {1, 2001, 2002, 2004, 5000, 7000, kLast, kLast + 1}) {
    put("word " + std::string(words.WordOf(n)) + " own " + std::to_string(words.HasOwnTrainingFileName(n)));
    put("type " + std::to_string(kinds.TypeOf(n)) + " flags " + std::to_string(checks.Flags(n)) + " link " +
        std::to_string(checks.HighestLink(n)));
  }
  const auto list = [&put](const char* what, const std::vector<int>& cells) {
    std::string text = what;
    for (int n : cells) text += " " + std::to_string(n);
    put(text);
  };
  list("not own", words.CellsWithoutOwnTrainingFileName(2000, 2010));
  for (int type : {0, 2, 3, 4, 32}) list("of type", kinds.CellsOfType(type, 2000, 2010));
  list("of type 0 high", kinds.CellsOfType(0, kLast - 3, kLast + 2));
  put("detail " + std::to_string(kinds.LastWithDetail("dog", 1, kLast, 0)) + " " +
      std::to_string(kinds.LastWithDetail("barks", 1, kLast, 3)));
  list("changed codes", checks.CellsWithChangedCodes());
  return out;
}

std::vector<std::string> ScannedAnswers(Ai& ai) {
  RebuildWordIndex(ai);
  return Answers(ai);
}

void Corrupt(const std::filesystem::path& file, std::int64_t at) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekg(at);
  char c = 0;
  f.get(c);
  f.seekp(at);
  f.put(char(c ^ 0x5a));
}

// Test folders made while it lives lie in memory where the system has such a folder: keeping the
// file syncs the store and taking it syncs its folder, and these tests do both many times.
class InMemory {
 public:
  InMemory() {
    if (const char* was = std::getenv("TMPDIR")) was_ = was;
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) ::setenv("TMPDIR", "/dev/shm", 1);
  }
  ~InMemory() {
    if (was_)
      ::setenv("TMPDIR", was_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  InMemory(const InMemory&) = delete;
  InMemory& operator=(const InMemory&) = delete;

 private:
  std::optional<std::string> was_;
};

// Runs fn in a child process; its exit status (-1 when it was killed, with the signal in signal).
int InChild(const std::function<int()>& fn, int* signal = nullptr) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(60);   // a guard against a hang, not a measure of speed
    ::_exit(fn());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -2;
  if (WIFSIGNALED(status)) {
    if (signal) *signal = WTERMSIG(status);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// The exit status of a child that skips: it may not make a mount namespace of its own here.
constexpr int kNoNamespace = 77;

// Runs fn in a child that sees another boot id, as the system does after a restart: a mount
// namespace of its own, another id bound over the kernel's file.
int AfterARestart(const std::filesystem::path& scratch, const std::function<int()>& fn) {
  return InChild([&] {
    const std::string id = "0d9f4c2e-1b7a-4c55-9e61-3f2a8b7c6d5e";
    std::ofstream(scratch) << id << "\n";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(scratch.c_str(), "/proc/sys/kernel/random/boot_id", nullptr, MS_BIND, nullptr) != 0 || BootId() != id)
      return kNoNamespace;
    return fn();
  });
}

}  // namespace

TEST(KeptIndex, AStoreOpenedAgainTakesTheIndexesKeptAtItsClose) {
  TestAi t;
  FillStore(t);
  const std::vector<std::string> before = Answers(t.ai());
  CloseBrainFile(t.ai());
  const auto kept = KeptIndexPath(t.ai());
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(kept.string() + ".new"));

  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_FALSE(std::filesystem::exists(kept)) << "taken once: a run that is killed leaves none behind";
  const std::vector<std::string> taken = Answers(t.ai());
  EXPECT_EQ(taken, before);
  EXPECT_EQ(taken, ScannedAnswers(t.ai()));

  // Kept in step by writes after the taking as after a scan, and kept again at the next close.
  t.PutCell(2001, Cell("puppy", 4, "small"));
  const std::vector<std::string> written = Answers(t.ai());
  CloseBrainFile(t.ai());
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(Answers(t.ai()), written);
  EXPECT_EQ(Answers(t.ai()), ScannedAnswers(t.ai()));
}

TEST(KeptIndex, AStoreChangedByAnotherProgramIsScanned) {
  TestAi t;
  FillStore(t);
  CloseBrainFile(t.ai());
  {
    const int fd = ::open((t.home() / "data/BrainDatabase.dat").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const char word[] = "wolf";
    ASSERT_EQ(::pwrite(fd, word, sizeof word, off_t(2001 - 1) * off_t(kCellSize) + off_t(offset::Translation(6))),
              ssize_t(sizeof word));
    ::close(fd);
  }
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("wolf", 1, kLast), 2001);
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("dog", 1, kLast), 2003);
  EXPECT_FALSE(std::filesystem::exists(KeptIndexPath(t.ai())));
}

TEST(KeptIndex, ADamagedFileIsNotTaken) {
  struct Case {
    const char* name;
    std::int64_t at;   // a byte flipped there (from the end when negative), or
    std::int64_t cut;  // the file cut to this many bytes (when >= 0)
  };
  for (const Case& c : {Case{"first byte", 0, -1}, Case{"middle byte", 4000, -1}, Case{"check sum", -1, -1},
                        Case{"cut short", 0, 1000}, Case{"empty", 0, 0}}) {
    SCOPED_TRACE(c.name);
    TestAi t;
    FillStore(t);
    const std::vector<std::string> before = Answers(t.ai());
    CloseBrainFile(t.ai());
    const auto kept = KeptIndexPath(t.ai());
    ASSERT_TRUE(std::filesystem::exists(kept));
    if (c.cut >= 0)
      std::filesystem::resize_file(kept, std::uintmax_t(c.cut));
    else
      Corrupt(kept, c.at >= 0 ? c.at : std::int64_t(std::filesystem::file_size(kept)) + c.at);
    ASSERT_TRUE(OpenBrainFile(t.ai()));
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(Answers(t.ai()), before) << "built by a scan instead";
  }
}

// A file written by another version of the program, whole and with a right check sum, but of
// another format number, is not taken; the same file with its own format number is.
TEST(KeptIndex, AFileOfAnotherFormatIsNotTaken) {
  TestAi t;
  FillStore(t);
  const std::vector<std::string> before = Answers(t.ai());
  CloseBrainFile(t.ai());
  const auto kept = KeptIndexPath(t.ai());
  const auto store = t.home() / "data/BrainDatabase.dat";
  std::string bytes;
  {
    std::ifstream in(kept, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 16u);
  const std::size_t body = bytes.size() - sizeof(std::uint64_t);
  for (const char format : {'\x01', '\x03', bytes[7]}) {
    SCOPED_TRACE(int(format));
    std::string other = bytes;
    other[7] = format;   // the format number, the magic's last byte
    StreamSum sum;
    sum.Add(other.data(), body);
    const std::uint64_t value = sum.Value();
    std::memcpy(other.data() + body, &value, sizeof value);
    std::ofstream(kept, std::ios::binary | std::ios::trunc).write(other.data(), std::streamsize(other.size()));
    const bool own = format == bytes[7];
    EXPECT_EQ(LoadKeptStoreIndexes(t.ai(), StampOf(store)), own);
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(t.ai().brain.TFWordIndex.ready(), own);
  }
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(Answers(t.ai()), before) << "built by a scan";
}

TEST(KeptIndex, TheIndexesOfAnotherStoreAreNotTaken) {
  TestAi t;
  FillStore(t);
  CloseBrainFile(t.ai());
  const auto store = t.home() / "data/BrainDatabase.dat";
  const auto kept = KeptIndexPath(t.ai());
  // Another store of the same size put in place: a copy of the store with one word changed.
  const auto other = t.home() / "other.dat";
  std::filesystem::copy_file(store, other);
  {
    std::fstream f(other, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::int64_t(2004 - 1) * std::int64_t(kCellSize) + std::int64_t(offset::Translation(6)));
    f.write("hare", 5);
  }
  std::filesystem::rename(other, store);
  ASSERT_TRUE(std::filesystem::exists(kept));
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("hare", 1, kLast), 2004);
}

TEST(KeptIndex, ASmallStoreIsScannedAndKeepsNoFile) {
  TestAi t;
  t.OpenStore();
  t.PutCell(2001, Cell("dog", 2));
  CloseBrainFile(t.ai());
  EXPECT_FALSE(std::filesystem::exists(KeptIndexPath(t.ai())));
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("dog", 1, 3000), 2001);
}

TEST(KeptIndex, TheHourlySaveTakesTheIndexesBack) {
  TestAi t;
  FillStore(t);
  const std::vector<std::string> before = Answers(t.ai());
  auto& sh = t.ai().shell;
  t.ai().brain.LastSaveHour = 3;
  sh.EventCount[175] = 4;
  sh.EventCount[174] = 10;
  SaveBrain(t.ai());
  ASSERT_EQ(t.ai().brain.LastSaveHour, 4);
  EXPECT_FALSE(std::filesystem::exists(KeptIndexPath(t.ai())));
  EXPECT_EQ(Answers(t.ai()), before);
  EXPECT_EQ(Answers(t.ai()), ScannedAnswers(t.ai()));
}

// A restart of the system between a clean close and the next opening: the store is what the close
// left on the disk, so the indexes kept at the close are taken.
TEST(KeptIndex, IndexesKeptBeforeARestartOfTheSystemAreTaken) {
  InMemory memory;
  TestAi t;
  FillStore(t);
  const std::vector<std::string> before = Answers(t.ai());
  CloseBrainFile(t.ai());
  ASSERT_TRUE(std::filesystem::exists(KeptIndexPath(t.ai())));
  const auto store = t.home() / "data/BrainDatabase.dat";
  const int taken = AfterARestart(t.home() / "boot_id", [&] {
    if (!LoadKeptStoreIndexes(t.ai(), StampOf(store))) return 2;
    if (std::filesystem::exists(KeptIndexPath(t.ai()))) return 3;
    if (Answers(t.ai()) != before) return 4;
    if (!OpenBrainFile(t.ai())) return 5;
    return Answers(t.ai()) == before ? 0 : 6;
  });
  if (taken == kNoNamespace) GTEST_SKIP() << "no mount namespace of a test's own here";
  EXPECT_EQ(taken, 0);
}

// A run stopped (SIGKILL) at each step of keeping the file at a close and of taking it at an
// opening, and at last with the store open: the run opens the store three times, teaching a word
// after each opening and closing it after the first two. The next opening finds every word the run wrote before it
// stopped, and has the indexes a scan of the store gives: a file is never taken for a store it
// was not kept for.
TEST(KeptIndex, ARunStoppedAtEveryStepLeavesNoIndexButTheStoresOwn) {
  InMemory memory;
  using S = KeptIndexStep;
  struct Stop {
    KeptIndexStep step;
    int time;   // the step's first or second time in the run; 0: after the run, the store open
  };
  // The run's steps in order, the words taught between them.
  const std::vector<Stop> run = {{S::kRead, 1},        {S::kRemoved, 1},     {S::kRemovalSynced, 1},
                                 {S::kStoreSynced, 1}, {S::kWritten, 1},     {S::kInPlace, 1},
                                 {S::kRead, 2},        {S::kRemoved, 2},     {S::kRemovalSynced, 2},
                                 {S::kStoreSynced, 2}, {S::kWritten, 2},     {S::kInPlace, 2},
                                 {S::kRead, 3},        {S::kRemoved, 3},     {S::kRemovalSynced, 3},
                                 {S::kRead, 0}};
  // Taught before these places in the run.
  constexpr std::size_t kWolfAfter = 3, kHareAfter = 9, kOwlAfter = 15;
  for (std::size_t at = 0; at < run.size(); ++at) {
    const Stop stop = run[at];
    SCOPED_TRACE("stop " + std::to_string(at));
    TestAi t;
    FillStore(t);
    CloseBrainFile(t.ai());
    ASSERT_TRUE(std::filesystem::exists(KeptIndexPath(t.ai())));
    int signal = 0;
    const int status = InChild(
        [&] {
          int seen[8] = {};
          SetKeptIndexStepHook([&](int step) {
            if (step == int(stop.step) && ++seen[step] == stop.time) ::kill(::getpid(), SIGKILL);
          });
          if (!OpenBrainFile(t.ai())) return 2;
          t.PutCell(2005, Cell("wolf", 2));
          CloseBrainFile(t.ai());
          if (!OpenBrainFile(t.ai())) return 3;
          t.PutCell(2006, Cell("hare", 2));
          CloseBrainFile(t.ai());
          if (!OpenBrainFile(t.ai())) return 4;
          t.PutCell(2007, Cell("owl", 2));
          ::kill(::getpid(), SIGKILL);   // stopped with the store open
          return 5;
        },
        &signal);
    ASSERT_EQ(status, -1);
    ASSERT_EQ(signal, SIGKILL);

    ASSERT_TRUE(OpenBrainFile(t.ai()));
    const std::vector<std::string> opened = Answers(t.ai());
    const WordIndex& words = t.ai().brain.TFWordIndex;
    EXPECT_EQ(words.First("wolf", 1, kLast), at >= kWolfAfter ? 2005 : 0);
    EXPECT_EQ(words.First("hare", 1, kLast), at >= kHareAfter ? 2006 : 0);
    EXPECT_EQ(t.Cell(2005).Translation6, at >= kWolfAfter ? "wolf" : "");
    EXPECT_EQ(t.Cell(2006).Translation6, at >= kHareAfter ? "hare" : "");
    EXPECT_EQ(words.First("owl", 1, kLast), at >= kOwlAfter ? 2007 : 0);
    EXPECT_EQ(opened, ScannedAnswers(t.ai()));
  }
}
