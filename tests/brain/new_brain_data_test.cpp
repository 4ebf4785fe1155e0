/*
 * Checks the text block written for the brain's current cell. The writer takes the cell number and
 * expanded fields from the brain, adds one block to a file and reports the outcome as a status
 * line. An empty path selects data/NewBrainData.txt under the start folder, and an empty mode
 * appends just as "a" does. The last test compares two ways of building the block without touching
 * a file.
 */
#include "brain/new_brain_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_ai.h"

using namespace brain;

namespace {

// A file that cannot be opened reads as an empty string, so the caller's comparison fails without
// an exception.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(NewTFToText, WritesNumbersWithABlankOrASignAndTextsDirectly) {
  TestAi t;
  std::filesystem::create_directories(t.home() / "data");
  auto& b = t.ai().brain;
  b.NNECellNumber = 2001;
  b.NNExpandedFields.Translation4 = 34;
  b.NNExpandedFields.Translation6 = "what";
  b.NNExpandedFields.Translation8 = "ic: and f1: inside a text";
  NewTFToText(t.ai(), "", "");
  b.NNExpandedFields.Translation4 = -1;
  NewTFToText(t.ai(), "", "a");

  const std::string text = FileText(t.home() / "data/NewBrainData.txt");
  const std::string block1 = "entry: 2001\r\nf1: 0\r\nf2: 0\r\nf3: 0\r\nf4: 34\r\nf5:\r\nf6:what\r\nf7:\r\n"
                             "f8:ic: and f1: inside a text\r\nf9:\r\nf10:\r\nf11:\r\nf12:\r\nic:\r\nwf:\r\n"
                             "wmv01:\r\nwmv02:\r\nwmv03:\r\nwmv04:\r\n";
  std::string block2 = block1;
  // The blank stands where a minus sign would go: 34 gives "f4: 34", while -1 gives "f4:-1".
  block2.replace(block2.find("f4: 34"), 6, "f4:-1");
  EXPECT_EQ(text, block1 + block2) << "blocks are appended";
  EXPECT_EQ(t.StatusLines().back(), "OUT:        writing cell data to file: " + (t.home() / "data/NewBrainData.txt").string());
}

TEST(NewTFToText, AGivenPathAndModeWAreUsed) {
  TestAi t;
  auto& b = t.ai().brain;
  b.NNECellNumber = 7;
  NewTFToText(t.ai(), "own.txt", "w");
  NewTFToText(t.ai(), "own.txt", "w");
  const std::string text = FileText(t.home() / "own.txt");
  EXPECT_EQ(text.substr(0, 10), "entry: 7\r\n") << "a relative path lies under the start folder";
  // Searching from position 1 skips the first block's own "entry:", so a hit would mean a second
  // block.
  EXPECT_EQ(text.find("entry:", 1), std::string::npos) << "mode w replaces the file";
}

TEST(NewTFToText, AnUnwritableFileGivesAStatusLine) {
  TestAi t;   // no data folder
  NewTFToText(t.ai(), "", "");
  EXPECT_EQ(t.StatusLines().back(),
            "OUT:        problem writing file: " + (t.home() / "data/NewBrainData.txt").string());
}

// The block appended for a new cell and the lines "bulkwrite" writes are the same text, the
// longest block too: every text field stored without a closing zero, every number its longest.
TEST(NewTFToText, TheBlockTextIsTheLinesWithLineEnds) {
  BrainCell cell;
  cell.Translation1 = -7;
  // Written as a subtraction because 2147483648 does not fit an int, so it cannot simply be
  // negated.
  cell.Translation2 = -2147483647 - 1;
  cell.Translation4 = 2147483647;
  cell.Translation6 = "word";
  cell.Translation12 = std::string(254, 'x');
  cell.WeightsMiscVar04 = "<f:1>";
  BrainCell longest;
  for (int k = 1; k <= 4; ++k) longest.IntField(k) = -2147483647 - 1;
  // Lines with a nonzero intField are numbers, already set by the loop above.
  for (const BlockLine& line : kBlockLines)
    if (line.intField == 0) (longest.*line.textField).bytes().fill('y');
  for (const BrainCell* c : {&cell, &longest})
    for (const int n : {1, 2001, -3, -2147483647 - 1}) {
      std::string lines;
      for (const std::string& line : CellBlockLines(n, *c)) lines += line + "\r\n";
      EXPECT_EQ(CellBlockText(n, *c), lines) << n;
    }
}
