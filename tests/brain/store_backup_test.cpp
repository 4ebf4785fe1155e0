// The backup of the store over many runs of the Ai: brought up to date with the cells written in
// the run before, copied whole when that cannot be proven sound, gone on with when a whole copy
// was stopped, and never marked whole when a process killed in the middle left it otherwise.
#include "brain/store_backup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "brain/backup_info.h"
#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/kept_index.h"
#include "brain/store_check.h"
#include "brain/store_fixture.h"

using namespace store_fixture;
namespace fs = std::filesystem;
using Plan = brain::StoreBackup::Plan;

namespace {

constexpr int kCells = 3000;

// A word made of a prefix and a number (appended, not prepended: GCC 12 warns falsely on the latter).
std::string Named(const char* prefix, long n, const char* middle = "", long m = -1) {
  std::string word = prefix;
  word += std::to_string(n);
  word += middle;
  if (m >= 0) word += std::to_string(m);
  return word;
}

// One run of the Ai on a start folder, as start-up and shutdown use the store and its backup.
class AiRun {
 public:
  explicit AiRun(const fs::path& home) : home_(home) {
    ai_ = std::make_unique<Ai>(platform_, home);
    brain::OpenBrainFile(*ai_);
  }
  Ai& ai() { return *ai_; }
  brain::StoreBackup& backup() { return ai_->brain.StoreCopy; }
  void Put(int n, const std::string& word) {
    ai_->brain.NNExpandedFields = Typed(2 + n % 5, word);
    ASSERT_TRUE(brain::WriteCell(*ai_, n));
  }
  // Start-up's copy; the store as it is now is what the backup must hold.
  std::string StartBackup(std::int64_t chunk = brain::StoreBackup::kChunkBytes) {
    ai_->brain.BrainFile.Flush();
    const std::string atStart = Bytes("BrainDatabase.dat");
    EXPECT_TRUE(backup().Start(Path("BrainDatabase.dat"), Path("BrainDatabase.bak"), {}, chunk)) << backup().Error();
    return atStart;
  }
  // Shutdown, after the copy has ended.
  void End() {
    EXPECT_EQ(backup().Finish(), brain::StoreBackup::Result::kDone) << backup().Error();
    brain::CloseBrainFile(*ai_);
    brain::EndStoreCopy(*ai_);
  }
  fs::path Path(const char* name) const { return home_ / "data" / name; }
  std::string Bytes(const char* name) const { return FileBytes(Path(name)); }

 private:
  fs::path home_;
  platform::HeadlessPlatform platform_;
  std::unique_ptr<Ai> ai_;
};

// A store of kCells cells with a word in every seventh, and a first run that backs it up whole.
void FirstRun(const fs::path& home) {
  fs::create_directories(home / "data");
  AiRun run(home);
  for (int n = 1; n <= kCells; ++n) run.Put(n, n % 7 == 0 ? Named("w", n) : "");
  const std::string atStart = run.StartBackup();
  run.End();
  ASSERT_EQ(run.backup().LastPlan(), Plan::kWhole);
  ASSERT_TRUE(run.Bytes("BrainDatabase.bak") == atStart);
}

// A run that writes cells before its backup starts (as the system cells are), then cells all over
// the store and past its end while the backup is made; gives the store as it was at the start.
std::string TeachingRun(const fs::path& home, unsigned seed, Plan expected) {
  std::mt19937 rng(seed);
  AiRun run(home);
  run.Put(1 + int(rng() % 40), Named("system", seed));
  const std::string atStart = run.StartBackup(3 * 5108 + 17);
  const int last = int(fs::file_size(run.Path("BrainDatabase.dat")) / 5108);
  for (int k = 0; k < 60; ++k)
    run.Put(k % 10 == 0 ? last + 1 + k / 10 : 1 + int(rng() % unsigned(last)), Named("s", seed, "k", k));
  // A few code digits written where they lie (an answered word's codes are): the backup learns of
  // those bytes alone. Every other one ends on the first byte of a page of the file.
  for (int k = 0; k < 40; ++k) {
    const int n = 1 + int(rng() % unsigned(last));
    const std::size_t size = 1 + rng() % 40;
    const std::int64_t cellAt = std::int64_t(n - 1) * 5108;
    std::size_t at = brain::offset::InputCode + rng() % (4 * 255 - size);
    const std::int64_t pageEnd = (cellAt + std::int64_t(at) + 4095) / 4096 * 4096;
    if (k % 2 == 0 && pageEnd + 1 - std::int64_t(size) >= cellAt + std::int64_t(brain::offset::InputCode) &&
        pageEnd + 1 <= cellAt + std::int64_t(brain::offset::InputCode + 4 * 255))
      at = std::size_t(pageEnd + 1 - std::int64_t(size) - cellAt);
    std::vector<unsigned char> digits(size);
    for (unsigned char& d : digits) d = (rng() & 1) ? '1' : '0';
    EXPECT_TRUE(brain::WriteCellPart(run.ai(), n, at, digits)) << "seed " << seed << " cell " << n;
  }
  run.End();
  EXPECT_EQ(run.backup().LastPlan(), expected) << "seed " << seed;
  EXPECT_TRUE(run.Bytes("BrainDatabase.bak") == atStart) << "seed " << seed << ": the .bak is the store at the start";
  return atStart;
}

std::uint64_t Inode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? std::uint64_t(st.st_ino) : 0;
}

