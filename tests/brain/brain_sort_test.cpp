#include "brain/brain_sort.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "brain/sort_names.h"
#include "brain/store_fixture.h"
#include "brain/translation_file.h"
#include "brain/word_index.h"
#include "support/test_ai.h"

using namespace brain;
using namespace store_fixture;
namespace fs = std::filesystem;

namespace {

// A store with one cell of each group, out of order, a marked cell, links, tags and training files.
//   old  type  word    new
//   2001    2  alpha   2011   (group 10)
//   2002   32  the     2001
//   2003   60  big     2004
//   2004  135  oh      2003
//   2005  133  cat     2010
//   2006   40  run     2005
//   2007   -1  gone    dropped
//   2008   72  x72     2006
//   2009   96  x96     2007
//   2010  119  x119    2008
//   2011  132  x132    2009
//   2012   32  a       2002
void MixedStore(TestAi& t) {
  t.OpenStore();
  EmptyStore(t, 2012);   // never sorted
  const std::vector<std::pair<int, const char*>> cells = {
      {2, "alpha"}, {32, "the"}, {60, "big"}, {135, "oh"}, {133, "cat"}, {40, "run"},
      {-1, "gone"}, {72, "x72"}, {96, "x96"}, {119, "x119"}, {132, "x132"}, {32, "a"}};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    BrainCell c = Typed(cells[i].first, cells[i].second);
    c.WeightsFile = "defalt.nnt";
    t.PutCell(2001 + int(i), c);
  }
  BrainCell cat = t.Cell(2005);
  cat.NodeToCell[0] = 2002;
  cat.NodeToCell[1] = 2007;    // the marked cell
  cat.NodeToCell[2] = 99999;   // beyond the last cell
  cat.NodeToNode[0] = 3;
  cat.WeightsMiscVar04 =
      "<i=cell:2012><activate-cell:2004> x <i=cell:2012> <f7-cell:2005><activate cell: 2001>"
      "<o-udp-cell:2007><ifpi=i-ac:abc>";
  t.PutCell(2005, cat);

  BrainCell reserved = t.Cell(5);
  reserved.NodeToCell[0] = 2012;
  reserved.NodeToCell[1] = 1500;
  reserved.Translation7 = "say <i=cell:2001>";
  t.PutCell(5, reserved);

  BrainCell a = t.Cell(2012);
  a.WeightsFile = "2012.nnt";
  t.PutCell(2012, a);
  BrainCell the = t.Cell(2002);
  the.WeightsFile = "2002.nnt";
  t.PutCell(2002, the);
  BrainCell alpha = t.Cell(2001);
  alpha.WeightsFile = "12001.nnt";   // not the file of cell 2001
  t.PutCell(2001, alpha);
  WriteFile(t.home() / "weights/2012.nnt", "000000001:000000010\r\n");
  WriteFile(t.home() / "weights/2002.nnt", "000000011:000000100\r\n");
  WriteFile(t.home() / "weights/12001.nnt", "111111111:000000000\r\n");
}

platform::WindowId StartUpWindow(TestAi& t) {
  auto& ui = t.platform().ui();
  const platform::WindowId w = ui.OpenWindow({"start", {0, 0, 415, 450}}, [](const platform::Event&) {});
  ui.AddControl(w, {1, platform::ControlKind::ProgressBar, {87, 400, 240, 20}});
  t.ai().shell.StartUpWin = w;
  return w;
}

}  // namespace

TEST(SortBrain, GroupsCellsByTypeAndRecordsGroupEndsInTheHeader) {
  TestAi t;
  MixedStore(t);
  const std::string before = StoreBytes(t);
  SortBrain(t.ai(), "Keyword");

  const std::vector<std::string> words = {"the", "a", "oh", "big", "run", "x72",
                                          "x96", "x119", "x132", "cat", "alpha"};
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(t.Cell(2001 + int(i)).Translation6.str(), words[i]) << i;

  const BrainCell h = t.Cell(1);
  EXPECT_EQ(h.NodeToCell[0], 2011);
  EXPECT_EQ(h.NodeToNode[0], 2011);
  // Node 9: groups 32 and 135-138 together; then 60, 40, 72, 96, 118-121, 132, 133.
  const std::vector<int> ends = {2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010};
  for (int k = 9, i = 0; k >= 2; --k, ++i) EXPECT_EQ(h.NodeToCell[k - 1], ends[std::size_t(i)]) << "node " << k;
  EXPECT_EQ(t.ai().brain.BDLastEntry, 2011);

  // Every cell carries its old number; none stays marked; the file keeps its length.
  EXPECT_EQ(t.Cell(2010).OwnNumberStamp, 2005);
  EXPECT_EQ(t.Cell(5).OwnNumberStamp, 5);
  for (int n = 1; n <= 2011; ++n) ASSERT_NE(t.Cell(n).Translation4, -1) << n;
  EXPECT_EQ(StoreBytes(t).size(), before.size());
  EXPECT_FALSE(fs::exists(t.home() / "data/SBBrainDatabase.dat"));
  EXPECT_FALSE(fs::exists(t.home() / "data/SBSwopFile.dat"));
  EXPECT_TRUE(FileBytes(t.home() / "data/BrainDatabase_COPY.dat") == before);   // first sort ever
}

