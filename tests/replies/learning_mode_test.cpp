#include "replies/learning_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <tuple>

#include "analysis/analysis_fixture.h"
#include "brain/translation_file.h"

namespace {

constexpr int kDog = 2005, kCat = 2006, kHappy = 2007, kIndeed = 2008, kBlorf = 2009;

class LearningModeTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    GrowTo(2009);
    SetHeader(2009);
    Put(kDog, Word("dog", 2));
    Put(kCat, Word("cat", 2));
    Put(kHappy, Word("happy", 3));
    Put(kIndeed, Word("indeed", 5));
    Put(kBlorf, Word("blorf", 0));
    brain::BrainCell questions = t.Cell(923);
    questions.Translation8 = "give me another word to associate with";
    questions.Translation9 = "how do you feel about";
    questions.Translation10 = "what more can you tell me about the words";
    Put(923, questions);
    ai().shell.Switches[11] = 1;      // "LM learning"
    ai().shell.RQWeights[12] = 5;     // RQ weight 2
  }
  // One input about the focus word: the Learning Mode step as ProcessInput runs it.
  void Engram(const std::string& focus) {
    for (auto& s : ai().pipeline.OutPutFiltre) s.clear();
    ai().pipeline.OutputRQ.fill(0);
    ai().pipeline.ParameterStates[1] = focus;
    replies::LearningEngram(ai());
  }
  // The typed answer of the next input, as Timer1 hands it over before processing.
  void Answer(const std::string& text, std::initializer_list<int> wordCells = {}) {
    ai().replies.LMInputText = text;
    auto& m = ai().replies.NNE6PMatrix;
    m.fill(0);
    int k = 0;
    for (int c : wordCells) m[std::size_t(++k)] = c;
    ai().replies.NNE6PMatrixCount = k;
    replies::LearningPutInTF(ai());
    const std::string state = ai().replies.LMState;
    if (state == "LMAdd_n3q") replies::LMAdd_n3q(ai());
    if (state == "LMAdd_n4q") replies::LMAdd_n4q(ai());
    if (state == "LMAdd_n7q") replies::LMAdd_n7q(ai());
  }
  int LMCell() { return ai().brain.TFWordIndex.First("LM_dog", 2000, ai().brain.BDLastEntry); }
  const std::string& Slot(int n) { return ai().pipeline.OutPutFiltre[std::size_t(n)]; }
};

TEST_F(LearningModeTest, TheLifeOfALearningModeCell) {
  // First meeting: the cell is made, node 1 still empty.
  Engram("dog");
  const int lm = LMCell();
  ASSERT_EQ(lm, 2010);
  EXPECT_EQ(t.Cell(lm).Translation4, 132);
  EXPECT_EQ(t.Cell(lm).NodeToCell[0], 0);

  // Second: node 1 links the focus word's cell.
  Engram("dog");
  EXPECT_EQ(t.Cell(lm).NodeToCell[0], kDog);
  EXPECT_TRUE(Shown("LM:  ADD:   Entry: 2010 LM_dog, node 1 changed to: 2005"));

  // Third: a match asks for another word to associate.
  Engram("dog");
  EXPECT_TRUE(Shown("LM:  MATCH: "));
  EXPECT_EQ(Slot(16), "give me another word to associate with dog");
  EXPECT_EQ(ai().pipeline.OutputRQ[16], 5);
  EXPECT_EQ(ai().replies.LMState, "LMAdd_n2q");
  Answer("  cat ");
  EXPECT_EQ(t.Cell(lm).NodeToCell[1], kCat);
  EXPECT_TRUE(Shown("LM:  ADD:   Entry: 2010, node 2 changed to: 2006"));
  EXPECT_EQ(ai().replies.LMState, "");

  // The feeling: the answer's known words chain through node 3.
  Engram("dog");
  EXPECT_EQ(Slot(16), "how do you feel about dog");
  Answer("happy indeed", {kHappy, kIndeed});
  EXPECT_EQ(t.Cell(lm).NodeToCell[2], kHappy);
  EXPECT_EQ(t.Cell(kHappy).NodeToCell[2], kIndeed);
  EXPECT_TRUE(Shown("LM:  n3q:    2007+ 2007+ 2008"));

  // More about the two words: node 4.
  Engram("dog");
  EXPECT_EQ(Slot(16), "what more can you tell me about the words cat and dog");
  Answer("indeed", {kIndeed});
  EXPECT_EQ(t.Cell(lm).NodeToCell[3], kIndeed);
  EXPECT_EQ(ai().replies.LMState, "");

  // Every question answered: the cell answers with the words it links, each once.
  brain::BrainCell filled = t.Cell(lm);
  filled.WeightsMiscVar04 = "";
  Put(lm, filled);
  ai().replies.NNE6PMatrix.fill(0);
  ai().replies.NNE6PMatrixCount = 0;
  Engram("dog");
  EXPECT_EQ(ai().replies.LMState, "") << "no question";
  EXPECT_EQ(Slot(19), " indeed happy cat dog");
  EXPECT_EQ(ai().pipeline.OutputRQ[19], 5);
  EXPECT_TRUE(Shown("LM:         LM found in TF activating NNE cell: 2010"));
}

