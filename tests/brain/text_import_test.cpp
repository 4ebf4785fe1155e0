/*
 * Checks that blocks of labelled text lines reach the right cells of the store and leave the rest
 * alone. A test fills a small store, writes blocks made by Block and FullBlock to a file, runs
 * UpdateBrain on its path and reads the cells back. An added cell must also show in the header
 * cell and in BDLastEntry, which have to agree. The last test feeds UpdateBrain the file that
 * NewTFToText wrote.
 */
#include "brain/text_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "brain/brain_file.h"
#include "brain/new_brain_data.h"
#include "brain/store_fixture.h"
#include "support/test_ai.h"

using namespace brain;
using namespace store_fixture;

namespace {

// The entry text follows the colon as it is, so the caller supplies the blank: " 2001" gives
// "entry: 2001" and "-3" gives "entry:-3". An empty entry leaves the line out altogether.
std::string Block(const std::string& entry, const std::vector<std::string>& middle) {
  std::string text = entry.empty() ? "" : "entry:" + entry + "\r\n";
  for (const auto& line : middle) text += line + "\r\n";
  return text;
}

// The nineteen lines of a block, as the text export writes them.
std::vector<std::string> FullBlock(int f4, const std::string& word, const std::string& f8) {
  // A negative f4 takes the place of the blank: 40 gives "f4: 40", -1 gives "f4:-1". These are
  // eighteen lines; the entry line from Block is the nineteenth.
  return {"f1: 1", "f2: 2", "f3: 3", "f4:" + std::string(f4 < 0 ? "" : " ") + std::to_string(f4),
          "f5:", "f6:" + word, "f7:seven", "f8:" + f8, "f9:", "f10:", "f11:", "f12:twelve",
          "ic:000000111", "wf:2001.nnt", "wmv01:", "wmv02:<f:1>", "wmv03:", "wmv04:<i=cell:2002>"};
}

}  // namespace

TEST(ReadNumber, ReadsTheLeadingNumber) {
  struct Case { const char* text; int value; };
  // Leading blanks are skipped and reading stops at the first character that is no digit; text
  // without a leading number gives 0, and a number too large for int is held at the nearest limit.
  for (const auto& [text, value] : {Case{" 40", 40}, Case{"-1", -1}, Case{"  -12x3", -12}, Case{"", 0},
                                    Case{"abc", 0}, Case{"+7", 7}, Case{"3.9", 3}, Case{"99999999999", 2147483647},
                                    Case{"-99999999999", -2147483647 - 1}})
    EXPECT_EQ(ReadNumber(text), value) << text;
}

TEST(UpdateBrain, ABlockChangesItsNamedFieldsOnly) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2003);
  BrainCell c = Typed(40, "old");
  // Links, output code and weights have no line in the block, so these three values must come
  // through the import unchanged.
  c.NodeToCell[0] = 2002;
  c.OutputCode = "101010101";
  c.CellWeights[7] = 0.25f;
  t.PutCell(2001, c);
  WriteFile(t.home() / "data/NewBrainData.txt", Block(" 2001", FullBlock(-1, "new", "f1: and ic: inside")));

  // An empty path selects data/NewBrainData.txt, and the name chosen is handed back through the
  // same string.
  std::string path;
  UpdateBrain(t.ai(), path);
  EXPECT_EQ(path, (t.home() / "data/NewBrainData.txt").string());
  const BrainCell after = t.Cell(2001);
  EXPECT_EQ(after.Translation4, -1);
  EXPECT_EQ(after.Translation1, 1);
  EXPECT_EQ(after.Translation6.str(), "new");
  EXPECT_EQ(after.Translation8.str(), "f1: and ic: inside");
  EXPECT_EQ(after.InputCode.str(), "000000111");
  EXPECT_EQ(after.WeightsMiscVar04.str(), "<i=cell:2002>");
  EXPECT_EQ(after.NodeToCell[0], 2002);
  EXPECT_EQ(after.OutputCode.str(), "101010101");
  EXPECT_EQ(after.CellWeights[7], 0.25f);
  EXPECT_EQ(t.StatusLines().back(), "TBD:        writing to Brain data from: " + path);
}