TEST(SortBrain, RenumbersLinksAndEveryCellNumberTag) {
  TestAi t;
  MixedStore(t);
  SortBrain(t.ai(), "Keyword");

  const BrainCell cat = t.Cell(2010);
  EXPECT_EQ(cat.NodeToCell[0], 2001);   // "the"
  EXPECT_EQ(cat.NodeToCell[1], 0);      // the marked cell is gone
  EXPECT_EQ(cat.NodeToCell[2], 0);      // beyond the old last cell
  EXPECT_EQ(cat.NodeToNode[0], 3);
  EXPECT_EQ(cat.WeightsMiscVar04.str(),
            "<i=cell:2002><activate-cell:2003> x <i=cell:2002> <f7-cell:2005><activate cell:2011>"
            "<o-udp-cell:2007><ifpi=i-ac:abc>");

  const BrainCell reserved = t.Cell(5);
  EXPECT_EQ(reserved.NodeToCell[0], 2002);
  EXPECT_EQ(reserved.NodeToCell[1], 1500);
  EXPECT_EQ(reserved.Translation7.str(), "say <i=cell:2011>");
}

TEST(SortBrain, AMovedRecordKeepsEveryByteTheSortDoesNotChange) {
  TestAi t;
  MixedStore(t);
  // Cell 2005 ("cat", to 2010) with bytes after the closing zero of its texts, a reserved byte and
  // weights: only its stamp, links, tags and training-file name may change.
  BrainCell cat = t.Cell(2005);
  const auto trail = [](TextField& field, std::string_view text, char fill) {
    field = text;
    std::fill(field.bytes().begin() + std::ptrdiff_t(text.size()) + 1, field.bytes().end(), fill);
  };
  trail(cat.Translation12, "purrs", 'q');
  trail(cat.PreviousOutputCode, "000000007", '7');
  trail(cat.WeightsFile, "2005.nnt", 'w');
  std::array<char, kTextSize> program = cat.WeightsMiscVar04.bytes();
  std::fill(program.begin() + std::ptrdiff_t(cat.WeightsMiscVar04.size()) + 1, program.end(), 't');
  cat.WeightsMiscVar04.bytes() = program;
  trail(cat.Translation8, "<i=cell:2006>", 'e');
  cat.Reserved = 7;
  for (int i = 0; i < kWeights; ++i) cat.CellWeights[std::size_t(i)] = 0.25f * float(i % 13) - 1.0f;
  cat.NodeToNode[5] = 6;
  t.PutCell(2005, cat);
  WriteFile(t.home() / "weights/2005.nnt", "cat's pairs");
  SortBrain(t.ai(), "Keyword");

  BrainCell expected = cat;
  expected.OwnNumberStamp = 2005;
  expected.NodeToCell[0] = 2001;
  expected.NodeToCell[1] = expected.NodeToCell[2] = 0;
  expected.WeightsMiscVar04 =
      "<i=cell:2002><activate-cell:2003> x <i=cell:2002> <f7-cell:2005><activate cell:2011>"
      "<o-udp-cell:2007><ifpi=i-ac:abc>";
  expected.Translation8 = "<i=cell:2005>";
  expected.WeightsFile = (t.home() / "weights/2010.nnt").string();
  CellBytes want{};
  EncodeCell(expected, want);
  const std::string store = StoreBytes(t);
  ASSERT_GE(store.size(), 2010 * kCellSize);
  const std::string got = store.substr(2009 * kCellSize, kCellSize);
  for (std::size_t i = 0; i < kCellSize; ++i) ASSERT_EQ(std::uint8_t(got[i]), want[i]) << "byte " << i;
  EXPECT_EQ(FileBytes(t.home() / "weights/2010.nnt"), "cat's pairs");
}

