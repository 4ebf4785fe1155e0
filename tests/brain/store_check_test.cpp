// The store as start-up finds it: a header that does not fit the file, the copy kept of the store,
// and writes that fail part way on a full disk.
#include "brain/store_check.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <random>
#include <thread>

#include "brain/brain_file.h"
#include "brain/record_file.h"
#include "brain/store_backup.h"
#include "brain/store_fixture.h"
#include "support/full_disk.h"

using namespace store_fixture;

namespace {

bool Shown(TestAi& t, const std::string& text) {
  for (const auto& line : t.StatusLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::filesystem::path Data(TestAi& t, const char* name) { return t.home() / "data" / name; }

}  // namespace

TEST(StoreCheck, AHeaderBeyondTheFileIsHeldToTheFileWhichDoesNotGrow) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2010);
  PutHeader(t, INT_MAX);
  WriteFile(Data(t, "BrainDatabase.bak"), "the last good copy");
  const auto size = std::filesystem::file_size(Data(t, "BrainDatabase.dat"));

  const brain::StoreState state = brain::CheckAndCopyStore(t.ai());
  EXPECT_TRUE(state.damaged);
  EXPECT_TRUE(Shown(t, "BD: header last cell 2147483647 beyond the file's 2010 records"));
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2010);
  EXPECT_EQ(t.ai().brain.BDLastEntry, 2010);
  brain::FindNNELastEntry(t.ai());
  EXPECT_EQ(std::filesystem::file_size(Data(t, "BrainDatabase.dat")), size);
  EXPECT_EQ(FileBytes(Data(t, "BrainDatabase.bak")), "the last good copy") << "the good copy is kept";
  EXPECT_EQ(FileBytes(Data(t, "BrainDatabase_damaged1.dat")).size(), size) << "the damaged store is copied aside";
}

TEST(StoreCheck, CellsTaughtAboveALowHeaderAreKept) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2010);
  t.PutCell(2005, Typed(2, "dog"));
  t.PutCell(2008, Typed(2, "cat"));
  PutHeader(t, 2000);
  WriteFile(Data(t, "BrainDatabase.bak"), "the last good copy");

  const brain::StoreState state = brain::CheckAndCopyStore(t.ai());
  EXPECT_TRUE(state.damaged);
  EXPECT_EQ(state.lastUsed, 2008);
  EXPECT_TRUE(Shown(t, "BD: header last cell 2000 below cells up to 2008"));
  EXPECT_EQ(brain::FindNNELastEntry(t.ai()), 2008) << "the next new cell is 2009, not a taught one";
  EXPECT_EQ(t.Cell(2005).Translation6.str(), "dog");
  EXPECT_EQ(FileBytes(Data(t, "BrainDatabase.bak")), "the last good copy");
}

TEST(StoreCheck, AWholeStoreIsCopiedOverTheBak) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2004);
  t.PutCell(2003, Typed(2, "dog"));
  WriteFile(Data(t, "BrainDatabase.bak"), "an older copy");
  const brain::StoreState state = brain::CheckAndCopyStore(t.ai());
  EXPECT_FALSE(state.damaged);
  EXPECT_TRUE(FileBytes(Data(t, "BrainDatabase.bak")) == StoreBytes(t));
  EXPECT_FALSE(std::filesystem::exists(Data(t, "BrainDatabase.bak.new")));
}

// The copy is made by the kernel in as many pieces as it takes: every byte of a file of an odd
// size, the source's mode, and no temporary left; a stale temporary of another mode is replaced.
TEST(StoreCheck, ACopyHoldsEveryByteAndTheSourcesMode) {
  TempFolder folder;
  const auto from = folder.path() / "store.dat", to = folder.path() / "store.bak";
  std::string bytes(3 * 1024 * 1024 + 4321, '\0');
  unsigned state = 7;
  for (char& c : bytes) c = char((state = state * 1103515245u + 12345u) >> 24);
  WriteFile(from, bytes);
  std::filesystem::permissions(from, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  WriteFile(folder.path() / "store.bak.new", "stale");
  std::filesystem::permissions(folder.path() / "store.bak.new", std::filesystem::perms::all);
  WriteFile(to, "an older copy");
  ASSERT_TRUE(brain::CopyWhole(from, to));
  EXPECT_TRUE(FileBytes(to) == bytes);
  EXPECT_EQ(std::filesystem::status(to).permissions(), std::filesystem::status(from).permissions());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "store.bak.new"));
  EXPECT_FALSE(brain::CopyWhole(folder.path() / "missing.dat", to));
  EXPECT_TRUE(FileBytes(to) == bytes) << "a failed copy leaves the target";
}