TEST(UpdateBrain, RefusesEntriesOutsideTwoToLastPlusOne) {
  for (const char* entry : {" 1", " 0", "-3", " 2005", "x"}) {
    TestAi t;
    t.OpenStore();
    EmptyStore(t, 2003);
    // Comparing the whole file also catches a changed header or a write to some other cell.
    const std::string before = StoreBytes(t);
    WriteFile(t.home() / "in.txt", Block(entry, FullBlock(5, "bad", "")));
    std::string path = (t.home() / "in.txt").string();
    UpdateBrain(t.ai(), path);
    EXPECT_TRUE(StoreBytes(t) == before) << entry;
    const auto lines = t.StatusLines();
    ASSERT_GE(lines.size(), 2u);
    // The refusal is the last status line but one; rfind from position 0 tests for a prefix.
    EXPECT_EQ(lines[lines.size() - 2].rfind("TBD:        cell number refused:", 0), 0u) << entry;
  }
}

TEST(UpdateBrain, ABlockForTheCellAfterTheLastAddsIt) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2003);
  // The second block has no entry line: it carries on the cell of the first.
  WriteFile(t.home() / "in.txt", Block(" 2004", FullBlock(2, "added", "")) + Block("", {"f7:again", "wmv04:"}));
  std::string path = (t.home() / "in.txt").string();
  UpdateBrain(t.ai(), path);
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2004);
  EXPECT_EQ(t.ai().brain.BDLastEntry, 2004);
  const BrainCell added = t.Cell(2004);
  EXPECT_EQ(added.Translation6.str(), "added");
  // The later block wins field by field: f7 goes from "seven" to "again" and the empty wmv04
  // clears its text, while f6, which it does not name, stays "added".
  EXPECT_EQ(added.Translation7.str(), "again");
  EXPECT_EQ(added.WeightsMiscVar04.str(), "");
}

TEST(UpdateBrain, TheHeaderStaysWhenTheNewCellIsRefused) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2004);
  PutHeader(t, 3000);   // a header beyond the file: writing cell 3001 would leave a gap, so it is refused
  WriteFile(t.home() / "in.txt", Block(" 3001", FullBlock(2, "gap", "")));
  std::string path = (t.home() / "in.txt").string();
  UpdateBrain(t.ai(), path);
  // 3001 is the header's last cell plus one, so its number alone does not rule it out. The header
  // may move on only once the cell is written.
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 3000);
  EXPECT_EQ(std::filesystem::file_size(t.home() / "data/BrainDatabase.dat"), 2004u * kCellSize);
}

TEST(UpdateBrain, UnreadableFileIsReported) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2003);
  std::string path = (t.home() / "missing.txt").string();
  UpdateBrain(t.ai(), path);
  EXPECT_EQ(t.StatusLines().back(), "TBD:        problem reading file: " + path);
}

TEST(UpdateBrain, ReadsBackTheBlocksTheTextExportWrote) {
  TestAi t;
  t.OpenStore();
  EmptyStore(t, 2003);
  BrainCell a = Typed(40, "dog");
  a.Translation1 = 2;
  a.Translation7 = "a \"pet\", really";
  a.Translation12 = std::string(254, 'd');
  a.WeightsMiscVar04 = "<i=cell:2002>";
  a.InputCode = "000000011";
  BrainCell b = Typed(-1, "cat");
  b.Emotion = "<f:1>";
  const std::string path = (t.home() / "export.txt").string();
  // Mode "w" starts the file and "a" adds the second block to it. NewTFToText takes the cell from
  // NNExpandedFields and its number from NNECellNumber, so both are set before the call.
  for (const auto& [n, cell, mode] : {std::tuple{2001, a, "w"}, std::tuple{2003, b, "a"}}) {
    t.PutCell(n, cell);
    t.ai().brain.NNExpandedFields = cell;
    t.ai().brain.NNECellNumber = n;
    NewTFToText(t.ai(), path, mode);
    // Overwritten after the export, so the values compared below can only have come back through
    // the file.
    t.PutCell(n, Typed(0, "spoiled"));
  }
  std::string p = path;
  UpdateBrain(t.ai(), p);
  for (const auto& [n, cell] : {std::pair{2001, a}, std::pair{2003, b}}) {
    BrainCell got = t.Cell(n);
    BrainCell want = cell;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(got.IntField(k), want.IntField(k)) << n;
    for (int k = 5; k <= 12; ++k) EXPECT_EQ(got.TextFieldF(k).str(), want.TextFieldF(k).str()) << n << " f" << k;
    EXPECT_EQ(got.InputCode.str(), want.InputCode.str());
    EXPECT_EQ(got.Emotion.str(), want.Emotion.str());
    EXPECT_EQ(got.WeightsMiscVar04.str(), want.WeightsMiscVar04.str());
  }
  EXPECT_EQ(t.Cell(2002).Translation6.str(), "");   // not named: untouched
}