// Ext4 stamps a change with a coarse clock: a change by another program in the same tick as the
// program's own last write would carry the same time. A person's edit comes later than that.
void AfterAMoment() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

void ChangeByteOf(const fs::path& file, std::int64_t at) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(at);
  const char c = char(f.get() ^ 0x5a);
  f.seekp(at);
  f.put(c);
}

}  // namespace

// The backup is brought up to date where it lies, run after run, and always holds the store as it
// was at the start of the last run.
TEST(StoreBackup, AnUnchangedBakAfterManyRunsIsTheStoreAtTheStartOfTheLast) {
  TempFolder home;
  FirstRun(home.path());
  const std::uint64_t inode = Inode(home.path() / "data/BrainDatabase.bak");
  for (unsigned seed = 1; seed <= 5; ++seed) TeachingRun(home.path(), seed, Plan::kUpdate);
  EXPECT_EQ(Inode(home.path() / "data/BrainDatabase.bak"), inode) << "brought up to date in place, not copied whole";
  const auto info = brain::ReadBackupInfo(home.path() / "data/BrainDatabase.bak.info");
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->whole);
  EXPECT_FALSE(info->pending.empty()) << "the cells of the last run are noted for the next";
  EXPECT_FALSE(fs::exists(home.path() / "data/BrainDatabase.bak.new"));
}

