/*
 * Damages chosen cells of a small store, runs the checking and resetting tools on it, and reads
 * the outcome from the trace lines, the status line, message boxes and the cells. The start-up
 * check reports two separate counts, one for values out of range and one for links of cells to
 * themselves. The tools that change many cells first ask or read the input box, so answers and
 * input are set before the call. The last test compares the indexed check with one that reads
 * every cell.
 */
#include "brain/field_checks.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "brain/brain_file.h"
#include "brain/record_file.h"
#include "brain/word_index.h"
#include "brain/store_fixture.h"
#include "support/test_ai.h"

using namespace brain;
using namespace store_fixture;

namespace {

// A store of cells 1..2010 without faults; the header's f1 says 2010.
void CleanStore(TestAi& t) {
  t.OpenStore();
  EmptyStore(t, 2010);
  t.ai().shell.DebugMode = 1;
}

// The wording has to match the trace exactly, so it is kept in one place.
std::string ErrorCountLine(int count) { return "CheckBrainFields...CBFInt02...error count: " + std::to_string(count); }

}  // namespace

TEST(CheckBrainFields, CleanStoreHasNoErrorsAndScansToTheHeaderCopy) {
  TestAi t;
  CleanStore(t);
  // CleanStore has just switched tracing on; here it goes off again before the check.
  t.ai().shell.DebugMode = 0;   // the count lines go out whatever the trace level
  CheckBrainFields(t.ai(), "startup");
  EXPECT_EQ(t.ai().brain.BDLastEntry, 2010);
  EXPECT_TRUE(Traced(t, "[Ai ] " + ErrorCountLine(0)));
  EXPECT_TRUE(Traced(t, "CheckBrainFields...CBFInt04...count: 0"));
  EXPECT_TRUE(t.platform().headlessUi().MessageBoxes().empty());
}

TEST(CheckBrainFields, CountsEachFaultyField) {
  TestAi t;
  CleanStore(t);
  BrainCell c = t.Cell(2001);
  c.NodeToCell[2] = 2011;   // above the last cell
  t.PutCell(2001, c);
  // A negative type is one error per cell, so these three and the link above 2010 make 4.
  for (int n : {2003, 2005, 2007}) t.PutCell(n, Typed(-5, "neg"));
  CheckBrainFields(t.ai(), "startup");
  EXPECT_TRUE(Traced(t, ErrorCountLine(4)));
  EXPECT_TRUE(Traced(t, "error cell: 2007"));   // no early stop
}

// Each row damages one cell and gives the number of errors it must add. The rows sit on the
// limits: a text of 250 passes and 251 counts, and a to-node of 10 counts. A to-node of 2010 is
// accepted in the header, cell 1, but not in cell 2.
TEST(CheckBrainFields, EachRangeRuleCounts) {
  struct Case { const char* name; void (*damage)(BrainCell&); int cell; int errors; };
  const Case cases[] = {
      {"long f12", [](BrainCell& c) { c.Translation12 = std::string(251, 'x'); }, 2002, 1},
      {"250 is fine", [](BrainCell& c) { c.WeightsMiscVar04 = std::string(250, 'x'); }, 2002, 0},
      {"long code", [](BrainCell& c) { c.PreviousOutputCode = std::string(254, '1'); }, 2002, 1},
      {"to-node 10", [](BrainCell& c) { c.NodeToNode[4] = 10; }, 2002, 1},
      {"header to-node", [](BrainCell& c) { c.NodeToNode[0] = 2010; }, 1, 0},
      {"cell 2 to-node", [](BrainCell& c) { c.NodeToNode[0] = 2010; }, 2, 1},
      {"negative stamp", [](BrainCell& c) { c.OwnNumberStamp = -1; }, 2002, 1},
      {"negative f1 f2 f3", [](BrainCell& c) { c.Translation1 = c.Translation2 = c.Translation3 = -1; }, 2002, 3},
  };
  // Every row gets a store of its own, so errors don't add up from row to row.
  for (const Case& k : cases) {
    TestAi t;
    CleanStore(t);
    BrainCell c = t.Cell(k.cell);
    k.damage(c);
    t.PutCell(k.cell, c);
    CheckBrainFields(t.ai(), "startup");
    EXPECT_TRUE(Traced(t, ErrorCountLine(k.errors))) << k.name;
  }
}

