// Deeper Thought learning: the corrected reply re-links the cells of the last run, one training
// line per cell replaces the line of the same input code, TempDT.txt lists each cell once, and the
// listed cells are trained and stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/text_file.h"
#include "pipeline/stage_fixture.h"
#include "replies/dt_learning.h"
#include "shell/input_entry.h"

namespace {

class DTLearningTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ai().shell.MaxNNGenerations = "200";
    // Cell numbers without a digit 0, so that an empty link is not counted as a used one.
    while (ai().brain.BDLastEntry < 2110) AddWord("", 0);
    std::filesystem::create_directories(t.home() / "weights");
  }
  int Word(const std::string& word, int type = 2) { return AddWord(word, type); }
  void Correct(const std::string& text) { ui().SetText(ai().shell.AiWin, pipeline::kOutputBox, text); }
  std::filesystem::path TrainingFile(int n) { return t.home() / "weights" / (std::to_string(n) + ".nnt"); }
  std::vector<std::string> Lines(const std::filesystem::path& p) {
    return ai_text::ReadLines(p).value_or(std::vector<std::string>{"<missing>"});
  }
  // The registers as a Deeper Thought run leaves them: word cell w gave the reply through the
  // given nodes.
  void LastRun(int w, const std::vector<std::pair<int, int>>& nodes) {
    auto& rp = ai().replies;
    rp.DTNodeCells.fill(0);
    rp.DTLearningEntries.fill(0);
    rp.DTLearningCount = 0;
    rp.DTInputCode = "100101100";
    for (auto [node, to] : nodes) {
      rp.DTNodeCells[std::size_t(node)] = to;
      rp.DTLearningEntries[std::size_t(++rp.DTLearningCount)] = w;
    }
  }
};

TEST_F(DTLearningTest, TheCorrectedWordsTakeTheUsedNodesAndTheCellIsRetrained) {
  const int x = Word("ball"), y = Word("stick");
  const int apple = Word("apple"), bee = Word("bee");
  const int w = Word("throw");
  brain::BrainCell c = t.Cell(w);
  c.NodeToCell[1] = x;
  c.NodeToCell[4] = y;
  t.PutCell(w, c);
  ai_text::WriteLines(TrainingFile(w), {"000000000:000000000", "100101100:111111111", "bad line", "010101010:000000001"});
  LastRun(w, {{2, x}, {5, y}});
  ai().shell.EditPause = 1;
  Correct("apple bee");

  replies::DTLearning(ai());

  const brain::BrainCell after = t.Cell(w);
  EXPECT_EQ(after.NodeToCell, (std::array<std::int32_t, 9>{0, apple, 0, 0, bee, 0, 0, 0, 0}));
  EXPECT_EQ(after.WeightsFile.str(), std::to_string(w) + ".nnt");
  EXPECT_EQ(Lines(TrainingFile(w)),
            (std::vector<std::string>{"000000000:000000000", "010101010:000000001", "100101100:010010000"}));
  EXPECT_EQ(Lines(t.home() / "TempDT.txt"), (std::vector<std::string>{std::to_string(w)}));
  EXPECT_EQ(ai().shell.EditPause, 0);
  EXPECT_EQ(ai().pipeline.InputSentence, "apple bee") << "the corrected text stays the sentence";
  EXPECT_EQ(ai().engine.NNBestScore, ai().engine.NNMaxScore) << "the seeded training learned every pair";
  bool trained = false;
  for (int k = 1; k <= 162; ++k) trained = trained || after.CellWeights[std::size_t(k)] != c.CellWeights[std::size_t(k)];
  EXPECT_TRUE(trained) << "the trained weights were stored in the cell";
  EXPECT_FALSE(std::filesystem::exists(TrainingFile(w).string() + "~"));
}

TEST_F(DTLearningTest, MoreCorrectedWordsGoIntoEmptyNodesUnlessAlreadyLinked) {
  const int x = Word("ball");
  const int apple = Word("apple"), bee = Word("bee"), cow = Word("cow");
  const int w = Word("throw");
  brain::BrainCell c = t.Cell(w);
  c.NodeToCell[2] = x;
  c.NodeToCell[6] = bee;   // already linked: not added again
  t.PutCell(w, c);
  LastRun(w, {{3, x}});
  Correct("apple bee cow");
  replies::DTLearning(ai());
  const brain::BrainCell after = t.Cell(w);
  // Node 3 takes "apple"; "bee" is linked already, so no empty node takes it or anything after it.
  EXPECT_EQ(after.NodeToCell, (std::array<std::int32_t, 9>{0, 0, apple, 0, 0, 0, bee, 0, 0}));
  EXPECT_EQ(Lines(TrainingFile(w)), (std::vector<std::string>{"000000000:000000000", "100101100:001000000"}));
  EXPECT_TRUE(Shown("DT:         creating new file: " + TrainingFile(w).string()));
  (void)cow;
}

