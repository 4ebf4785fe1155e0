/*
 * Tests what the sentence code sets off: teaching words, answering questions, flagging words and
 * mood, and the cell functions written as two words with a sign between them. Tests that use
 * Process let the dissection build the code and the words; tests that use Code write both by hand
 * and call SpecialSCFunctions directly. Results are read from word cells, the summary cell and
 * pipeline fields. The return value steers the stage order: 0 ends the input and 1 lets it go on.
 */
#include "pipeline/sentence_code_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "pipeline/stage_fixture.h"
#include "core/text.h"

using namespace pipeline;

namespace {

class SpecialSCTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // The weights are cleared before two of them are set, since the reverse order would wipe both.
    // Weight 1 is the quality of the word answers below: 7 in full, 3 when halved in integers.
    AllWeights(0);
    SetWeight(27, 4);
    SetWeight(1, 7);
  }
  // Cell 1 keeps the number of the last cell in its first link, so the value rises by one with
  // each added cell.
  int LastCell() { return t.Cell(1).NodeToCell[0]; }
  // The sentence code and words as the dissection leaves them.
  void Code(const std::string& code, std::initializer_list<std::string> words) {
    // Words are stored from index 1 and match the letters of the code one to one: in "jRHEBIA#"
    // the fifth letter, B, belongs to the fifth word. Entries beyond the new words keep their old
    // content.
    auto& p = ai().pipeline;
    p.SentenceCode = code;
    int k = 1;
    for (const auto& w : words) p.string5[std::size_t(k++)] = w;
  }
};

TEST_F(SpecialSCTest, TeachingSentencesAddTheWordWithTheTypeTheyName) {
  struct Case {
    std::string input;
    int type;
    std::string description;   // f12 of the new cell, and LastInputSeen afterwards
    std::string word = "blorf";
    std::string seen = "";   // LastInputSeen afterwards, when it is not the description
  };
  // A description whose type was found ends with an added blank; one of type 0 does not. Adjective
  // and adverb together give 34. For "4=5" the number after the sign is the type, and the text
  // from the 4 onwards is dropped, so the blank after "is" and the added blank make the two at the
  // end.
  const Case cases[] = {
      {"blorf is a noun", 2, "blorf is a noun "},
      {"blorf is an adjective", 3, "blorf is an adjective "},
      {"blorf is a verb", 4, "blorf is a verb "},
      {"blorf is an adverb", 5, "blorf is an adverb "},
      {"blorf is aicode", 40, "blorf is aicode "},
      {"blorf is a pronoun", 0, "blorf is a pronoun"},   // a pronoun is not a noun
      {"blorf is a pronoun, not a noun", 2, "blorf is a pronoun, not a noun "},
      {"blorf is a Noun", 0, "blorf is a Noun"},        // the tests are case-sensitive
      {"verb is a noun", 2, "verb is a noun ", "verb"},  // " verb" needs its blank
      {"fast is adverbial", 5, "fast is adverbial ", "fast"},   // a piece of a word names the type
      {"blorf is 4=5 really", 5, "blorf is  "},
      {"blorf is an adjective and an adverb", 34, "blorf is an adjective and an adverb "},
      {"+5 is a noun", 2, "+5 is a noun ", "+5"},   // "+5" is no number: a word to be taught
      // A line put in comes with a blank before it: the description begins with its first word.
      {" blorf is a noun", 2, "blorf is a noun ", "blorf", " blorf is a noun "},
  };
  for (const Case& c : cases) {
    const int before = LastCell();
    Process(c.input);
    ASSERT_EQ(LastCell(), before + 1) << c.input;
    const brain::BrainCell cell = t.Cell(before + 1);
    EXPECT_EQ(cell.Translation6.view(), c.word) << c.input;
    EXPECT_EQ(cell.Translation4, c.type) << c.input;
    EXPECT_EQ(cell.Translation12.view(), c.description) << c.input;
    EXPECT_EQ(ai().pipeline.LastInputSeen, c.seen.empty() ? c.description : c.seen) << c.input;
    // The next case teaches the word anew.
    brain::BrainCell gone = cell;
    // Emptying the word keeps the cell from being found again, but the cell still counts, which is
    // why the last cell number is read anew in each pass.
    gone.Translation6 = "";
    t.PutCell(before + 1, gone);
  }
}

