#include "pipeline/choose_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "pipeline/pipeline_fixture.h"

using namespace pipeline;

namespace {

class ChooseAnswerTest : public PipelineTest {
 protected:
  void Slot(int s, const std::string& text, int quality) {
    ai().pipeline.OutPutFiltre[s] = text;
    ai().pipeline.OutputRQ[s] = quality;
  }
  void ClearSlots() {
    for (auto& text : ai().pipeline.OutPutFiltre) text.clear();
    ai().pipeline.OutputRQ.fill(0);
  }
  void Choose() { ChooseAnswer(ai()); }
  const std::string& Reply() { return ai().pipeline.ToPrint; }
};

TEST_F(ChooseAnswerTest, TheHighestQualityWinsAndTiesKeepTheLowerSlot) {
  Slot(4, "from keywords", 7);
  Slot(9, "from parameters", 7);
  Slot(7, "from ras", -9);
  Slot(12, "from search", 3);
  Choose();
  EXPECT_EQ(Reply(), "from keywords");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 7);
  EXPECT_EQ(ai().pipeline.PreviousOutputProcess, "KP");
  EXPECT_TRUE(Shown("OUT: RQ: 7  RQW: 0, OU: KP,  Keyword & Patten, from keywords"));
  EXPECT_EQ(ai().shell.LogFields[1], "OUT: RQ: 7  RQW: 0, OU: KP,  Keyword & Patten, from keywords");
  EXPECT_EQ(ai().pipeline.LastOutLine, ai().shell.LogFields[1]);
}

// The line of the choice: the quality and the slot weight as numbers are written (a blank for the
// sign of one that is not negative), the slot's label, and the text; the whole cut to 250 characters.
TEST_F(ChooseAnswerTest, TheChoiceLineCarriesQualityWeightLabelAndTextCutTo250) {
  struct Case {
    int quality, weight;
    std::string text, line;
  };
  const std::string label = ", OU: KP,  Keyword & Patten, ";
  const std::string longText(300, 'k');
  const Case cases[] = {
      {12, -3, "short", "OUT: RQ: 12  RQW:-3" + label + "short"},
      {1234567, 40, "x", "OUT: RQ: 1234567  RQW: 40" + label + "x"},
      {5, 0, longText, ("OUT: RQ: 5  RQW: 0" + label + longText).substr(0, 250)},
  };
  for (const Case& c : cases) {
    ClearSlots();
    ai().pipeline.SlotWeight = c.weight;
    Slot(4, c.text, c.quality);
    Choose();
    EXPECT_EQ(ai().shell.LogFields[1], c.line);
    EXPECT_EQ(ai().pipeline.LastOutLine, c.line);
  }
}

TEST_F(ChooseAnswerTest, WinnersLeaveTheirCode) {
  for (int s : {7, 15, 18}) {
    ClearSlots();
    Slot(s, "answer " + std::to_string(s), 4);
    Choose();
    EXPECT_EQ(ai().pipeline.PreviousOutputProcess, kOutputSlots[s - 1].code);
  }
  EXPECT_EQ(ai().shell.EventCount[167], 1);   // the QNV slot took the lead once
  ClearSlots();
  Slot(26, "never read", 9);
  Choose();
  EXPECT_EQ(ai().pipeline.PreviousOutputProcess, "");
}

TEST_F(ChooseAnswerTest, NegativeQualitiesNeverWinNorBecomeTheSecondText) {
  ai().pipeline.LastReply = "HELLO";
  ai().shell.RQWeights[20] = 4;
  Slot(3, "other", -2);
  Slot(5, "hello", 6);
  Choose();
  // The only other candidate is negative: nothing is said twice, and the emotion reply is asked.
  EXPECT_EQ(Reply(), "");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 4);
  EXPECT_EQ(ai().pipeline.PreviousOutputProcess, "PR");
}

TEST_F(ChooseAnswerTest, TheSecondBestGoesOutWhenTheWinnerWasSaidLast) {
  ai().pipeline.LastReply = "HELLO";
  Slot(2, "earlier", 2);
  Slot(9, "hello", 7);
  Slot(12, "later", 3);
  Choose();
  EXPECT_EQ(Reply(), "later");   // the latest positive candidate in slot order
  EXPECT_EQ(ai().pipeline.ReplyQuality, 7);

  ClearSlots();
  ai().pipeline.LastReply = "hello";
  ai().pipeline.AllowRepeat = 1;
  Slot(9, "hello", 7);
  Slot(12, "later", 3);
  Choose();
  EXPECT_EQ(Reply(), "hello");
}