TEST(SortBrain, WordLookUpFindsCellsAtTheirNewNumbers) {
  TestAi t;
  MixedStore(t);
  ASSERT_EQ(LookInTFFor(t.ai(), "cat", "Keyword"), 1);
  EXPECT_EQ(t.ai().brain.FoundCell, 2005);
  SortBrain(t.ai(), "Keyword");
  struct Case { const char* word; const char* caller; int cell; };
  for (const auto& [word, caller, cell] : {Case{"cat", "Keyword", 2010}, Case{"the", "Keyword", 2001},
                                           Case{"x96", "RAS", 2007}, Case{"x119", "WSBSub01", 2008},
                                           Case{"gone", "Keyword", 0}}) {
    EXPECT_EQ(LookInTFFor(t.ai(), word, caller), cell != 0 ? 1 : 0) << word;
    if (cell != 0) {
      EXPECT_EQ(t.ai().brain.FoundCell, cell) << word;
    }
  }
}

TEST(SortBrain, TrainingFilesFollowTheirCellsOnlyWhenNamedExactlyAfterThem) {
  TestAi t;
  MixedStore(t);
  SortBrain(t.ai(), "Keyword");

  const fs::path weights = t.home() / "weights";
  EXPECT_EQ(t.Cell(2002).WeightsFile.str(), (weights / "2002.nnt").string());   // "a", was 2012
  EXPECT_EQ(FileBytes(weights / "2002.nnt"), "000000001:000000010\r\n");
  EXPECT_EQ(t.Cell(2001).WeightsFile.str(), (weights / "2001.nnt").string());   // "the", was 2002
  EXPECT_EQ(FileBytes(weights / "2001.nnt"), "000000011:000000100\r\n");
  EXPECT_EQ(t.Cell(2011).WeightsFile.str(), "12001.nnt");
  EXPECT_EQ(FileBytes(weights / "12001.nnt"), "111111111:000000000\r\n");
  EXPECT_EQ(t.Cell(2004).WeightsFile.str(), "defalt.nnt");
  for (const auto& entry : fs::directory_iterator(weights))
    EXPECT_NE(entry.path().extension(), ".nntx") << entry.path();
}

// A cell named after its own training file that has none takes the number of a cell that moved
// away with its file: the file under the new number stays where it is (a copy went with its cell),
// and the cell is named after it.
TEST(SortBrain, AMovedCellWithoutItsTrainingFileKeepsTheFileUnderItsNewNumber) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2002);
  const fs::path weights = t.home() / "weights";
  fs::create_directories(weights);
  BrainCell dog = Typed(2, "dog");
  dog.WeightsFile = "2001.nnt";
  t.PutCell(2001, dog);
  WriteFile(weights / "2001.nnt", "dog's pairs");
  BrainCell code = Typed(32, "code");   // sorts first: the two cells change places
  code.WeightsFile = "2002.nnt";        // no such file
  t.PutCell(2002, code);
  SortBrain(t.ai(), "Keyword");
  EXPECT_EQ(t.Cell(2001).Translation6.str(), "code");
  EXPECT_EQ(t.Cell(2002).Translation6.str(), "dog");
  EXPECT_EQ(FileBytes(weights / "2002.nnt"), "dog's pairs");
  EXPECT_EQ(t.Cell(2002).WeightsFile.str(), (weights / "2002.nnt").string());
  EXPECT_EQ(FileBytes(weights / "2001.nnt"), "dog's pairs");
  EXPECT_EQ(t.Cell(2001).WeightsFile.str(), (weights / "2001.nnt").string());
}

// A cell may name its own training file by a full path (as a sort leaves it), by a path that does
// not lie in weights/ itself (a subfolder, written the old way with a backslash, or another folder),
// or by a path in weights/ that names a folder: each file follows its cell all the same, and a
// folder is no training file.
TEST(SortBrain, TrainingFilesNamedByAnyPathFollowTheirCells) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2008);
  const fs::path weights = t.home() / "weights";
  fs::create_directories(weights / "sub");
  fs::create_directories(t.home() / "elsewhere");
  struct Named {
    int cell;
    std::string name;
    fs::path file;   // empty: the name is a folder
  };
  const std::vector<Named> named = {
      {2001, (weights / "2001.nnt").string(), weights / "2001.nnt"},
      {2002, "sub\\2002.nnt", weights / "sub/2002.nnt"},
      {2003, (t.home() / "elsewhere/2003.nnt").string(), t.home() / "elsewhere/2003.nnt"},
      {2004, (weights / "2004.nnt").string(), {}},
  };
  for (const Named& n : named) {
    BrainCell c = Typed(2, "w" + std::to_string(n.cell));
    c.WeightsFile = n.name;
    t.PutCell(n.cell, c);
    if (n.file.empty())
      fs::create_directories(weights / "2004.nnt");
    else
      WriteFile(n.file, "pairs of " + std::to_string(n.cell));
  }
  for (int n = 2005; n <= 2008; ++n) t.PutCell(n, Typed(32, "sc" + std::to_string(n)));   // sort first
  SortBrain(t.ai(), "Keyword");
  for (const Named& n : named) {
    const int to = n.cell + 4;
    EXPECT_EQ(t.Cell(to).Translation6.str(), "w" + std::to_string(n.cell));
    EXPECT_EQ(t.Cell(to).WeightsFile.str(), (weights / (std::to_string(to) + ".nnt")).string()) << n.name;
    if (!n.file.empty()) {
      EXPECT_EQ(FileBytes(weights / (std::to_string(to) + ".nnt")), "pairs of " + std::to_string(n.cell)) << n.name;
    }
  }
  EXPECT_FALSE(fs::exists(weights / "2008.nnt")) << "a folder named as a training file is not moved";
  EXPECT_TRUE(fs::is_directory(weights / "2004.nnt")) << "nor removed";
}

