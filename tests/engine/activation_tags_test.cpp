// Activation and quality tags: next cells, quality, the event list file and input codes taken
// from other cells.
#include "engine/activation_tags.h"
#include "engine/engine_fixture.h"
#include "core/text_file.h"

namespace {

// Tests here work at two levels. Some put a tag into NNETagStr01 and call a single tag method,
// which reads it from there; others store a cell with tags and activate it, so that the tag passes
// through the whole activation. Methods that change a cell, when called directly, also need
// ProcessCellNumber set by hand, because no activation has set it.
class ActivationTagsTest : public EngineTest {
 protected:
  void Tag(std::string_view tag) { ai().engine.NNETagStr01 = tag; }
};

TEST_F(ActivationTagsTest, ActivateCellTakesTheNumberAfterEitherSpelling) {
  for (const char* tag : {"<activate-cell:1200>", "<activate cell:1200>"}) {
    // Reset in each round, or the 1200 from the first spelling would pass for the second.
    ai().engine.NextCellNumber = 0;
    Tag(tag);
    engine::NNETagsActivateCell(ai());
    EXPECT_EQ(ai().engine.NextCellNumber, 1200) << tag;
  }
  // A tag without a number gives 0 and does not leave the 1200 of the last round standing.
  Tag("<activate-cell:>");
  engine::NNETagsActivateCell(ai());
  EXPECT_EQ(ai().engine.NextCellNumber, 0);
}

TEST_F(ActivationTagsTest, ActivateB10AddsTheOutputValueAndShowsTheSum) {
  // The code is read as a binary number: 101 is 5, and 5 + 100 = 105.
  ai().engine.NNOut = "000000101";
  Tag("<activate-b10+100>");
  engine::NNETagsAC(ai());
  EXPECT_EQ(ai().engine.NextCellNumber, 105);
  EXPECT_EQ(t.StatusLines().back(), "NNE: TAG:   activate-b10+100, 5+100=105");
  EXPECT_EQ(ai().shell.MiscVar, " 5");

  // The tag is still in NNETagStr01, so only the output changes: 0 + 100 = 100.
  ai().engine.NNOut = "000000000";
  engine::NNETagsAC(ai());
  EXPECT_EQ(ai().engine.NextCellNumber, 100);
}

TEST_F(ActivationTagsTest, ReplyQualityFromOneDigitOnly) {
  struct Case {
    const char* tag;
    int quality;
  };
  // Starting from 3, one digit replaces the quality, two digits leave the 3 alone, and a single
  // character that is no digit gives 0.
  for (const Case& c : {Case{"<rq:7>", 7}, Case{"<rq:10>", 3}, Case{"<rq:x>", 0}}) {
    ai().pipeline.ReplyQuality = 3;
    Tag(c.tag);
    engine::NNETagsRQ(ai());
    EXPECT_EQ(ai().pipeline.ReplyQuality, c.quality) << c.tag;
  }
  // Here the quality comes from weight 32 and not from the tag text.
  ai().shell.RQWeights[32] = 6;
  engine::NNETagsRQNNE(ai());
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
}

TEST_F(ActivationTagsTest, RqTagInAProgramSetsTheQuality) {
  t.PutCell(2001, WithTags("<rq:7>"));
  engine::NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 7);
}

TEST_F(ActivationTagsTest, SameTextTestIsCaseSensitiveAndLetsLaterTagsRun) {
  // "Dog" and "dog" differ, so there is no jump to 900 and the next tag still runs, adding the
  // output value 0 to make "Dog0".
  ai().pipeline.ToPrint = "Dog";
  ai().engine.SwopVar = "dog";
  t.PutCell(2001, WithTags("<iftp=sv-ac:900><b10-o>"));
  engine::NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(ai().engine.ProcessCellNumber, 2001);
  EXPECT_EQ(ai().pipeline.ToPrint, "Dog0");

  // Now the texts match: the chain moves on to 2002 and the b10-o tag behind the test is not run,
  // so nothing is added.
  ai().pipeline.ToPrint = "dog";
  t.PutCell(2001, WithTags("<iftp=sv-ac:2002><b10-o>"));
  engine::NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(ai().engine.ProcessCellNumber, 2002);
  EXPECT_EQ(ai().pipeline.ToPrint, "dog");
}

