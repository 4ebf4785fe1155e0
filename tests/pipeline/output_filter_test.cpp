/*
 * Checks the output filter, which reworks a finished reply: it drops stop words and numbers,
 * reorders grammar replies and puts a capital on the result. The fixture stores flags, threshold
 * and stop words in the filter's cell, then runs the filter on ToPrint, which is both its input
 * and its output. The grammar step depends on the reply matching a text in OutPutFiltre, so tests
 * that need it fill a slot first. Other tests call the pattern matcher and the rebuilder directly
 * and read the score from MiscInt and the winning cell from MiscInt6.
 */
#include "pipeline/output_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "pipeline/stage_fixture.h"
#include "core/text.h"

using namespace pipeline;

namespace {

class OutputFilterTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ai().shell.Switches[4] = 1;   // "Output filter"
    // RQ weight 5 is 4 for every test here; the QNV test counts on it when it stores an OutputRQ
    // of 3.
    SetWeight(5, 4);
  }
  // Reads the cell, changes three fields and writes it back, so its other fields survive. Call it
  // before Filter, because the filter takes its settings from the stored cell.
  void FilterCell(const std::string& flags, int threshold, const std::string& stopWords) {
    brain::BrainCell c = t.Cell(kOutputFiltreCell);
    c.InputCode = flags;
    c.Translation2 = threshold;
    c.Translation11 = stopWords;
    t.PutCell(kOutputFiltreCell, c);
  }
  // The tag "PI" keeps the filter subject to Switches[4] and AllowRepeat, so a test that needs
  // another tag has to call OutputFiltre itself.
  std::string Filter(const std::string& reply) {
    ai().pipeline.ToPrint = reply;
    OutputFiltre(ai(), "PI");
    return ai().pipeline.ToPrint;
  }
  // The words of the grammar examples: articles, an adjective, nouns and verbs.
  void Grammar() {
    // A word's type decides its sentence-code letter, the character 35 + type: 2 gives 37, '%',
    // and 7 gives 42, '*'. "the dog runs" is therefore coded as "*%'", and the patterns below are
    // written in these letters.
    AddWord("the", 7);
    AddWord("a", 7);
    AddWord("big", 3);
    AddWord("dog", 2);
    AddWord("cat", 2);
    AddWord("runs", 4);
    AddWord("chased", 4);
  }
  // A pattern is a cell of type 32 whose word is a row of sentence-code letters. The returned cell
  // number lets a test tell which pattern won.
  int Pattern(const std::string& letters) { return AddWord(letters, 32); }
};

TEST_F(OutputFilterTest, SwitchOffOrRepeatsAllowedLeaveTheReplyAlone) {
  FilterCell("111111111", 0, "the");
  ai().shell.Switches[4] = 0;
  t.ClearStatusLines();
  EXPECT_EQ(Filter("the cat"), "the cat");
  ai().shell.Switches[4] = 1;
  ai().pipeline.AllowRepeat = 1;
  EXPECT_EQ(Filter("the cat"), "the cat");
  EXPECT_TRUE(t.StatusLines().empty());
  // The grammar tag runs it whatever the switches.
  ai().pipeline.ToPrint = "the cat";
  OutputFiltre(ai(), "NNETags");
  EXPECT_EQ(ai().pipeline.ToPrint, "Cat");
}

TEST_F(OutputFilterTest, StopWordsNumbersQuotesAndTheCapital) {
  struct Case {
    std::string flags, stopWords, reply, out;
  };
  // The two flag strings differ only in the ninth character, where '1' drops numbers and '0' keeps
  // them. A stop word is dropped even at the end of the reply, unlike a number, and runs of blanks
  // shrink to one.
  const Case cases[] = {
      {"111111010", "the a", "the cat sat on the mat", "Cat sat on mat"},
      {"111111010", "", "hello \"world\"", "Hello world"},
      {"111111011", "", "i have 3 cats", "I have cats"},
      {"111111011", "", "i am 12", "I am 12"},        // the last word keeps its number
      {"111111011", "", "0 is zero", "0 is zero"},    // 0 is never dropped
      {"111111011", "", "add +2 or -2 now", "Add +2 or now"},   // "+2" begins with no number
      {"111111010", "", "i have 3 cats", "I have 3 cats"},
      {"111111010", "the a", "  so   many  blanks the ", "So many blanks"},
  };
  for (const Case& c : cases) {
    FilterCell(c.flags, 0, c.stopWords);
    EXPECT_EQ(Filter(c.reply), c.out) << c.reply;
  }
}

TEST_F(OutputFilterTest, EmptyFlagsBecomeTheDefaultAndAreStored) {
  FilterCell("", 0, "");
  Filter("hello");
  EXPECT_EQ(t.Cell(kOutputFiltreCell).InputCode.view(), kDefaultOutputFilterFlags);
}

