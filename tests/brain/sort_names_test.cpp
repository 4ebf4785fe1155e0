// The own training-file names a start gives back after a sort, given after the start instead of
// before its first answer: every reader finds them given, the store ends as the start would have
// left it, and a process killed at any step leaves no backup marked whole that is not the store as
// a run began.
#include "brain/sort_names.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "brain/backup_info.h"
#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/reserved_cells.h"
#include "brain/store_backup.h"
#include "brain/store_check.h"
#include "brain/store_fixture.h"
#include "brain/word_index.h"

using namespace brain;
using namespace store_fixture;
namespace fs = std::filesystem;

namespace {

constexpr int kFirst = 2005, kLast = 2004 + 300;

bool OtherFile(int n) { return n % 13 == 0; }

// Cells from kFirst to kLast named as a sort leaves them: by the full path of their own training
// file (every fourth with bytes left after the name's zero by a longer name before), every 13th
// after another file. The header says the store is sorted.
void PutSortedCells(Ai& ai) {
  const std::string folder = TrainingFilesFolder(ai);
  for (int n = kFirst; n <= kLast; ++n) {
    BrainCell c;
    c.Translation6 = "w" + std::to_string(n);
    c.NodeToCell[0] = kFirst + (n * 7) % 300;
    if (n % 4 == 0) c.WeightsFile = folder + "a/much/longer/way/to/it/" + std::to_string(n) + ".nnt";
    c.WeightsFile = OtherFile(n) ? std::string("defalt.nnt") : folder + std::to_string(n) + ".nnt";
    ai.brain.NNExpandedFields = c;
    ASSERT_TRUE(WriteCell(ai, n));
  }
  ReadCell(ai, kHeaderCell);
  ai.brain.NNExpandedFields.NodeToCell[0] = ai.brain.NNExpandedFields.NodeToNode[0] = kLast;
  WriteCell(ai, kHeaderCell);
}

// The store as the start would leave it, made from the store as the sort left it: each own name
// and its zero written where the name lies (a cell named after another file gets its own too).
std::string Named(std::string store) {
  for (int n = kFirst; n <= kLast; ++n) {
    const std::string own = std::to_string(n) + ".nnt";
    std::memcpy(store.data() + std::size_t(n - 1) * kCellSize + offset::WeightsFile, own.c_str(), own.size() + 1);
  }
  return store;
}

std::string Cells(const std::string& store, int from, int to) {
  return store.substr(std::size_t(from - 1) * kCellSize, std::size_t(to - from + 1) * kCellSize);
}

std::string CellOf(const std::string& store, int n) { return Cells(store, n, n); }

// A start folder whose store holds the sorted cells; gives the store's bytes, with it open again.
std::string SortedStore(TestAi& t) {
  t.OpenStore();
  SetSystemCells(t.ai());
  SetDefaultCells(t.ai(), "startup");
  PutSortedCells(t.ai());
  CloseBrainFile(t.ai());
  const std::string bytes = StoreBytes(t);
  t.OpenStore();
  return bytes;
}

void Start(TestAi& t) {
  SetSystemCells(t.ai());
  SetDefaultCells(t.ai(), "startup");
}

std::string StoreNow(TestAi& t) {
  t.ai().brain.BrainFile.WriteHeld();
  return StoreBytes(t);
}

}  // namespace