TEST_F(ActivationTagsTest, EventActivateAppendsOneLinePerRun) {
  t.PutCell(2001, WithTags("<eventactivate>"));
  // Three runs give three equal lines, so the file is added to and repeats are kept.
  for (int i = 0; i < 3; ++i) engine::NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(*ai_text::ReadLines(t.home() / "NNEEventActivateMatrix.txt"),
            (std::vector<std::string>{"2001", "2001", "2001"}));
}

TEST_F(ActivationTagsTest, InputFromCellOneIsTheNumberInToPrint) {
  t.PutCell(2001, WithTags("<i=cell:1>"));
  // Cell 1 as a source stands for the reply text, not for a stored code: "5" becomes binary 101,
  // filled to nine digits.
  ai().pipeline.ToPrint = "5";
  engine::NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(t.Cell(2001).InputCode.str(), "000000101");
}

TEST_F(ActivationTagsTest, InputFromAnotherCellIsItsStoredInputCode) {
  brain::BrainCell source;
  source.InputCode = "010101010";
  t.PutCell(2002, source);
  brain::BrainCell c = WithTags("<i=cell:2002>");
  // With this action the output repeats the input, so the output code tells which input the cycle
  // really used.
  c.CellAction = "cell IN to cell OUT";
  t.PutCell(2001, c);
  engine::NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(t.Cell(2001).InputCode.str(), "010101010");
  EXPECT_EQ(t.Cell(2001).OutputCode.str(), "010101010");   // the network saw the copied code
}

TEST_F(ActivationTagsTest, InputFromTheAnalogTrendCellLeavesThatCellAlone) {
  brain::BrainCell trend;
  trend.Translation1 = 0;   // read the board
  trend.Translation2 = 1;
  trend.InputCode = "111111111";
  t.PutCell(engine::kAnalogTrendCell, trend);
  // The board has to be switched on, present and open before the tag runs, since the trend is read
  // from it.
  ai().shell.UseK8055 = 1;
  auto& board = t.platform().simulatedBoard();
  board.SetPresent(true);
  board.OpenDevice(0);
  board.SetAnalogInput(1, 40);   // 50 equal samples: flat
  t.PutCell(2001, WithTags("<i=cell:1619>"));
  // The direct call needs to know which cell is to receive the code.
  ai().engine.ProcessCellNumber = 2001;
  engine::NNETagsChangeInCode(ai());
  EXPECT_EQ(t.Cell(2001).InputCode.str(), "000000110");
  // The source cell's own code differs from the trend result, so a write to the wrong cell would
  // show here.
  EXPECT_EQ(t.Cell(engine::kAnalogTrendCell).InputCode.str(), "111111111");
}

TEST_F(ActivationTagsTest, InputFromCellZeroWritesTheCellBackUnchanged) {
  brain::BrainCell c = WithTags("<i=cell:0>");
  c.InputCode = "000000111";
  t.PutCell(2001, c);
  ai().engine.ProcessCellNumber = 2001;
  engine::NNETagsChangeInCode(ai());
  EXPECT_EQ(t.Cell(2001).InputCode.str(), "000000111");
}

TEST_F(ActivationTagsTest, InputFromACellAboveTheLastIsRefused) {
  // The refusal is read from the editor's status bar, so the editor must be open before the tag
  // runs.
  OpenEditor();
  brain::BrainCell c = WithTags("<i=cell:5000>");
  c.InputCode = "000000111";
  t.PutCell(2001, c);
  ai().engine.ProcessCellNumber = 2001;
  engine::NNETagsChangeInCode(ai());
  EXPECT_EQ(t.Cell(2001).InputCode.str(), "000000111");
  EXPECT_EQ(Editor(engine::kEditorStatusBar),
            "Error..cell number higher than BD last entry...cell: 5000 call from: NNETagsChangeInCode");
}

}  // namespace