TEST_F(SpecialSCTest, TeachingAWordAlreadyKnownAddsNothing) {
  AddWord("blorf", 0);
  const int before = LastCell();
  Process("blorf is a noun");   // "blorf" has type 0: the code begins "#R", no teaching sentence
  Code("BR", {"dog", "is"});
  AddWord("dog");
  const int known = LastCell();
  ai().pipeline.LastInputSeen = "dog is a noun";
  SpecialSCFunctions(ai());
  EXPECT_EQ(LastCell(), known);
  // The number rose by one, for dog alone, so the Process call above added no cell either.
  EXPECT_EQ(before + 1, known);
}

TEST_F(SpecialSCTest, QuestionsAskForTheThirdWordOrTheFourthAfterAShortOne) {
  AddWord("dog", 2, "a dog barks");
  AddWord("love", 2, "love is all");
  struct Case {
    std::string input;
    std::string reply;
  };
  const Case cases[] = {
      {"what is a dog", "a dog barks"},
      {"what is love", "love is all"},
      {"what is cheese", ""},   // not found: no candidate
  };
  for (const Case& c : cases) {
    // A slot keeps its old text when no stage fills it, so without this clearing the "cheese" case
    // would read the answer to "love".
    ai().pipeline.OutPutFiltre[24].clear();
    ai().pipeline.OutputRQ[24] = 0;
    Process(c.input);
    EXPECT_EQ(ai().pipeline.OutPutFiltre[24], c.reply) << c.input;
    EXPECT_EQ(ai().pipeline.OutputRQ[24], c.reply.empty() ? 0 : 7) << c.input;
  }
}

TEST_F(SpecialSCTest, OneWordInputIsAnsweredAtHalfOfWeightOne) {
  AddWord("dog", 2, "a dog barks");
  AddWord("cat", 2, "");
  Process("dog");
  EXPECT_EQ(ai().pipeline.OutPutFiltre[24], "a dog barks");
  EXPECT_EQ(ai().pipeline.OutputRQ[24], 3);
  ai().pipeline.OutPutFiltre[24].clear();
  Process("cat");   // no description: no candidate
  EXPECT_EQ(ai().pipeline.OutPutFiltre[24], "");
}

TEST_F(SpecialSCTest, FlagWordsMoodQueryWordAndWordToLearn) {
  brain::BrainCell up = t.Cell(kMoodUpCell);
  up.Translation8 = "happy";
  t.PutCell(kMoodUpCell, up);
  Code("jRHEBIA#", {"w1", "w2", "w3", "w4", "bword", "w6", "aword", "hash"});
  // The letter j adds one to the slot weight, here 5 to 6, and copies f8 of the mood-up cell to
  // STMOutputText. J in the next test takes one off and can go below zero.
  ai().pipeline.SlotWeight = 5;
  SpecialSCFunctions(ai());
  const auto& so = ai().analysis.StageOutputs;
  EXPECT_EQ(so[11], "SC");
  EXPECT_EQ(so[10], "is");
  EXPECT_EQ(so[16], "question");
  EXPECT_EQ(so[17], "you");
  EXPECT_EQ(so[18], "BWord");
  EXPECT_EQ(ai().pipeline.SlotWeight, 6);
  EXPECT_EQ(ai().analysis.STMOutputText, "happy");
  EXPECT_EQ(ai().devices.QTFQuery, "aword");   // "A" wins over "B"
  EXPECT_EQ(ai().replies.LMAWord, "bword");    // "B" wins over "A" and "#"
  EXPECT_EQ(ai().replies.LMAWordType, "B");
}