TEST(StoreCheck, ACopyThatFailsPartWayLeavesTheBakAsItWas) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2004);
  WriteFile(Data(t, "BrainDatabase.bak"), "the last good copy");
  {
    FullDisk full(100 * 5108);
    brain::CheckAndCopyStore(t.ai());
  }
  EXPECT_EQ(FileBytes(Data(t, "BrainDatabase.bak")), "the last good copy");
  EXPECT_FALSE(std::filesystem::exists(Data(t, "BrainDatabase.bak.new")));
  EXPECT_TRUE(Shown(t, "the copy to BrainDatabase.bak failed")) << "a failed copy says so";
}

TEST(StoreCheck, ACellWriteThatFailsPartWayLeavesWholeRecords) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2004);
  const auto store = Data(t, "BrainDatabase.dat");
  bool written = true;
  {
    FullDisk full(2004 * 5108 + 1000);   // room for a fifth of the next cell
    t.ai().brain.NNExpandedFields = Typed(2, "dog");
    written = brain::WriteCell(t.ai(), 2005);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(std::filesystem::file_size(store), 2004u * 5108);
  EXPECT_TRUE(Shown(t, "ERROR writing cell 2005"));
  t.ai().brain.NNExpandedFields = Typed(2, "dog");
  EXPECT_TRUE(brain::WriteCell(t.ai(), 2005)) << "with room again the cell is written";
  EXPECT_EQ(std::filesystem::file_size(store), 2005u * 5108);
}

// The start-up copy runs beside the first inputs: cells written while it runs (before and after
// the copier reaches them, and new cells past the old end) must leave the copy exactly as the
// store was when the copy began.
TEST(StoreCheck, CellsWrittenWhileTheCopyRunsLeaveTheCopyAsTheStoreWasAtTheStart) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 rng(seed);
    TestAi t;
    t.OpenStore();
    EmptyStore(t, 3000);
    for (int n = 2001; n <= 3000; n += 7) t.PutCell(n, Typed(2, "w" + std::to_string(n)));
    std::filesystem::permissions(Data(t, "BrainDatabase.dat"), std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
    const std::string atStart = StoreBytes(t);
    brain::StoreBackup& copy = t.ai().brain.StoreCopy;
    // Chunks of a few records, not on record bounds: the copier is still running while the cells
    // are written, some ahead of it and some in the chunk it is copying.
    ASSERT_TRUE(copy.Start(Data(t, "BrainDatabase.dat"), Data(t, "BrainDatabase.bak"), {}, 3 * 5108 + 17));
    for (int k = 0; k < 300; ++k) {
      const int n = k < 20 ? 3000 - k : k % 50 == 0 ? 3001 + k / 50 : 1 + int(rng() % 3000);
      t.PutCell(n, Typed(3, "new" + std::to_string(k)));
    }
    ASSERT_EQ(copy.Finish(), brain::StoreBackup::Result::kDone) << "seed " << seed << ": " << copy.Error();
    EXPECT_TRUE(FileBytes(Data(t, "BrainDatabase.bak")) == atStart) << "seed " << seed;
    EXPECT_EQ(std::filesystem::status(Data(t, "BrainDatabase.bak")).permissions(),
              std::filesystem::status(Data(t, "BrainDatabase.dat")).permissions());
    EXPECT_FALSE(std::filesystem::exists(Data(t, "BrainDatabase.bak.new")));
    EXPECT_NE(StoreBytes(t), atStart) << "the store itself took the writes";
    EXPECT_EQ(copy.Finish(), brain::StoreBackup::Result::kNone) << "the result is given once";
  }
}

TEST(StoreCheck, AStartUpCopyInTheBackgroundEndsAsTheWholeCopyDoes) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2004);
  t.PutCell(2003, Typed(2, "dog"));
  const std::string atStart = StoreBytes(t);
  WriteFile(Data(t, "BrainDatabase.bak"), "an older copy");
  brain::CheckAndCopyStore(t.ai(), true);
  t.PutCell(2003, Typed(2, "cat"));
  brain::ReportStoreCopy(t.ai());
  EXPECT_TRUE(FileBytes(Data(t, "BrainDatabase.bak")) == atStart);
  EXPECT_FALSE(Shown(t, "BrainDatabase.bak failed"));
}

