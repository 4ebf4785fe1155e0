// Deeper Thought: the sentence number as the input code of the word cells, the node links their
// output codes pick, the filtered reply in slot 20 and the record kept for the learning.
#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "core/text.h"
#include "pipeline/stage_fixture.h"
#include "replies/nne_methods.h"
#include "replies/six_point_learning.h"

namespace {

TEST(SentenceNumberCodeTest, HalvedUntilBelow511) {
  struct Case {
    int number;
    const char* code;
  };
  const Case cases[] = {
      {300, "100101100"},
      {700, "101011110"},    // 350
      {1022, "011111111"},   // 511 is halved once more: 255
      {1023, "011111111"},
      {512, "100000000"},    // 256
      {511, "111111111"},    // 511 itself is used unchanged
      {0, "000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(replies::SentenceNumberCode(c.number), c.code);
  }
}

class DeeperThoughtTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    SetWeight(22, 70);
  }
  // A word cell whose output code is its input code, linked at the given nodes.
  int WordCell(const std::string& word, const std::vector<std::pair<int, int>>& links) {
    const int n = AddWord(word, 2);
    brain::BrainCell c = t.Cell(n);
    c.CellAction = "cell IN to cell OUT";
    for (auto [node, to] : links) c.NodeToCell[std::size_t(node - 1)] = to;
    t.PutCell(n, c);
    return n;
  }
  void Words(const std::vector<int>& cells) {
    auto& rp = ai().replies;
    rp.DTWordCellCount = int(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) rp.DTWordCells[k + 1] = cells[k];
  }
  const std::string& Slot() { return ai().pipeline.OutPutFiltre[20]; }
};

TEST_F(DeeperThoughtTest, OutputDigitsPickTheLinksAndTheReplyIsFiltered) {
  const int red = AddWord("red", 3), ball = AddWord("ball", 2), pattern = AddWord("pattern", 32);
  const int never = AddWord("never", 2);
  // 300 is 100101100: nodes 1, 4, 6 and 7 (node 7 is empty).
  const int w = WordCell("throw", {{1, red}, {2, never}, {4, ball}, {6, pattern}});
  Words({w});
  ai().replies.SCAsNumber = 300;
  replies::DeeperThought(ai());

  const auto& rp = ai().replies;
  EXPECT_EQ(Slot(), "red ball");
  EXPECT_EQ(ai().pipeline.OutputRQ[20], 70);
  EXPECT_TRUE(Shown("DT:  RQ: 70  red ball"));
  EXPECT_EQ(rp.DTInputCode, "100101100");
  EXPECT_EQ(t.Cell(w).InputCode.str(), "100101100");
  const std::vector<int> nodes(rp.DTNodeCells.begin() + 1, rp.DTNodeCells.begin() + 10);
  EXPECT_EQ(nodes, (std::vector<int>{red, 0, 0, ball, 0, pattern, 0, 0, 0}));
  // The excluded cell gave no word but is recorded; the empty node 7 is not.
  EXPECT_EQ(rp.DTLearningCount, 3);
  EXPECT_EQ(rp.DTLearningEntries[1], w);
  EXPECT_EQ(rp.DTLearningEntries[3], w);
  EXPECT_EQ(rp.DTLearningEntries[4], 0);
  EXPECT_EQ(rp.SCAsNumber, 0);
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
}

TEST_F(DeeperThoughtTest, SharedWordsOnceAndTypesListedInCell924Excluded) {
  const int cat = AddWord("cat", 2), listed = AddWord("listed", 102), fish = AddWord("fish", 2);
  // 256 is 100000000: node 1 of each word cell.
  const int a = WordCell("a", {{1, cat}}), b = WordCell("b", {{1, cat}});
  const int c = WordCell("c", {{1, listed}}), d = WordCell("d", {{1, fish}});
  Words({a, b, c, d});
  ai().replies.SCAsNumber = 512;
  replies::DeeperThought(ai());
  EXPECT_EQ(Slot(), "cat fish");
  EXPECT_EQ(ai().replies.DTNodeCells[10], cat) << "the second word cell's node 1";
  EXPECT_EQ(ai().replies.DTLearningCount, 4);
  EXPECT_EQ(ai().replies.ExcludedTypes, " 32 60 72 96 118 131 132 120 40 102 103 450 ");
}