TEST(CheckBrainFields, MoreThanTenErrorsEndTheScanAfterThatCell) {
  TestAi t;
  CleanStore(t);
  BrainCell c = t.Cell(2001);
  // Eight texts here and three on the next line make 11, one over the limit. All 11 are counted
  // because the scan stops between cells and not in the middle of one.
  for (int k = 5; k <= 12; ++k) c.TextFieldF(k) = std::string(252, 'y');
  c.InputCode = c.OutputCode = c.Emotion = std::string(252, 'z');   // 11 in all
  t.PutCell(2001, c);
  // This cell is faulty as well, so its absence from the trace shows that the scan had ended.
  t.PutCell(2002, Typed(-1, "later"));
  CheckBrainFields(t.ai(), "startup");
  EXPECT_TRUE(Traced(t, ErrorCountLine(11)));
  EXPECT_FALSE(Traced(t, "error cell: 2002"));
}

TEST(CheckBrainFields, CountsLinksOfCellsToThemselves) {
  TestAi t;
  CleanStore(t);
  BrainCell c = t.Cell(2004);
  // The first and ninth links point back to cell 2004 and make the count of 2; the link to 2005 is
  // an ordinary one.
  c.NodeToCell[0] = c.NodeToCell[8] = 2004;
  c.NodeToCell[1] = 2005;
  t.PutCell(2004, c);
  CheckBrainFields(t.ai(), "startup");
  EXPECT_TRUE(Traced(t, "CheckBrainFields...CBFInt04...count: 2"));
  EXPECT_TRUE(Traced(t, "CBFActionTwo...cell number in Node to Cell: 2004"));
}

// The first field of the cell being processed decides: 1 repairs the links, 0 changes nothing and
// counts 0. Array places start at 0, so NodeToCell[4] is node 5 and NodeToCell[5] is node 6.
TEST(CheckBrainFields, KeywordModeRepairsNodes5And6WhenTheCellAsks) {
  for (int f1 : {1, 0}) {
    TestAi t;
    CleanStore(t);
    BrainCell keyword = t.Cell(2010);
    keyword.Translation1 = f1;
    t.PutCell(2010, keyword);
    BrainCell a = t.Cell(2001);
    a.NodeToCell[4] = 803;
    a.NodeToCell[5] = 1;
    t.PutCell(2001, a);
    BrainCell b = t.Cell(900);
    b.NodeToCell[5] = 1;
    b.NodeToCell[4] = 804;
    t.PutCell(900, b);
    // The check finds the keyword cell through this number, so it has to be set before the call.
    t.ai().engine.ProcessCellNumber = 2010;
    CheckBrainFields(t.ai(), "keywords");
    const std::string count = f1 == 1 ? " 3" : " 0";
    EXPECT_EQ(t.StatusLines().back(), "MSG:        Stop, Count:" + count);
    EXPECT_TRUE(Traced(t, ErrorCountLine(0) + count));
    EXPECT_EQ(t.Cell(2001).NodeToCell[4], f1 == 1 ? 0 : 803);
    EXPECT_EQ(t.Cell(2001).NodeToCell[5], f1 == 1 ? 0 : 1);
    // Node 5 of cell 900 keeps its 804 whether or not a repair was asked for.
    EXPECT_EQ(t.Cell(900).NodeToCell[4], 804);
  }
}