// A cell that keeps its number and is named <n>.nnt keeps that name, whether the sort moves other
// cells or none; one named after a file of its own that lies outside weights/ gets the full path
// of its file, which is copied there.
TEST(SortBrain, CellsThatKeepTheirNumbersKeepTheirOwnNameOrGetTheFullPathOfTheirFile) {
  for (const bool othersMove : {false, true}) {
    TestAi t;
    t.OpenStore();
    EmptyStore(t, 2006, 2004);
    const fs::path weights = t.home() / "weights";
    fs::create_directories(t.home() / "elsewhere");
    struct Named {
      int cell;
      std::string name;
      std::string full;   // what the cell is named after the sort
      std::string bytes;  // what weights/<cell>.nnt then holds ("": no file)
    };
    const std::vector<Named> named = {
        {2001, "2001.nnt", "2001.nnt", "pairs of 2001"},   // its own name stays: nothing to write
        {2002, (t.home() / "elsewhere/2002.nnt").string(), (weights / "2002.nnt").string(), "pairs elsewhere"},
        {2003, "2003.nnt", "2003.nnt", ""},   // no file at all
        {2004, "defalt.nnt", "defalt.nnt", ""},
    };
    WriteFile(weights / "2001.nnt", "pairs of 2001");
    WriteFile(t.home() / "elsewhere/2002.nnt", "pairs elsewhere");
    for (const Named& n : named) {
      BrainCell c = Typed(32, "w" + std::to_string(n.cell));   // the first group: they keep their numbers
      c.WeightsFile = n.name;
      c.OwnNumberStamp = n.cell;
      t.PutCell(n.cell, c);
    }
    // Taught since the last sort: two nouns, or a noun and a cell of an earlier group (they swap).
    t.PutCell(2005, Typed(2, "new"));
    t.PutCell(2006, Typed(othersMove ? 60 : 2, "newer"));
    SortBrain(t.ai(), "StarUp");
    for (const Named& n : named) {
      ASSERT_EQ(t.Cell(n.cell).Translation6.str(), "w" + std::to_string(n.cell));
      EXPECT_EQ(t.Cell(n.cell).WeightsFile.str(), n.full) << n.name << (othersMove ? ", others move" : "");
      if (!n.bytes.empty()) {
        EXPECT_EQ(FileBytes(weights / (std::to_string(n.cell) + ".nnt")), n.bytes) << n.name;
      }
    }
    EXPECT_EQ(t.Cell(2005).Translation6.str(), othersMove ? "newer" : "new");
    EXPECT_EQ(FileBytes(t.home() / "elsewhere/2002.nnt"), "pairs elsewhere") << "the original stays";
  }
}

// The notices of a sort, as the trace shows each: the renumbering counts down from the new last
// cell to cell 2, after the rebuilding is announced, in a sort that moves cells and one that
// moves none.
TEST(SortBrain, NoticesCountTheReferencesDownToCell2) {
  for (const bool moving : {true, false}) {
    TestAi t;
    t.OpenStore();
    EmptyStore(t, 2003, 2002);
    t.PutCell(2001, Typed(2, "one"));
    t.PutCell(2002, Typed(2, "two"));
    t.PutCell(2003, Typed(moving ? 32 : 2, "three"));
    t.ai().shell.DebugMode = 1;
    t.platform().recordedDebug().lines.clear();
    SortBrain(t.ai(), "StarUp");
    std::vector<std::string> notices;
    for (const std::string& line : t.platform().recordedDebug().lines)
      if (const auto at = line.find("Notifications:"); at != std::string::npos)
        notices.push_back(line.substr(at + std::string("Notifications:").size()));
    std::vector<std::string> expected = {"Defragmenting Brain database...", "Organizing files and rebuilding Brain..."};
    for (int n = 2003; n >= 2; --n) expected.push_back("Looking for references to cell: " + std::to_string(n));
    expected.push_back("Finished");
    EXPECT_EQ(notices, expected) << (moving ? "moving" : "in place");
    EXPECT_EQ(t.Cell(2001).Translation6.str(), moving ? "three" : "one");
  }
}