// Linked cells without a word (empty, or blanks only) add nothing to the cell's reply: a reply of
// blanks would stand as a candidate and could beat a real one.
TEST_F(LearningModeTest, LinkedCellsWithoutAWordAddNothingToTheReply) {
  constexpr int kNoWord = 2010, kBlanks = 2011, kTab = 2012, kLM = 2013;
  GrowTo(kLM);
  Put(kNoWord, Word("", 2));
  Put(kBlanks, Word("   ", 2));
  Put(kTab, Word(" \t ", 2));
  brain::BrainCell lm = Word("LM_dog", 132);
  lm.NodeToCell = {kDog, kNoWord, kBlanks, kTab, kNoWord, 0, kBlanks, 0, kTab};
  Put(kLM, lm);
  SetHeader(kLM);
  Engram("dog");
  EXPECT_EQ(ai().replies.LMState, "") << "every question answered";
  EXPECT_EQ(Slot(19), " dog");

  // A cell that links nothing but such cells gives no reply at all.
  lm.NodeToCell[0] = kNoWord;
  Put(kLM, lm);
  ai().engine.ProcessCellNumber = kLM;
  ai().pipeline.ToPrint = "x";
  replies::LMWords(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "");
}

TEST_F(LearningModeTest, NothingWithoutTheSwitchOrAKnownFocusWord) {
  ai().shell.Switches[11] = 0;
  Engram("dog");
  EXPECT_EQ(LMCell(), 0);
  ai().shell.Switches[11] = 1;
  t.ClearStatusLines();
  Engram("zebra");
  EXPECT_EQ(ai().brain.TFWordIndex.First("LM_zebra", 2000, ai().brain.BDLastEntry), 0);
  EXPECT_TRUE(Shown("LM:         Par01: NO zebra, "));
  // The memory scan's subject stands in when the input names none.
  ai().analysis.FocusWord = " dog ";
  Engram("");
  EXPECT_NE(LMCell(), 0);
  EXPECT_TRUE(Shown("LM:         Varable used, FocusWord value:  dog "));
  // The line shows when the register it names holds anything, blanks included.
  t.ClearStatusLines();
  ai().analysis.FocusWord = "  ";
  Engram("");
  EXPECT_TRUE(Shown("LM:         Varable used, FocusWord value:   "));
}

TEST_F(LearningModeTest, WordQuestionsTakeATypeNumberOrADescription) {
  struct Case {
    const char* answer;
    int type;             // the word's f4 afterwards
    const char* detail;   // its f12 afterwards
  };
  for (const Case& c : {Case{"5", 5, ""}, Case{"2.6", 3, ""}, Case{"254", 0, "254"}, Case{"0", 0, "0"},
                        Case{"a made-up word", 0, "a made-up word"}}) {
    Put(kBlorf, Word("blorf", 0));
    ai().replies.LMState = "blorf";
    Answer(c.answer);
    EXPECT_EQ(t.Cell(kBlorf).Translation4, c.type) << c.answer;
    EXPECT_EQ(t.Cell(kBlorf).Translation12.str(), c.detail) << c.answer;
    EXPECT_EQ(ai().replies.LMState, "") << c.answer;
  }
  // A number for a word the store does not hold keeps the question for the next input.
  ai().replies.LMState = "quux";
  Answer("4");
  EXPECT_EQ(ai().replies.LMState, "quux");
  // A description of such a word makes its cell.
  Answer("a kind of thing");
  const int made = ai().brain.TFWordIndex.First("quux", 2000, ai().brain.BDLastEntry);
  ASSERT_NE(made, 0);
  EXPECT_EQ(t.Cell(made).Translation12.str(), "a kind of thing");
  EXPECT_EQ(t.Cell(made).Translation4, 0);
}

TEST_F(LearningModeTest, AssociationAnswersOfTwoWordsOrUnknownWords) {
  brain::BrainCell lm = Word("LM_dog", 132);
  lm.NodeToCell[0] = kDog;
  GrowTo(2010);
  Put(2010, lm);
  ai().replies.LMState = "LMAdd_n2q";
  ai().replies.LMQuestionCell = 2010;
  t.ClearStatusLines();
  Answer("big cat");
  EXPECT_EQ(ai().replies.LMState, "");
  EXPECT_EQ(t.Cell(2010).NodeToCell[1], 0);
  EXPECT_EQ(ai().shell.ScroleWords, "LM:  ADD:   space in input LM aborting...");
  EXPECT_FALSE(Shown("LM:  ADD:   space in input LM aborting..."));

  ai().replies.LMState = "LMAdd_n2q";
  ai().replies.LMQuestionCell = 2010;
  Answer("wombat");
  EXPECT_EQ(Slot(16), "word not found in data base abouting process");
  const int made = ai().brain.TFWordIndex.First("wombat", 2000, ai().brain.BDLastEntry);
  ASSERT_NE(made, 0);
  EXPECT_EQ(t.Cell(made).Translation12.str(), "wombat");
  EXPECT_EQ(ai().replies.LMState, "");
  EXPECT_EQ(t.Cell(2010).NodeToCell[1], 0);
}