// The start writes none of the names; a cell read by number (whole, in part or for some fields)
// finds its own name and the file then holds it; the rest go while the program waits for input.
TEST(SortNames, TheStartLeavesTheNamesAndEachReaderFindsItsOwn) {
  TestAi t;
  const std::string sorted = SortedStore(t);
  const std::string wanted = Named(sorted);
  Start(t);
  EXPECT_EQ(t.ai().brain.NamesToGive.size(), 300 - 300 / 13);
  std::string now = StoreNow(t);
  for (int n = kFirst; n <= kLast; ++n) {   // only the cells named after another file are renamed at once
    EXPECT_TRUE(CellOf(now, n) == CellOf(OtherFile(n) ? wanted : sorted, n)) << "cell " << n;
  }

  EXPECT_EQ(t.Cell(2010).WeightsFile.str(), "2010.nnt");
  std::array<unsigned char, kTextSize> name{};
  ASSERT_TRUE(ReadCellPart(t.ai(), 2011, offset::WeightsFile, name));
  EXPECT_STREQ(reinterpret_cast<const char*>(name.data()), "2011.nnt");
  CellFields fields;
  ASSERT_TRUE(fields.Read(t.ai(), 2012));
  EXPECT_EQ(fields.Text(offset::WeightsFile), "2012.nnt");
  now = StoreNow(t);
  for (int n : {2010, 2011, 2012}) EXPECT_TRUE(CellOf(now, n) == CellOf(wanted, n)) << "cell " << n;
  EXPECT_TRUE(CellOf(now, 2014) == CellOf(sorted, 2014));
  EXPECT_TRUE(StoreWordIndex(t.ai()).HasOwnTrainingFileName(2010));
  EXPECT_FALSE(StoreWordIndex(t.ai()).HasOwnTrainingFileName(2014));

  GivePendingNamesWhileIdle(t.ai());
  EXPECT_TRUE(t.ai().brain.NamesToGive.empty());
  now = StoreNow(t);
  for (int n = kFirst; n <= kLast; ++n) {
    EXPECT_TRUE(CellOf(now, n) == CellOf(wanted, n)) << "cell " << n;
    EXPECT_TRUE(StoreWordIndex(t.ai()).HasOwnTrainingFileName(n)) << "cell " << n;
    EXPECT_FALSE(t.ai().brain.TFCheckIndex.HoldsFullOwnName(n)) << "cell " << n;
  }
  // The indexes kept at the close are those of the file.
  CloseBrainFile(t.ai());
  t.OpenStore();
  WordIndex scanned;
  ASSERT_TRUE(scanned.Build(t.home() / "data/BrainDatabase.dat"));
  for (int n = kFirst; n <= kLast; ++n) {
    EXPECT_TRUE(StoreWordIndex(t.ai()).HasOwnTrainingFileName(n)) << "cell " << n;
    EXPECT_TRUE(scanned.HasOwnTrainingFileName(n)) << "cell " << n;
  }
}

// Whatever ends the wait, the store ends as the start would have left it at once.
TEST(SortNames, EveryWayTheNamesAreGivenLeavesTheStoreTheStartWouldHave) {
  const std::vector<std::pair<const char*, std::function<void(TestAi&)>>> ways{
      {"the store closed", [](TestAi&) {}},
      {"the end of the run", [](TestAi& t) { GivePendingNamesAtEnd(t.ai()); }},
      {"a keyword naming every cell", [](TestAi& t) { SetDefaultCells(t.ai(), "keyword"); }},
      {"every cell read in turn", [](TestAi& t) {
         for (int n = kLast; n >= kFirst; --n) t.Cell(n);
       }},
  };
  for (const auto& [way, give] : ways) {
    TestAi t;
    const std::string wanted = Named(SortedStore(t));
    Start(t);
    give(t);
    CloseBrainFile(t.ai());
    EXPECT_TRUE(t.ai().brain.NamesToGive.empty()) << way;
    EXPECT_TRUE(Cells(StoreBytes(t), kFirst, kLast) == Cells(wanted, kFirst, kLast)) << way;
  }
}

namespace {

// The copier, at each range it has copied, waits longer than the end of a run waits for it.
void HoldTheCopy() {
  SetStoreBackupStepHook([](int step) {
    if (step == 2) std::this_thread::sleep_for(std::chrono::milliseconds(600));
  });
}

// One run as start-up and shutdown use the store: its backup made in the background from the store
// as the run found it, the start's names, the end of the run. The copy is waited for before the
// names are given, or (holdCopy) held and stopped at the end of the run.
void OneRun(const fs::path& home, bool holdCopy) {
  platform::HeadlessPlatform platform;
  Ai ai(platform, home);
  ASSERT_TRUE(OpenBrainFile(ai));
  if (holdCopy) HoldTheCopy();
  CopyStore(ai, true);
  SetDefaultCells(ai, "startup");
  ReadCell(ai, 2100);
  if (!holdCopy) ReportStoreCopy(ai);
  GivePendingNamesWhileIdle(ai);
  GivePendingNamesAtEnd(ai);
  CloseBrainFile(ai);
  EndStoreCopy(ai);
  SetStoreBackupStepHook({});
}

}  // namespace