TEST(SortBrain, SameTypeStoreKeepsItsNumbers) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2005);
  for (int n = 2001; n <= 2005; ++n) t.PutCell(n, Typed(2, "w" + std::to_string(n)));
  SortBrain(t.ai(), "Keyword");
  for (int n = 2001; n <= 2005; ++n) EXPECT_EQ(t.Cell(n).Translation6.str(), "w" + std::to_string(n));
  const BrainCell h = t.Cell(1);
  for (int k = 2; k <= 9; ++k) EXPECT_EQ(h.NodeToCell[k - 1], 2000) << k;
  EXPECT_EQ(h.NodeToCell[0], 2005);
}

TEST(SortBrain, StartUpSkipsWhenNoCellWasAddedAndShowsProgressOtherwise) {
  TestAi t;
  MixedStore(t);
  const platform::WindowId w = StartUpWindow(t);
  auto& ui = t.platform().ui();

  SortBrain(t.ai(), "Keyword");   // not at start-up: no progress
  EXPECT_EQ(ui.GetValue(w, 1), 0);

  const std::string sorted = StoreBytes(t);
  SortBrain(t.ai(), "StarUp");   // nothing added since: skipped
  EXPECT_TRUE(StoreBytes(t) == sorted);
  EXPECT_EQ(ui.GetValue(w, 1), 0);

  t.PutCell(2012, Typed(32, "new"));
  PutHeader(t, 2012, 2011);
  SortBrain(t.ai(), "StarUp");
  EXPECT_EQ(ui.GetValue(w, 1), 280);
  EXPECT_EQ(t.Cell(2003).Translation6.str(), "new");   // joins the 32 group after "the" and "a"
  EXPECT_EQ(t.Cell(1).NodeToNode[0], 2012);

}

TEST(SortBrain, OnlyTheExactStartUpNameSkips) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2002, 2002);
  t.ai().shell.DebugMode = 1;
  auto finished = [&] {
    const auto& lines = t.platform().recordedDebug().lines;
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("Notifications:Finished") != std::string::npos; });
  };
  SortBrain(t.ai(), "StarUp");
  EXPECT_EQ(finished(), 0);
  SortBrain(t.ai(), "startup");
  EXPECT_EQ(finished(), 1);
}

TEST(SortBrain, DisabledInSettingsDoesNothing) {
  TestAi t;
  MixedStore(t);
  const std::string before = StoreBytes(t);
  t.ai().shell.RQWeights[2] = 1;
  SortBrain(t.ai(), "Keyword");
  EXPECT_TRUE(StoreBytes(t) == before);
  EXPECT_EQ(t.StatusLines().back(), "SB:  MSG:   Defrag is disable in settings");
}

TEST(SortBrain, RemoveTypeAskedThroughCell941DropsItsWholeGroup) {
  struct Case { int removeType; int answer; int expectedLast; };
  // The store has 135 and 136 (group 2) and 2 (group 10).
  for (const auto& [removeType, answer, expectedLast] :
       {Case{136, platform::kIdYes, 2001}, Case{136, platform::kIdNo, 2003}, Case{2, platform::kIdYes, 2003}}) {
    TestAi t;
    t.OpenStore();
    EmptyStore(t, 2003);
    t.PutCell(2001, Typed(135, "oh"));
    t.PutCell(2002, Typed(2, "plain"));
    t.PutCell(2003, Typed(136, "ah"));
    t.PutCell(kDefragRemoveTypeCell, Typed(removeType, ""));
    t.ai().brain.NNECellNumber = kDefragRemoveTypeCell;
    t.platform().headlessUi().ScriptMessageBoxAnswer(answer);
    SortBrain(t.ai(), "Keyword");

    const auto& boxes = t.platform().headlessUi().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Defrag...SortBrain");
    EXPECT_EQ(boxes[0].text, "Are you sure you want to remove all type " + std::to_string(removeType) +
                                 " entries? \r\nThis opperation can't be undone!");
    EXPECT_EQ(t.Cell(1).NodeToCell[0], expectedLast) << removeType << " " << answer;
    EXPECT_EQ(t.ai().brain.NNECellNumber, answer == platform::kIdYes ? 2 : kDefragRemoveTypeCell);
    if (expectedLast == 2001) {
      EXPECT_EQ(t.Cell(2001).Translation6.str(), "plain");
    }
  }
}

