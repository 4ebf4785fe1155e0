/*
 * Takes cells out to TFToCSV.csv and back into the store, and checks what survives the trip. The
 * import puts line k of the file into cell 2000 + k, counting from 0, and makes the last line's
 * cell the last cell of the store. Weights and the separators inside texts do not travel, so the
 * helpers compare texts in their exported form and weights separately. Later tests cover the daily
 * backup, a missing file, a disk that fills up, and indexes that must follow the import.
 */
#include "brain/csv_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "brain/brain_file.h"
#include "brain/cell_kind_index.h"
#include "brain/store_fixture.h"
#include "brain/translation_file.h"
#include "brain/word_index.h"
#include "support/full_disk.h"
#include "support/test_ai.h"

using namespace brain;
using namespace store_fixture;
namespace fs = std::filesystem;

namespace {

// About one text in four is forced to be empty; the rest have up to 254 characters. The alphabet
// mixes in commas, quotes, line breaks and bytes above 127, the characters most likely to upset a
// line of comma-separated columns.
std::string RandomText(std::mt19937& rng) {
  static const std::string chars = "abcXYZ 019,\",'<>:;=\t\r\n\xe9\xfc";
  const int length = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 0 : std::uniform_int_distribution<int>(0, 254)(rng);
  std::string text;
  for (int i = 0; i < length; ++i) text += chars[std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(rng)];
  return text;
}

// The range covers negative numbers and numbers of up to six digits.
int RandomNumber(std::mt19937& rng) { return std::uniform_int_distribution<int>(-5, 300000)(rng); }

// Equal seeds give equal cells, so a failing number can be reproduced.
BrainCell RandomCell(std::mt19937& rng) {
  BrainCell c;
  for (int k = 1; k <= 4; ++k) c.IntField(k) = RandomNumber(rng);
  for (int k = 5; k <= 12; ++k) c.TextFieldF(k) = RandomText(rng);
  for (int k = 0; k < kNodes; ++k) {
    c.NodeToCell[k] = RandomNumber(rng);
    c.NodeToNode[k] = RandomNumber(rng);
  }
  c.OwnNumberStamp = RandomNumber(rng);
  // The loop goes over pointers because a list of the fields themselves would hold copies, and the
  // cell would stay empty.
  for (TextField* f : {&c.InputCode, &c.PreviousInputCode, &c.OutputCode, &c.PreviousOutputCode, &c.WeightsFile,
                       &c.CellAction, &c.Emotion, &c.WeightsMiscVar03, &c.WeightsMiscVar04})
    *f = RandomText(rng);
  // The weights are random too, so a cell that ended up with another cell's weights would be
  // noticed.
  for (float& w : c.CellWeights) w = std::uniform_real_distribution<float>(-1, 1)(rng);
  return c;
}

// What the text becomes in the file: separators and line breaks turn into blanks.
std::string Exported(const TextField& t) {
  // Each character is replaced by one blank, so the length stays: "a,\r\nb" becomes "a", three
  // blanks and "b".
  std::string s = t.str();
  for (char& ch : s)
    if (ch == ',' || ch == '\r' || ch == '\n') ch = ' ';
  return s;
}

// Cell a is the one before the export, b the one after the import. Only a's texts pass through
// Exported; b's are compared as they are, so a separator that came back would fail. The casts are
// there for the field accessors, and nothing is changed through them.
void ExpectSameExportedFields(const BrainCell& a, const BrainCell& b, int n) {
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(const_cast<BrainCell&>(a).IntField(k), const_cast<BrainCell&>(b).IntField(k)) << n;
  for (int k = 5; k <= 12; ++k)
    EXPECT_EQ(Exported(const_cast<BrainCell&>(a).TextFieldF(k)), const_cast<BrainCell&>(b).TextFieldF(k).str()) << n << " f" << k;
  EXPECT_EQ(a.NodeToCell, b.NodeToCell) << n;
  EXPECT_EQ(a.NodeToNode, b.NodeToNode) << n;
  EXPECT_EQ(a.OwnNumberStamp, b.OwnNumberStamp) << n;
  EXPECT_EQ(Exported(a.InputCode), b.InputCode.str()) << n;
  EXPECT_EQ(Exported(a.PreviousOutputCode), b.PreviousOutputCode.str()) << n;
  EXPECT_EQ(Exported(a.WeightsFile), b.WeightsFile.str()) << n;
  EXPECT_EQ(Exported(a.Emotion), b.Emotion.str()) << n;
  EXPECT_EQ(Exported(a.WeightsMiscVar04), b.WeightsMiscVar04.str()) << n;
}

// Splits at \r\n only, so a stray single line feed would stay inside a line instead of making a
// new one.
std::vector<std::string> CsvLines(TestAi& t) {
  std::vector<std::string> lines;
  const std::string all = FileBytes(t.home() / "TFToCSV.csv");
  std::size_t at = 0, end;
  while ((end = all.find("\r\n", at)) != std::string::npos) {
    lines.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  // The position reaches the end of the file only if the last line is closed by \r\n as well.
  EXPECT_EQ(at, all.size());
  return lines;
}

// Counting commas is enough because the export leaves none inside a text.
std::size_t Columns(const std::string& line) { return std::size_t(std::count(line.begin(), line.end(), ',')) + 1; }

}  // namespace

TEST(CellCSVLine, FortyColumnsNumbersWithBlankAndNoSeparatorInsideAText) {
  BrainCell c;
  c.Translation1 = 3;
  c.Translation4 = -1;
  c.Translation8 = "one, two,\r\nthree";
  c.NodeToCell[8] = 2005;
  c.WeightsMiscVar04 = "<i=cell:2005>";
  const std::string line = CellCSVLine(c);
  EXPECT_EQ(Columns(line), 40u);
  // A number that isn't negative gets a blank where the minus sign would stand. The 15 characters
  // are four numbers with their commas, then three empty texts, and end just before the eighth
  // column.
  EXPECT_EQ(line.substr(0, 15), " 3, 0, 0,-1,,,,");
  // The comma and the blank after "one" give two blanks; the comma, \r and \n after "two" give
  // three.
  EXPECT_NE(line.find(",one  two   three,"), std::string::npos);
  EXPECT_EQ(line.find('\r'), std::string::npos);
  EXPECT_NE(line.find(", 2005, 0, 0,,,,,,,,,<i=cell:2005>"), std::string::npos);
}

TEST(CellCSVLine, AShortLineLeavesTheMissingColumnsEmpty) {
  BrainCell c;
  // The empty third column still counts, so -2 lands in the fourth field and "word" in the sixth.
  CellFromCSVLine(" 7, 8,,-2,key,word", c);
  EXPECT_EQ(c.Translation1, 7);
  EXPECT_EQ(c.Translation4, -2);
  EXPECT_EQ(c.Translation6.str(), "word");
  // The same cell is used again with old values in it: columns the line lacks must be emptied, not
  // left as they were.
  c.Translation1 = 3;
  c.Translation7 = "left over";
  CellFromCSVLine(" 1", c);
  EXPECT_EQ(c.Translation1, 1);
  EXPECT_EQ(c.Translation6.str(), "");
  EXPECT_EQ(c.Translation7.str(), "");
}

TEST(CSV, ExportThenImportGivesBackTheCells) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2300);
  std::mt19937 rng(7);
  std::vector<BrainCell> cells;
  // Cells 2000 to 2300 are 301 cells, hence the 301 lines expected below.
  for (int n = 2000; n <= 2300; ++n) {
    cells.push_back(RandomCell(rng));
    t.PutCell(n, cells.back());
  }
  const std::string before = StoreBytes(t);

  TFToCSV(t.ai());
  EXPECT_TRUE(StoreBytes(t) == before);   // exporting changes nothing in the store
  const auto lines = CsvLines(t);
  ASSERT_EQ(lines.size(), 301u);
  for (const auto& line : lines) ASSERT_EQ(Columns(line), 40u);

  // Spoil every exported field, keep the weights, then import.
  for (int n = 2000; n <= 2300; ++n) {
    BrainCell spoiled;
    // A line carries no weights, so the import has to keep those already in the store; they are
    // left right here to show that it does.
    spoiled.CellWeights = cells[std::size_t(n - 2000)].CellWeights;
    spoiled.Translation6 = "spoiled";
    spoiled.Translation1 = 99;
    t.PutCell(n, spoiled);
  }
  CSVToTF(t.ai());
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2300);
  for (int n = 2000; n <= 2300; ++n) {
    const BrainCell got = t.Cell(n);
    ExpectSameExportedFields(cells[std::size_t(n - 2000)], got, n);
    EXPECT_EQ(got.CellWeights, cells[std::size_t(n - 2000)].CellWeights) << n;
  }
}

