// Typed sentences answered from the Brain Database, through the whole road of an input: the
// input box, Timer1, the stage order, the choice of the reply and the output line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pipeline/process_input.h"
#include "pipeline/stage_fixture.h"
#include "core/text.h"

namespace {

class BrainAnswersTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    SetWeight(4, 9);   // the Translation File pass outbids the other methods
  }
  void Say(const std::string& text) {
    Type(text);
    Enter();
  }
  int Cell(const std::string& word, int type, int f1, const std::string& f7) {
    const int n = AddWord(word, type);
    brain::BrainCell c = t.Cell(n);
    c.Translation1 = f1;
    c.Translation7 = f7;
    t.PutCell(n, c);
    return n;
  }
  void SetBrainModeCell(int mode) {
    brain::BrainCell c = t.Cell(pipeline::kBrainModeCell);
    c.Translation1 = mode;
    t.PutCell(pipeline::kBrainModeCell, c);
    pipeline::ReadBrainMode(ai());
  }
  bool ChosenFromBD(int quality, const std::string& reply) {
    return Shown("OUT: RQ:" + ai_text::NumText(quality) + "  RQW: 0, OU: BD,  Brain Database, " + reply);
  }
};

TEST_F(BrainAnswersTest, AWordCellAnswersWithItsField7) {
  Cell("hello", 9, 8, "hi there friend");   // f1 = 8: the appending mode
  Say("hello");
  // A reply that begins with a blank keeps its lower-case first letter.
  EXPECT_EQ(OutputBox(), "hi there friend.");
  EXPECT_TRUE(Shown("BD:  RQ: 9   hi there friend "));
  EXPECT_TRUE(ChosenFromBD(9, " hi there friend "));
}

TEST_F(BrainAnswersTest, ASentenceCodeCellAnswersWithField8) {
  AddWord("dog", 2);
  AddWord("eats", 4);
  const int code = AddWord("%'", 32);
  brain::BrainCell c = t.Cell(code);
  c.Translation8 = "every dog eats something";
  t.PutCell(code, c);
  Say("dog eats");
  EXPECT_EQ(OutputBox(), "Every dog eats something.");
  EXPECT_TRUE(ChosenFromBD(9, "every dog eats something"));
  // Another sentence code: the cell stays silent and, with the Emotion method (which would echo the
  // sentence back) switched off, nothing is said.
  SetWeight(10, 0);
  t.ClearStatusLines();
  Say("cat sleeps");
  for (const std::string& line : t.StatusLines()) EXPECT_EQ(line.find("BD:"), std::string::npos) << line;
  EXPECT_TRUE(Shown("CON:        output empty, activating cell: 1744"));
}

TEST_F(BrainAnswersTest, AWordCellSwitchesToWordMatchForTheRestOfTheInput) {
  Cell("quiet", 9, 5, "never said");   // switches to word match and says nothing itself
  Cell("red", 3, 0, "colour");
  Cell("blue", 3, 0, "sky");
  Say("quiet red blue");
  EXPECT_EQ(OutputBox(), "colour  sky.");
  EXPECT_TRUE(ChosenFromBD(9, " colour  sky "));

  // The mode lasts for one input: the next one starts from cell 832 again, where word cells
  // without a mode of their own go to the second pass, which says nothing for them.
  t.ClearStatusLines();
  Say("red blue");
  for (const std::string& line : t.StatusLines()) EXPECT_EQ(line.find("OU: BD"), std::string::npos) << line;
}

TEST_F(BrainAnswersTest, EchoModeSaysTheTypedSentenceBack) {
  Cell("repeat", 9, 7, "unused");   // f1 = 7: echo mode, and the stage order ends after this pass
  Notices();
  Say("repeat after me");
  EXPECT_EQ(OutputBox(), "Repeat after me.");
  const auto notices = Notices();
  EXPECT_NE(std::find(notices.begin(), notices.end(), "Processing input...TransInputUsingBrain..."), notices.end());
  EXPECT_EQ(std::find(notices.begin(), notices.end(), "Processing input...ThirdPassTF..."), notices.end());
  EXPECT_EQ(ai().analysis.BrainMode, 0);   // read again from cell 832 after the input

  Cell("hello", 9, 8, "hi there friend");
  Say("hello");
  EXPECT_EQ(OutputBox(), "hi there friend.");
}

TEST_F(BrainAnswersTest, DetailModeFromCell832ReplacesTheWords) {
  AddWord("canine", 2, "a dog or wolf");
  SetBrainModeCell(6);
  Say("dog barks");
  EXPECT_EQ(OutputBox(), "Canine barks.");
  EXPECT_TRUE(ChosenFromBD(10, "canine barks"));
}

TEST_F(BrainAnswersTest, TheLastCellWithOperationThreeIsActivated) {
  const int beta = AddWord("beta", 9);
  const int alpha = AddWord("alpha", 9);
  for (int n : {alpha, beta}) {
    brain::BrainCell c = t.Cell(n);
    c.Translation2 = 3;
    t.PutCell(n, c);
  }
  Say("alpha beta");   // met word by word: beta's cell comes last although its number is lower
  EXPECT_TRUE(Shown("AC:  RQ: 0  cell:" + ai_text::NumText(beta)));
  EXPECT_FALSE(Shown("AC:  RQ: 0  cell:" + ai_text::NumText(alpha)));
}

TEST_F(BrainAnswersTest, QuestionNounVerbAnswerReachesTheOutputLine) {
  SetWeight(4, 1);
  SetWeight(5, 9);
  AddWord("dog", 2, "bone cat");
  AddWord("eats", 4);
  AddWord("bone", 2, "a dog eats it");
  AddWord("cat", 2, "chases mice");
  Say("dog eats");
  EXPECT_TRUE(Shown("QNV: RQ: 9  dog eats bone  cat "));
  EXPECT_TRUE(Shown("OUT: RQ: 9  RQW: 0, OU: QNV,  Question Noun Verb, dog eats bone  cat "));
  EXPECT_EQ(OutputBox(), "Dog eats bone  cat.");
}

}  // namespace