TEST_F(SpecialSCTest, MoodDownAndBrainModeSevenKeepsTheQueryWord) {
  brain::BrainCell down = t.Cell(kMoodDownCell);
  down.Translation8 = "sad";
  t.PutCell(kMoodDownCell, down);
  ai().analysis.BrainMode = 7;
  // In mode 7 the B word "new" must replace neither this query nor the pending LMAWord, so both
  // are filled beforehand.
  ai().devices.QTFQuery = "earlier";
  ai().replies.LMAWord = "pending";
  Code("JB", {"w1", "new"});
  SpecialSCFunctions(ai());
  EXPECT_EQ(ai().pipeline.SlotWeight, -1);
  EXPECT_EQ(ai().analysis.STMOutputText, "sad");
  EXPECT_EQ(ai().devices.QTFQuery, "earlier");
  EXPECT_EQ(ai().replies.LMAWord, "pending");
}

// ---- Cell functions. ----

TEST_F(SpecialSCTest, EqualsSwapsTheTwoCellsAndRecordsTheSummary) {
  const int dog = AddWord("dog", 2, "dog text");
  const int cat = AddWord("cat", 2, "cat text");
  brain::BrainCell summary = t.Cell(kSwopSummaryCell);
  // The function hands back f1 of the summary cell as its result, so the 5 stored here returns
  // from the call.
  summary.Translation1 = 5;
  t.PutCell(kSwopSummaryCell, summary);
  Code("B", {"dog=cat"});
  ai().devices.QTFQuery = "";
  EXPECT_EQ(SpecialSCFunctions(ai()), 5);
  EXPECT_EQ(t.Cell(dog).Translation6.view(), "cat");
  EXPECT_EQ(t.Cell(cat).Translation6.view(), "dog");
  EXPECT_EQ(t.Cell(dog).Translation12.view(), "cat text");
  const brain::BrainCell s = t.Cell(kSwopSummaryCell);
  EXPECT_EQ(s.Translation7.view(), "dog");
  EXPECT_EQ(s.Translation8.view(), "cat");
  EXPECT_EQ(s.Translation10.view(), "=");
  EXPECT_EQ(s.Translation11.view(), "");
  EXPECT_EQ(s.NodeToCell[0], dog);
  EXPECT_EQ(s.NodeToCell[1], cat);
  EXPECT_TRUE(Shown("SSCF:       function: = cell numbers:" + ai_text::NumText(dog) + ai_text::NumText(cat)));
  EXPECT_EQ(ai().pipeline.InputSentence, "dog cat");
  // A word that holds a cell function is not taken as the query word, although its code letter is
  // B.
  EXPECT_EQ(ai().devices.QTFQuery, "");
}

TEST_F(SpecialSCTest, EncodedEqualsIsDecodedFirst) {
  AddWord("dog");
  AddWord("cat");
  // The "%3d" is the percent-encoded equals sign. It must be decoded before the words are split,
  // or no sign would be found.
  Code("B", {"dog%3dcat"});
  SpecialSCFunctions(ai());
  EXPECT_TRUE(Shown("SWOP:       code removed, input changed to: dog=cat"));
  EXPECT_EQ(t.Cell(1).NodeToCell[0] > 0, true);
  EXPECT_EQ(t.Cell(kSwopSummaryCell).Translation10.view(), "=");
}

TEST_F(SpecialSCTest, CaretRenamesWhenTheNewWordHasNoCell) {
  const int dog = AddWord("dog");
  Code("B", {"dog^hound"});
  SpecialSCFunctions(ai());
  EXPECT_EQ(t.Cell(dog).Translation6.view(), "hound");
  EXPECT_EQ(t.Cell(kSwopSummaryCell).Translation11.view(), "hound");
  EXPECT_EQ(t.Cell(kSwopSummaryCell).NodeToCell[1], 0);
}

TEST_F(SpecialSCTest, GreaterLinksAndLessUnlinks) {
  const int dog = AddWord("dog");
  const int cat = AddWord("cat");
  Code("B", {"dog>cat"});
  SpecialSCFunctions(ai());
  // The sign > writes the number of the right cell into the first link of the left one, and < sets
  // that link back to 0.
  EXPECT_EQ(t.Cell(dog).NodeToCell[0], cat);
  Code("B", {"dog<cat"});
  SpecialSCFunctions(ai());
  EXPECT_EQ(t.Cell(dog).NodeToCell[0], 0);
}