// The comparison with a slot minds the case: "Hello" is not the "hello" in slot 10, so no GRAM
// line appears and the reply goes out unchanged with an accuracy of 0%.
TEST_F(OutputFilterTest, ReplyWithACapitalMatchesNoSlot) {
  FilterCell("111111010", 0, "");
  ai().pipeline.OutPutFiltre[10] = "hello";
  t.ClearStatusLines();
  EXPECT_EQ(Filter("Hello"), "Hello");
  EXPECT_FALSE(Shown("OF:  GRAM:  input: Hello"));
  EXPECT_TRUE(Shown("OF:  FN: 2  FN:4 accuracy: 0%, output: Hello"));
}

// No slot is filled here, so the empty reply equals an empty slot text and enters the grammar
// step, which has to cope with having no words.
TEST_F(OutputFilterTest, EmptyReplyIsTakenForTheEmotionSlot) {
  FilterCell("111111010", 0, "");
  EXPECT_EQ(Filter(""), "");
  EXPECT_TRUE(Shown("OF:  GRAM:  input: "));
  EXPECT_TRUE(Shown("OF:  FN: 2  FN:4 accuracy: 0%, output: "));
}

TEST_F(OutputFilterTest, PatternResultIsKeptAboveTheThresholdElseTheRebuild) {
  Grammar();
  const int pattern = Pattern("'%");
  struct Case {
    int threshold;
    std::string out;
    std::string line;
  };
  // The one pattern scores 33 on this reply. A threshold of 30 lets its result "runs dog" through;
  // 50 and 100 are both above 33, so the rebuilt sentence is used instead.
  const Case cases[] = {
      {30, "Runs dog", "OF:  FN: 4  accuracy: 33%, cell:" + ai_text::NumText(pattern) + ", output: Runs dog"},
      {0, "The dog runs", "OF:  FN: 2  FN:4 accuracy: 33%, output: The dog runs"},     // 0 reads as 50
      {150, "The dog runs", "OF:  FN: 2  FN:4 accuracy: 33%, output: The dog runs"},   // above 100 reads as 100
  };
  for (const Case& c : cases) {
    FilterCell("111111010", c.threshold, "");
    ai().pipeline.OutPutFiltre[14] = "the dog runs";   // a 6P reply
    EXPECT_EQ(Filter("the dog runs"), c.out) << c.threshold;
    EXPECT_TRUE(Shown(c.line)) << c.threshold;
  }
}

TEST_F(OutputFilterTest, FourScoresLettersInPatternOrderWithALengthPenalty) {
  Grammar();
  Pattern("'%");
  // Words come out in the order of the pattern, not of the text: the verb first, then the noun.
  // Both letters are found, yet the score is 33, because the pattern has two letters and the text
  // three; a full three-letter match gives 99.
  EXPECT_EQ(OutputFiltreFour(ai(), "the dog runs", "test", 0), "runs dog ");
  EXPECT_EQ(ai().shell.MiscInt, 33);
  EXPECT_EQ(ai().pipeline.SentenceCode, "*%'");   // the word registers describe the text
}

TEST_F(OutputFilterTest, FourOnATieTakesTheLaterCell) {
  Grammar();
  // Both patterns cover two of the three letters and score the same, so the order of the cells
  // alone decides.
  Pattern("*%");
  const int later = Pattern("%'");
  OutputFiltreFour(ai(), "the dog runs", "test", 0);
  EXPECT_EQ(ai().shell.MiscInt6, later);
}

TEST_F(OutputFilterTest, FourSkipsTheCellsBetweenThePatternGroups) {
  Grammar();
  const int first = Pattern("*%");
  const int skipped = Pattern("*%'");   // would score 99
  const int after = Pattern("%'");
  brain::BrainCell header = t.Cell(1);
  // The scan runs up to the cell in NodeToCell[7] and resumes after the cell in NodeToCell[1]. The
  // perfect match lies in that gap, so a final score of 33 instead of 99 proves it was never
  // scored.
  header.NodeToCell[7] = first;       // end of the type-60 group
  header.NodeToCell[1] = skipped;     // end of the type-133 group
  t.PutCell(1, header);
  OutputFiltreFour(ai(), "the dog runs", "test", 0);
  EXPECT_EQ(ai().shell.MiscInt6, after);
  EXPECT_EQ(ai().shell.MiscInt, 33);
}

// A header whose type-133 end is the largest cell number a record holds: the scan ends after the
// type-60 group instead of counting past that number.
TEST_F(OutputFilterTest, FourWithTheType133EndAtTheLargestNumberEndsAfterTheFirstGroup) {
  Grammar();
  const int first = Pattern("*%");
  Pattern("%'");   // would win the tie
  brain::BrainCell header = t.Cell(1);
  header.NodeToCell[7] = first;
  header.NodeToCell[1] = std::numeric_limits<std::int32_t>::max();
  t.PutCell(1, header);
  OutputFiltreFour(ai(), "the dog runs", "test", 0);
  EXPECT_EQ(ai().shell.MiscInt6, first);
}

