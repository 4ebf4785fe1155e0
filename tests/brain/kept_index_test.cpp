#include "brain/kept_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  EXPECT_TRUE(std::filesystem::exists(kept)) << "kept while the store is open, with its log";
  EXPECT_TRUE(std::filesystem::exists(KeptIndexLogPath(t.ai())));
  const std::vector<std::string> taken = Answers(t.ai());
  EXPECT_EQ(taken, before);
  EXPECT_EQ(taken, ScannedAnswers(t.ai()));

  // Kept in step by writes after the taking as after a scan, and kept again at the next close.
  t.PutCell(2001, Cell("puppy", 4, "small"));
  const std::vector<std::string> written = Answers(t.ai());
  CloseBrainFile(t.ai());
  EXPECT_FALSE(std::filesystem::exists(KeptIndexLogPath(t.ai()))) << "a close leaves no log";
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(Answers(t.ai()), written);
  {
    const auto kept = Answers(t.ai());  // read before the scan rebuilds the indexes
    EXPECT_EQ(kept, ScannedAnswers(t.ai()));
  }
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
    EXPECT_EQ(std::filesystem::exists(kept), own);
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
  EXPECT_TRUE(std::filesystem::exists(KeptIndexLogPath(t.ai())));
  EXPECT_EQ(Answers(t.ai()), before);
  {
    const auto kept = Answers(t.ai());  // read before the scan rebuilds the indexes
    EXPECT_EQ(kept, ScannedAnswers(t.ai()));
  }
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
    if (!std::filesystem::exists(KeptIndexLogPath(t.ai()))) return 3;
    if (Answers(t.ai()) != before) return 4;
    if (!OpenBrainFile(t.ai())) return 5;
    return Answers(t.ai()) == before ? 0 : 6;
  });
  if (taken == kNoNamespace) GTEST_SKIP() << "no mount namespace of a test's own here";
  EXPECT_EQ(taken, 0);
}