// The record cell holds the count in node 1, the count of the run before in node 2, and the
// numbers of the cells found from node 3 on. The cell is activated when the two counts differ, so
// the test runs the tool three times: a new count, the same count, and a changed one.
TEST(BrainCellErrors, RecordsCellsWithoutAWordInCell1179) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2006);
  for (int n = 2000; n <= 2006; ++n) t.PutCell(n, Typed(1, "w"));
  for (int n : {2002, 2004, 2006}) t.PutCell(n, Typed(1, ""));
  t.ai().shell.DebugMode = 1;

  BrainCellErrors(t.ai());
  BrainCell c = t.Cell(kCellErrorsCell);
  EXPECT_EQ(c.NodeToCell[0], 3);
  EXPECT_EQ(c.NodeToCell[1], 0);
  const std::vector<int> expected = {2002, 2004, 2006, 0, 0, 0, 0};
  // Node k is at place k - 1, and the list of expected numbers starts with node 3. Places not
  // needed must be 0.
  for (int k = 3; k <= 9; ++k) EXPECT_EQ(c.NodeToCell[k - 1], expected[std::size_t(k - 3)]) << k;
  EXPECT_TRUE(Traced(t, "BrainCellErrors NNActivateCell...ProcessCellNumber: 1179"));
  EXPECT_TRUE(Traced(t, "BrainCellErrors...COUNT MISMATCH...activating cell: 1179"));

  // The first run's activation is still in the trace and would be mistaken for one of the second
  // run.
  t.platform().recordedDebug().lines.clear();
  BrainCellErrors(t.ai());   // same count: no activation
  EXPECT_EQ(t.Cell(kCellErrorsCell).NodeToCell[1], 3);
  EXPECT_FALSE(Traced(t, "NNActivateCell"));

  // Cells the header counts beyond the end of the file have no word either.
  PutHeader(t, 2010);
  // Cell 2004 now has a word and drops out; 2002 and 2006 remain and 2007 to 2010 are added, which
  // makes 6.
  t.PutCell(2004, Typed(1, "given"));
  BrainCellErrors(t.ai());
  c = t.Cell(kCellErrorsCell);
  EXPECT_EQ(c.NodeToCell[0], 6);
  const std::vector<int> now = {2002, 2006, 2007, 2008, 2009, 2010, 0};
  for (int k = 3; k <= 9; ++k) EXPECT_EQ(c.NodeToCell[k - 1], now[std::size_t(k - 3)]) << k;
}

// With a cell number only links to that cell are cleared, so 2006 stays. With -1 every link in the
// node is cleared, whatever it points to. Answering no leaves the cells alone.
TEST(SetNodeToCells, AsksThenClearsTheNamedLinks) {
  struct Case { int cell; int answer; const char* question; int node2Of2001, node2Of2002; };
  for (const auto& k : {
           Case{2005, platform::kIdYes, "Are you sure you want to remove all refrances\r\nto cell: 2005, in Cell field: 2", 0, 2006},
           Case{2005, platform::kIdNo, "Are you sure you want to remove all refrances\r\nto cell: 2005, in Cell field: 2", 2005, 2006},
           Case{-1, platform::kIdYes, "Are you sure you want to reset\r\nin cell field node: 2, to zero?", 0, 0},
       }) {
    TestAi t;
    t.OpenStore();
    EmptyStore(t, 2003);
    BrainCell a = t.Cell(2001), b = t.Cell(2002);
    a.NodeToCell[1] = 2005;
    // Node 3 holds the same number as node 2, to show that only the node asked for is touched.
    a.NodeToCell[2] = 2005;
    b.NodeToCell[1] = 2006;
    t.PutCell(2001, a);
    t.PutCell(2002, b);
    // The box is answered inside the call, so the answer has to be waiting beforehand.
    t.platform().headlessUi().ScriptMessageBoxAnswer(k.answer);
    SetNodeToCells(t.ai(), k.cell, 2, 2000, 2003);
    const auto& box = t.platform().headlessUi().MessageBoxes().at(0);
    EXPECT_EQ(box.text, k.question);
    EXPECT_EQ(box.title, "SetNodeToCells");
    EXPECT_EQ(t.Cell(2001).NodeToCell[1], k.node2Of2001);
    EXPECT_EQ(t.Cell(2001).NodeToCell[2], 2005);   // other nodes stay
    EXPECT_EQ(t.Cell(2002).NodeToCell[1], k.node2Of2002);
  }
}