TEST_F(OutputFilterTest, FourOnATextWithoutWordsSaysSoAndLeavesTheScores) {
  // 17 stands for a score left by an earlier call. It survives an empty result, so MiscInt tells
  // nothing about a text without words.
  ai().shell.MiscInt = 17;
  EXPECT_EQ(OutputFiltreFour(ai(), "   ", "test", 0), "");
  EXPECT_EQ(ai().shell.MiscInt, 17);
  EXPECT_TRUE(Shown("stop no output") || Traced("stop no output"));
}

TEST_F(OutputFilterTest, TwoRebuildsSubjectVerbOtherWordsObject) {
  Grammar();
  // A rebuilt sentence starts with a blank, and Filter's result no longer has it. Without a verb,
  // as in "big dog", the text comes back as it was, with no leading blank.
  EXPECT_EQ(OutputFiltreTwo(ai(), "the big dog chased a cat", "OutputFiltre", 0), " dog chased big cat a");
  EXPECT_EQ(OutputFiltreTwo(ai(), "big dog", "OutputFiltre", 0), "big dog");
  // Mode 2 stops after the first sentence.
  EXPECT_EQ(OutputFiltreTwo(ai(), "dog chased cat dog runs", "OutputFiltre", 2), " dog chased cat");
}

TEST_F(OutputFilterTest, QNVAnswerGetsThePhrasesOfCell909) {
  Grammar();
  AddWord("bird", 2);
  brain::BrainCell c = t.Cell(kQNVRewriteCell);
  // The three phrases go before the first word, between the first and second, and between the
  // second and third. The capital is put on afterwards, so it lands on "the thing" and not on
  // "dog".
  c.Translation8 = "the thing";
  c.Translation9 = "and";
  c.Translation10 = "also";
  t.PutCell(kQNVRewriteCell, c);
  FilterCell("111111010", 0, "");
  ai().pipeline.OutPutFiltre[18] = "Dog cat bird";
  ai().pipeline.OutputRQ[18] = 3;   // RQ weight 5 minus 1
  EXPECT_EQ(Filter("dog cat bird"), "The thing dog and cat also bird");
  EXPECT_TRUE(Shown("OF:  QNV:   dog cat bird"));
}

TEST_F(OutputFilterTest, SearchWordIsTheFirstInputWordNotYetInIt) {
  auto& p = ai().pipeline;
  p.NumberOfWords = 2;
  p.string5[1] = "dog";
  p.string5[2] = "cat";
  ai().keywords.SearchWords = "dog";
  // "dog" is already in SearchWords, so "cat" replaces it; on the next call "dog" is missing again
  // and comes first. Two input words thus take turns.
  PickSearchWord(ai());
  EXPECT_EQ(ai().keywords.SearchWords, "cat");
  PickSearchWord(ai());
  EXPECT_EQ(ai().keywords.SearchWords, "dog");
}

// Every word the dissection keeps (up to 49) is reworked: none is lost after the fortieth.
TEST_F(OutputFilterTest, EveryWordOfALongReplyIsReworked) {
  Grammar();
  std::string reply;
  for (int k = 1; k <= 45; ++k) reply += "w" + std::to_string(k) + " ";
  reply = ai_text::Trim(reply);
  FilterCell("111111010", 0, "");
  ai().pipeline.OutPutFiltre[13] = reply;   // an Emotion reply is always reworked
  std::string expected = reply;
  expected[0] = 'W';
  EXPECT_EQ(Filter(reply), expected);

  // The pattern order finds a word past the fortieth too.
  Pattern("%");
  std::string text;
  for (int k = 1; k <= 44; ++k) text += "w" + std::to_string(k) + " ";
  // "dog" is the 45th word and the only one with a '%' letter, so it is all the pattern can pick
  // out.
  EXPECT_EQ(OutputFiltreFour(ai(), text + "dog", "test", 0), "dog ");
}

TEST_F(OutputFilterTest, LongRepliesStayWithinTheTextLimit) {
  Grammar();
  std::string reply;
  // 49 words of three letters and a blank make 196 characters, below both limits, so the bounds
  // catch a rebuild that makes the text grow.
  for (int k = 0; k < 49; ++k) reply += k % 2 ? "dog " : "cat ";
  FilterCell("111111010", 0, "");
  ai().pipeline.OutPutFiltre[14] = ai_text::Trim(reply);
  const std::string out = Filter(reply);
  EXPECT_LE(out.size(), 254u);
  EXPECT_LE(OutputFiltreTwo(ai(), reply, "OutputFiltre", 0).size(), 250u);
}

}  // namespace