namespace {

// The run of ARunStoppedAtEveryStep... : it opens the store (taking the file kept at a close),
// teaches a word, rests, closes; opens, teaches, rests, and stops as a kill leaves the store;
// opens again (taking the file and the log), teaches, rests and stops so again; then, the file and
// log gone as after a crash of the system, opens (a scan), teaches, rests (keeping the file with a
// log of its own), teaches and rests again. Each word taught is noted in `taught` once written.
void RunOfEveryStep(TestAi& t, const std::filesystem::path& taught) {
  const auto teach = [&](int n, const char* word) {
    t.ai().brain.IndexLog.InputTaken();
    t.PutCell(n, Cell(word, 2));
    std::ofstream(taught, std::ios::app) << word << "\n";
    KeptIndexAtRest(t.ai());
  };
  const auto leave = [&] {   // what a kill leaves: nothing more written
    t.ai().brain.IndexLog.Stop();
    t.ai().brain.BrainFile.Close();
  };
  if (!OpenBrainFile(t.ai())) ::_exit(2);
  teach(2005, "wolf");
  CloseBrainFile(t.ai());
  if (!OpenBrainFile(t.ai())) ::_exit(3);
  teach(2006, "hare");
  leave();
  if (!OpenBrainFile(t.ai())) ::_exit(4);
  teach(2007, "owl");
  teach(2011, "newt");
  leave();
  std::filesystem::remove(KeptIndexPath(t.ai()));
  std::filesystem::remove(KeptIndexLogPath(t.ai()));
  if (!OpenBrainFile(t.ai())) ::_exit(5);
  teach(2008, "seal");
  teach(2009, "crow");
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

// A run stopped (SIGKILL) at each step of keeping the file at a close, of taking it at an opening,
// of noting a cell in the log before its bytes go to the store, of putting the store's stamp in
// the log, of taking the file with its log and of keeping the file while running (RunOfEveryStep),
// and at last at rest with the store open. The next opening finds every word the run wrote before
// it stopped, and has the indexes a scan of the store gives: a file is never taken for a store it
// was not kept for. Stopped at rest, the next opening takes the file and its log.
TEST(KeptIndex, ARunStoppedAtEveryStepLeavesNoIndexButTheStoresOwn) {
  InMemory memory;
  using S = KeptIndexStep;
  // How many times each step comes in the run, counted by a run to its end.
  std::vector<int> times(int(S::kEnd), 0);
  {
    TestAi t;
    FillStore(t);
    CloseBrainFile(t.ai());
    SetKeptIndexStepHook([&](int step) { ++times[std::size_t(step)]; });
    RunOfEveryStep(t, t.home() / "taught");
    SetKeptIndexStepHook(nullptr);
  }
  for (const S step : {S::kStoreSynced, S::kWritten, S::kInPlace, S::kRead, S::kLogMade, S::kLogRemoved, S::kCellNoted,
                       S::kStamped, S::kReplayed, S::kRunWritten, S::kRunInPlace})
    EXPECT_GE(times[std::size_t(step)], 1) << "step " << int(step) << " never came";
  struct Stop {
    int step;
    int time;
  };
  std::vector<Stop> stops;
  for (int step = 1; step < int(S::kEnd); ++step)
    for (int time = 1; time <= times[std::size_t(step)]; ++time) stops.push_back({step, time});
  stops.push_back({0, 0});   // at rest after the whole run
  const std::vector<std::string> words = {"wolf", "hare", "owl", "newt", "seal", "crow"};
  const std::vector<int> cells = {2005, 2006, 2007, 2011, 2008, 2009};
  for (const Stop& stop : stops) {
    SCOPED_TRACE("stop at step " + std::to_string(stop.step) + " time " + std::to_string(stop.time));
    TestAi t;
    FillStore(t);
    CloseBrainFile(t.ai());
    const auto taught = t.home() / "taught";
    int signal = 0;
    const int status = InChild(
        [&] {
          std::vector<int> seen(int(S::kEnd), 0);
          SetKeptIndexStepHook([&](int step) {
            if (step == stop.step && ++seen[std::size_t(step)] == stop.time) ::kill(::getpid(), SIGKILL);
          });
          RunOfEveryStep(t, taught);
          ::kill(::getpid(), SIGKILL);
          return 6;
        },
        &signal);
    ASSERT_EQ(status, -1);
    ASSERT_EQ(signal, SIGKILL);

    bool replayed = false;
    SetKeptIndexStepHook([&](int step) { replayed = replayed || step == int(S::kReplayed); });
    ASSERT_TRUE(OpenBrainFile(t.ai()));
    SetKeptIndexStepHook(nullptr);
    const std::vector<std::string> opened = Answers(t.ai());
    const std::vector<std::string> written = Lines(taught);
    for (std::size_t k = 0; k < words.size(); ++k) {
      const bool wasTaught = std::find(written.begin(), written.end(), words[k]) != written.end();
      if (!wasTaught) continue;
      EXPECT_EQ(t.ai().brain.TFWordIndex.First(words[k], 1, kLast + 10), cells[k]) << words[k];
      EXPECT_EQ(t.Cell(cells[k]).Translation6, words[k]);
    }
    EXPECT_EQ(opened, ScannedAnswers(t.ai()));
    for (int n : cells) EXPECT_EQ(t.ai().brain.TFWordIndex.WordOf(n), std::string(t.Cell(n).Translation6)) << n;
    if (stop.step == 0) {
      EXPECT_TRUE(replayed) << "a run stopped at rest leaves a file the next opening takes";
    }
  }
}

namespace {

// A run that opens the store (taking the file kept at its close), teaches a word and rests, and is
// then stopped as a kill leaves it.
void TeachAndStop(TestAi& t, int n, const char* word) {
  const int status = InChild([&] {
    if (!OpenBrainFile(t.ai())) return 2;
    t.PutCell(n, Cell(word, 2));
    KeptIndexAtRest(t.ai());
    ::kill(::getpid(), SIGKILL);
    return 3;
  });
  ASSERT_EQ(status, -1);
}

bool OpenAndSeeIfTaken(TestAi& t) {
  bool replayed = false;
  SetKeptIndexStepHook([&](int step) { replayed = replayed || step == int(KeptIndexStep::kReplayed); });
  const bool opened = OpenBrainFile(t.ai());
  SetKeptIndexStepHook(nullptr);
  EXPECT_TRUE(opened);
  return replayed;
}

}  // namespace

// The log of a killed run is taken in the boot it was written in, also by a run that takes it and
// is killed in its turn; after a restart of the system it is not (the store may lack any of the
// killed run's writes).
TEST(KeptIndex, TheLogOfARunKilledIsTakenInItsOwnBootOnly) {
  InMemory memory;
  TestAi t;
  FillStore(t);
  CloseBrainFile(t.ai());
  TeachAndStop(t, 2005, "wolf");
  ASSERT_TRUE(std::filesystem::exists(KeptIndexLogPath(t.ai())));
  const int taken = AfterARestart(t.home() / "boot_id", [&] {
    if (OpenAndSeeIfTaken(t)) return 2;
    if (t.ai().brain.TFWordIndex.First("wolf", 1, kLast) != 2005) return 3;
    if (const auto kept = Answers(t.ai()); kept != ScannedAnswers(t.ai())) return 4;
    return 0;
  });
  if (taken == kNoNamespace) GTEST_SKIP() << "no mount namespace of a test's own here";
  EXPECT_EQ(taken, 0);
  // In this boot the same files are taken, and again after a run that took them and went on with
  // the log was killed in its turn.
  TestAi u;
  FillStore(u);
  CloseBrainFile(u.ai());
  TeachAndStop(u, 2005, "wolf");
  TeachAndStop(u, 2006, "hare");
  EXPECT_TRUE(OpenAndSeeIfTaken(u));
  EXPECT_EQ(u.ai().brain.TFWordIndex.First("wolf", 1, kLast), 2005);
  EXPECT_EQ(u.ai().brain.TFWordIndex.First("hare", 1, kLast), 2006);
  {
    const auto kept = Answers(u.ai());  // read before the scan rebuilds the indexes
    EXPECT_EQ(kept, ScannedAnswers(u.ai()));
  }
}

// After a killed run, a store changed by another program, a log damaged, or a file that is not the
// one the log names: the store is scanned.
TEST(KeptIndex, AfterAKillAStoreOrLogChangedBehindItsBackIsScanned) {
  InMemory memory;
  const auto poke = [](const std::filesystem::path& file, std::int64_t at, const void* bytes, std::size_t size) {
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes, size, off_t(at)), ssize_t(size));
    ::close(fd);
  };
  struct Case {
    const char* name;
    std::function<void(TestAi&)> change;
    bool taken;
  };
  const auto storeOf = [](TestAi& t) { return t.home() / "data/BrainDatabase.dat"; };
  const std::vector<Case> cases = {
      {"nothing changed", [](TestAi&) {}, true},
      {"a word written by another program",
       [&](TestAi& t) { poke(storeOf(t), off_t(2001 - 1) * off_t(kCellSize) + off_t(offset::Translation(6)), "hare", 5); },
       false},
      {"the store replaced by a copy",
       [&](TestAi& t) {
         std::filesystem::copy_file(storeOf(t), t.home() / "copy.dat");
         std::filesystem::rename(t.home() / "copy.dat", storeOf(t));
       },
       false},
      {"the store grown by another program",
       [&](TestAi& t) { std::filesystem::resize_file(storeOf(t), std::filesystem::file_size(storeOf(t)) + kCellSize); },
       false},
      {"the log's header damaged", [&](TestAi& t) { poke(KeptIndexLogPath(t.ai()), 20, "x", 1); }, false},
      {"the log's stamp damaged", [&](TestAi& t) { poke(KeptIndexLogPath(t.ai()), 140, "x", 1); }, false},
      {"a cell number out of range",
       [&](TestAi& t) {
         const std::int32_t n = -4;
         poke(KeptIndexLogPath(t.ai()), 192, &n, 4);
       },
       false},
      {"the log cut inside a number",
       [&](TestAi& t) {
         std::filesystem::resize_file(KeptIndexLogPath(t.ai()), std::filesystem::file_size(KeptIndexLogPath(t.ai())) - 1);
       },
       false},
      {"the log emptied", [&](TestAi& t) { std::filesystem::resize_file(KeptIndexLogPath(t.ai()), 0); }, false},
      {"another file at the file's name",
       [&](TestAi& t) {
         const auto kept = KeptIndexPath(t.ai());
         std::filesystem::copy_file(kept, kept.string() + ".other");
         std::filesystem::rename(kept.string() + ".other", kept);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestAi t;
    FillStore(t);
    CloseBrainFile(t.ai());
    TeachAndStop(t, 2005, "wolf");
    // A change in the same tick of the file system's clock as the run's last write would leave the
    // store's change times as they were (the stamp then tells nothing; no program is that quick).
    ::usleep(20'000);
    c.change(t);
    EXPECT_EQ(OpenAndSeeIfTaken(t), c.taken);
    EXPECT_EQ(t.ai().brain.TFWordIndex.First("wolf", 1, kLast), 2005);
    {
      const auto kept = Answers(t.ai());  // read before the scan rebuilds the indexes
      EXPECT_EQ(kept, ScannedAnswers(t.ai()));
    }
  }
}
