// The hidden network window: its ranking order, its events and the score it shows.
#include "engine/cell_network.h"
#include "engine/engine_fixture.h"
#include "engine/network_window.h"
#include "core/text.h"

#include <utility>

namespace {

// Checks the network window: how its ranking list sorts, how window events change the training
// flags, and what the score display writes. SetUp opens the window, so NNWin is set before a test
// body starts. Send delivers an event to that window, and the tests then read the flags in
// ai().engine or ask the headless UI about windows and controls.
class NetworkWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::OpenNNWindow(ai());
  }
  // Key events carry the key in code, control events the control's id in control. The tests check
  // the effect on the next line, so the event must be handled before SendEvent returns.
  void Send(platform::EventKind kind, int control = 0, int code = 0) {
    platform::Event e;
    e.kind = kind;
    e.window = ai().engine.NNWin;
    e.control = control;
    e.code = code;
    ai().platform.ui().SendEvent(e);
  }
};

TEST_F(NetworkWindowTest, OpensHiddenWithItsTitleAndFourDecimals) {
  auto& ui = t.platform().headlessUi();
  ASSERT_TRUE(ui.WindowExists(ai().engine.NNWin));
  EXPECT_FALSE(ui.IsVisible(ai().engine.NNWin));
  EXPECT_EQ(ui.Window(ai().engine.NNWin)->spec.title, "Nural Network");
  EXPECT_TRUE(ui.HasControl(ai().engine.NNWin, engine::kNNRankListId));
  EXPECT_EQ(ai().shell.RealDecimals, 4);
}

TEST_F(NetworkWindowTest, TheRankingListKeepsItsItemsInDescendingTextOrder) {
  // The keys are compared as text, not as numbers: " 5/9" ranks above " 5/100" because '9' sorts
  // after '1', and " 5/99" above " 5/9" because it is longer with the same start.
  for (const char* key : {" 5/9", " 5/99", " 5/10", " 7/1", " 5/100"}) engine::NNRankInsert(ai(), key);
  EXPECT_EQ(engine::NNRankItem(ai(), 0), " 7/1");
  EXPECT_EQ(engine::NNRankItem(ai(), 1), " 5/99");
  EXPECT_EQ(engine::NNRankItem(ai(), 2), " 5/9");
  EXPECT_EQ(engine::NNRankItem(ai(), 3), " 5/100");
  EXPECT_EQ(engine::NNRankItem(ai(), 4), " 5/10");
  // An index past the last item gives an empty text, as does any index once the list is cleared.
  EXPECT_EQ(engine::NNRankItem(ai(), 5), "");
  EXPECT_EQ(ai().platform.ui().GetItems(ai().engine.NNWin, engine::kNNRankListId).size(), 5u);
  engine::NNRankClear(ai());
  EXPECT_EQ(engine::NNRankItem(ai(), 0), "");
}

TEST_F(NetworkWindowTest, ClosingDisablesTheWeightCopiesForGood) {
  Send(platform::EventKind::Close);
  EXPECT_EQ(ai().engine.NNEnabled, 0);
  EXPECT_TRUE(ai().platform.ui().WindowExists(ai().engine.NNWin));
  // The working weight and the cell's weight differ, so a copy by LoadNNWeights would show: 3
  // would not survive.
  ai().engine.NNWorking.weight[2][1][1] = 3.0f;
  ai().brain.NNExpandedFields.CellWeights[1] = 1.0f;
  engine::LoadNNWeights(ai());
  EXPECT_EQ(ai().engine.NNWorking.weight[2][1][1], 3.0f);
}

TEST_F(NetworkWindowTest, EscStopsTrainingAndRestartAsksForANewRun) {
  Send(platform::EventKind::Key, 0, 27);
  EXPECT_EQ(ai().engine.NNStopFlag, 1);
  Send(platform::EventKind::Key, 0, 13);
  // Opening the window does not supply this button for the test; it has to be added before its
  // event can be sent.
  engine::NNRestartButton(ai());
  ASSERT_TRUE(ai().platform.ui().HasControl(ai().engine.NNWin, engine::kNNRestartButtonId));
  Send(platform::EventKind::Control, engine::kNNRestartButtonId);
  EXPECT_EQ(ai().engine.NNRestartFlag, 1);
  EXPECT_FALSE(ai().platform.ui().IsVisible(ai().engine.NNWin));
  // The restart closes controls 1 to 11: the Restart button goes, the ranking list (20) stays,
  // and the end of the next run adds the button again.
  EXPECT_FALSE(ai().platform.ui().HasControl(ai().engine.NNWin, engine::kNNRestartButtonId));
  EXPECT_TRUE(ai().platform.ui().HasControl(ai().engine.NNWin, engine::kNNRankListId));
  engine::NNRestartButton(ai());
  EXPECT_EQ(ai().platform.ui().GetText(ai().engine.NNWin, engine::kNNRestartButtonId), "Restart");
}

