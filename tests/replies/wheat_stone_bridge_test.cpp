/*
 * Feeds samples from a simulated input board through the bridge's step function and checks what
 * comes out: averages, directions, letters, learnt code words and chart pixels. The fixture builds
 * a small store of cells 2000 to 2010 and opens the board. Control writes the control cell and
 * reads it into the run state, which has to happen before Steps puts samples through. Results are
 * then read from the run state, the replies fields and the cells added after the last one.
 */
#include "replies/wheat_stone_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "core/text.h"
#include "support/test_ai.h"
#include "vision/dx_window.h"
#include "vision/picture_file.h"

using namespace replies;

namespace {

// Last cell of the test store; newly learnt words land in the cells after it, 2011 and then 2012.
constexpr int kLast = 2010;

struct Bridge {
  Bridge() {
    t.OpenStore();
    brain::BrainCell empty;
    for (int n = 2000; n <= kLast; ++n) t.PutCell(n, empty);
    brain::BrainCell h = t.Cell(brain::kHeaderCell);
    // Every number here is 2000 or 2010, the two ends of the blank cells just written, so the
    // header and the store agree.
    h.NodeToCell = {kLast, 2000, kLast, kLast, 2000, kLast, kLast, kLast, kLast};
    h.Translation1 = kLast;
    h.NodeToNode[0] = kLast;   // sorted up to here: cells added later are searched too
    t.PutCell(brain::kHeaderCell, h);
    // Ordinary word cells that give new code words their meanings.
    PutWord(2003, "happy", "<f:1>", 5);
    // Cells 2004 and 2005 are there to be passed over, one for its missing tag and one for its
    // type. New code words therefore take their meanings from 2003 and then 2006.
    PutWord(2004, "skipped", "", 5);
    PutWord(2005, "big", "<f:2>", 40);
    PutWord(2006, "sad", "<f:3>", 3);
    auto& board = t.platform().simulatedBoard();
    board.SetPresent(true);
    board.OpenDevice(0);
    ai().shell.UseK8055 = 1;
    ai().shell.RQWeights[30] = 5;
  }
  Ai& ai() { return t.ai(); }
  void PutWord(int n, const std::string& word, const std::string& emotion, int type) {
    brain::BrainCell c;
    c.Translation4 = type;
    c.Translation6 = word;
    c.Emotion = emotion;
    t.PutCell(n, c);
  }
  // Replaces the whole control cell, so a field not given goes back to its default, including f7,
  // the place where the next scan for a meaning starts. The mode given is the cell's value, not
  // the resulting WSBMode: 2 gives mode 4 and 0 gives mode 3.
  void Control(int mode, const std::string& flags = "010000000", int f3 = 0, int f4 = 0, const std::string& f7 = "") {
    brain::BrainCell c;
    c.InputCode = flags;
    c.Translation1 = mode;
    c.Translation3 = f3;
    c.Translation4 = f4;
    c.Translation7 = f7;
    t.PutCell(kWSBControlCell, c);
    WSBReadControl(ai(), run);
  }
  void Steps(const std::vector<int>& samples) {
    for (int s : samples) {
      // The step reads analog input 2, so each sample has to be set before its step.
      t.platform().simulatedBoard().SetAnalogInput(2, s);
      WSBStep(ai(), run);
    }
  }
  void Steps(int count, int sample) { Steps(std::vector<int>(std::size_t(count), sample)); }

  TestAi t;
  WSBRun run;
};

}  // namespace

