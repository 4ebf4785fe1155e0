// The 6P association: direct replies, direction counts, the choice of a candidate, the one-step
// association and the 6P matrix file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "brain/brain_file.h"
#include "pipeline/stage_fixture.h"
#include "replies/six_point_learning.h"
#include "replies/six_points.h"

namespace {

class SixPTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    SetWeight(23, 90);
  }
  // A word cell with an input code and (optionally) links at nodes 1..6.
  int AddCodedWord(const std::string& word, const std::string& code, std::array<int, 6> links = {}) {
    const int n = AddWord(word);
    brain::BrainCell c = t.Cell(n);
    c.InputCode = code;
    for (int k = 0; k < 6; ++k) c.NodeToCell[std::size_t(k)] = links[std::size_t(k)];
    t.PutCell(n, c);
    return n;
  }
  void SetLinks(int n, std::array<int, 6> links) {
    brain::BrainCell c = t.Cell(n);
    for (int k = 0; k < 6; ++k) c.NodeToCell[std::size_t(k)] = links[std::size_t(k)];
    t.PutCell(n, c);
  }
  void SetReplies(const std::array<std::string, 6>& texts) {
    brain::BrainCell c = t.Cell(replies::kSixPRepliesCell);
    for (int k = 0; k < 6; ++k) c.TextFieldF(7 + k) = texts[std::size_t(k)];
    t.PutCell(replies::kSixPRepliesCell, c);
  }
  // The input word cells as the word split leaves them.
  void Words(const std::vector<int>& cells) {
    auto& rp = ai().replies;
    rp.int6.fill(0);
    rp.int7.fill(0);
    ai().pipeline.NumberOfWords = int(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k)
      if (cells[k] != 0) replies::NNETF(ai(), int(k + 1), cells[k]);
  }
  std::string Slot() { return ai().pipeline.OutPutFiltre[14]; }
  int SlotRQ() { return ai().pipeline.OutputRQ[14]; }
};

TEST_F(SixPTest, DirectReplyAndDirectionComeFromTheInputCode) {
  struct Case {
    const char* code;
    const char* reply;   // "" = no direct reply
    int counter;         // element of int7 counted, 0 = none
  };
  const Case cases[] = {
      {"011111111", "i have no feelings about that", 0},   // position 1 -> f7; "111" counts nothing
      {"110011000", "how else would you desctribe that", 0},   // position 3 -> f9; "000" nothing
      {"111111111", "", 0},
      {"101110100", "ok", 1},
      {"111111010", "", 2},
      {"111110110", "", 3},   // position 6 -> f12, which has no default
      {"111111001", "", 4},
      {"111111101", "", 5},
      {"111111011", "", 6},
      {"0", "i have no feelings about that", 0},   // too short for a direction
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int cell = AddCodedWord("w", c.code);
    auto& rp = ai().replies;
    rp.int7.fill(0);
    rp.NNE6POutputCount = 0;
    rp.NNE6POutputs[1].clear();
    ai().pipeline.ReplyQuality = 5;
    ai().engine.ProcessCellNumber = cell;
    replies::NNE6PInt7Direct(ai());
    EXPECT_EQ(rp.NNE6POutputs[1], c.reply);
    EXPECT_EQ(rp.NNE6POutputCount, *c.reply ? 1 : 0);
    EXPECT_EQ(ai().pipeline.ToPrint, "");
    EXPECT_EQ(ai().pipeline.ReplyQuality, *c.reply ? 30 : 5) << "weight 23 divided by 3 after a reply";
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(rp.int7[std::size_t(k)], k == c.counter ? 1 : 0) << k;
  }
}

// The record buffer ends holding the word cell, as after reading cell 920 and then the word cell;
// a word cell that cannot be read leaves cell 920 there, and cell 920's own code decides.
TEST_F(SixPTest, ADirectReplyLeavesTheWordCellOrCell920InTheBuffer) {
  SetReplies({"one", "two", "three", "four", "five", "six"});
  const int cell = AddCodedWord("w", "101111111");
  auto& rp = ai().replies;
  rp.NNE6POutputCount = 0;
  brain::ReadCell(ai(), 2);
  ai().engine.ProcessCellNumber = cell;
  replies::NNE6PInt7Direct(ai());
  EXPECT_EQ(rp.NNE6POutputs[1], "two");
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "w");
  EXPECT_EQ(ai().brain.NNExpandedFields.InputCode.str(), "101111111");

  brain::BrainCell c = t.Cell(replies::kSixPRepliesCell);
  c.InputCode = "111011111";
  t.PutCell(replies::kSixPRepliesCell, c);
  rp.NNE6POutputCount = 0;
  brain::ReadCell(ai(), 2);
  ai().engine.ProcessCellNumber = 0;
  replies::NNE6PInt7Direct(ai());
  EXPECT_EQ(rp.NNE6POutputs[1], "four");
  EXPECT_EQ(ai().brain.NNExpandedFields.TextFieldF(7).str(), "one") << "cell 920";
}