TEST(CSV, ImportSetsTheLastCellAndKeepsEachDaysFirstBackup) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2010);
  // The backup's name is made from the date, so the clock is fixed.
  t.platform().virtualClock().Set(2026, 3, 7, 10, 0, 0);
  const std::string original = StoreBytes(t);
  WriteFile(t.home() / "TFToCSV.csv", " 1, 2, 3, 4,k,first\r\n 0, 0, 0, 0,,second\r\n 0, 0, 0, 0,,third\r\n");

  CSVToTF(t.ai());
  // Three lines fill cells 2000 to 2002, and the store's end moves back from 2010 to 2002.
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2002);
  EXPECT_EQ(t.ai().brain.BDLastEntry, 2002);
  EXPECT_EQ(t.Cell(2000).Translation6.str(), "first");
  EXPECT_EQ(t.Cell(2002).Translation6.str(), "third");
  // The search finds the new word at once, without the store being opened again.
  EXPECT_EQ(LookInTFFor(t.ai(), "second", "Keyword"), 1);
  EXPECT_EQ(t.ai().brain.FoundCell, 2001);
  const fs::path first = t.home() / "data/BrainDatabase_07-03-2026.dat";
  EXPECT_TRUE(FileBytes(first) == original);

  const std::string afterFirst = StoreBytes(t);
  // The second import of the day backs up the store as the first one left it, under a name ending
  // in _2.
  CSVToTF(t.ai());
  EXPECT_TRUE(FileBytes(first) == original);   // never overwritten the same day
  EXPECT_TRUE(FileBytes(t.home() / "data/BrainDatabase_07-03-2026_2.dat") == afterFirst);
}

