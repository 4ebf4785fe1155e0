/*
 * Checks two analysis stages against a test store: the question that waits for one of two expected
 * answers, and the remark made after a long pause. Each fixture writes the stage's settings into a
 * cell and sets the Ai's state directly, then a helper runs the stage once and returns what it
 * printed or said. State such as the pending cell, the retry count and the queued texts lives on
 * between those calls, and several tests depend on that.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "analysis/expected_input.h"
#include "brain/brain_file.h"
#include "brain/record_scan.h"
#include "analysis_fixture.h"

namespace {

constexpr int kW6 = 16;   // RQWeights element of weight 6

class ExpectedInputTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    ai().shell.RQWeights[kW6] = 8;
    // Field 2 is the number of repeats allowed and field 11 the text that closes the question.
    brain::BrainCell limit;
    limit.Translation2 = 2;
    limit.Translation11 = "Never mind then.";
    Put(analysis::kExpectedInputLimitCell, limit);
  }
  // The keyword "expectedininput" made cell n pending with this question.
  void Expect(int n, int type, const std::string& f8, const std::string& f9, const std::string& f10,
              const std::string& f11, const std::string& question) {
    brain::BrainCell c;
    c.Translation4 = type;
    // Fields 8 and 9 are the two expected answers; 10 and 11 are the texts used when the first or
    // the second is found.
    c.Translation8 = f8;
    c.Translation9 = f9;
    c.Translation10 = f10;
    c.Translation11 = f11;
    Put(n, c);
    ai().analysis.EICell = n;
    ai().analysis.EIWord = question;
  }
  std::string Answer(const std::string& input) {
    auto& p = ai().pipeline;
    p.InputSentence = input;
    // Reply and quality are cleared so that the result belongs to this call alone; the retry count
    // is left to run on.
    p.ToPrint.clear();
    p.ReplyQuality = 0;
    analysis::ExpectedInput(ai());
    return p.ToPrint;
  }
};

TEST_F(ExpectedInputTest, TwoRepeatsThenTheClosingText) {
  Expect(1700, 68, "yes", "no", "say yes", "say no", "do you like tea");
  const std::string repeat = "EI:         word expected in input yes or no. Please answer the question do you like tea";
  EXPECT_EQ(Answer("maybe"), repeat);
  // The repeated question bids with the whole of weight 6.
  EXPECT_EQ(ai().pipeline.ReplyQuality, 8);
  EXPECT_EQ(Answer("perhaps"), repeat);
  EXPECT_EQ(Answer("Yes"), "Never mind then.");   // a capital Y is no match
  EXPECT_EQ(ai().analysis.EICell, 0);
  EXPECT_EQ(ai().analysis.EIRetries, 0);
  EXPECT_EQ(Answer("yes"), "");   // nothing pending any more
  EXPECT_EQ(ai().pipeline.ReplyQuality, 0);
}

TEST_F(ExpectedInputTest, AMatchAnywhereRunsTheActionOfItsAnswer) {
  Expect(1700, 68, "yes", "no", "say yes", "say no", "tea?");
  EXPECT_EQ(Answer("oh yes please"), "");
  EXPECT_EQ(ai().shell.PutInText, "say yes");
  // A match leaves the reply empty but still sets the quality.
  EXPECT_EQ(ai().pipeline.ReplyQuality, 8);
  EXPECT_EQ(ai().analysis.EICell, 0);
  EXPECT_EQ(ai().shell.EventCount[137], 1);
  EXPECT_TRUE(Shown("EI:         message...ExpectedInput...yes, resetting ReplacedEIVar"));

  // Type 69 replaces the input and ends the stage order; both answers can fire.
  ai().shell.PutInText.clear();
  Expect(1701, 69, "tea", "coffee", "I like tea", "I like coffee", "which");
  EXPECT_EQ(Answer("tea or coffee"), "");
  EXPECT_EQ(ai().analysis.BrainMode, 7);
  EXPECT_EQ(ai().shell.EventCount[138], 0);   // the replaced input no longer holds coffee
  EXPECT_EQ(ai().pipeline.InputSentence, "I like tea");
  // Type 68 leaves the input as it is, so both answers match; the first text takes PutInText and
  // the second goes to PutInText2.
  Expect(1702, 68, "tea", "coffee", "first", "second", "which");
  EXPECT_EQ(Answer("tea and coffee"), "");
  EXPECT_EQ(ai().shell.PutInText, "first");
  EXPECT_EQ(ai().shell.PutInText2, "second");
}

TEST_F(ExpectedInputTest, EmptyAnswersNeverMatchAndALowWeightAsksEvenAfterAMatch) {
  Expect(1700, 68, "", "", "a", "b", "anything");
  // Even an empty input does not match an empty expected answer, so the two repeats are used up.
  for (int i = 0; i < 2; ++i) EXPECT_NE(Answer(""), "") << i;
  EXPECT_EQ(Answer("anything"), "Never mind then.");

  // With the weight at 2 the action for "yes" runs and puts in "a", yet the question is asked
  // again.
  ai().shell.RQWeights[kW6] = 2;
  Expect(1700, 68, "yes", "no", "a", "b", "tea?");
  EXPECT_EQ(Answer("yes"), "EI:         word expected in input yes or no. Please answer the question tea?");
  EXPECT_EQ(ai().shell.PutInText, "a");
}

class GapInTimeTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // Milliseconds: the stage takes this 3 s tick off the measured time before comparing it with
    // the threshold.
    ai().shell.TimerLength = 3000;
    Gap(30, 0, "You were away.");
  }
  void Gap(int threshold, int type, const std::string& text) {
    brain::BrainCell c;
    c.Translation2 = threshold;
    c.Translation4 = type;
    c.Translation8 = text;
    Put(analysis::kGapInTimeCell, c);
  }
  void At(int h, int m, int s) { t.platform().virtualClock().Set(2026, 3, 1, h, m, s); }
  // The previous main tick was at last; now is the clock's time.
  std::string Check(const std::string& last, const std::string& previous = "") {
    auto& sh = ai().shell;
    sh.LastInputTime = last;
    sh.PreviousInputTime = previous.empty() ? last : previous;
    // Cleared so that a silent check returns an empty string and not the text of an earlier one.
    ai().pipeline.LastSaidText.clear();
    analysis::GapInTime(ai());
    return ai().pipeline.LastSaidText;
  }
};

TEST_F(GapInTimeTest, SpeaksOnlyPastTheThreshold) {
  At(10, 0, 33);
  EXPECT_EQ(Check("10:00:00"), "");   // 33 s less the 3 s tick: exactly the threshold
  // The stored time moves up to now even when nothing is said.
  EXPECT_EQ(ai().shell.LastInputTime, "10:00:33");
  At(10, 0, 34);
  // 34 s less 3 s is 31, one past the threshold of 30.
  EXPECT_EQ(Check("10:00:00"), "You were away.");
  EXPECT_TRUE(Shown("GIT:        time diff: 31, timer offset: 3, process time: 34"));
  EXPECT_EQ(ai().shell.EventCount[168], 34);
}

// A threshold of 4 is replaced by 20: 23 - 3 = 20 stays silent and 24 - 3 = 21 fires. With type 68
// the text goes to PutInText.
TEST_F(GapInTimeTest, ThresholdBelowFiveMeansTwentyAndType68FeedsTheTextIn) {
  Gap(4, 68, "wake up");
  At(10, 0, 23);
  Check("10:00:00");
  EXPECT_EQ(ai().shell.PutInText, "");
  At(10, 0, 24);
  Check("10:00:00");
  EXPECT_EQ(ai().shell.PutInText, "wake up");
}

TEST_F(GapInTimeTest, TheThresholdFollowsTheCellWhileAnInputHoldsItsWrites) {
  // Has to stay in scope for the whole loop, so that each check reads a threshold whose write is
  // still held.
  const brain::HeldCellWrites held(ai());
  At(10, 0, 43);   // a gap of 40 s after the 3 s tick
  const struct {
    int threshold;
    const char* said;
  } cases[] = {{50, ""}, {39, "You were away."}, {40, ""}, {4, "You were away."}};
  // Against the gap of 40, thresholds 50 and 40 are not passed and 39 is; 4 counts as 20 and is
  // passed as well.
  for (const auto& c : cases) {
    std::array<unsigned char, 4> field{};
    brain::SetRecordInt(field.data(), 0, c.threshold);
    // Writes just the four bytes of field 2, leaving the type and the text of the cell alone.
    ASSERT_TRUE(brain::WriteCellPart(ai(), analysis::kGapInTimeCell, brain::offset::Translation(2), field));
    EXPECT_EQ(Check("10:00:00"), c.said) << c.threshold;
  }
}

// The real gap is 4 s, far below the threshold, but the clock reads earlier than the stored time
// and that alone brings the reply.
TEST_F(GapInTimeTest, PastMidnightAlwaysReplies) {
  At(0, 0, 2);
  EXPECT_EQ(Check("23:59:58"), "You were away.");
}

// State 2 uses up one check: it drops to 1 and leaves the stored time alone, so the same times
// speak on the second call.
TEST_F(GapInTimeTest, TheFirstCheckAfterTheAutoExecDoesNothing) {
  ai().shell.AutoExecState = 2;
  At(12, 0, 0);
  EXPECT_EQ(Check("10:00:00"), "");
  EXPECT_EQ(ai().shell.AutoExecState, 1);
  EXPECT_EQ(ai().shell.LastInputTime, "10:00:00");
  EXPECT_EQ(Check("10:00:00"), "You were away.");
}

TEST_F(GapInTimeTest, AProcessTimeOfOneTickShowsNoLine) {
  At(10, 0, 3);
  t.ClearStatusLines();
  Check("10:00:00");
  EXPECT_TRUE(t.StatusLines().empty());
  // 1 x 3600 + 2 x 60 + 3 = 3723; an empty time counts as midnight.
  EXPECT_EQ(analysis::SecondOfDay("01:02:03"), 3723);
  EXPECT_EQ(analysis::SecondOfDay(""), 0);
}

}  // namespace
