// Keyword commands that maintain the Brain Database, run through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "keyword_fixture.h"

namespace {

namespace fs = std::filesystem;

// Checks the commands that clean, copy, export and trim the Brain Database by comparing the
// store's cells and the raw bytes of files before and after a run. Cases append their own cells,
// add the keyword cell and run it through the dispatcher. Adding a keyword cell changes the store
// too, so a case that compares the whole store adds the keyword first, takes its snapshot and only
// then runs the cell. Failures are provoked by putting a directory where a work file has to go.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class BrainCommandsTest : public KeywordTest {
 protected:
  fs::path Store() { return t.home() / "data" / "BrainDatabase.dat"; }
  std::int64_t Records() { return ai().brain.BrainFile.RecordCount(); }
  // A cell with the given f1 and f5 at the end of the store.
  int AddCell(const std::string& word, int f1, const std::string& f5 = "") {
    // The word is stored first and the cell then read back, changed and put again, so the fields
    // AddWord filled stay as they are.
    const int n = AddWord(word);
    brain::BrainCell c = t.Cell(n);
    c.Translation1 = f1;
    c.Translation5 = f5;
    t.PutCell(n, c);
    return n;
  }
  // A directory with a file in it where a command wants to put its work file: nothing can replace it.
  void Block(const fs::path& path) {
    // The file inside matters: an empty directory could still be removed or replaced by a rename,
    // one with content can't.
    fs::create_directories(path);
    std::ofstream(path / "keep") << "x";
  }
};

TEST_F(BrainCommandsTest, ClearNAClearsOnlyTheWordNa) {
  struct Case {
    std::string f5;
    bool cleared;
  };
  // The whole of f5 must be "na", in either case. Words that merely contain it stay, and so does
  // "na " with its trailing blank.
  const std::vector<Case> cases = {
      {"na", true},           {"NA", true},          {"filecopynewname", false}, {"imageanalog", false},
      {"nnactivatecell", false}, {"downloadfileinternal", false}, {"finalize", false}, {"na ", false},
  };
  std::vector<int> cells;
  for (const Case& c : cases) cells.push_back(AddCell("w" + c.f5, 0, c.f5));
  Run("clearna");
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(t.Cell(cells[i]).Translation5.str(), cases[i].cleared ? "" : cases[i].f5) << cases[i].f5;
}

TEST_F(BrainCommandsTest, FindDoubleListsNeighboursWithEqualWords) {
  // Two equal neighbours make one double, so the word is listed once and the count is 1; "b" ends
  // the run.
  AddCell("a", 0);
  AddCell("a", 0);
  AddCell("b", 0);
  Run("finddouble");
  EXPECT_EQ(FileText(t.home() / "FDFile.txt"), "a\r\n");
  EXPECT_TRUE(Shown("KEY:        number of doubles: 1"));
}

