// The store as start-up finds it: a header that does not fit the file, the copy kept of the store,
// and writes that fail part way on a full disk.
#include "brain/store_check.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <climits>

#include "brain/brain_file.h"
#include "brain/record_file.h"
#include "brain/store_fixture.h"

using namespace store_fixture;

namespace {

bool Shown(TestAi& t, const std::string& text) {
  for (const auto& line : t.StatusLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::filesystem::path Data(TestAi& t, const char* name) { return t.home() / "data" / name; }

// A full disk for this process: files may not grow beyond `bytes` until it ends.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);   // the write then fails with EFBIG instead
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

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