TEST_F(ChooseAnswerTest, RepeatsOfTheLastNineReplies) {
  struct Case {
    int outputFilter;
    int allowRepeat;
    std::string reply;
    bool counted;
  } cases[] = {
      {1, 0, "other", true},
      {0, 0, "hello", true},
      {0, 1, "hello", false},
  };
  for (const Case& c : cases) {
    ai().pipeline.PreviousAnswers = {};
    ai().pipeline.PreviousAnswerIndex = 0;
    ai().pipeline.PreviousAnswers[3] = "hello";
    ai().shell.Switches[4] = c.outputFilter;
    ai().pipeline.AllowRepeat = c.allowRepeat;
    t.ClearStatusLines();
    ai().shell.LastScroleWords.clear();
    ClearSlots();
    Slot(4, "hello", 7);
    Slot(9, "other", 3);
    Choose();
    EXPECT_EQ(Reply(), c.reply);
    EXPECT_EQ(Shown("OUT:        number of rejected outputs: 1"), c.counted);
    EXPECT_EQ(ai().pipeline.OutputRQ[4], c.outputFilter == 1 ? 0 : 7);
  }
}

TEST_F(ChooseAnswerTest, TheRingHoldsNineRepliesAndWrapsOnTheTenth) {
  for (int k = 1; k <= 10; ++k) {
    ClearSlots();
    Slot(4, "reply " + std::to_string(k), 5);
    Choose();
  }
  EXPECT_EQ(ai().pipeline.PreviousAnswerIndex, 1);
  EXPECT_EQ(ai().pipeline.PreviousAnswers[1], "reply 10");
  EXPECT_EQ(ai().pipeline.PreviousAnswers[9], "reply 9");
  EXPECT_TRUE(Shown("OUT:        previous answer loop"));
}

TEST_F(ChooseAnswerTest, WithoutACandidateTheEmotionReplyIsAsked) {
  ai().shell.RQWeights[20] = 6;   // RQ weight 10
  Choose();
  EXPECT_EQ(Reply(), "");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
  EXPECT_EQ(ai().pipeline.PreviousOutputProcess, "");
  EXPECT_EQ(ai().pipeline.PreviousAnswerIndex, 1);   // an empty reply takes its place in the ring
  EXPECT_TRUE(Shown("OUT: RQ: 6  OU: EM, Emotion, "));
  EXPECT_TRUE(Traced("EmotionResponse NNActivateCell...ProcessCellNumber: 935"));

  // A quality without a text still wins, and the empty reply is made by the emotion method (also
  // when the last reply was empty: an empty winner repeats nothing).
  ClearSlots();
  ai().pipeline.LastReply.clear();
  Slot(5, "", 5);
  Slot(8, "subject", 3);
  Choose();
  EXPECT_EQ(ai().pipeline.PreviousOutputProcess, "PR");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
}

TEST_F(ChooseAnswerTest, RefusedRepeatsWithoutAWinnerShowTheEmptyLine) {
  ai().shell.Switches[4] = 1;
  ai().pipeline.InputSentence = "hi";
  ai().pipeline.PreviousAnswers[1] = "hello";
  Slot(4, "hello", 7);
  Choose();
  EXPECT_EQ(Reply(), "");
  EXPECT_TRUE(Shown("OUT: RQ: 0  RQW: 0, OUT: "));
  EXPECT_EQ(ai().shell.LogFields[1], "OUT: RQ: 0  RQW: 0, OUT: ");
  EXPECT_TRUE(Shown("OUT:        number of rejected outputs: 1"));
}