TEST(SortBrain, FailureLeavesTheStoreByteIdentical) {
  // A training file that cannot be copied stops the sort halfway through the rebuild.
  {
    TestAi t;
    MixedStore(t);
    fs::create_directories(t.home() / "weights/2012.nntx/blocked");   // the staging name of 2012.nnt
    const std::string before = StoreBytes(t);
    SortBrain(t.ai(), "Keyword");
    EXPECT_TRUE(StoreBytes(t) == before);
    EXPECT_FALSE(fs::exists(t.home() / "data/SBBrainDatabase.dat"));
    EXPECT_FALSE(fs::exists(t.home() / "weights/2002.nntx"));   // staged before the failure, then removed
    EXPECT_NE(t.StatusLines().back().find("Can't copy training file"), std::string::npos);
    EXPECT_EQ(t.Cell(2005).Translation6.str(), "cat");   // the store is still open and usable
  }
  // The work file cannot be made.
  {
    TestAi t;
    MixedStore(t);
    fs::create_directories(t.home() / "data/SBBrainDatabase.dat/blocked");
    const std::string before = StoreBytes(t);
    SortBrain(t.ai(), "Keyword");
    EXPECT_TRUE(StoreBytes(t) == before);
    EXPECT_EQ(t.StatusLines().back(), "MSG:        Stop, Can't open temp database file");
  }
}

TEST(FindCellTag, ReturnsTheLastKindFound) {
  EXPECT_EQ(FindCellTag("no tags <f7-cell:2005>"), "");
  EXPECT_EQ(FindCellTag("<o-udp-cell:3><i=cell:2>"), "<o-udp-cell:");
  EXPECT_EQ(FindCellTag("<activate cell:2001>"), "<activate cell:");
}

TEST(RenumberCellTags, ChangesEveryNumberThatHasANewOne) {
  std::vector<int> table(2011, 0);
  for (int n = 1; n <= 2000; ++n) table[std::size_t(n)] = n;
  table[2005] = 2001;
  table[2010] = 2002;
  struct Case { const char* in; const char* out; };
  for (const auto& [in, out] : {
           Case{"<f7-cell:2005><i=cell:2005>", "<f7-cell:2005><i=cell:2001>"},
           Case{"<i=cell:2005>a<i=cell:2010>", "<i=cell:2001>a<i=cell:2002>"},
           Case{"<activate-cell:2005>", "<activate-cell:2001>"},
           Case{"<ifpi=i-ac:2010><o-udp-cell:2005>", "<ifpi=i-ac:2002><o-udp-cell:2001>"},
           Case{"<i=cell:2006>", "<i=cell:2006>"},         // dropped: keeps its number
           Case{"<i=cell:99999>", "<i=cell:99999>"},       // beyond the table
           Case{"<i=cell:x2005>", "<i=cell:x2005>"},       // not a number
           Case{"<i=cell:0>", "<i=cell:0>"},
           Case{"<i=cell:2005", "<i=cell:2001"},           // no closing ">"
           Case{"<i=cell:1500>", "<i=cell:1500>"},
       })
    EXPECT_EQ(RenumberCellTags(in, table), out) << in;
}

TEST(IsOwnTrainingFile, NameMustBeExactlyTheCellNumber) {
  EXPECT_TRUE(IsOwnTrainingFile("2001.nnt", 2001));
  EXPECT_TRUE(IsOwnTrainingFile("/x/weights/2001.nnt", 2001));
  EXPECT_TRUE(IsOwnTrainingFile("C:\\ai\\weights\\2001.nnt", 2001));
  EXPECT_FALSE(IsOwnTrainingFile("12001.nnt", 2001));
  EXPECT_FALSE(IsOwnTrainingFile("2001.nntx", 2001));
  EXPECT_FALSE(IsOwnTrainingFile("defalt.nnt", 2001));
}

namespace {

// Everything a sort leaves in a start folder: the store's bytes and every training file.
std::map<std::string, std::string> SortResult(TestAi& t) {
  std::map<std::string, std::string> files{{"store", StoreBytes(t)}};
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(t.home() / "weights", ec))
    files["weights/" + entry.path().filename().string()] = FileBytes(entry.path());
  return files;
}