TEST(CSV, ACellBeyondTheOldEndTakesTheWeightsOfTheCellImportedBefore) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2001);
  BrainCell last = Typed(1, "last");
  last.CellWeights.fill(0.5f);
  t.PutCell(2001, last);
  WriteFile(t.home() / "TFToCSV.csv", " 0, 0, 0, 0,,a\r\n 0, 0, 0, 0,,b\r\n 0, 0, 0, 0,,c\r\n");
  CSVToTF(t.ai());
  // The third line goes to cell 2002, which the store did not have, so there are no weights of its
  // own to keep.
  EXPECT_EQ(t.Cell(2002).Translation6.str(), "c");
  EXPECT_EQ(t.Cell(2002).CellWeights, last.CellWeights) << "a CSV line carries no weights";
  EXPECT_EQ(t.Cell(2001).CellWeights, last.CellWeights);
}

TEST(CSV, TagProgramDoesNotLeakIntoTheNextCell) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2001);
  BrainCell tagged = Typed(1, "tagged");
  // The tag names the very cell that is imported next; it must come back as plain text in cell
  // 2000 and leave cell 2001 with its own values.
  tagged.WeightsMiscVar04 = "<i=cell:2001>";
  t.PutCell(2000, tagged);
  BrainCell next = Typed(1, "next");
  next.Translation1 = 3;
  t.PutCell(2001, next);
  TFToCSV(t.ai());
  CSVToTF(t.ai());
  EXPECT_EQ(t.Cell(2001).Translation1, 3);
  EXPECT_EQ(t.Cell(2001).WeightsMiscVar04.str(), "");
  EXPECT_EQ(t.Cell(2000).WeightsMiscVar04.str(), "<i=cell:2001>");
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2001);
}

TEST(CSV, MissingOrEmptyFileChangesNothingAndUncreatableFileIsReported) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2003);
  const std::string before = StoreBytes(t);
  // Without a file the import ends before it makes a backup, which the loop below checks by the
  // start of each name.
  CSVToTF(t.ai());   // no file
  EXPECT_TRUE(StoreBytes(t) == before);
  for (const auto& entry : fs::directory_iterator(t.home() / "data"))
    EXPECT_EQ(entry.path().filename().string().rfind("BrainDatabase_", 0), std::string::npos);   // no backup

  WriteFile(t.home() / "TFToCSV.csv", "");
  CSVToTF(t.ai());
  // An empty file has no last line, so the header keeps its old last cell instead of being set to
  // one before 2000.
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2003);

  fs::remove(t.home() / "TFToCSV.csv");
  // A folder of that name, with something in it, stands in the way of creating the file.
  fs::create_directories(t.home() / "TFToCSV.csv/blocked");
  TFToCSV(t.ai());
  EXPECT_EQ(t.StatusLines().back(), "MSG:        Stop, Can't create CSV file");
}