// A process killed at each step of a run that gives the names after a sort (the copy's steps, the
// first, a middle and the last name, with the copy ended or stopped before the names) leaves a
// .bak marked whole only when it holds the store as a run began; the next runs make one that does
// and end with every name given.
TEST(SortNames, AProcessKilledAtAnyStepLeavesNoFalseWholeBackup) {
  struct Stop {
    bool holdCopy;
    int copyStep;   // 0: none
    int name;       // 0: none
  };
  const int names = 300 - 300 / 13;
  const std::vector<Stop> stops{{false, 1, 0}, {false, 2, 0}, {false, 3, 0}, {false, 4, 0}, {false, 0, 1},
                                {false, 0, names / 2}, {false, 0, names}, {true, 2, 0}, {true, 0, 1},
                                {true, 0, names}};
  for (const Stop& stop : stops) {
    const std::string what = "hold " + std::to_string(stop.holdCopy) + " copy step " + std::to_string(stop.copyStep) +
                             " name " + std::to_string(stop.name);
    TempFolder home;
    std::string wanted;
    {   // the sort's store, with a whole backup of it
      platform::HeadlessPlatform platform;
      Ai ai(platform, home.path());
      fs::create_directories(home.path() / "data");
      ASSERT_TRUE(OpenBrainFile(ai));
      SetSystemCells(ai);
      SetDefaultCells(ai, "startup");
      PutSortedCells(ai);
      CopyStore(ai, false);
      CloseBrainFile(ai);
      EndStoreCopy(ai);
    }
    const fs::path data = home.path() / "data";
    const std::string storeBefore = FileBytes(data / "BrainDatabase.dat");
    ASSERT_TRUE(FileBytes(data / "BrainDatabase.bak") == storeBefore);
    wanted = Named(storeBefore);
    fs::remove(data / "BrainDatabase.bak.info");   // the run copies the store whole, in two chunks
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (stop.copyStep != 0)
        SetStoreBackupStepHook([&](int step) {
          if (stop.holdCopy && step == 2) std::this_thread::sleep_for(std::chrono::milliseconds(600));
          if (step == stop.copyStep) ::kill(::getpid(), SIGKILL);
        });
      if (stop.name != 0)
        SetPendingNamesStepHook([&](int given) {
          if (given == stop.name) ::kill(::getpid(), SIGKILL);
        });
      {
        platform::HeadlessPlatform platform;
        Ai ai(platform, home.path());
        OpenBrainFile(ai);
        if (stop.holdCopy && stop.copyStep == 0) HoldTheCopy();
        CopyStore(ai, true);
        SetDefaultCells(ai, "startup");
        // Cells read while the copy may still run (a held one surely does): their names' bytes go
        // into the copy first.
        ReadCell(ai, 2100);
        ReadCell(ai, 2200);
        if (!stop.holdCopy) ReportStoreCopy(ai);   // the copy ends before the names at the end
        GivePendingNamesAtEnd(ai);
        CloseBrainFile(ai);
        EndStoreCopy(ai);
      }
      ::_exit(3);   // the step was not reached
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << what << ": not reached";
    const auto info = ReadBackupInfo(data / "BrainDatabase.bak.info");
    if (info && info->whole) {
      EXPECT_TRUE(FileBytes(data / "BrainDatabase.bak") == storeBefore) << what << ": marked whole";
    }
    // The next runs make the backup whole again and give every name left.
    for (int k = 0; k < 2; ++k) {
      const std::string atStart = FileBytes(data / "BrainDatabase.dat");
      OneRun(home.path(), false);
      const auto after = ReadBackupInfo(data / "BrainDatabase.bak.info");
      ASSERT_TRUE(after && after->whole) << what;
      EXPECT_TRUE(FileBytes(data / "BrainDatabase.bak") == atStart) << what << ": run " << k;
    }
    EXPECT_TRUE(Cells(FileBytes(data / "BrainDatabase.dat"), kFirst, kLast) == Cells(wanted, kFirst, kLast)) << what;
    if (HasFailure()) FAIL() << what;
  }
}

// With the copy stopped before the names, the next start brings the copy to the store as it then
// is (the names included), never to a mix of the two.
TEST(SortNames, ACopyStoppedForTheNamesIsFinishedWithTheStoreAsTheNextStartFindsIt) {
  TempFolder home;
  fs::create_directories(home.path() / "data");
  {
    platform::HeadlessPlatform platform;
    Ai ai(platform, home.path());
    ASSERT_TRUE(OpenBrainFile(ai));
    SetSystemCells(ai);
    SetDefaultCells(ai, "startup");
    PutSortedCells(ai);
    CloseBrainFile(ai);
  }
  OneRun(home.path(), true);
  const fs::path data = home.path() / "data";
  const auto info = ReadBackupInfo(data / "BrainDatabase.bak.info");
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->intoTemporary) << "the copy was not stopped";
  const std::string atStart = FileBytes(data / "BrainDatabase.dat");
  OneRun(home.path(), false);
  const auto after = ReadBackupInfo(data / "BrainDatabase.bak.info");
  ASSERT_TRUE(after && after->whole);
  EXPECT_TRUE(FileBytes(data / "BrainDatabase.bak") == atStart);
}

namespace {

// A store sorted once (which puts its first cells in group order) and started again; then cells
// from kFirst to kLast as a start leaves them (named n.nnt, every 13th after another file), the
// last 20 taught since the last sort, all of the last group (the next sort moves none).
std::string TaughtStore(TestAi& t) {
  t.OpenStore();
  SetSystemCells(t.ai());
  SetDefaultCells(t.ai(), "startup");
  SortBrain(t.ai(), "StarUp");
  SetDefaultCells(t.ai(), "startup");
  for (int n = kFirst; n <= kLast; ++n) {
    BrainCell c = Typed(2, "w" + std::to_string(n));
    c.OwnNumberStamp = n;
    c.NodeToCell[0] = kFirst + (n * 7) % 300;
    c.WeightsFile = OtherFile(n) ? std::string("defalt.nnt") : std::to_string(n) + ".nnt";
    t.PutCell(n, c);
  }
  PutHeader(t, kLast, kLast - 20);
  CloseBrainFile(t.ai());
  const std::string bytes = StoreBytes(t);
  t.OpenStore();
  return bytes;
}

}  // namespace

