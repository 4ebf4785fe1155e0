// The watchers of changed codes: the list after each input and the event analysis of the tick.
#include "engine/change_tracking.h"

#include <filesystem>
#include <fstream>

#include "brain/brain_file.h"
#include "brain/record_file.h"
#include "core/text_file.h"
#include "engine/engine_fixture.h"

namespace {

using namespace engine;

std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ChangeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(t.home() / "weights");
  }
  // A cell whose input and output codes differ from their previous ones as asked.
  void PutCodes(int n, bool inputChanged, bool outputChanged, std::string_view word = "", std::string_view tags = "") {
    brain::BrainCell c = t.Cell(n);
    c.InputCode = "000000011";
    c.PreviousInputCode = inputChanged ? "000000001" : "000000011";
    c.OutputCode = "000000110";
    c.PreviousOutputCode = outputChanged ? "000000100" : "000000110";
    if (!word.empty()) c.Translation6 = word;
    if (!tags.empty()) c.WeightsMiscVar04 = tags;
    t.PutCell(n, c);
  }
  std::string LastStatus() {
    const auto lines = t.StatusLines();
    return lines.empty() ? std::string() : lines.back();
  }
};

TEST_F(ChangeTest, ChangedCellsAreListedMarkedAndCounted) {
  PutCodes(2001, true, true, "dog");
  PutCodes(2002, true, false, "cat", "<atmfiic>");
  PutCodes(2003, false, true, "bird", "<atmfiic>");
  PutCodes(2004, false, false, "fish");
  ai().engine.NNEEventTotal = 12;
  NNECheckChange(ai());

  EXPECT_EQ(FileText(t.home() / "NNECCFile.txt"),
            "changed input: 2001 dog\r\nchanged output: 2001 dog\r\nchanged input: 2002 cat\r\nchanged output: 2003 bird\r\n");
  EXPECT_EQ(FileText(t.home() / "weights/atmfiic.txt"), "2002\r\n") << "only a changed input of a tagged cell";
  EXPECT_EQ(ai().shell.EventCount[169], 2);
  EXPECT_EQ(ai().shell.EventCount[170], 2);
  EXPECT_EQ(LastStatus(), "NNE: CFC:   changed inputs: 2, changed outputs: 2, events: 12");
  EXPECT_EQ(t.Cell(2001).PreviousInputCode.str(), "000000011");
  EXPECT_EQ(t.Cell(2001).PreviousOutputCode.str(), "000000110");
  EXPECT_FALSE(std::filesystem::exists(t.home() / "NNECCFile.txt~"));

  // Everything is marked as seen: a second run finds nothing and empties both lists.
  NNECheckChange(ai());
  EXPECT_EQ(FileText(t.home() / "NNECCFile.txt"), "");
  EXPECT_FALSE(std::filesystem::exists(t.home() / "weights/atmfiic.txt"));
  EXPECT_EQ(ai().shell.EventCount[169], 0);
  EXPECT_EQ(LastStatus(), "NNE: CFC:   changed inputs: 0, changed outputs: 0, events: 12");
}

TEST_F(ChangeTest, OnlyCellsUpToTheLastCellOfCell1AreScanned) {
  PutCodes(2003, true, false, "bird");
  PutCodes(2008, true, false, "past the last");
  brain::BrainCell header;
  header.NodeToCell[0] = 2005;
  t.PutCell(1, header);
  NNECheckChange(ai());
  EXPECT_EQ(FileText(t.home() / "NNECCFile.txt"), "changed input: 2003 bird\r\n");

  // A last cell far past the end of the store scans to the store's end, and no further.
  header.NodeToCell[0] = 2000000000;
  t.PutCell(1, header);
  NNECheckChange(ai());
  EXPECT_EQ(FileText(t.home() / "NNECCFile.txt"), "changed input: 2008 past the last\r\n");
}