// After the direct replies and the association, the record buffer holds the cell read last, as
// when each cell is read into it in turn: the first word cell, read again for its links; or, when
// that cannot be read, cell 920, whose links then stand in for the word cell's.
TEST_F(SixPTest, TheFunctionsLeaveTheCellReadLastInTheBuffer) {
  SetReplies({"one", "two", "three", "four", "five", "six"});
  const int bone = AddWord("bone");
  const int dog = AddCodedWord("dog", "101111111", {0, 0, 0, 0, 0, bone});
  Words({dog, 0});
  brain::ReadCell(ai(), 2);
  replies::NNE6PFunctions(ai());
  EXPECT_EQ(ai().replies.NNE6POutputs[1], "two");
  EXPECT_EQ(ai().replies.NNE6POutputs[2], "bone") << "the association";
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "dog");
  EXPECT_EQ(ai().brain.NNExpandedFields.NodeToCell[5], bone);

  auto& rp = ai().replies;
  rp.int6.fill(0);
  rp.int6[1] = -3;   // no cell: the word cell cannot be read
  ai().pipeline.NumberOfWords = 1;
  brain::ReadCell(ai(), 2);
  replies::NNE6PFunctions(ai());
  EXPECT_EQ(ai().brain.NNExpandedFields.TextFieldF(7).str(), "one") << "cell 920";
}

TEST_F(SixPTest, DirectionsAreCountedOverAllInputWords) {
  Words({AddCodedWord("a", "111111100"), AddCodedWord("b", "111111100"), AddCodedWord("c", "111111011")});
  replies::NNE6PFunctions(ai());
  EXPECT_EQ(ai().replies.int7[1], 2);
  EXPECT_EQ(ai().replies.int7[6], 1);
}

TEST_F(SixPTest, TheNinetyNinthCandidateOverwritesTheFirst) {
  for (int k = 1; k <= 99; ++k) replies::NNE6PAddOutput(ai(), "c" + std::to_string(k));
  EXPECT_EQ(ai().replies.NNE6POutputCount, 1);
  EXPECT_EQ(ai().replies.NNE6POutputs[1], "c99");
  EXPECT_EQ(ai().replies.NNE6POutputs[98], "c98");
}

TEST_F(SixPTest, OneWordDirectReplyIsTakenAtHalfWeightWhenNothingHoldsNounOrVerb) {
  Words({AddCodedWord("hello", "011111111")});
  replies::NNE6Process(ai());
  EXPECT_EQ(Slot(), "i have no feelings about that");
  EXPECT_EQ(SlotRQ(), 45);
  EXPECT_TRUE(Shown("6P:  RQ: 45  i have no feelings about that"));
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
}

TEST_F(SixPTest, NounCandidateWinsTheLastOneAndBeforeAnyVerbCandidate) {
  SetReplies({"the dog runs", "a dog sleeps", "cats run", "", "", ""});
  const int x = AddCodedWord("x", "011111111");   // f7
  const int y = AddCodedWord("y", "101111111");   // f8
  const int z = AddCodedWord("z", "110111111");   // f9
  struct Case {
    const char* noun;
    const char* verb;
    const char* reply;
    int rq;
  };
  const Case cases[] = {
      {"dog", "", "a dog sleeps", 90},       // two hold the noun: the later one
      {"sleeps", "run", "a dog sleeps", 90},  // the verb candidate comes first, the noun wins
      {"", "run", "the dog runs", 90},        // the first verb candidate
      {"", "", "the dog runs", 45},           // nothing chosen: the first candidate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    Words({x, y, z});
    ai().analysis.Noun[0] = c.noun;
    ai().analysis.Verb[0] = c.verb;
    ai().pipeline.OutPutFiltre[14].clear();
    replies::NNE6Process(ai());
    EXPECT_EQ(Slot(), c.reply);
    EXPECT_EQ(SlotRQ(), c.rq);
    for (int k = 1; k <= 100; ++k) EXPECT_EQ(ai().replies.NNE6POutputs[std::size_t(k)], "");
  }
}