TEST(WheatStoneBridge, AveragesFiftyFourSamplesAndFindsTheDirectionOfSixSampleSums) {
  Bridge b;
  b.Control(1);
  struct Block { int sample, direction, rise, fall; };
  // A sample below 3 counts as 0; a fall right after a rise is -1, a rise right after a fall 1.
  for (const auto& k : {Block{10, 2, 60, 0}, Block{2, -1, 60, 60}, Block{2, 0, 60, 60}, Block{20, 2, 120, 60},
                        Block{20, 0, 120, 60}, Block{2, -2, 120, 120}, Block{20, 1, 120, 120}}) {
    // Six steps make one sum, which is compared with the sum before it. Samples of 10 give 60, a
    // rise of 60 from 0; samples of 2 then count as 0, a fall of 60 right after a rise, hence -1.
    // A flat block gives 0 and keeps the last rise and fall, and the next change counts as 2 or -2
    // again.
    b.Steps(6, k.sample);
    EXPECT_EQ(b.run.direction, k.direction) << k.sample;
    EXPECT_EQ(b.run.lastRise, k.rise) << k.sample;
    EXPECT_EQ(b.run.lastFall, k.fall) << k.sample;
  }
  EXPECT_EQ(b.ai().replies.WSBAverage, 0) << "not yet 54 samples";
  b.Steps(12, 100);
  // The seven blocks made 42 samples, and these 12 complete the 54. The sum is 1620, so the
  // average is 30.
  EXPECT_EQ(b.ai().replies.WSBAverage, (60 + 120 + 120 + 120 + 1200) / 54);
}

TEST(WheatStoneBridge, LevelsGiveLettersOnceEach) {
  struct Case { int level; char letter; };
  // Letters come in runs of neighbouring levels with gaps between them: 150 gives none, 151 gives
  // 'a', 176, which is 25 higher, gives 'z', and 177 gives none.
  for (const auto& c : {Case{100, 'd'}, Case{151, 'a'}, Case{176, 'z'}, Case{124, 'a'}, Case{1, 'a'}, Case{28, 'a'},
                        Case{55, 'a'}, Case{0, 0}, Case{27, 0}, Case{54, 0}, Case{81, 0}, Case{96, 0}, Case{123, 0},
                        Case{150, 0}, Case{177, 0}, Case{230, 0}}) {
    Bridge b;
    b.Control(1);
    // Set by hand after Control. The sample is 50 in every case, so the letter depends on this
    // level and not on the sample.
    b.run.level = c.level;
    b.Steps(1, 50);
    EXPECT_EQ(b.ai().replies.WSBLetters, c.letter ? std::string(1, c.letter) : "") << c.level;
    b.Steps(1, 50);
    EXPECT_EQ(b.ai().replies.WSBLetters.size(), c.letter ? 1u : 0u) << "no letter twice";
  }
}

TEST(WheatStoneBridge, ModeOneLearnsAverageCodeWordsAndFindsThemAgain) {
  Bridge b;
  b.ai().shell.Switches[8] = 1;   // "WSB learning"
  b.Control(1);
  b.Steps(54, 100);
  ASSERT_EQ(b.ai().replies.WSBAverage, 100);
  const brain::BrainCell learnt = b.t.Cell(kLast + 1);
  EXPECT_EQ(learnt.Translation6.str(), "wsb_r_100");
  EXPECT_EQ(learnt.Translation7.str(), "happy");
  EXPECT_EQ(learnt.Translation4, 119);
  EXPECT_EQ(b.t.Cell(kWSBControlCell).Translation7.str(), " 2004") << "the next word starts after the one taken";
  // Another average, then back to 100: the code word is found and gives its meaning.
  b.Steps(54, 50);
  EXPECT_EQ(b.t.Cell(kLast + 2).Translation7.str(), "sad") << "2004 has no <f: and 2005 is not a word type";
  // The average is 100 again and wsb_r_100 is already stored in cell 2011, so its meaning becomes
  // the text.
  b.Steps(54, 100);
  EXPECT_EQ(b.ai().replies.WSBText, "happy");
}

TEST(WheatStoneBridge, ModeFourEndsEachSweepWithARiseAndFallCodeWord) {
  Bridge b;
  b.ai().shell.Switches[8] = 1;
  b.Control(2);
  EXPECT_EQ(b.ai().replies.WSBMode, 4);
  b.Steps(54, 100);   // average 0 -> 100: rise total 100
  b.Steps(318 - 54, 100);
  EXPECT_EQ(b.run.x, 0) << "the sweep restarts after column 319";
  const brain::BrainCell learnt = b.t.Cell(kLast + 1);
  // The digits are two totals written one after the other, a rise of 100 and a fall of 0, not the
  // number 1000.
  EXPECT_EQ(learnt.Translation6.str(), "wsb_v_1000");
  EXPECT_EQ(learnt.Translation4, 121);
  EXPECT_EQ(b.run.riseTotal, 0);
}