// The check visits only the cells the check index names: cells whose codes differ when the store
// is opened (written straight to the file) count as much as cells changed while it runs, and a
// cell put back to equal codes is no longer listed.
TEST_F(ChangeTest, CellsChangedBeforeTheStoreWasOpenedAreFoundToo) {
  PutCodes(2001, false, false, "dog");
  PutCodes(2002, false, false, "cat");
  PutCodes(2003, false, false, "bird");
  brain::CloseBrainFile(ai());
  {
    brain::RecordFile raw(brain::kCellSize);
    ASSERT_TRUE(raw.Open(t.home() / "data/BrainDatabase.dat"));
    brain::CellBytes bytes;
    ASSERT_TRUE(raw.Read(2002, bytes));
    bytes[brain::offset::OutputCode + 7] = '0';   // "000000110" -> "000000100"
    ASSERT_TRUE(raw.Write(2002, bytes));
  }
  ASSERT_TRUE(brain::OpenBrainFile(ai()));
  PutCodes(2003, true, false, "bird");
  PutCodes(2001, true, false, "dog");
  PutCodes(2001, false, false, "dog");
  NNECheckChange(ai());
  EXPECT_EQ(FileText(t.home() / "NNECCFile.txt"), "changed output: 2002 cat\r\nchanged input: 2003 bird\r\n");
  NNECheckChange(ai());
  EXPECT_EQ(FileText(t.home() / "NNECCFile.txt"), "");
}

// Each changed cell's word and tag program are taken with its codes. Cells the store holds only in
// its file come one after another through the same reader, so each keeps its own word, at any
// length up to a full field, and its own tag.
TEST_F(ChangeTest, WordsAndTagsOfCellsReadFromTheFileStayTheirOwn) {
  const std::string fullWord(brain::kTextSize - 1, 'w');
  struct Case { int cell; bool input; bool output; std::string word; const char* tags; };
  const Case table[] = {
      {2004, true, false, "a word longer than a short string", "<atmfiic>"},
      {2006, false, true, fullWord, "<atmfiic>"},   // an output change alone adds no atmfiic line
      {2007, true, true, "ox", ""},
      {2009, true, false, "gnu", "x<atmfiic>"},
  };
  for (const Case& c : table) PutCodes(c.cell, c.input, c.output, c.word, c.tags);
  brain::CloseBrainFile(ai());
  ASSERT_TRUE(brain::OpenBrainFile(ai()));
  NNECheckChange(ai());

  std::string list;
  for (const Case& c : table) {
    if (c.input) list += "changed input: " + std::to_string(c.cell) + " " + c.word + "\r\n";
    if (c.output) list += "changed output: " + std::to_string(c.cell) + " " + c.word + "\r\n";
  }
  EXPECT_EQ(FileText(t.home() / "NNECCFile.txt"), list);
  EXPECT_EQ(FileText(t.home() / "weights/atmfiic.txt"), "2004\r\n2009\r\n");
  EXPECT_EQ(ai().shell.MiscInt, 2009) << "the last cell whose input changed";
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "gnu") << "the last marked cell";
  for (const Case& c : table) {
    EXPECT_EQ(t.Cell(c.cell).PreviousInputCode.str(), "000000011") << c.cell;
    EXPECT_EQ(t.Cell(c.cell).PreviousOutputCode.str(), "000000110") << c.cell;
  }
}

// The list file is left as it is when it holds the new list already (the same cells changed again,
// the cells are marked all the same), and written whenever the list differs from what it holds.
TEST_F(ChangeTest, TheListFileAlwaysHoldsTheLatestList) {
  const auto list = t.home() / "NNECCFile.txt";
  PutCodes(2001, true, false, "dog");
  NNECheckChange(ai());
  EXPECT_EQ(FileText(list), "changed input: 2001 dog\r\n");
  std::filesystem::last_write_time(list, std::filesystem::file_time_type{});
  PutCodes(2001, true, false, "dog");
  NNECheckChange(ai());
  EXPECT_EQ(FileText(list), "changed input: 2001 dog\r\n");
  EXPECT_EQ(std::filesystem::last_write_time(list), std::filesystem::file_time_type{}) << "the same list: not rewritten";
  EXPECT_EQ(t.Cell(2001).PreviousInputCode.str(), "000000011") << "marked all the same";
  EXPECT_EQ(ai().shell.EventCount[169], 1);

  // Someone else's bytes of the same length are replaced by the list.
  std::ofstream(list, std::ios::binary | std::ios::trunc) << "changed input: 2001 cat\r\n";
  PutCodes(2001, true, false, "dog");
  NNECheckChange(ai());
  EXPECT_EQ(FileText(list), "changed input: 2001 dog\r\n");

  // Another cell changed, or one named otherwise: a new list.
  PutCodes(2001, true, false, "dot");
  PutCodes(2002, false, true, "cat");
  NNECheckChange(ai());
  EXPECT_EQ(FileText(list), "changed input: 2001 dot\r\nchanged output: 2002 cat\r\n");
  NNECheckChange(ai());
  EXPECT_EQ(FileText(list), "");
  EXPECT_FALSE(std::filesystem::exists(t.home() / "NNECCFile.txt~"));
}

