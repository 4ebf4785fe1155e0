// The word-type filter, the input word cells and the "6P learn" pass.
#include <gtest/gtest.h>

#include <functional>

#include "pipeline/stage_fixture.h"
#include "replies/six_point_learning.h"
#include "shell/running_ai.h"

namespace {

// Works on cells added to the store by each test. The pass under test walks a range of them and
// pumps messages as it goes, which lets a test type in the middle of it.
class SixPLearningTest : public StageTest {
 protected:
  // The scanned range: from `first` to the last cell.
  void Range(int first) {
    // Node 2 of cell 1 holds the start of the range, node 1 its end. Only the start is changed
    // here.
    brain::BrainCell header = t.Cell(1);
    header.NodeToCell[1] = first;
    t.PutCell(1, header);
  }
  brain::BrainCell C(int n) { return t.Cell(n); }
  // Types into the input box at the n-th message pump from now.
  void TypeAtPump(int n, const std::string& text) {
    // Each task posts its successor until n is down to 1. For n = 3 two tasks only hand on, and
    // the third types.
    t.platform().loop().Post([this, n, text] {
      if (n > 1)
        TypeAtPump(n - 1, text);
      else
        Type(text);
    });
  }
  void SetNodes(int n, int node5, int node6) {
    // Nodes count from 1 and the array from 0, so nodes 5 and 6 are elements 4 and 5.
    brain::BrainCell c = t.Cell(n);
    c.NodeToCell[4] = node5;
    c.NodeToCell[5] = node6;
    t.PutCell(n, c);
  }
};

TEST_F(SixPLearningTest, FixedTypesAndTheListOfCell924AreExcluded) {
  for (int type : {32, 40, 42, 43, 50, 51, 60, 61, 71, 72, 73, 96, 118, 119, 120, 124, 125, 126, 127, 131, 132,
                   133, 134, 135, 136, 137, 138})
    EXPECT_EQ(replies::IsExcludedWordType(ai(), type), 1) << type;
  // 102, 103 and 450 are still allowed here because the list of cell 924 has not been loaded yet;
  // the types above are excluded without it.
  for (int type : {0, 2, 4, 41, 102, 103, 450}) EXPECT_EQ(replies::IsExcludedWordType(ai(), type), 0) << type;

  replies::LoadExcludedTypes(ai());   // the start-up default of cell 924
  EXPECT_EQ(ai().replies.ExcludedTypes, " 32 60 72 96 118 131 132 120 40 102 103 450 ");
  for (int type : {102, 103, 450}) EXPECT_EQ(replies::IsExcludedWordType(ai(), type), 1) << type;
  EXPECT_EQ(replies::IsExcludedWordType(ai(), 41), 0);
  EXPECT_EQ(replies::IsExcludedWordType(ai(), 45), 0) << "45 is only the end of 450";

  ai().replies.ExcludedTypes = "102 103 ";
  EXPECT_EQ(replies::IsExcludedWordType(ai(), 102), 0) << "no blank before the first number";
  EXPECT_EQ(replies::IsExcludedWordType(ai(), 103), 1);
  // The largest int checks matching at full length: 214748364 is the same number without its last
  // digit and must not match. The smallest int is written as a subtraction because 2147483648 does
  // not fit an int.
  ai().replies.ExcludedTypes = " -7 2147483647 ";
  for (int type : {-7, 2147483647}) EXPECT_EQ(replies::IsExcludedWordType(ai(), type), 1) << type;
  for (int type : {7, -2147483647 - 1, 214748364}) EXPECT_EQ(replies::IsExcludedWordType(ai(), type), 0) << type;

  brain::BrainCell list = t.Cell(replies::kExcludedTypesCell);
  // Exactly 200 characters, the first length refused. The list held before is emptied, not kept.
  list.Translation11 = std::string(200, ' ');
  t.PutCell(replies::kExcludedTypesCell, list);
  replies::LoadExcludedTypes(ai());
  EXPECT_EQ(ai().replies.ExcludedTypes, "") << "a list of 200 characters or more is not taken";
}

TEST_F(SixPLearningTest, InputWordCellsFillInt6AndTheMatrixList) {
  ai().brain.FromTFCell = 7;
  replies::NNETF(ai(), 1, 2100);
  replies::NNETF(ai(), 2, 2101);
  // The third word repeats cell 2100. int6 keeps it at its own word position, while the matrix
  // list counts each cell once and stays at 2.
  replies::NNETF(ai(), 3, 2100);
  EXPECT_EQ(ai().replies.int6[1], 2100);
  EXPECT_EQ(ai().replies.int6[3], 2100);
  EXPECT_EQ(ai().replies.NNE6PMatrixCount, 2);
  EXPECT_EQ(ai().brain.FromTFCell, 0);
}

TEST_F(SixPLearningTest, WordInADescriptionLinksItsCellAtNodeSixThenFive) {
  const int a = AddWord("dog", 2, "big dog likes bones and sticks");
  const int bone = AddWord("bone", 2);
  const int stick = AddWord("stick", 2);
  const int other = AddWord("other", 2);
  const int atStart = AddWord("big", 3);   // first in the text: no blank before it
  const int excluded = AddWord("pattern", 60, "the bone of a pattern");
  // Node 6 of this cell is taken before the pass, which forces the new link to node 5.
  SetNodes(stick, 0, other);
  Range(a);
  replies::NNETFWordsFind(ai());
  EXPECT_EQ(C(bone).NodeToCell[5], a) << "a plural holds the word";
  EXPECT_EQ(C(bone).NodeToCell[4], 0);
  EXPECT_EQ(C(stick).NodeToCell[5], other);
  EXPECT_EQ(C(stick).NodeToCell[4], a) << "node 6 taken: node 5";
  EXPECT_EQ(C(atStart).NodeToCell[5], 0);
  EXPECT_EQ(C(a).NodeToCell[5], 0) << "a cell is not linked to itself";
  EXPECT_NE(C(bone).NodeToCell[4], excluded) << "an excluded type is no source";

  // A second pass writes nothing new: node 6 already links the source.
  replies::NNETFWordsFind(ai());
  EXPECT_EQ(C(bone).NodeToCell[5], a);
  EXPECT_EQ(C(bone).NodeToCell[4], 0);
  // The excluded cell was added last, so this is the number of the last cell in the store.
  EXPECT_EQ(ai().brain.BDLastEntry, excluded);
  EXPECT_EQ(ai().shell.LastInputTime, "10:00:00");
}

TEST_F(SixPLearningTest, ChangedInputBoxEndsThePassAfterTheCurrentCell) {
  const int first = AddWord("one", 2, "x two");
  // Nine cells in all, so an unbroken pass would go on well beyond the cell where the typing stops
  // it.
  for (int k = 0; k < 8; ++k) AddWord("two", 2, "x one");
  Range(first);
  TypeAtPump(3, "typing");
  replies::NNETFWordsFind(ai());
  // The text arrives at the third pump and the pass ends on the third cell, leaving six unscanned.
  EXPECT_EQ(ai().analysis.TFScanCell, first + 2);
  EXPECT_EQ(ai().pipeline.InputBusy, 0);
}

// The real main window: Enter ends the pass and waits for the next tick.
TEST(SixPLearningWindowTest, EnterEndsThePassAndIsHeldForTheNextTick) {
  TestAi t;
  StartAi(t, {});
  Ai& ai = t.ai();
  brain::BrainCell header = t.Cell(1);
  // The first free number after the last cell; the ten new cells go there.
  const int first = header.NodeToCell[0] + 1;
  for (int k = 0; k < 10; ++k) {
    brain::BrainCell c;
    c.Translation6 = "w" + std::to_string(k);
    c.Translation12 = "some text";
    t.PutCell(first + k, c);
  }
  // Both ends are moved so that the pass covers just the ten new cells.
  header.NodeToCell[0] = first + 9;
  header.NodeToCell[1] = first;
  t.PutCell(1, header);
  // Set before the pass starts, so the box does not change during it and only the Enter can end
  // it.
  t.platform().ui().SetText(ai.shell.AiWin, 2, "hello");
  // Posted rather than sent, so that it arrives when the pass first pumps messages.
  t.platform().loop().Post([&] {
    t.platform().ui().SendEvent({platform::EventKind::Control, ai.shell.AiWin, 2, platform::kNotifyEnter});
  });
  replies::NNETFWordsFind(ai);
  EXPECT_EQ(ai.analysis.TFScanCell, first) << "ended after the first cell";
  EXPECT_EQ(ai.replies.NNETFWordsFlag, 0);
  EXPECT_EQ(ai.pipeline.HeldEnter, 1);
  EXPECT_EQ(t.platform().ui().GetText(ai.shell.AiWin, 2), "hello") << "not taken inside the pass";
  // One timer period brings the tick that takes up the held Enter and empties the box.
  t.Advance(ai.shell.TimerLength);
  EXPECT_EQ(t.platform().ui().GetText(ai.shell.AiWin, 2), "") << "taken on the next tick";
}

}  // namespace