// Whatever the program cannot vouch for is copied whole: a .bak or a store changed behind its
// back, a side file missing or damaged, a run that ended without noting what it wrote.
TEST(StoreBackup, ABakThatCannotBeProvenUpToDateIsCopiedWhole) {
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases{
      {"a .bak edited", [](const fs::path& d) { ChangeByteOf(d / "BrainDatabase.bak", 5108 * 100 + 3000); }},
      {"a .bak replaced", [](const fs::path& d) { fs::copy_file(d / "BrainDatabase.dat", d / "BrainDatabase.bak", fs::copy_options::overwrite_existing); }},
      {"the store changed by another program", [](const fs::path& d) { ChangeByteOf(d / "BrainDatabase.dat", 5108 * 200 + 2700); }},
      {"the side file missing", [](const fs::path& d) { fs::remove(d / "BrainDatabase.bak.info"); }},
      {"the side file damaged", [](const fs::path& d) { ChangeByteOf(d / "BrainDatabase.bak.info", 40); }},
      {"the side file cut short", [](const fs::path& d) { fs::resize_file(d / "BrainDatabase.bak.info", fs::file_size(d / "BrainDatabase.bak.info") / 2); }},
      {"the marks of a run that was not ended removed", [](const fs::path& d) {
         {
           AiRun run(d.parent_path());
           run.StartBackup();
           run.Put(2500, "unnoted");
           EXPECT_EQ(run.backup().Finish(), brain::StoreBackup::Result::kDone);
         }
         fs::remove(d / "BrainDatabase.bak.marks");
       }},
      {"the store changed by another program after a run that was not ended", [](const fs::path& d) {
         {
           AiRun run(d.parent_path());
           run.StartBackup();
           EXPECT_EQ(run.backup().Finish(), brain::StoreBackup::Result::kDone);
         }
         fs::copy_file(d / "BrainDatabase.dat", d / "store.new");
         fs::rename(d / "store.new", d / "BrainDatabase.dat");
       }},
  };
  for (const auto& [name, change] : cases) {
    TempFolder home;
    FirstRun(home.path());
    TeachingRun(home.path(), 7, Plan::kUpdate);
    AfterAMoment();
    change(home.path() / "data");
    TeachingRun(home.path(), 8, Plan::kWhole);
    EXPECT_FALSE(HasFailure()) << name;
    TeachingRun(home.path(), 9, Plan::kUpdate);
    if (HasFailure()) FAIL() << name;
  }
}

// A sort that moves cells puts a new store in place of the old one while the backup is made: the
// backup still holds the store as it was at the start, and the next start copies the new one whole.
TEST(StoreBackup, AStorePutInPlaceByASortIsCopiedWholeAtTheNextStart) {
  TempFolder home;
  FirstRun(home.path());
  {
    AiRun run(home.path());
    for (int n = 2001; n <= kCells; ++n) run.Put(n, Named("w", n));
    for (int n = kCells + 1; n <= kCells + 200; ++n) {
      run.ai().brain.NNExpandedFields = Typed(32, Named("sc", n));   // sentence codes go first
      ASSERT_TRUE(brain::WriteCell(run.ai(), n));
    }
    brain::ReadCell(run.ai(), brain::kHeaderCell);
    run.ai().brain.NNExpandedFields.NodeToCell[0] = kCells + 200;
    run.ai().brain.NNExpandedFields.NodeToNode[0] = kCells;
    ASSERT_TRUE(brain::WriteCell(run.ai(), brain::kHeaderCell));
    const std::string atStart = run.StartBackup(5108);
    const std::uint64_t before = Inode(run.Path("BrainDatabase.dat"));
    brain::SortBrain(run.ai(), "Keyword");
    ASSERT_NE(Inode(run.Path("BrainDatabase.dat")), before) << "the sort put a new store in place";
    run.Put(2100, "after the sort");
    run.End();
    EXPECT_TRUE(run.Bytes("BrainDatabase.bak") == atStart) << "the .bak is the store as it was at the start";
  }
  TeachingRun(home.path(), 3, Plan::kWhole);
  TeachingRun(home.path(), 4, Plan::kUpdate);
}