// Marking a cell changes its record as SetTextIn on the previous codes does: the code and a closing
// zero go in, the old bytes after them stay, and nothing else of the record moves. The record
// buffer is left as it was, whether cells were marked or not.
TEST_F(ChangeTest, MarkingChangesOnlyThePreviousCodesAndLeavesTheRecordBufferAlone) {
  brain::BrainCell held;
  held.Translation6 = "held";
  held.NodeToCell[0] = 7;
  struct Codes { int cell; const char* input; const char* previousInput; const char* output; const char* previousOutput; };
  const std::string fullCode(brain::kTextSize - 1, '1');   // as long as a field holds
  const Codes table[] = {
      {2001, "000000011", "0000000010000000", "000000110", "000000110"},   // a longer previous input
      {2002, "0000000111", "0", "000000110", "0000001001111"},            // both, of other lengths
      {2003, "000000011", "000000011", "", "000000100"},                  // an output code emptied
      // Both, the old bytes after the first mark kept up to the second, the second a full field.
      {2004, "011", "0000000010000000", fullCode.c_str(), "0"},
  };
  std::vector<brain::CellBytes> expected;
  for (const Codes& c : table) {
    brain::BrainCell cell = t.Cell(c.cell);
    cell.InputCode = c.input;
    cell.PreviousInputCode = c.previousInput;
    cell.OutputCode = c.output;
    cell.PreviousOutputCode = c.previousOutput;
    cell.Translation6 = "word" + std::to_string(c.cell);
    cell.Translation7 = "kept";
    t.PutCell(c.cell, cell);
    brain::CellBytes bytes;
    ASSERT_TRUE(brain::ReadCellPart(ai(), c.cell, 0, bytes));
    brain::SetTextIn(bytes.data() + brain::offset::PreviousInputCode, brain::TextIn(bytes.data() + brain::offset::InputCode));
    brain::SetTextIn(bytes.data() + brain::offset::PreviousOutputCode, brain::TextIn(bytes.data() + brain::offset::OutputCode));
    expected.push_back(bytes);
  }
  ai().brain.NNExpandedFields = held;
  NNECheckChange(ai());
  EXPECT_EQ(FileText(t.home() / "NNECCFile.txt"),
            "changed input: 2001 word2001\r\nchanged input: 2002 word2002\r\nchanged output: 2002 word2002\r\n"
            "changed output: 2003 word2003\r\nchanged input: 2004 word2004\r\nchanged output: 2004 word2004\r\n");
  for (std::size_t k = 0; k < std::size(table); ++k) {
    brain::CellBytes bytes;
    ASSERT_TRUE(brain::ReadCellPart(ai(), table[k].cell, 0, bytes));
    EXPECT_TRUE(bytes == expected[k]) << "cell " << table[k].cell;
  }
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "held") << "cells were marked";

  ai().brain.NNExpandedFields = held;
  NNECheckChange(ai());
  EXPECT_EQ(ai().shell.EventCount[169] + ai().shell.EventCount[170], 0);
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "held") << "nothing was marked";
  EXPECT_EQ(ai().brain.NNExpandedFields.NodeToCell[0], 7);
  for (std::size_t k = 0; k < std::size(table); ++k) {
    brain::CellBytes bytes;
    ASSERT_TRUE(brain::ReadCellPart(ai(), table[k].cell, 0, bytes));
    EXPECT_TRUE(bytes == expected[k]) << "cell " << table[k].cell << " unchanged by a check that found nothing";
  }
}

TEST_F(ChangeTest, AListThatCannotBeWrittenMarksNothing) {
  PutCodes(2001, true, true, "dog");
  std::filesystem::create_directories(t.home() / "NNECCFile.txt" / "blocked");
  NNECheckChange(ai());
  EXPECT_EQ(ai().shell.EventCount[169], 0);
  EXPECT_EQ(LastStatus(), "NNE: CFC:   changed inputs: 0, changed outputs: 0, events: 0");
  EXPECT_EQ(t.Cell(2001).PreviousInputCode.str(), "000000001") << "not marked";
  EXPECT_FALSE(std::filesystem::is_regular_file(t.home() / "NNECCFile.txt"));
}