TEST_F(NetworkWindowTest, ShowNNScoreLatchesTheOutputLayerAndWritesTheScoreLines) {
  OpenEditor();
  // Layer 3 is the output layer, so node 4 here must turn up as NNOutputBits[4].
  ai().engine.NNWorking.output[3][4] = 1;
  ai().engine.NNBestScore = 6;
  ai().engine.NNMaxScore = 9;
  ai().engine.NNGeneration = 12;
  engine::ShowNNScore(ai());
  EXPECT_EQ(ai().engine.NNOutputBits[4], 1);
  EXPECT_EQ(ai().engine.NNOutputBits[3], 0);
  // 6 of 9 is 66.67 percent, rounded to 67 and padded to three places.
  EXPECT_EQ(Editor(225), "Score: 6 / 9   ( 67.% )     ");
  EXPECT_EQ(Editor(226), "Generations: 12      ");
  // A maximum of zero must give 0 percent rather than a division by zero.
  ai().engine.NNMaxScore = 0;
  EXPECT_EQ(engine::NNScoreLine(ai()), "Score: 6 / 0   (  0.% )     ");
}

TEST_F(NetworkWindowTest, ThePercentageTakesThreePlacesAndAPoint) {
  // The number is rounded to a whole, right-aligned in three places and followed by a bare point,
  // so the text is four characters wide: 5.4 becomes two blanks and "5.".
  const std::pair<double, const char*> cases[] = {{100.0, "100."}, {66.666, " 67."}, {5.4, "  5."}, {0.0, "  0."}};
  for (const auto& [percent, text] : cases) EXPECT_EQ(engine::PercentPicture(percent), text) << percent;
}

TEST_F(NetworkWindowTest, ShowNNScoreClearsTheWindowToBlack) {
  auto& ui = t.platform().headlessUi();
  // A colour other than black is set first, so the check passes only if ShowNNScore itself clears
  // the window.
  ui.ClearWindow(ai().engine.NNWin, platform::Colour{1, 2, 3});
  engine::ShowNNScore(ai());
  EXPECT_EQ(ui.Window(ai().engine.NNWin)->cleared, (platform::Colour{0, 0, 0}));
}

TEST_F(NetworkWindowTest, TheRestartButtonIsAddedOnceAndTheNetworkRunsAgain) {
  ai().engine.NNWorking.input[1] = 1;
  ai().engine.NNWorking.weight[2][1][1] = 1.0f;
  // The indexes are layer, node and source node: input 1 feeds node 1 of layer 2, which feeds node
  // 2 of layer 3. Output bit 2 can therefore be set only if the network was run again.
  ai().engine.NNWorking.weight[3][2][1] = 1.0f;
  engine::NNRestartButton(ai());
  engine::NNRestartButton(ai());
  EXPECT_EQ(ai().platform.ui().GetText(ai().engine.NNWin, engine::kNNRestartButtonId), "Restart");
  EXPECT_EQ(ai().engine.NNOutputBits[2], 1);
}

}  // namespace

namespace {

// A blank takes the place of the sign when the number is not negative. Whole numbers show no
// decimals, and others are rounded to the given count, so -1.23456 with 4 gives "-1.2346".
TEST(RealText, WholeNumbersAsNumberTextOthersWithTheSetDecimals) {
  EXPECT_EQ(ai_text::RealText(3.0, 4), " 3");
  EXPECT_EQ(ai_text::RealText(-2.0, 4), "-2");
  EXPECT_EQ(ai_text::RealText(0.5, 4), " 0.5000");
  EXPECT_EQ(ai_text::RealText(-1.23456, 4), "-1.2346");
}

}  // namespace