TEST_F(SpecialSCTest, MissingWordsChangeNoCell) {
  const int dog = AddWord("dog");
  for (const std::string query : {"nothing=dog", "=dog", "dog=", "dog"}) {
    Code("B", {query});
    SpecialSCFunctions(ai());
    EXPECT_EQ(t.Cell(dog).Translation6.view(), "dog") << query;
    EXPECT_EQ(t.Cell(dog).NodeToCell[0], 0) << query;
  }
  // This check has to stand before the next loop, whose queries do write the summary.
  EXPECT_EQ(t.Cell(kSwopSummaryCell).Translation7.view(), "");   // no summary without cell a

  // With only the left word found, the summary is written but no cell changes.
  for (const std::string query : {"dog=nothing", "dog>nothing"}) {
    Code("B", {query});
    SpecialSCFunctions(ai());
    EXPECT_EQ(t.Cell(dog).Translation6.view(), "dog") << query;
    EXPECT_EQ(t.Cell(dog).NodeToCell[0], 0) << query;
    EXPECT_EQ(t.Cell(kSwopSummaryCell).Translation11.view(), "nothing") << query;
  }
}

TEST_F(SpecialSCTest, InputFromOutsideRunsNoCellFunction) {
  const int dog = AddWord("dog");
  const int cat = AddWord("cat");
  // Set once for three calls: a direct call leaves the mark standing, and it is a run of Process
  // that clears it. Were it cleared here, "dog^hound" would rename the cell.
  ai().pipeline.InputFromOutside = 1;
  for (const std::string query : {"dog=cat", "dog^hound", "dog>cat"}) {
    Code("B", {query});
    EXPECT_EQ(SpecialSCFunctions(ai()), 1) << query;
    EXPECT_EQ(t.Cell(dog).Translation6.view(), "dog") << query;
    EXPECT_EQ(t.Cell(dog).NodeToCell[0], 0) << query;
    EXPECT_EQ(t.Cell(cat).Translation6.view(), "cat") << query;
  }
}

TEST_F(SpecialSCTest, AfterAWSBReplyEqualsChangesTheFirstF7AndEndsTheInput) {
  const int first = AddWord("one");
  const int second = AddWord("two");
  // After a WSB reply the sign = works on f7 instead of the words. Both cells hold the same text,
  // so the checks can show that the first match alone is changed.
  for (int n : {first, second}) {
    brain::BrainCell c = t.Cell(n);
    c.Translation7 = "old";
    t.PutCell(n, c);
  }
  brain::BrainCell summary = t.Cell(kSwopSummaryCell);
  // f8 of the summary cell supplies the opening of the confirmation, and the old and new texts
  // follow it.
  summary.Translation8 = "changed";
  t.PutCell(kSwopSummaryCell, summary);
  ai().pipeline.PreviousOutputProcess = "WSB";
  Code("B", {"old=new"});
  EXPECT_EQ(SpecialSCFunctions(ai()), 0);
  EXPECT_EQ(t.Cell(first).Translation7.view(), "new");
  EXPECT_EQ(t.Cell(second).Translation7.view(), "old");
  EXPECT_EQ(ai().pipeline.ToPrint, "changed old to new");
  EXPECT_TRUE(Shown("SWOP:       changed old to new"));
}

TEST_F(SpecialSCTest, DescribeWordAsksTheQuestionOfCell922UnderLMLearning) {
  brain::BrainCell question = t.Cell(922);
  question.Translation8 = "has no word type, please enter its type number";
  t.PutCell(922, question);
  SetWeight(2, 6);
  ai().shell.Switches[11] = 1;
  Code("#", {"blorf"});
  SpecialSCFunctions(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "blorf has no word type, please enter its type number");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
  // LMState holds the word that waits for its type. While it is filled, another unknown word asks
  // no question.
  EXPECT_EQ(ai().replies.LMState, "blorf");

  // A pending question is not replaced.
  ai().pipeline.ToPrint.clear();
  Code("#", {"other"});
  SpecialSCFunctions(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "");
}

}  // namespace