class EventTest : public ChangeTest {
 protected:
  void SetUp() override {
    ChangeTest::SetUp();
    ai().engine.NNEEventOn = 1;
    ai().shell.UseMessageBoxes = 1;
  }
  // Five snapshots; before snapshot s every cell of the table counts as changed or not as its
  // pattern says.
  void FiveSnapshots(const std::vector<std::pair<int, std::string>>& patterns, std::string_view tags = "") {
    for (int s = 0; s < 5; ++s) {
      for (const auto& [cell, pattern] : patterns) PutCodes(cell, pattern[std::size_t(s)] == '1', false, "", tags);
      NNECCNew(ai());
    }
  }
  std::filesystem::path EventFile() { return t.home() / "NNECCNewFile.txt"; }
};

TEST_F(EventTest, OneChangeInSnapshotZeroGivesTotalFourAndCell1601ItsCode) {
  FiveSnapshots({{1005, "10000"}});
  EXPECT_EQ(ai().engine.NNEEventTotal, 4);
  EXPECT_EQ(FileText(EventFile()), "1005\r\n");
  EXPECT_EQ(t.Cell(kChangeCountCell).InputCode.str(), "000000100");
  EXPECT_EQ(ai().engine.NNESnapshotNo, 0);
  EXPECT_EQ(ai().engine.NNEEmptyListWritten, 0);
}

TEST_F(EventTest, TheDifferencesOfEachPatternAddUp) {
  struct Case {
    std::string pattern;
    int total;
  };
  for (const Case& c : {Case{"11111", 0}, Case{"00000", 0}, Case{"00100", 7}, Case{"10000", 4}, Case{"01100", 10},
                        Case{"10011", 10}}) {
    FiveSnapshots({{1100, c.pattern}});
    if (c.total != 0) {
      EXPECT_EQ(ai().engine.NNEEventTotal, c.total) << c.pattern;
      EXPECT_EQ(FileText(EventFile()), "1100\r\n") << c.pattern;
    }
  }
}

TEST_F(EventTest, EventsAreListedAscendingAndEventnoCellsNever) {
  FiveSnapshots({{1900, "01000"}, {1003, "00010"}, {1004, "11111"}});
  EXPECT_EQ(FileText(EventFile()), "1003\r\n1900\r\n");
  EXPECT_EQ(ai().engine.NNEEventTotal, 14);
  FiveSnapshots({{1500, "10000"}}, "<eventno>");
  EXPECT_EQ(FileText(EventFile()), "") << "a quiet analysis: the eventno cell is no event";
  EXPECT_EQ(ai().engine.NNEEventTotal, 14) << "the total of the last analysis with events";
}

TEST_F(EventTest, QuietAnalysesWriteTheEmptyListOnceAndActivateNothing) {
  const std::string before = t.Cell(kChangeCountCell).InputCode.str();
  FiveSnapshots({});
  EXPECT_EQ(FileText(EventFile()), "");
  EXPECT_EQ(ai().engine.NNEEmptyListWritten, 1);
  std::filesystem::remove(EventFile());
  FiveSnapshots({});
  EXPECT_FALSE(std::filesystem::exists(EventFile())) << "a later quiet analysis leaves the list alone";
  EXPECT_EQ(t.Cell(kChangeCountCell).InputCode.str(), before);
  EXPECT_EQ(ai().engine.NNEEventTotal, 0);
}

TEST_F(EventTest, EventCellsTaggedEventactivateAreActivatedAgain) {
  ai().shell.DebugMode = 1;
  FiveSnapshots({{1200, "00100"}}, "<eventactivate>");
  EXPECT_TRUE(Traced("NNECCNew...eventactivate NNActivateCell...ProcessCellNumber: 1200"));
  EXPECT_TRUE(Traced("Neural network event count: 7 binary: 000000111"));
}

TEST_F(EventTest, AListThatCannotBeWrittenIsReportedAndCell1601StillGetsItsCode) {
  std::filesystem::create_directories(t.home() / "NNECCNewFile.txt~" / "blocked");
  FiveSnapshots({{1005, "10000"}});
  const auto& boxes = t.platform().headlessUi().MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Can't create file: NNECCNewFile.txt");
  EXPECT_EQ(boxes.back().title, "NNECCNew...file write error...");
  EXPECT_EQ(t.Cell(kChangeCountCell).InputCode.str(), "000000100");
}

TEST_F(EventTest, SwitchedOffTheWatcherTakesNoSnapshot) {
  ai().engine.NNEEventOn = 0;
  PutCodes(1005, true, false);
  NNECCNew(ai());
  EXPECT_EQ(ai().engine.NNESnapshotNo, 0);
  EXPECT_EQ(ai().engine.NNESnapshots[5], 0);
}

}  // namespace