TEST(ResetTools, Nodes5And6AndTypesOnYesOnly) {
  for (int answer : {platform::kIdYes, platform::kIdNo}) {
    TestAi t;
    t.OpenStore();
    EmptyStore(t, 2003);
    MainWindow(t, "typed");
    t.ai().shell.DebugMode = 1;
    BrainCell a = Typed(-1, "a");
    a.NodeToCell[4] = 7;
    a.NodeToCell[5] = 8;
    a.NodeToNode[4] = 3;
    t.PutCell(2001, a);
    t.PutCell(2002, Typed(-1, "b"));
    BrainCell reserved = Typed(-1, "r");
    reserved.NodeToCell[4] = 7;
    // Cell 1999 has the same values but lies below 2000, where both tools must leave it alone
    // whatever the answer.
    t.PutCell(1999, reserved);
    const bool yes = answer == platform::kIdYes;

    t.platform().headlessUi().ScriptMessageBoxAnswer(answer);
    ResetNodes5And6(t.ai());
    EXPECT_EQ(t.Cell(2001).NodeToCell[4], yes ? 0 : 7);
    EXPECT_EQ(t.Cell(2001).NodeToCell[5], yes ? 0 : 8);
    EXPECT_EQ(t.Cell(2001).NodeToNode[4], 3);
    EXPECT_EQ(t.Cell(1999).NodeToCell[4], 7);

    // Each tool asks its own question, so a second answer is needed; its box is the second in the
    // list.
    t.platform().headlessUi().ScriptMessageBoxAnswer(answer);
    ResetTypes(t.ai());
    EXPECT_EQ(t.Cell(2001).Translation4, yes ? 0 : -1);
    EXPECT_EQ(t.Cell(2002).Translation4, yes ? 0 : -1);
    EXPECT_EQ(t.Cell(1999).Translation4, -1);
    // Only cells 2001 and 2002 are counted; the type -1 in cell 1999 is not.
    EXPECT_TRUE(Traced(t, yes ? "Number of Types reset: 2" : "Number of Types reset: 0"));
    // The input box is emptied only when the reset went ahead.
    EXPECT_EQ(t.platform().ui().GetText(t.ai().shell.AiWin, 2), yes ? "" : "typed");
    EXPECT_EQ(t.platform().headlessUi().MessageBoxes().at(1).text, "Are you sure you want to reset Type numbers?");
  }
}

// Only "4" clears the node. With blanks around it the notice still goes out, showing the input as
// typed, but the node keeps its 9; 12 and an empty input are refused. The box is emptied in all
// four cases.
TEST(ResetTools, ResetNodeTakesTheNodeFromTheInputBox) {
  struct Case { const char* input; int node4; const char* notice; };
  for (const auto& k : {Case{"4", 0, "Resetting node 4 to zero"},
                        Case{" 4 ", 9, "Resetting node  4  to zero"},   // in range, but not a bare digit
                        Case{"12", 9, "Out of range aborting process"},
                        Case{"", 9, "Out of range aborting process"}}) {
    TestAi t;
    t.OpenStore();
    EmptyStore(t, 2002);
    MainWindow(t, k.input);
    t.ai().shell.DebugMode = 1;
    BrainCell a = t.Cell(2001);
    a.NodeToCell[3] = 9;
    t.PutCell(2001, a);
    ResetNode(t.ai());
    EXPECT_EQ(t.Cell(2001).NodeToCell[3], k.node4) << k.input;
    EXPECT_TRUE(Traced(t, k.notice)) << k.input;
    EXPECT_EQ(t.platform().ui().GetText(t.ai().shell.AiWin, 2), "");
  }
}

TEST(StartPath, MarkerAndStartFolderConvertBothWays) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2002);
  BrainCell c = t.Cell(2001);
  // The marker stands for the folder with its closing slash, so the rest of the name follows
  // directly and its backslash is kept.
  c.Translation9 = "<getstartpath>data\\x.txt";
  c.Translation8 = "see <getstartpath>data";   // not at the start: stays
  c.Translation12 = "<getstartpath>y";          // not one of f8..f11
  t.PutCell(2001, c);

  ChangeGetStartPath(t.ai());
  const std::string folder = t.home().string() + "/";
  EXPECT_EQ(t.Cell(2001).Translation9.str(), folder + "data\\x.txt");
  EXPECT_EQ(t.Cell(2001).Translation8.str(), "see <getstartpath>data");
  EXPECT_EQ(t.Cell(2001).Translation12.str(), "<getstartpath>y");

  // Going back must give the text the test began with, so the two conversions undo each other.
  ChangeToGetStartPath(t.ai());
  EXPECT_EQ(t.Cell(2001).Translation9.str(), "<getstartpath>data\\x.txt");
}