TEST_F(DeeperThoughtTest, NoReplyWordsAndCellsOutsideTheStore) {
  Words({ai().brain.BDLastEntry + 50});
  ai().replies.SCAsNumber = 300;
  replies::DeeperThought(ai());
  EXPECT_TRUE(Shown("DT:  ERROR  cell number out of range:" + ai_text::NumText(ai().brain.BDLastEntry + 50)));
  EXPECT_EQ(Slot(), "");
  EXPECT_EQ(ai().pipeline.OutputRQ[20], 0);
  EXPECT_EQ(ai().pipeline.NoOutputList, "DT ");
  EXPECT_EQ(ai().replies.DTLearningCount, 0);
}

// The word cells are read for their output codes and links after their activations, where the
// record lies: the record buffer ends holding the cell read last, as the store holds it at the
// end, as whole reads of each in turn would leave it.
TEST_F(DeeperThoughtTest, TheRecordBufferHoldsTheCellReadLast) {
  const int red = AddWord("red", 3), ball = AddWord("ball", 2);
  const int linked = WordCell("linked", {{1, red}, {4, ball}});
  const int lone = WordCell("lone", {});
  const int outside = ai().brain.BDLastEntry + 50;
  struct Case {
    std::vector<int> words;
    int held;   // the cell the buffer holds at the end
  };
  const Case cases[] = {
      {{lone}, lone},                   // no link picked: the word cell, with its new codes
      {{linked}, ball},                 // the last linked cell of the reply
      {{linked, lone}, ball},           // the reply's cells are read after every word cell
      {{lone, outside}, lone},          // a number outside the store reads nothing
      {{outside}, replies::kExcludedTypesCell},   // only the excluded types were read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    brain::ReadCell(ai(), red);
    Words(c.words);
    ai().replies.SCAsNumber = 300;   // 100101100: nodes 1, 4, 6 and 7
    replies::DeeperThought(ai());
    brain::CellBytes held{}, stored{};
    brain::EncodeCell(ai().brain.NNExpandedFields, held);
    brain::EncodeCell(t.Cell(c.held), stored);
    EXPECT_EQ(held, stored);
    EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), t.Cell(c.held).Translation6.str());
  }
}

TEST_F(DeeperThoughtTest, SwitchedOffKeepsEverything) {
  SetWeight(22, 0);
  const int w = WordCell("w", {{1, 5}});
  Words({w});
  ai().replies.SCAsNumber = 300;
  ai().pipeline.OutPutFiltre[20] = "kept";
  replies::DeeperThought(ai());
  EXPECT_EQ(ai().replies.SCAsNumber, 300);
  EXPECT_EQ(Slot(), "kept");
  EXPECT_EQ(t.Cell(w).InputCode.str(), "");
}

TEST_F(DeeperThoughtTest, RunsInTheStageOrderOnATypedInput) {
  const int ball = AddWord("ball", 2);
  const int w = WordCell("throw", {});
  brain::BrainCell c = t.Cell(w);
  c.NodeToCell.fill(ball);
  t.PutCell(w, c);
  AllWeights(0);
  SetWeight(22, 70);
  Process("throw");
  // Whatever the sentence number, its code has a "1" unless it is 0; all nodes lead to "ball".
  if (ai().replies.DTInputCode != "000000000") {
    EXPECT_EQ(Slot(), "ball");
  }
  EXPECT_EQ(t.Cell(w).InputCode.str(), ai().replies.DTInputCode);
  EXPECT_EQ(ai().replies.SCAsNumber, 0);
}

}  // namespace
