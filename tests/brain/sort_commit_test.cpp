// A sort that moves cells, stopped (SIGKILL) at each step of putting the sorted store and the moved
// training files in place, then started again: every cell ends with the record and the training
// file that a sort that was not stopped gives it. Every step before the store is replaced and
// the one after are stopped at, and AI_SORT_STOPS further moments spread over the moves of the training
// files (a few by default: each stop writes and syncs a store of 30 MB and thousands of files).
#include "brain/sort_commit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/store_fixture.h"
#include "support/test_ai.h"

using namespace brain;
using namespace store_fixture;
namespace fs = std::filesystem;

namespace {

constexpr int kSortedLast = 5000;
constexpr int kLast = 6000;

// Cells 2001 to 5000 of the last group, sorted before; 5001 to 6000 taught since, every second a
// sentence code, which goes before all of them: nearly every cell moves. Most cells have a
// training file of their own; some are named after one they lack.
void MovingStore(TestAi& t) {
  t.OpenStore();
  EmptyStore(t, kLast, kSortedLast);
  const fs::path weights = t.home() / "weights";
  fs::create_directories(weights);
  for (int n = 2001; n <= kLast; ++n) {
    BrainCell c = Typed(n > kSortedLast && n % 2 == 0 ? 32 : 2, "w" + std::to_string(n));
    c.WeightsFile = std::to_string(n) + ".nnt";
    if (n % 7 == 0) c.NodeToCell[0] = n - 3;
    t.PutCell(n, c);
    if (n % 5 != 0) WriteFile(weights / (std::to_string(n) + ".nnt"), "pairs of " + std::to_string(n));
  }
}

// The start folder's files a sort touches.
std::map<std::string, std::string> Files(const fs::path& home) {
  std::map<std::string, std::string> files{{"data/BrainDatabase.dat", FileBytes(home / "data/BrainDatabase.dat")}};
  for (const auto& entry : fs::directory_iterator(home / "weights"))
    files["weights/" + entry.path().filename().string()] = FileBytes(entry.path());
  return files;
}

void PutFiles(const fs::path& home, const std::map<std::string, std::string>& files) {
  std::error_code ec;
  fs::remove_all(home / "weights", ec);
  for (const char* left : {"data/SBBrainDatabase.dat", "data/SBCommit.dat", "data/SBCommit.new"})
    fs::remove(home / left, ec);
  for (const auto& [name, bytes] : files) WriteFile(home / name, bytes);
}

// Per cell: its record and the content of the training file it names ("-" when there is none).
std::map<int, std::string> CellsAndTheirFiles(TestAi& t, int last) {
  std::map<int, std::string> cells;
  for (int n = 1; n <= last; ++n) {
    const BrainCell c = t.Cell(n);
    CellBytes bytes;
    EncodeCell(c, bytes);
    std::string entry(bytes.begin(), bytes.end());
    const fs::path file = c.WeightsFile.view().starts_with("/") ? fs::path(c.WeightsFile.str())
                                                                 : t.home() / "weights" / c.WeightsFile.str();
    entry += fs::is_regular_file(file) ? FileBytes(file) : "-";
    cells[n] = entry;
  }
  return cells;
}

}  // namespace

TEST(SortCommit, AStartAfterTheSortWasStoppedAtAnyStepFindsEveryCellWithItsTrainingFile) {
  TestAi t;
  MovingStore(t);
  CloseBrainFile(t.ai());
  const auto before = Files(t.home());

  // The sort that is not stopped, counting the steps of its commit.
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  int steps = 0;
  SetSortCommitStepHook([&](int step) { steps = step; });
  SortBrain(t.ai(), "StarUp");
  SetSortCommitStepHook(nullptr);
  const int last = t.ai().brain.BDLastEntry;
  ASSERT_EQ(last, kLast);
  ASSERT_EQ(t.Cell(2001).Translation6.str(), "w5002");
  const auto expected = CellsAndTheirFiles(t, last);
  ASSERT_GT(steps, 1000) << "the moved training files are put in place one step each";

  // Stopped at every early step and at moments spread over the moves of the training files.
  const char* asked = std::getenv("AI_SORT_STOPS");
  const int spread = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 1;
  // 1 to 4: the list is written, synced and put in place; 5 and 6: before and after the store is
  // replaced; 7: the first training file moved. With more stops asked for, each of 1 to 7.
  std::set<int> stops = {1, 4, 5, 6, 7};
  for (int k = 1; asked && k <= 7; ++k) stops.insert(k);
  for (int i = 1; i <= spread; ++i) stops.insert(7 + (steps - 7) * i / (spread + 1));
  stops.insert(steps);
  int damaged = 0;
  for (const int stop : stops) {
    CloseBrainFile(t.ai());
    PutFiles(t.home(), before);
    ASSERT_TRUE(OpenBrainFile(t.ai()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SetSortCommitStepHook([stop](int step) {
        if (step == stop) ::kill(::getpid(), SIGKILL);
      });
      SortBrain(t.ai(), "StarUp");
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << stop;

    // The next start: the store is opened, then sorted unless it already is.
    CloseBrainFile(t.ai());
    ASSERT_TRUE(OpenBrainFile(t.ai()));
    SortBrain(t.ai(), "StarUp");
    const auto cells = CellsAndTheirFiles(t, last);
    int wrong = 0;
    for (const auto& [n, entry] : expected)
      if (cells.at(n) != entry) ++wrong;
    EXPECT_EQ(wrong, 0) << "cells damaged by a stop at step " << stop << " of " << steps;
    damaged += wrong;
    for (const auto& entry : fs::directory_iterator(t.home() / "weights"))
      ASSERT_NE(entry.path().extension(), ".nntx") << entry.path() << ", step " << stop;
    EXPECT_FALSE(fs::exists(t.home() / "data/SBCommit.dat"));
    EXPECT_FALSE(fs::exists(t.home() / "data/SBBrainDatabase.dat"));
  }
  EXPECT_EQ(damaged, 0) << stops.size() << " stops";
  std::cout << "[ stops    ] " << stops.size() << " stops over " << steps << " steps, " << damaged
            << " cells damaged\n";
}