TEST_F(DTLearningTest, WithoutEntriesTheLastInputWordThenCell1508AreTrainedAndDtlnoKeepsTheRecord) {
  const int apple = Word("apple"), bee = Word("bee");
  const int last = Word("last");
  brain::BrainCell fallback = t.Cell(replies::kDTFallbackCell);
  fallback.WeightsMiscVar04 = "<dtlno>";
  fallback.WeightsFile = "keep.nnt";
  t.PutCell(replies::kDTFallbackCell, fallback);
  LastRun(last, {});
  ai().replies.FallBackNNEWord = last;
  Correct("apple bee");
  replies::DTLearning(ai());

  EXPECT_EQ(ai().replies.DTLearningEntries[1], last);
  EXPECT_EQ(ai().replies.DTLearningEntries[2], replies::kDTFallbackCell);
  EXPECT_EQ(ai().replies.FallBackNNEWord, 0);
  EXPECT_EQ(Lines(t.home() / "TempDT.txt"),
            (std::vector<std::string>{std::to_string(last), std::to_string(replies::kDTFallbackCell)}));
  // The tagged cell keeps its links and file name, but its training file is still written.
  EXPECT_EQ(t.Cell(replies::kDTFallbackCell).WeightsFile.str(), "keep.nnt");
  // The node code is not reset between the cells of one call: 1508's line carries the nodes of
  // the cell before it.
  EXPECT_EQ(Lines(TrainingFile(replies::kDTFallbackCell)).back(), "100101100:110000000");
  EXPECT_EQ(t.Cell(last).WeightsFile.str(), std::to_string(last) + ".nnt");
  EXPECT_EQ(t.Cell(last).NodeToCell, (std::array<std::int32_t, 9>{apple, bee, 0, 0, 0, 0, 0, 0, 0}));
}

// Before any Deeper Thought run (none since the start, or the method switched off) there is no
// input code: a training line would be ":" and the node code, which the trainer refuses, and the
// rewrite would drop every line holding a colon. Nothing is learnt, and the status line says so.
TEST_F(DTLearningTest, WithoutARunSinceTheStartNothingIsLearntAndTheTrainingFilesStay) {
  Word("apple");
  Word("bee");
  const std::vector<std::string> kept{"000000000:000000000", "100101100:010010000"};
  ai_text::WriteLines(TrainingFile(replies::kDTFallbackCell), kept);
  const brain::BrainCell before = t.Cell(replies::kDTFallbackCell);
  ai().replies.DTInputCode.clear();
  ai().shell.EditPause = 1;
  Correct("apple bee");

  replies::DTLearning(ai());

  EXPECT_EQ(Lines(TrainingFile(replies::kDTFallbackCell)), kept);
  EXPECT_EQ(t.Cell(replies::kDTFallbackCell).NodeToCell, before.NodeToCell);
  EXPECT_FALSE(std::filesystem::exists(t.home() / "TempDT.txt"));
  EXPECT_TRUE(Shown("DT:         nothing learnt: no Deeper Thought reply to correct yet"));
  for (const std::string& line : t.StatusLines()) EXPECT_EQ(line.find("train"), std::string::npos) << line;
  EXPECT_EQ(ai().shell.EditPause, 0);
  EXPECT_EQ(ai().pipeline.InputBusy, 0);
}

TEST_F(DTLearningTest, EnterAfterEditingTheOutputLineTeachesIt) {
  const int x = Word("ball");
  const int apple = Word("apple");
  const int w = Word("throw");
  brain::BrainCell c = t.Cell(w);
  c.NodeToCell[0] = x;
  t.PutCell(w, c);
  LastRun(w, {{1, x}});
  Correct("apple");
  Type("");
  ai().shell.EditPause = 1;
  shell::PutInput(ai());
  EXPECT_EQ(t.Cell(w).NodeToCell[0], apple);
  EXPECT_EQ(Lines(TrainingFile(w)).back(), "100101100:100000000");
  EXPECT_EQ(ai().shell.EditPause, 0);
  EXPECT_EQ(ai().pipeline.InputBusy, 0) << "the busy mark of the learning is taken off again";
}

}  // namespace