// A whole copy stopped at the end of a run (a large store, a short run) is gone on with by the
// next start, which copies what is left and what the stopped run wrote, not the whole store again.
TEST(StoreBackup, AWholeCopyStoppedAtTheEndOfARunIsGoneOnWithByTheNextStart) {
  TempFolder home;
  FirstRun(home.path());
  const std::string oldBak = FileBytes(home.path() / "data/BrainDatabase.bak");
  fs::remove(home.path() / "data/BrainDatabase.bak.info");
  {
    AiRun run(home.path());
    run.StartBackup(5108);
    run.Put(10, "early");
    run.backup().Stop(std::chrono::milliseconds(0));
    run.Put(2900, "late");
    const auto result = run.backup().Finish();
    ASSERT_EQ(result, brain::StoreBackup::Result::kStopped) << "a copy of a record at a time is stopped before its end";
    brain::CloseBrainFile(run.ai());
    brain::EndStoreCopy(run.ai());
    EXPECT_TRUE(run.Bytes("BrainDatabase.bak") == oldBak) << "the last whole copy stays";
    ASSERT_TRUE(fs::exists(run.Path("BrainDatabase.bak.new"))) << "the part made is kept";
    const auto info = brain::ReadBackupInfo(run.Path("BrainDatabase.bak.info"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->intoTemporary);
    EXPECT_FALSE(info->whole) << "the .bak was not known to be whole";
  }
  TeachingRun(home.path(), 5, Plan::kResume);
  EXPECT_FALSE(fs::exists(home.path() / "data/BrainDatabase.bak.new"));
  TeachingRun(home.path(), 6, Plan::kUpdate);
}

// The notes of a side file hold only in the boot they were made in: a crash of the system may take
// bytes of the store (which is not synced for the backup) that its stamp still covers. A side file
// of another boot, or of none noted, is not trusted, and the next start copies the store whole.
TEST(StoreBackup, ASideFileOfAnotherBootIsNotTrusted) {
  for (const char* boot : {"00000000-0000-4000-8000-000000000000", ""}) {
    TempFolder home;
    FirstRun(home.path());
    TeachingRun(home.path(), 21, Plan::kUpdate);
    const fs::path info = home.path() / "data/BrainDatabase.bak.info";
    std::optional<brain::BackupInfo> noted = brain::ReadBackupInfo(info);
    ASSERT_TRUE(noted && noted->store && !noted->boot.empty());
    EXPECT_EQ(noted->boot, brain::BootId());
    noted->boot = boot;
    ASSERT_TRUE(brain::WriteBackupInfo(info, *noted, false));
    TeachingRun(home.path(), 22, Plan::kWhole);
    TeachingRun(home.path(), 23, Plan::kUpdate);
  }
}

// A process killed at each step of a run (after the side file says the .bak is not whole, after
// the first and after later ranges copied, once the copy is synced, once it is marked whole, at the
// first part of the store noted before its write and at a later one once the copy is whole, or a
// run that ends without its end), while the .bak is brought up to date or copied whole, leaves a
// .bak marked whole only when it holds the store as a run began, and every cell it wrote is in
// the store. The next start goes on from where the run was, from the parts it wrote and what it
// had left to copy, instead of copying the whole store again (but for a copy killed between its
// renaming and its mark), and makes a .bak that is the store as that start found it.
// Run as two tests, an update and a whole copy, so that each stays short.
static void KilledAtAnyStepOfARun(bool whole) {
  struct Stop {
    int step;   // 0: the run ends without its end
    int time;
  };
  // Step 6: the first part noted once the copy is whole.
  const std::vector<Stop> stops{{5, 1}, {1, 1}, {2, 1}, {2, 25}, {3, 1}, {4, 1}, {6, 1}, {0, 0}};
  {
    for (const Stop& stop : stops) {
      const std::string what = std::string(whole ? "whole copy" : "update") + ", step " + std::to_string(stop.step) +
                               " time " + std::to_string(stop.time);
      TempFolder home;
      FirstRun(home.path());
      const std::string previousStart = TeachingRun(home.path(), 11, Plan::kUpdate);
      const fs::path data = home.path() / "data";
      if (whole) fs::remove(data / "BrainDatabase.bak.info");
      const fs::path written = home.path() / "written.txt", atStartFile = home.path() / "at-start.dat";
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int seen = 0;
        bool copied = false;
        brain::SetStoreBackupStepHook([&](int at) {
          const int step = at == 5 && copied ? 6 : at;
          if (step == stop.step && ++seen == stop.time) ::kill(::getpid(), SIGKILL);
        });
        AiRun run(home.path());
        // Each cell written is noted once the write has returned: the store must keep them all.
        const auto put = [&](int n, const std::string& word) {
          run.Put(n, word);
          std::ofstream(written, std::ios::app) << n << ' ' << word << '\n';
        };
        put(2001, "before");
        run.backup().HoldNextCopy();   // the cells below are written before the copier takes a range
        const std::string atStart = run.StartBackup(5108);
        std::ofstream(atStartFile, std::ios::binary) << atStart;
        std::mt19937 rng(31);
        for (int k = 0; k < 20; ++k) put(1 + int(rng() % kCells), Named("while", k));
        run.backup().ReleaseCopying();
        run.backup().Finish();
        copied = true;
        for (int k = 0; k < 20; ++k) put(1 + int(rng() % kCells), Named("after", k));
        ::_exit(stop.step == 0 ? 0 : 3);   // the run ends, or the step was not reached
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      if (stop.step == 0)
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what;
      else
        ASSERT_TRUE(WIFSIGNALED(status)) << what << ": not reached";
      const auto info = brain::ReadBackupInfo(data / "BrainDatabase.bak.info");
      if (info && info->whole) {
        const std::string bak = FileBytes(data / "BrainDatabase.bak");
        EXPECT_TRUE(bak == previousStart || bak == FileBytes(atStartFile)) << what << ": marked whole";
      }
      {
        AiRun run(home.path());
        std::map<int, std::string> last;
        std::ifstream in(written);
        int n = 0;
        std::string word;
        while (in >> n >> word) last[n] = word;
        EXPECT_FALSE(last.empty()) << what;
        for (const auto& [cell, kept] : last) {
          brain::ReadCell(run.ai(), cell);
          EXPECT_EQ(run.ai().brain.NNExpandedFields.Translation6.str(), kept) << what << ": cell " << cell;
        }
      }
      // The next start goes on: a whole copy not finished from where it was, else the .bak brought
      // up to date. Killed between the renaming of a whole copy and its mark, the copy is not known
      // for sure and is made again.
      Plan next = Plan::kUpdate;
      if (whole && (stop.step == 1 || stop.step == 2 || stop.step == 5)) next = Plan::kResume;
      if (whole && stop.step == 3) next = Plan::kWhole;
      TeachingRun(home.path(), 12, next);
      TeachingRun(home.path(), 13, Plan::kUpdate);
      if (::testing::Test::HasFailure()) FAIL() << what;
    }
  }
}

TEST(StoreBackup, AnUpdateKilledAtAnyStepOfARunIsGoneOnWithAndLeavesNoFalseWholeMark) {
  KilledAtAnyStepOfARun(false);
}

TEST(StoreBackup, AWholeCopyKilledAtAnyStepOfARunIsGoneOnWithAndLeavesNoFalseWholeMark) {
  KilledAtAnyStepOfARun(true);
}

// A run that writes a few bytes of every cell (as a sort's names do) leaves the next start one
// range to bring up to date, not one for every few cells; the .bak is then the store as that start
// found it.
TEST(StoreBackup, AFewBytesWrittenInEveryCellAreNotedAsOneRange) {
  TempFolder home;
  FirstRun(home.path());
  {
    AiRun run(home.path());
    run.StartBackup();
    EXPECT_EQ(run.backup().Finish(), brain::StoreBackup::Result::kDone);
    const std::vector<unsigned char> name{'n', 0};
    for (int n = 1; n <= kCells; ++n) ASSERT_TRUE(brain::WriteCellPart(run.ai(), n, brain::offset::WeightsFile, name));
    brain::CloseBrainFile(run.ai());
    brain::EndStoreCopy(run.ai());
  }
  const auto info = brain::ReadBackupInfo(home.path() / "data/BrainDatabase.bak.info");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pending.size(), 1u);
  AiRun run(home.path());
  const std::string atStart = run.StartBackup();
  run.End();
  EXPECT_EQ(run.backup().LastPlan(), Plan::kUpdate);
  EXPECT_TRUE(run.Bytes("BrainDatabase.bak") == atStart) << "the .bak is the store at the start";
}