// A sort leaves a cell that keeps its number and is named n.nnt as it is, and the start after it
// has no name to give back: neither writes those names. A cell named after its file elsewhere gets
// the full path of its file in weights/ and the file follows; the next start names it back.
TEST(SortNames, ASortLeavesTheOwnNamesOfTheCellsItKeepsAndTheNextStartGivesNone) {
  for (const char* caller : {"StarUp", "Keyword"}) {
    TestAi t;
    std::string taught = TaughtStore(t);
    const std::string folder = TrainingFilesFolder(t.ai());
    // Cell 2050 names its own file in a folder of its own.
    fs::create_directories(t.home() / "elsewhere");
    std::ofstream(t.home() / "elsewhere/2050.nnt") << "weights of 2050";
    BrainCell moved = t.Cell(2050);
    moved.WeightsFile = (t.home() / "elsewhere/2050.nnt").string();
    t.PutCell(2050, moved);
    CloseBrainFile(t.ai());
    taught = StoreBytes(t);
    t.OpenStore();

    SortBrain(t.ai(), caller);
    EXPECT_TRUE(t.ai().brain.NamesToGive.empty()) << caller;
    std::string now = StoreNow(t);
    for (int n = kFirst; n <= kLast; ++n) {
      if (n == 2050) continue;
      EXPECT_TRUE(CellOf(now, n) == CellOf(taught, n)) << caller << ": the sort wrote cell " << n;
    }
    EXPECT_EQ(t.Cell(2100).WeightsFile.str(), "2100.nnt");
    EXPECT_EQ(t.Cell(2050).WeightsFile.str(), folder + "2050.nnt") << caller;
    EXPECT_TRUE(fs::exists(folder + "2050.nnt")) << caller;
    CloseBrainFile(t.ai());
    const std::string sorted = StoreBytes(t);

    // The start after it gives 2050 its own name back, as it names the cells named after another
    // file at once, and writes no other cell.
    t.OpenStore();
    Start(t);
    EXPECT_EQ(t.ai().brain.NamesToGive.size(), 1) << caller;
    CloseBrainFile(t.ai());
    now = StoreBytes(t);
    for (int n = kFirst; n <= kLast; ++n) {
      if (n == 2050 || OtherFile(n)) continue;
      EXPECT_TRUE(CellOf(now, n) == CellOf(sorted, n)) << caller << ": the start wrote cell " << n;
    }
    t.OpenStore();
    EXPECT_EQ(t.Cell(2050).WeightsFile.str(), "2050.nnt") << caller;
  }
}

// A sort that moves cells gives each cell that moves the full path of its new number's file, and
// the start after it names it back; a cell that keeps its number keeps n.nnt.
TEST(SortNames, ASortThatMovesCellsNamesTheMovedOnesAndTheNextStartNamesThemBack) {
  TestAi t;
  TaughtStore(t);
  const std::string folder = TrainingFilesFolder(t.ai());
  // The last cell becomes of a kind sorted before the words: it moves down, every word after it up.
  BrainCell last = t.Cell(kLast);
  last.Translation4 = 133;
  t.PutCell(kLast, last);
  const int keeps = 2001;   // a keyword cell, in the first group
  const BrainCell kept = t.Cell(keeps);
  ASSERT_EQ(kept.Translation4, 40);
  BrainCell named = kept;
  named.WeightsFile = std::to_string(keeps) + ".nnt";
  t.PutCell(keeps, named);
  SortBrain(t.ai(), "StarUp");
  EXPECT_EQ(t.Cell(keeps).WeightsFile.str(), std::to_string(keeps) + ".nnt");
  EXPECT_EQ(t.Cell(2101).WeightsFile.str(), folder + "2101.nnt");   // was cell 2100
  Start(t);
  EXPECT_GT(t.ai().brain.NamesToGive.size(), 250);
  CloseBrainFile(t.ai());
  t.OpenStore();
  EXPECT_TRUE(t.ai().brain.NamesToGive.empty());
  EXPECT_EQ(t.Cell(keeps).WeightsFile.str(), std::to_string(keeps) + ".nnt");
  for (int n : {2006, 2101, kLast}) EXPECT_EQ(t.Cell(n).WeightsFile.str(), std::to_string(n) + ".nnt") << n;
}