TEST_F(SixPTest, SingleWordCandidateNeedsToBeACellWord) {
  SetReplies({"woof", "zzz", "", "", "", ""});
  AddWord("woof");
  Words({AddCodedWord("hello", "011111111")});
  replies::NNE6Process(ai());
  EXPECT_EQ(Slot(), "woof");
  EXPECT_EQ(SlotRQ(), 45);
  EXPECT_EQ(ai().pipeline.ToPrint, "woof ") << "filtered through the word store";

  ai().pipeline.OutPutFiltre[14] = "earlier";
  ai().pipeline.OutputRQ[14] = 7;
  Words({AddCodedWord("there", "101111111")});
  replies::NNE6Process(ai());
  EXPECT_EQ(Slot(), "") << "the slot is emptied before the check";
  EXPECT_EQ(SlotRQ(), 0);
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 0);
  EXPECT_EQ(ai().shell.ScroleWords, "6P:         output rejected ");
  EXPECT_EQ(ai().pipeline.NoOutputList, "6P ");
}

TEST_F(SixPTest, NoCandidateLeavesTheSlotAndListsTheMethod) {
  ai().pipeline.OutPutFiltre[14] = "kept";
  Words({AddCodedWord("hello", "111111111")});
  replies::NNE6Process(ai());
  EXPECT_EQ(Slot(), "kept");
  EXPECT_EQ(ai().pipeline.NoOutputList, "6P ");
  EXPECT_EQ(ai().shell.ScroleWords, "6P:         no output");
}

TEST_F(SixPTest, WeightZeroOnlyFiltersToPrint) {
  SetWeight(23, 0);
  AddWord("dog");
  Words({AddCodedWord("hello", "011111111")});
  ai().pipeline.ToPrint = "the dog";
  replies::NNE6Process(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "dog ");
  EXPECT_EQ(Slot(), "");
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
}

TEST_F(SixPTest, TwoWordInputAnswersWithTheWordAtNodeSixWhenThePairSearchFindsNoWords) {
  const int blank = AddWord("");   // the weighted neighbour: no word, no links
  const int bone = AddWord("bone");
  const int first = AddCodedWord("dog", "111111100");   // counts direction 1: node 1 weighs most
  SetLinks(first, {blank, 0, 0, 0, 0, bone});
  const int second = AddCodedWord("eats", "111111111");
  Words({first, second});
  replies::NNE6Process(ai());
  EXPECT_EQ(ai().replies.NNE6PWord1, blank);
  EXPECT_EQ(ai().replies.NNE6PWord2, second);
  EXPECT_EQ(Slot(), "bone");
  EXPECT_EQ(SlotRQ(), 45);
}

TEST_F(SixPTest, PairSearchRunsFromTheWeightedNeighbourThenFromWordToWord) {
  const int a = AddWord("alpha");
  const int b = AddWord("beta");
  const int c = AddWord("gamma");
  const int n1 = AddWord("near");
  const int n3 = AddWord("far");
  SetLinks(a, {n1, 0, n3, 0, 0, 0});
  SetLinks(n3, {b, 0, 0, 0, 0, 0});
  SetLinks(b, {c, 0, 0, 0, 0, 0});
  brain::BrainCell code = t.Cell(a);
  code.InputCode = "111111110";   // direction 3 weighs most: node 3 of the first word
  t.PutCell(a, code);
  Words({a, b, c});
  replies::NNE6Process(ai());
  EXPECT_EQ(ai().replies.FoundCount, 3);
  EXPECT_EQ(ai().replies.NNE6PWord1, b) << "the last pair searched";
  EXPECT_EQ(ai().replies.NNE6PWord2, c);
  EXPECT_EQ(Slot(), "beta gamma ") << "the last search's words";
}

TEST_F(SixPTest, MatrixFileHoldsTheDistinctWordCellsOfTheInput) {
  const int a = AddWord("one");
  const int b = AddWord("two");
  Words({a, b, a});
  EXPECT_EQ(ai().replies.NNE6PMatrixCount, 2);
  replies::NNE6pWriteMatrixFile(ai());
  std::ifstream in(t.home() / "weights" / "6PMatrix.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), std::to_string(a) + "\r\n" + std::to_string(b) + "\r\n");

  ai().replies.NNE6PMatrixCount = 0;
  replies::NNE6pWriteMatrixFile(ai());
  EXPECT_EQ(std::filesystem::file_size(t.home() / "weights" / "6PMatrix.txt"), 0u);
}

TEST_F(SixPTest, MatrixListSkipsRepeatsAndNonPositiveCellsAndStartsAgainAfter95) {
  auto& rp = ai().replies;
  for (int v : {0, -3, 2100, 2100}) {
    ai().shell.MiscInt = v;
    replies::NNE6PMatrixAdd(ai());
  }
  EXPECT_EQ(rp.NNE6PMatrixCount, 1);
  for (int v = 2101; v <= 2195; ++v) {
    ai().shell.MiscInt = v;
    replies::NNE6PMatrixAdd(ai());
  }
  EXPECT_EQ(rp.NNE6PMatrixCount, 1);
  EXPECT_EQ(rp.NNE6PMatrix[1], 2195);
  EXPECT_EQ(rp.NNE6PMatrix[95], 2194);
}

}  // namespace