TEST(WheatStoneBridge, ModeThreeWithF4ZeroAndAverageZeroCompletesEverySentence) {
  Bridge b;
  b.PutWord(2007, "d", "", 120);
  // PutWord does not fill Translation7, so the meaning is added by reading the cell back. The word
  // has to be in the store beforehand, as this test does not switch learning on.
  brain::BrainCell meaning = b.t.Cell(2007);
  meaning.Translation7 = "dog";
  b.t.PutCell(2007, meaning);
  b.Control(0);
  EXPECT_EQ(b.ai().replies.WSBMode, 3);
  b.Steps(1, 50);   // level 100: "d", found, means "dog"
  EXPECT_EQ(b.ai().replies.WSBText, "dog ");
  EXPECT_EQ(b.ai().replies.WSBLetters, "");
}

TEST(NewWSBWord, TypesFollowTheModeAndAScanThatFindsNothingStartsOverNextTime) {
  struct Case { int mode, type; };
  for (const auto& c : {Case{1, 119}, Case{2, 118}, Case{3, 120}, Case{4, 121}}) {
    Bridge b;
    // The mode is set directly, without a control cell, and the code word is handed over in
    // StagingFields[2].
    b.ai().replies.WSBMode = std::uint8_t(c.mode);
    b.ai().brain.StagingFields[2] = "wsb_code";
    NewWSBWord(b.ai());
    EXPECT_EQ(b.t.Cell(kLast + 1).Translation4, c.type) << c.mode;
    EXPECT_EQ(b.t.Cell(kLast + 1).Translation6.str(), "wsb_code");
  }
  Bridge b;
  b.Control(1, "010000000", 0, 0, "2007");   // past every suitable word
  b.ai().brain.StagingFields[2] = "wsb_none";
  NewWSBWord(b.ai());
  EXPECT_EQ(b.t.Cell(kLast + 1).Translation6.str(), "") << "no cell made";
  // The scan starts at 2007, finds nothing up to 2010 and still saves its place, now past the last
  // cell. That saved number is what sends the next scan back to the low bound, where 2003 is
  // found.
  EXPECT_GT(ai_text::ValInt(b.t.Cell(kWSBControlCell).Translation7.view()), kLast);
  b.ai().brain.StagingFields[2] = "wsb_again";
  NewWSBWord(b.ai());
  EXPECT_EQ(b.t.Cell(kLast + 1).Translation7.str(), "happy") << "the next scan starts at the low bound";
}

TEST(WheatStoneBridge, TheChartReachesTheScreenOnlyWithTheDirectXWindowOn) {
  Bridge b;
  brain::BrainCell dx;
  b.t.PutCell(vision::kDXWindowCell, dx);
  b.ai().shell.RQWeights[5] = 1;
  vision::CreateDXWindow(b.ai());
  b.Control(1, "010000000");
  b.Steps(1, 50);   // column 3: white up to the top, green up to 260 - level
  EXPECT_EQ(vision::DXReadPixel(b.ai(), 3, 10), vision::ColourValue({255, 255, 255}));
  EXPECT_EQ(vision::DXReadPixel(b.ai(), 3, 239), vision::ColourValue({0, 255, 0}));
  // The window exists already, but the step looks at this setting each time, so column 4 stays
  // undrawn.
  b.ai().shell.RQWeights[5] = 0;
  b.Steps(1, 50);   // column 4: nothing drawn, and the loop pauses
  EXPECT_EQ(vision::DXReadPixel(b.ai(), 4, 10), 0);
  EXPECT_EQ(b.ai().replies.WSBState, 2);
}

TEST(OpenWSBWindow, NeedsBothSettingsAndEndsWhenTheCloseFlagIsSet) {
  Bridge b;
  b.ai().shell.Switches[3] = 1;
  OpenWSBWindow(b.ai());   // "Direct X window" off
  EXPECT_TRUE(b.t.StatusLines().empty());
  // Set before the call because WSBSub01 runs its loop in this same thread, and nothing in the
  // test could set the flag once it has started.
  b.ai().replies.WSBWinState = 3;   // ends after its first step
  b.Control(1);
  WSBSub01(b.ai());
  EXPECT_EQ(b.ai().shell.WSBStop, 1);
  EXPECT_EQ(b.ai().replies.WSBWinState, 3);
}