// A store as a start finds it: sorted once, then cells taught since. Cells of every group, marked
// ones, links within and beyond the last cell and below zero, tags naming cells (some written
// with blanks or leading zeros), stamps that are not the cell's number, own training files.
// With `moving` the new cells take every type, so cells move; without, they belong to the last
// group and nothing is removed.
void RandomStore(TestAi& t, std::mt19937& rng, bool moving) {
  const auto pick = [&](int below) { return int(rng() % unsigned(below)); };
  constexpr int kTypes[] = {32, 135, 136, 137, 138, 60, 40, 72, 96, 118, 119, 120, 121, 132, 133, 2, 3, 0, 7};
  constexpr const char* kTags[] = {"<activate cell:", "<activate-cell:", "<i=cell:", "<ifpi=i-ac:", "<o-udp-cell:"};
  const int sorted = 2000 + 30 + pick(40);
  const int last = sorted + 5 + pick(40);
  // The sorted part: types in group order.
  std::vector<int> types;
  for (int n = 2001; n <= sorted; ++n) types.push_back(kTypes[pick(int(std::size(kTypes)))]);
  std::stable_sort(types.begin(), types.end(), [&](int a, int b) {
    const auto rank = [&](int type) {
      const int* at = std::find(std::begin(kTypes), std::begin(kTypes) + 15, type);
      return at == std::begin(kTypes) + 15 ? 15 : int(at - std::begin(kTypes));
    };
    return rank(a) < rank(b);
  });
  for (int n = sorted + 1; n <= last; ++n)
    types.push_back(moving ? (pick(8) == 0 ? -1 : kTypes[pick(int(std::size(kTypes)))]) : 2 + pick(2));
  t.OpenStore();
  EmptyStore(t, last, sorted);
  fs::create_directories(t.home() / "weights");
  const auto link = [&] {
    switch (pick(6)) {
      case 0: return last + 1 + pick(50);
      case 1: return -pick(5) - 1;
      case 2: return 0;
      default: return 1 + pick(last);
    }
  };
  const auto tagged = [&] {
    std::string text = pick(2) ? "say " : "";
    for (int k = pick(3); k > 0; --k) {
      const int number = pick(4) == 0 ? last + pick(9) : 1 + pick(last);
      std::string written = std::to_string(number);
      if (pick(5) == 0) written = " " + written;
      if (pick(5) == 0) written = "0" + written;
      text += kTags[pick(5)] + written + (pick(6) == 0 ? "" : ">");
    }
    return text;
  };
  for (int n = 2; n <= last; ++n) {
    BrainCell c = n > 2000 ? Typed(types[std::size_t(n - 2001)], "w" + std::to_string(n)) : BrainCell{};
    c.OwnNumberStamp = n <= sorted && pick(10) != 0 ? n : pick(3) * n;
    if (pick(3) == 0) c.NodeToCell[std::size_t(pick(9))] = link();
    if (pick(8) == 0) c.NodeToCell[std::size_t(pick(9))] = link();
    if (pick(6) == 0) c.TextFieldF(7 + pick(2)) = tagged();
    if (pick(9) == 0) c.WeightsMiscVar04 = tagged();
    if (n > 2000 && pick(3) == 0) {
      c.WeightsFile = std::to_string(n) + ".nnt";
      WriteFile(t.home() / "weights" / (std::to_string(n) + ".nnt"), "trained " + std::to_string(n));
    } else if (n > 2000 && pick(6) == 0) {
      c.WeightsFile = "defalt.nnt";
    }
    if (n > 2000 || pick(4) != 0) t.PutCell(n, c);
  }
}

}  // namespace

// The start-up sort of a store where nothing moves rewrites only what changes, in place; it must
// leave exactly what the full sort leaves (which rebuilds the store through a work file). The
// same for stores where cells move, planned from the in-memory types instead of the records.
// Seeds 1 to 40, ten to a test so that each stays short.
class ShortSortSeeds : public ::testing::TestWithParam<unsigned> {};

INSTANTIATE_TEST_SUITE_P(SortBrain, ShortSortSeeds, ::testing::Values(1u, 11u, 21u, 31u),
                         [](const auto& info) { return "From" + std::to_string(info.param); });

TEST_P(ShortSortSeeds, TheShortSortLeavesWhatTheFullSortLeaves) {
  for (unsigned seed = GetParam(); seed < GetParam() + 10; ++seed) {
    const bool moving = seed % 4 == 0;
    TestAi t;
    std::mt19937 rng(seed);
    RandomStore(t, rng, moving);
    CloseBrainFile(t.ai());
    const auto before = SortResult(t);
    const auto restore = [&] {
      CloseBrainFile(t.ai());
      fs::remove_all(t.home() / "weights");
      for (const auto& [name, bytes] : before)
        WriteFile(name == "store" ? t.home() / "data/BrainDatabase.dat" : t.home() / name, bytes);
      ASSERT_TRUE(OpenBrainFile(t.ai()));
    };

    restore();
    const auto inode = [&] {
      struct stat st {};
      ::stat((t.home() / "data/BrainDatabase.dat").c_str(), &st);
      return st.st_ino;
    };
    const auto storeBefore = inode();
    SortBrain(t.ai(), "StarUp");
    EXPECT_EQ(inode() == storeBefore, !moving) << "sorted in place only when nothing moves, seed " << seed;
    GiveAllPendingNames(t.ai());   // the names left to write after the first answer
    const auto quick = SortResult(t);
    const int quickLast = t.ai().brain.BDLastEntry;
    SortBrain(t.ai(), "StarUp");
    EXPECT_EQ(SortResult(t), quick) << "a second start finds nothing added, seed " << seed;

    restore();
    // The full sort: no check index (so no short sort) and types read from the records.
    t.ai().brain.TFCheckIndex.Clear();
    t.ai().brain.TFKindIndex.Clear();
    SortBrain(t.ai(), "StarUp");
    const auto full = SortResult(t);
    EXPECT_EQ(quickLast, t.ai().brain.BDLastEntry) << "seed " << seed;

    ASSERT_EQ(quick.size(), full.size()) << "seed " << seed;
    for (const auto& [name, bytes] : full) {
      ASSERT_TRUE(quick.count(name)) << name << ", seed " << seed;
      const std::string& other = quick.at(name);
      if (other == bytes) continue;
      if (name != "store" || other.size() != bytes.size()) {
        ADD_FAILURE() << name << " differs, seed " << seed;
        continue;
      }
      for (std::size_t at = 0; at < bytes.size(); ++at)
        if (other[at] != bytes[at]) {
          ADD_FAILURE() << "cell " << at / kCellSize + 1 << " byte " << at % kCellSize << " differs, seed " << seed;
          break;
        }
    }
  }
}