// On a full disk the copier fails on its own thread: the last good copy stays, no temporary is
// left, and the GUI thread is told, which says so on the status line without being asked.
TEST(StoreCheck, ABackgroundCopyThatFailsLeavesTheBakAndSaysSo) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2004);
  WriteFile(Data(t, "BrainDatabase.bak"), "the last good copy");
  {
    FullDisk full(100 * 5108);
    brain::CheckAndCopyStore(t.ai(), true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Shown(t, "the copy to BrainDatabase.bak failed") && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      t.platform().headlessLoop().PumpPending();
    }
  }
  EXPECT_TRUE(Shown(t, "the copy to BrainDatabase.bak failed (copying the store: File too large), the last copy is kept"));
  EXPECT_EQ(t.ai().brain.StoreCopy.Finish(), brain::StoreBackup::Result::kNone) << "reported once";
  EXPECT_EQ(FileBytes(Data(t, "BrainDatabase.bak")), "the last good copy");
  EXPECT_FALSE(std::filesystem::exists(Data(t, "BrainDatabase.bak.new")));
}

// A store that looks damaged is copied aside before start-up goes on, in the background as well;
// the .bak stays the last good copy and no background copy is started.
TEST(StoreCheck, ADamagedStoreStartsNoBackgroundCopy) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2004);
  PutHeader(t, 5000);   // beyond the file
  WriteFile(Data(t, "BrainDatabase.bak"), "the last good copy");
  EXPECT_TRUE(brain::CheckAndCopyStore(t.ai(), true).damaged);
  EXPECT_EQ(t.ai().brain.StoreCopy.Finish(), brain::StoreBackup::Result::kNone);
  EXPECT_EQ(FileBytes(Data(t, "BrainDatabase.bak")), "the last good copy");
  EXPECT_TRUE(std::filesystem::exists(Data(t, "BrainDatabase_damaged1.dat")));
}

// A copy stopped before its end (the program ending while a large store is copied) leaves the
// last good copy (the part made is kept under the temporary's name for the next start to go on
// with); the next copy is whole and leaves no temporary.
TEST(StoreCheck, AStoppedCopyLeavesTheLastGoodCopy) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 3000);
  const std::string atStart = StoreBytes(t);
  WriteFile(Data(t, "BrainDatabase.bak"), "the last good copy");
  brain::StoreBackup& copy = t.ai().brain.StoreCopy;
  ASSERT_TRUE(copy.Start(Data(t, "BrainDatabase.dat"), Data(t, "BrainDatabase.bak"), {}, 5108));
  copy.Stop(std::chrono::milliseconds(0));
  const brain::StoreBackup::Result result = copy.Finish();
  // A copy may have ended before it was asked to stop; either way the .bak is whole.
  if (result == brain::StoreBackup::Result::kStopped) {
    EXPECT_EQ(FileBytes(Data(t, "BrainDatabase.bak")), "the last good copy");
  } else {
    EXPECT_TRUE(result == brain::StoreBackup::Result::kDone && FileBytes(Data(t, "BrainDatabase.bak")) == atStart);
    EXPECT_FALSE(std::filesystem::exists(Data(t, "BrainDatabase.bak.new")));
  }

  brain::CheckAndCopyStore(t.ai(), true);
  brain::EndStoreCopy(t.ai());   // a small store is copied well within the wait
  EXPECT_TRUE(FileBytes(Data(t, "BrainDatabase.bak")) == atStart);
  EXPECT_FALSE(std::filesystem::exists(Data(t, "BrainDatabase.bak.new")));
}

// A process killed while it copies leaves the last good copy under the .bak's name (the part
// made lies under another name), and the next start makes a whole copy.
TEST(StoreCheck, AProcessKilledWhileItCopiesLeavesAWholeBakAndTheNextStartCopiesAgain) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 3000);
  t.ai().brain.BrainFile.Flush();
  const std::string atStart = StoreBytes(t);
  WriteFile(Data(t, "BrainDatabase.bak"), "the last good copy");
  const auto partial = Data(t, "BrainDatabase.bak.new");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    brain::StoreBackup copy;
    if (copy.Start(Data(t, "BrainDatabase.dat"), Data(t, "BrainDatabase.bak"), {}, 5108)) ::pause();
    ::_exit(1);
  }
  // Killed once the copy has begun (or has ended: then the .bak is the new whole copy).
  std::error_code ec;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::filesystem::file_size(partial, ec) < 5108 * 10 && FileBytes(Data(t, "BrainDatabase.bak")) != atStart &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string bak = FileBytes(Data(t, "BrainDatabase.bak"));
  EXPECT_TRUE(bak == "the last good copy" || bak == atStart) << "the .bak is whole";

  brain::CheckAndCopyStore(t.ai(), true);
  brain::ReportStoreCopy(t.ai());
  EXPECT_TRUE(FileBytes(Data(t, "BrainDatabase.bak")) == atStart) << "the next start makes a whole copy";
  EXPECT_FALSE(std::filesystem::exists(partial));
}