TEST_F(LearningModeTest, TheSubjectQuestionLinksTheAnswerToTheSubjectsCell) {
  ai().analysis.FocusWord = "dog";
  ai().replies.LMState = "LMAdd_n7q";
  Answer("cat indeed", {kCat, kIndeed});
  EXPECT_EQ(t.Cell(kDog).NodeToCell[6], kCat);
  EXPECT_EQ(t.Cell(kCat).NodeToCell[6], kIndeed);
  EXPECT_EQ(t.Cell(kCat).NodeToCell[0], kIndeed) << "an empty node 1 takes the link too";
  EXPECT_EQ(ai().replies.LMState, "");

  // Without a subject the question ends instead of blocking every other.
  ai().analysis.FocusWord.clear();
  ai().replies.LMState = "LMAdd_n7q";
  Answer("cat", {kCat});
  EXPECT_EQ(ai().replies.LMState, "");
}

TEST_F(LearningModeTest, InputFromOutsideNeitherAsksNorAnswers) {
  ai().pipeline.InputFromOutside = 1;
  ai().replies.LMState = "blorf";
  Answer("5");
  EXPECT_EQ(t.Cell(kBlorf).Translation4, 0);
  EXPECT_EQ(ai().replies.LMState, "blorf") << "the question waits for the user";

  ai().replies.LMState.clear();
  brain::BrainCell lm = Word("LM_dog", 132);
  lm.NodeToCell[0] = kDog;
  GrowTo(2010);
  Put(2010, lm);
  Engram("dog");
  EXPECT_EQ(ai().replies.LMState, "");
  EXPECT_EQ(Slot(16), "");
}

// An input about dog meets the Learning Mode cell in each of its states, typed or from outside (a
// peer, a program, a web page, a file), with the input's word cells cat and blorf. Typed input
// teaches as the cell's life goes on; input from outside makes, links, cleans and fills no cell.
struct Meeting {
  const char* what;
  bool exists;                   // an LM_dog cell at 2010 before the input
  std::array<int, 9> before;     // its node links
  std::array<int, 9> typed;      // its node links after a typed input
  const char* typedState;        // the question a typed input leaves pending
};

const Meeting kMeetings[] = {
    {"first meeting", false, {}, {}, ""},
    {"node 1 empty", true, {}, {kDog}, ""},
    {"questions to ask", true, {kDog}, {kDog}, "LMAdd_n2q"},
    {"every question answered", true, {kDog, kCat, kHappy, kIndeed}, {kDog, kCat, kHappy, kIndeed, kBlorf}, ""},
    {"a repeated link", true, {kDog, kCat, kHappy, kIndeed, kCat}, {kDog, kCat, kHappy, kIndeed, kBlorf}, ""},
};

class LearningModeMeetingTest : public LearningModeTest,
                                public ::testing::WithParamInterface<std::tuple<Meeting, bool>> {};

TEST_P(LearningModeMeetingTest, OnlyTypedInputChangesTheLearningModeCell) {
  const auto& [meeting, outside] = GetParam();
  if (meeting.exists) {
    brain::BrainCell lm = Word("LM_dog", 132);
    std::copy(meeting.before.begin(), meeting.before.end(), lm.NodeToCell.begin());
    GrowTo(2010);
    Put(2010, lm);
    SetHeader(2010);
  }
  const int last = t.Cell(1).NodeToCell[0];
  auto& m = ai().replies.NNE6PMatrix;
  m.fill(0);
  m[1] = kCat;
  m[2] = kBlorf;
  ai().replies.NNE6PMatrixCount = 2;
  ai().pipeline.InputFromOutside = outside ? 1 : 0;
  Engram("dog");

  std::array<int, 9> links{};
  if (LMCell() != 0) std::copy_n(t.Cell(LMCell()).NodeToCell.begin(), 9, links.begin());
  if (outside) {
    EXPECT_EQ(t.Cell(1).NodeToCell[0], last) << "no cell made";
    EXPECT_EQ(LMCell() != 0, meeting.exists);
    EXPECT_EQ(links, meeting.before);
    EXPECT_EQ(ai().replies.LMState, "");
  } else {
    EXPECT_NE(LMCell(), 0);
    EXPECT_EQ(links, meeting.typed);
    EXPECT_EQ(ai().replies.LMState, meeting.typedState);
  }
  // A cell whose questions are answered still answers outside input with the words it links.
  if (meeting.before[3] != 0) {
    EXPECT_NE(Slot(19), "");
  }
}

INSTANTIATE_TEST_SUITE_P(TypedAndOutside, LearningModeMeetingTest,
                         ::testing::Combine(::testing::ValuesIn(kMeetings), ::testing::Bool()),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param).what;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + (std::get<1>(info.param) ? "_outside" : "_typed");
                         });

}  // namespace