// A sort that moves no cell rewrites cells in the store itself and does not sync it: a program
// killed right after it must leave in the file what the sort wrote, the header last.
TEST(SortBrain, AProgramKilledRightAfterASortInPlaceLeavesTheSortedStore) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    TestAi t;
    std::mt19937 rng(seed);
    RandomStore(t, rng, false);
    CloseBrainFile(t.ai());
    const auto before = SortResult(t);
    ASSERT_TRUE(OpenBrainFile(t.ai()));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SortBrain(t.ai(), "StarUp");
      ::kill(::getpid(), SIGKILL);
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "seed " << seed;
    CloseBrainFile(t.ai());
    const auto killed = SortResult(t);
    EXPECT_NE(killed.at("store"), before.at("store")) << "the sort changed cells, seed " << seed;

    // The same sort in a program that goes on.
    fs::remove_all(t.home() / "weights");
    for (const auto& [name, bytes] : before)
      WriteFile(name == "store" ? t.home() / "data/BrainDatabase.dat" : t.home() / name, bytes);
    ASSERT_TRUE(OpenBrainFile(t.ai()));
    SortBrain(t.ai(), "StarUp");
    t.ai().brain.BrainFile.WriteHeld();   // the file as the sort left it (its names still to write)
    EXPECT_TRUE(SortResult(t) == killed) << "seed " << seed;
    CloseBrainFile(t.ai());
  }
}

namespace {

// What the store's indexes tell of every cell, the header and the names.
std::string IndexView(TestAi& t) {
  const Ai& ai = t.ai();
  const WordIndex& words = ai.brain.TFWordIndex;
  const CellKindIndex& kinds = ai.brain.TFKindIndex;
  const CellCheckIndex& checks = ai.brain.TFCheckIndex;
  std::string view = "cells " + std::to_string(words.CellCount()) + " " + std::to_string(checks.CellCount()) +
                     (words.ready() && kinds.ready() && checks.ready() ? " ready\n" : " not ready\n");
  for (int node : words.header().NodeToCell) view += std::to_string(node) + " ";
  view += std::to_string(words.header().Node1ToNode) + "\n";
  for (int n = 1; n <= words.CellCount() + 3; ++n)
    view += std::to_string(n) + " " + std::string(words.WordOf(n)) + " " + std::to_string(words.HasOwnTrainingFileName(n)) +
            " " + std::to_string(kinds.TypeOf(n)) + " " + std::to_string(checks.Flags(n)) + " " +
            std::to_string(checks.HighestLink(n)) + "\n";
  for (int n : words.CellsWithoutOwnTrainingFileName(1, words.CellCount() + 3)) view += std::to_string(n) + ",";
  for (int type : {-1, 0, 2, 3, 7, 32, 60, 119, 133})
    for (int n : kinds.CellsOfType(type, 1, words.CellCount())) view += " " + std::to_string(type) + ":" + std::to_string(n);
  return view;
}

}  // namespace

// The sorted store's indexes are built while it is written: they must be what a scan of the
// sorted file builds, for sorts that move cells and drop marked ones and for sorts in place.
TEST(SortBrain, TheIndexesAfterASortAreThoseOfTheSortedStore) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    TestAi t;
    std::mt19937 rng(seed);
    RandomStore(t, rng, seed % 3 != 0);
    SortBrain(t.ai(), "StarUp");
    const std::string kept = IndexView(t);
    RebuildWordIndex(t.ai());
    EXPECT_EQ(kept, IndexView(t)) << "seed " << seed;
    EXPECT_NE(kept.find(" ready\n"), std::string::npos) << "seed " << seed;
  }
}