// A write that fails (the disk is full) ends the import: the store ends with the last cell written
// whole, and the message names the cell that could not be written.
TEST(CSV, AFullDiskStopsTheImportAtTheLastCellWritten) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2003);
  std::string csv;
  // Ten lines would reach cell 2009, but the first four only overwrite cells 2000 to 2003, which
  // the file already has.
  for (int k = 0; k < 10; ++k) csv += " 0, 0, 0, 4,,w" + std::to_string(k) + "\r\n";
  WriteFile(t.home() / "TFToCSV.csv", csv);
  // The size measured next has to include every cell put so far.
  t.ai().brain.BrainFile.Flush();
  const auto storeSize = fs::file_size(t.home() / "data/BrainDatabase.dat");
  {
    FullDisk full(storeSize + 3 * kCellSize);   // the backup fits, and three more cells
    CSVToTF(t.ai());
  }
  // Room for three more cells gives 2004, 2005 and 2006. Cell 2006 comes from line w6, and the
  // header must name it and not the cell that failed.
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2006);
  EXPECT_EQ(t.ai().brain.BDLastEntry, 2006);
  EXPECT_EQ(t.Cell(2006).Translation6.str(), "w6");
  const auto lines = t.StatusLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "MSG:        Stop, Can't write cell 2007, the import stopped there"),
            lines.end());
  // No part of cell 2007 may be left at the end of the file.
  EXPECT_LE(fs::file_size(t.home() / "data/BrainDatabase.dat"), storeSize + 3 * kCellSize);
}

namespace {

// Everything the word and kind indexes answer about cells 1 to upTo, as text.
std::string IndexAnswers(Ai& ai, int upTo) {
  const WordIndex& words = StoreWordIndex(ai);
  const CellKindIndex& kinds = StoreCellKindIndex(ai);
  std::string out = "cells " + std::to_string(words.CellCount()) + " header " +
                    std::to_string(words.header().NodeToCell[0]) + "\n";
  // Sets ask about each word and type once and in sorted order, so two stores with equal answers
  // give equal texts.
  std::set<std::string> seenWords, seenDetails;
  std::set<int> seenTypes;
  for (int n = 1; n <= upTo; ++n) {
    out += std::to_string(n) + " " + std::string(words.WordOf(n)) + " " +
           std::to_string(words.HasOwnTrainingFileName(n)) + " " + std::to_string(kinds.TypeOf(n)) + "\n";
    seenWords.insert(std::string(words.WordOf(n)));
    seenTypes.insert(kinds.TypeOf(n));
  }
  // The cells put by the test have types 0 to 4, so excluding type -1 leaves none of them out.
  for (const std::string& word : seenWords)
    out += "first " + word + " " + std::to_string(words.First(word, 1, upTo)) + " " +
           std::to_string(words.First(word, 2001, upTo)) + " detail " +
           std::to_string(kinds.LastWithDetail(word, 1, upTo, -1)) + "\n";
  for (int type : seenTypes) {
    out += "type " + std::to_string(type) + ":";
    for (int n : kinds.CellsOfType(type, 1, upTo)) out += " " + std::to_string(n);
    out += "\n";
  }
  out += "not own:";
  for (int n : words.CellsWithoutOwnTrainingFileName(1, upTo)) out += " " + std::to_string(n);
  return out;
}

}  // namespace

// The import keeps the indexes in step cell by cell: afterwards they answer exactly as indexes
// rebuilt from the store would, whether the store was shorter than the import (the gap up to cell
// 2000 read as empty cells), as long, or longer.
TEST(CSV, AnImportLeavesTheIndexesAsARebuildWould) {
  std::mt19937 rng(36);
  for (int storeLast : {40, 2004, 2030}) {
    SCOPED_TRACE(storeLast);
    TestAi t;
    t.OpenStore();
    EmptyStore(t, storeLast);
    // With a last cell of 40 this loop does not run; with 2004 or 2030 it leaves old words both
    // below and inside the imported range.
    for (int n = 1990; n <= storeLast; n += 3) t.PutCell(n, Typed(n % 5, "old" + std::to_string(n % 4)));
    std::string csv;
    const char* words[] = {"", "dog", "cat", "dog", "old1"};
    for (int k = 0; k < 20; ++k) {
      BrainCell c = Typed(std::uniform_int_distribution<int>(0, 4)(rng), words[k % 5]);
      c.Translation12 = k % 3 == 0 ? "a dog here" : "";
      // Line k becomes cell 2000 + k, so even lines name the file after their own cell and odd
      // lines do not.
      c.WeightsFile = k % 2 == 0 ? std::to_string(2000 + k) + ".nnt" : "other.nnt";
      csv += CellCSVLine(c) + "\r\n";
    }
    WriteFile(t.home() / "TFToCSV.csv", csv);
    (void)IndexAnswers(t.ai(), 2040);   // the indexes are built before the import
    CSVToTF(t.ai());
    ASSERT_EQ(t.Cell(1).NodeToCell[0], 2019);
    // The answers are taken before the rebuild, which would hide any index entry the import had
    // left behind. Asking up to 2040 goes past both the new end, 2019, and the longest old store.
    const std::string imported = IndexAnswers(t.ai(), 2040);
    RebuildWordIndex(t.ai());
    EXPECT_EQ(imported, IndexAnswers(t.ai(), 2040));
  }
}