TEST_F(BrainCommandsTest, LastCellNumberTakesOnlyNumbersInsideTheFile) {
  const int kw = AddKeyword("kwlast", "lastcellnumber");
  const brain::BrainCell header = t.Cell(1);
  const std::int64_t records = Records();
  struct Case {
    std::string f11;
    int expected;   // 0: refused
  };
  // A number is taken from 201 up to the record count, both included. One keyword cell serves all
  // cases, so the record count stays what it was when the limits were written down.
  const std::vector<Case> cases = {
      {"150", 0}, {"200", 0}, {"201", 201}, {std::to_string(records), int(records)},
      {std::to_string(records + 1), 0}, {"99999999", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    // 2222 is a marker: a refused number must leave it in the register.
    ai().brain.BDLastEntry = 2222;
    t.ClearStatusLines();
    brain::ReadCell(ai(), kw);
    keywords::LoadKeywordRegisters(ai(), kw, true);
    // f11 is replaced after the registers are loaded, since loading would overwrite it with the
    // cell's own field.
    ai().keywords.KeywordF11 = c.f11;
    keywords::Keywords(ai());
    EXPECT_EQ(ai().brain.BDLastEntry, c.expected == 0 ? 2222 : c.expected) << c.f11;
    EXPECT_EQ(LastStatus().rfind("KEY:        lastcellnumber:", 0) == 0, c.expected == 0) << c.f11;
  }
  EXPECT_EQ(t.Cell(1).NodeToCell[0], header.NodeToCell[0]) << "cell 1 is not changed";
  EXPECT_EQ(Records(), records);
}

TEST_F(BrainCommandsTest, ModeCleanZeroesF1AboveTwoThousandThroughAWorkFile) {
  const int high = AddCell("high", 2500);
  // 2000 itself is the edge and keeps its f1; 2500 is above it and becomes 0.
  const int edge = AddCell("edge", 2000);
  const int low = AddCell("low", 1500);
  const int kw = AddKeyword("kwmc", "modeclean");
  // Taken after the last cell is added, so a difference could come only from the command, which
  // must change cells in place without adding or dropping records.
  const auto size = fs::file_size(Store());
  RunCell(kw);
  EXPECT_EQ(t.Cell(high).Translation1, 0);
  EXPECT_EQ(t.Cell(high).Translation6.str(), "high");
  EXPECT_EQ(t.Cell(edge).Translation1, 2000);
  EXPECT_EQ(t.Cell(low).Translation1, 1500);
  EXPECT_EQ(fs::file_size(Store()), size);
  EXPECT_FALSE(fs::exists(t.home() / "data" / "MCBrainDatabase.dat"));
  EXPECT_FALSE(fs::exists(t.home() / "data" / "MCBrainDatabase.dat.new"));
  // The store is open again: a new cell is written and read back.
  const int after = AddCell("after", 3000);
  EXPECT_EQ(t.Cell(after).Translation1, 3000);
}

TEST_F(BrainCommandsTest, ModeCleanThatCannotWriteItsWorkFileChangesNothing) {
  const int high = AddCell("high", 2500);
  const int kw = AddKeyword("kwmc", "modeclean");
  const std::string before = FileText(Store());
  // The changed store is first written under the .new name. With that name blocked the command has
  // to stop before it touches the real store.
  Block(t.home() / "data" / "MCBrainDatabase.dat.new");
  RunCell(kw);
  EXPECT_EQ(FileText(Store()), before);
  EXPECT_EQ(t.Cell(high).Translation1, 2500);
  EXPECT_TRUE(Shown("KEY:        modeclean: can't write the changed Brain Database, nothing changed"));
}

TEST_F(BrainCommandsTest, BDResizeWritesAWholeCopyAndLeavesTheStore) {
  AddCell("one", 0);
  const int kw = AddKeyword("kwresize", "bdresize");
  const std::string before = FileText(Store());
  RunCell(kw);
  const fs::path copy = t.home() / "data" / "BDRBrainDatabase.dat";
  ASSERT_TRUE(fs::exists(copy));
  // Cell 1 holds the number of the last cell in its first link. The copy ends with that cell, so
  // with a last cell of 2010 it is 2010 times kCellSize bytes long, counted from the start of the
  // store.
  const std::int64_t last = t.Cell(1).NodeToCell[0];
  EXPECT_EQ(FileText(copy), before.substr(0, std::size_t(last) * brain::kCellSize));
  EXPECT_EQ(FileText(Store()), before);
  EXPECT_FALSE(fs::exists(copy.string() + ".new"));
  EXPECT_EQ(ai().keywords.CreateAReply, "bdresize") << "no later command runs";
}

TEST_F(BrainCommandsTest, BDResizeThatCannotWriteKeepsTheOldCopy) {
  const fs::path copy = t.home() / "data" / "BDRBrainDatabase.dat";
  std::ofstream(copy, std::ios::binary) << "old copy";
  // The copy is built under the .new name and replaces the old one only when complete, so a
  // blocked .new leaves "old copy" readable.
  Block(copy.string() + ".new");
  Run("bdresize");
  EXPECT_EQ(FileText(copy), "old copy");
  EXPECT_TRUE(Shown("MSG:        BDResize, can't write file"));
}

TEST_F(BrainCommandsTest, BulkWriteWritesFreshOrAppendsBlocks) {
  // The two cells are neighbours, so the range from a to b holds just these two blocks.
  const int a = AddCell("alpha", 7);
  const int b = AddCell("beta", 0);
  const fs::path file = t.home() / "data" / "NewBrainData.txt";
  std::ofstream(file, std::ios::binary) << "old\r\n";

  // f7 is the first cell and f10 the last. Both refusals must come before the old file is deleted,
  // which is why its text is compared after each.
  Run("bulkwrite", {.f7 = "1", .f10 = std::to_string(b)});
  EXPECT_EQ(FileText(file), "old\r\n") << "from must be at least 2";
  Run("bulkwrite", {.f7 = std::to_string(a), .f10 = "999999"});
  EXPECT_EQ(FileText(file), "old\r\n") << "to beyond the last cell";

  // Without f9 the command writes to its standard file and starts it afresh.
  Run("bulkwrite", {.f7 = std::to_string(a), .f10 = std::to_string(b)});
  std::string text = FileText(file);
  EXPECT_EQ(text.rfind("entry: " + std::to_string(a) + "\r\nf1: 7\r\n", 0), 0u) << "the old file was deleted";
  EXPECT_NE(text.find("entry: " + std::to_string(b) + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("f6:beta\r\n"), std::string::npos);
  // A block has 19 lines, so two cells give 38.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 38);
  EXPECT_TRUE(Shown("KEY:        writing cell data to file: " + file.string()));

  // A file named in f9 is appended to, even when it is the standard file: 38 lines and one more
  // block make 57.
  Run("bulkwrite", {.f7 = std::to_string(a), .f9 = "data/NewBrainData.txt", .f10 = std::to_string(a)});
  text = FileText(file);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 57) << "appended";

  Run("bulkwrite", {.f7 = std::to_string(a), .f9 = "blocks.txt", .f10 = std::to_string(a)});
  const std::string own = FileText(t.home() / "blocks.txt");
  EXPECT_EQ(std::count(own.begin(), own.end(), '\n'), 19);
}

TEST_F(BrainCommandsTest, BulkWriteReportsAFileThatCannotBeWritten) {
  const int a = AddCell("alpha", 0);
  // A directory of that name can't be opened as a file for writing.
  Block(t.home() / "blocked.txt");
  Run("bulkwrite", {.f7 = std::to_string(a), .f9 = "blocked.txt", .f10 = std::to_string(a)});
  EXPECT_TRUE(Shown("KEY:        problem writing file: " + (t.home() / "blocked.txt").string()));
}

TEST_F(BrainCommandsTest, CleanTrainFilesDeletesSmallFilesOfCellsWithoutTrainingTags) {
  const int small = AddCell("small", 0);
  const int tagged = AddCell("tagged", 0);
  const int big = AddCell("big", 0);
  brain::BrainCell c = t.Cell(tagged);
  // The tag alone protects the cell's file; its size no longer counts.
  c.Emotion = "<f:1>";
  t.PutCell(tagged, c);
  const fs::path weights = t.home() / "weights";
  fs::create_directories(weights);
  // The first file of a listing is kept whatever its size, so this one takes that place and leaves
  // the small file to be judged. Each stream is a temporary that closes at the end of its
  // statement, so the files are complete before the command runs.
  std::ofstream(weights / "1999.nnt");   // first in the listing
  // One pair with its line end is 21 bytes and is deleted; the three pairs of the big file are 63
  // bytes and stay.
  std::ofstream(weights / (std::to_string(small) + ".nnt")) << "111000111:000111000\r\n";
  std::ofstream(weights / (std::to_string(tagged) + ".nnt"));
  std::ofstream(weights / (std::to_string(big) + ".nnt"))
      << "111000111:000111000\r\n111000111:000111000\r\n111000111:000111000\r\n";
  Run("cleantrainfiles");
  EXPECT_FALSE(fs::exists(weights / (std::to_string(small) + ".nnt")));
  EXPECT_TRUE(fs::exists(weights / (std::to_string(tagged) + ".nnt"))) << "an <f:> cell keeps even an empty file";
  EXPECT_TRUE(fs::exists(weights / (std::to_string(big) + ".nnt")));
  EXPECT_TRUE(Shown("K:   RUTF:  number of deleated training files: 1"));
  const std::string list = FileText(t.home() / "data" / "nntFiles.txt");
  EXPECT_NE(list.find(std::to_string(small) + ".nnt "), std::string::npos);
  EXPECT_NE(list.find(std::to_string(big) + ".nnt "), std::string::npos);
}

TEST_F(BrainCommandsTest, CleanTrainFilesKeepsTheFirstFileOfTheListing) {
  const int first = AddCell("first", 0);
  const int second = AddCell("second", 0);
  const fs::path weights = t.home() / "weights";
  fs::create_directories(weights);
  // Both files are empty and neither cell has a tag, so only the place in the listing decides
  // which one stays.
  std::ofstream(weights / (std::to_string(first) + ".nnt"));
  std::ofstream(weights / (std::to_string(second) + ".nnt"));
  Run("cleantrainfiles");
  EXPECT_TRUE(fs::exists(weights / (std::to_string(first) + ".nnt")));
  EXPECT_FALSE(fs::exists(weights / (std::to_string(second) + ".nnt")));
  EXPECT_TRUE(Shown("K:   RUTF:  number of deleated training files: 1"));
  // The list is one line with a blank after each name, and it names the deleted file too.
  EXPECT_EQ(FileText(t.home() / "data" / "nntFiles.txt"),
            std::to_string(first) + ".nnt " + std::to_string(second) + ".nnt \r\n");
}

TEST_F(BrainCommandsTest, BDTestingSwapsTheKeywordCellsFieldsAndReturns) {
  const int n = AddKeyword("kwswap", "bdtesting", {.f7 = "seven", .f11 = "put8ininput"});
  RunCell(n);
  // The word in f6 and the text in f7 have changed places in the stored cell, so the cell no
  // longer carries the word it was added under.
  EXPECT_EQ(t.Cell(n).Translation6.str(), "seven");
  EXPECT_EQ(t.Cell(n).Translation7.str(), "kwswap");
  EXPECT_EQ(ai().keywords.CreateAReply, "bdtesting");
}

TEST_F(BrainCommandsTest, ChangeTFEntryOnlySaysItIsDisabled) {
  Run("changetfentry");
  EXPECT_EQ(LastStatus(), "KEY:        changetfentry DISABLED since DaR015e...");
}

}  // namespace