TEST(CheckBrainFields, AHeaderCopyFarBeyondTheFileEndsTheScanAtTheEndOfTheFile) {
  TestAi t;
  CleanStore(t);
  BrainCell h = t.Cell(1);
  // The last entry is taken from this number as it is, but the scan has to stop where the file
  // does, or it would try two billion cells. The one negative type shows that the cells present
  // were still checked.
  h.Translation1 = 2000000000;
  t.PutCell(1, h);
  t.PutCell(2004, Typed(-2, "neg"));
  CheckBrainFields(t.ai(), "startup");
  EXPECT_EQ(t.ai().brain.BDLastEntry, 2000000000);
  EXPECT_TRUE(Traced(t, ErrorCountLine(1)));
}

// The start-up check reads only the cells the check index points at. On stores written straight
// to the file (faults of every kind already there when the store opens) and changed afterwards
// through the record buffer, it must report exactly what reading every cell reports, and leave
// the same cell in the record buffer.
TEST(CheckBrainFields, TheIndexedCheckReportsWhatReadingEveryCellReports) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](int below) { return int(rng() % unsigned(below)); };
    TestAi t;
    t.OpenStore();
    // The last cell lies between 2060 and 2119, depending on the seed.
    const int last = 2000 + 60 + pick(60);
    // The store is closed so that the raw writes below go past the record buffer, and opening it
    // again meets faults already in the file.
    brain::CloseBrainFile(t.ai());
    {
      RecordFile raw(kCellSize);
      ASSERT_TRUE(raw.Open(t.home() / "data/BrainDatabase.dat"));
      CellBytes bytes;
      for (int n = 1; n <= last; ++n) {
        BrainCell c;
        c.OwnNumberStamp = n;
        // The header's two copies of the last cell are one too low, right or one too high, so the
        // scan may end before, at or after the real end.
        if (n == kHeaderCell) c.NodeToCell[0] = c.Translation1 = last + pick(3) - 1;
        // About one cell in 25 is altered. Not every change is an error: a text of exactly 250 is
        // allowed, and the default case mostly makes a valid link. Links above the end, to the
        // cell itself, to-nodes from 10 up and negative numbers are the real faults.
        if (pick(25) == 0) {
          switch (pick(7)) {
            case 0: c.NodeToCell[std::size_t(pick(9))] = last + 1 + pick(3); break;
            case 1: c.NodeToCell[std::size_t(pick(9))] = n; break;
            case 2: c.NodeToNode[std::size_t(pick(9))] = 10 + pick(5); break;
            case 3: c.OwnNumberStamp = -1 - pick(4); break;
            case 4: c.Translation2 = -pick(3) - 1; break;
            case 5: c.TextFieldF(5 + pick(8)) = std::string(250 + std::size_t(pick(4)), 'x'); break;
            default: c.NodeToCell[std::size_t(pick(9))] = pick(last); break;
          }
        }
        EncodeCell(c, bytes);
        ASSERT_TRUE(raw.Write(n, bytes));
      }
    }
    ASSERT_TRUE(brain::OpenBrainFile(t.ai()));
    for (int k = 0; k < 5; ++k) {   // changed after the store was opened
      // The cell is read from one place and put in another, so a fault can move, vanish or be
      // overwritten. Even rounds add a link above the end and odd rounds write an empty cell.
      BrainCell c = t.Cell(2001 + pick(last - 2001));
      if (k % 2 == 0) c.NodeToCell[3] = last + 5;
      else c = BrainCell{};
      t.PutCell(2001 + pick(last - 2001), c);
    }
    t.ai().shell.DebugMode = 1;
    auto& debug = t.platform().recordedDebug().lines;
    const auto run = [&](bool indexed) {
      debug.clear();
      // With its index cleared the check has to read every cell.
      if (!indexed) t.ai().brain.TFCheckIndex.Clear();
      CheckBrainFields(t.ai(), "startup");
      CellBytes held;
      EncodeCell(t.ai().brain.NNExpandedFields, held);
      // The pair holds copies, so clearing the trace for the next run does not change the result
      // of this one.
      return std::pair{debug, held};
    };
    // The indexed run has to come first, since the other one throws the index away.
    const auto indexed = run(true);
    const auto everyCell = run(false);
    EXPECT_EQ(indexed.first, everyCell.first) << "seed " << seed;
    EXPECT_TRUE(indexed.second == everyCell.second) << "seed " << seed;
    brain::RebuildWordIndex(t.ai());
  }
}