// A copy held until it is released (start-up holds it until its first answer is out) copies no
// range before; the cells written meanwhile are copied first, so the .bak is still the store as it
// was at the start.
TEST(StoreBackup, AHeldCopyWaitsForItsReleaseAndStillTakesTheStoreAsItWas) {
  TempFolder home;
  FirstRun(home.path());
  TeachingRun(home.path(), 21, Plan::kUpdate);
  std::atomic<bool> released{false}, copiedBefore{false};
  std::promise<void> ready;
  std::future<void> readySeen = ready.get_future();
  brain::SetStoreBackupStepHook([&](int step) {
    if (step == 1) ready.set_value();
    if (step == 2 && !released) copiedBefore = true;
  });
  AiRun run(home.path());
  run.backup().HoldNextCopy();
  const std::string atStart = run.StartBackup(5108);
  ASSERT_EQ(readySeen.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  for (int k = 0; k < 30; ++k) run.Put(1 + k * 37, Named("held", k));
  released = true;
  run.backup().ReleaseCopying();
  run.End();
  brain::SetStoreBackupStepHook({});
  EXPECT_FALSE(copiedBefore) << "a range was copied before the release";
  EXPECT_EQ(run.backup().LastPlan(), Plan::kUpdate);
  EXPECT_TRUE(run.Bytes("BrainDatabase.bak") == atStart) << "the .bak is the store at the start";
}

namespace {

// A few bytes written where they lie at byte `at` of the store file.
void PutBytesAt(AiRun& run, std::int64_t at, unsigned char value) {
  const std::vector<unsigned char> bytes(4, value);
  ASSERT_TRUE(brain::WriteCellPart(run.ai(), int(at / 5108) + 1, std::size_t(at % 5108), bytes));
}

// Brings the backup up to date after a run that wrote pages 900, 1000 and 1002 of the store; the
// run doing so writes page 1001 once the range at page 900 is copied, when `writeBetween`.
// Returns the ranges copied.
int UpdateAcrossAWrittenPage(const fs::path& home, bool writeBetween) {
  constexpr std::int64_t kPage = brain::StoreBackup::kPageBytes;
  FirstRun(home);
  {
    AiRun run(home);
    run.StartBackup();
    EXPECT_EQ(run.backup().Finish(), brain::StoreBackup::Result::kDone);
    for (const std::int64_t page : {900, 1000, 1002}) PutBytesAt(run, page * kPage + 100, 0x31);
    brain::CloseBrainFile(run.ai());
    brain::EndStoreCopy(run.ai());
  }
  std::promise<void> atFirstRange, written;
  std::future<void> atFirstRangeSeen = atFirstRange.get_future();
  std::shared_future<void> writtenSeen = written.get_future().share();
  int ranges = 0;
  brain::SetStoreBackupStepHook([&](int step) {
    if (step != 2 || ++ranges != 1) return;
    atFirstRange.set_value();
    writtenSeen.wait();   // the copier waits with the next range not taken yet
  });
  AiRun run(home);
  const std::string atStart = run.StartBackup();
  const bool reached = atFirstRangeSeen.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  EXPECT_TRUE(reached) << "no range was copied";
  if (writeBetween && reached) PutBytesAt(run, 1001 * kPage + 100, 0x32);
  written.set_value();
  run.End();
  brain::SetStoreBackupStepHook({});
  EXPECT_EQ(run.backup().LastPlan(), Plan::kUpdate);
  EXPECT_TRUE(run.Bytes("BrainDatabase.bak") == atStart) << "the .bak is the store at the start";
  return ranges;
}

}  // namespace

// Ranges a page apart are copied as one with the page between, unless that page was written in
// this run: the backup then keeps the page as it was at the start.
TEST(StoreBackup, NearRangesAreCopiedAsOneUnlessAPageBetweenWasWritten) {
  TempFolder asOne, apart;
  const int together = UpdateAcrossAWrittenPage(asOne.path(), false);
  const int separately = UpdateAcrossAWrittenPage(apart.path(), true);
  EXPECT_EQ(separately, together + 1) << "ranges copied: " << together << " and " << separately;
}