TEST_F(ChooseAnswerTest, BoostCellsTripleTheirSlotsForOneChoice) {
  brain::BrainCell boost;
  boost.InputCode = "100000001";
  t.PutCell(1626, boost);
  boost.InputCode = "00000001";   // eight characters: no boost
  t.PutCell(1627, boost);
  Slot(1, "", 1);
  Slot(9, "nine", 2);
  Slot(17, "seventeen", 5);
  Choose();
  EXPECT_EQ(ai().pipeline.OutputRQ[1], 3);
  EXPECT_EQ(ai().pipeline.OutputRQ[9], 6);
  EXPECT_EQ(ai().pipeline.OutputRQ[17], 5);
  EXPECT_EQ(Reply(), "nine");
  EXPECT_EQ(t.Cell(1626).Translation7.str(), " 9");
  EXPECT_EQ(t.Cell(1626).InputCode.str(), "000000000");
  EXPECT_EQ(t.Cell(1627).InputCode.str(), "000000000");
}

TEST_F(ChooseAnswerTest, HistoryCellsRecordEveryProposalThreeDeep) {
  brain::BrainCell bd;
  bd.Translation7 = "lock";
  t.PutCell(kBDHistoryCell, bd);
  ai().analysis.STMSentenceCode = "B%'";
  ai().pipeline.PassCount = 4;
  for (const char* text : {"one", "", "three"}) {
    ClearSlots();
    Slot(7, text, 2);
    Slot(2, text, 1);
    Choose();
  }
  const brain::BrainCell ras = t.Cell(1006);
  EXPECT_EQ(ras.Translation8.str(), "three");
  EXPECT_EQ(ras.Translation7.str(), "");
  EXPECT_EQ(ras.Translation10.str(), "one");
  EXPECT_EQ(t.Cell(1031).Translation8.str(), "");   // switched-off methods are recorded too
  const brain::BrainCell bdAfter = t.Cell(kBDHistoryCell);
  EXPECT_EQ(bdAfter.Translation8.str(), "three");
  EXPECT_EQ(bdAfter.Translation7.str(), "lock");
  EXPECT_EQ(ai().pipeline.STLockKey, "lock");
  EXPECT_EQ(t.Cell(kSentenceCodeCell).Translation8.str(), "B%'");
  EXPECT_EQ(t.Cell(kPassNumberCell).Translation8.str(), " 7");

  // The record buffer is left holding the last history cell, as after reading and writing it whole.
  int lastHistory = 0;
  for (const OutputSlot& row : kOutputSlots)
    lastHistory = row.slot == 2 ? kBDHistoryCell : row.historyCell != 0 ? row.historyCell : lastHistory;
  brain::CellBytes held{}, stored{};
  brain::EncodeCell(ai().brain.NNExpandedFields, held);
  brain::EncodeCell(t.Cell(lastHistory), stored);
  EXPECT_EQ(held, stored);
}

// A proposal is stored over the one before it where that is a longer text, a prefix of it, the
// same text or a text beyond the field's room (cut to 254 characters).
TEST_F(ChooseAnswerTest, HistoryTextsReplaceLongerShorterAndEqualOnes) {
  const std::string longText(300, 'x');
  struct Case {
    std::string before, after;
  };
  const Case cases[] = {{"three", "thr"}, {"thr", "three"}, {"same", "same"}, {"", "some"}, {"some", ""},
                        {"x", longText}, {longText, "x"}};
  for (const Case& c : cases) {
    for (const std::string& text : {c.before, c.after}) {
      ClearSlots();
      Slot(7, text, 2);
      Choose();
    }
    const brain::BrainCell ras = t.Cell(1006);
    EXPECT_EQ(ras.Translation8.str(), c.after.substr(0, 254)) << c.before << " / " << c.after;
    EXPECT_EQ(ras.Translation7.str(), c.before.substr(0, 254)) << c.before << " / " << c.after;
  }
}

TEST_F(ChooseAnswerTest, CheckPreviousAnswerFindsTheRingEntries) {
  ai().pipeline.PreviousAnswers[5] = "Hello";
  struct Case {
    std::string text;
    int expected;
  } cases[] = {{"Hello", 1}, {"hello", 0}, {"", 7}};
  for (const Case& c : cases) {
    ai().shell.MiscVar = c.text;
    ai().shell.MiscInt = 7;
    CheckPreviousAnswer(ai());
    EXPECT_EQ(ai().shell.MiscInt, c.expected) << c.text;
  }
}

}  // namespace
