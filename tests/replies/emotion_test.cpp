/*
 * Drives the emotion step through stored cells and checks what it leaves behind. The fixture
 * writes the input's word cells, the history's level and links, and the mode into the shared
 * program state, then a test calls the step and reads back the cells, reply slot 13 and the status
 * lines. Heard words have their counter tags raised, and a high enough count moves the level and
 * pushes the word into the history. A word pushed out of a full history joins the common words.
 * The output cell's mode and the levers then decide whether a reply is made.
 */
#include "replies/emotion.h"

#include <gtest/gtest.h>

#include "analysis/analysis_fixture.h"

namespace {

class EmotionTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // The rephrasing and lever tests expect this 6 back as the quality in OutputRQ[13], and 3
    // where rephrasing finds nothing to swap.
    ai().shell.RQWeights[20] = 6;   // RQ weight 10
  }
  // Cells are stored from index 1, so slot 0 stays 0 and the count is also the last index used. An
  // empty list gives count 0, an input without known words.
  void InputCells(std::initializer_list<int> cells) {
    auto& r = ai().replies;
    // Clears the cells of an earlier input, which would otherwise remain behind a shorter list.
    r.DTWordCells.fill(0);
    int k = 0;
    for (int c : cells) r.DTWordCells[std::size_t(++k)] = c;
    r.DTWordCellCount = k;
  }
  // Sets only the level and the nine links, newest first, and keeps the other fields of the stored
  // cell. The level lies in Translation1, the field that holds the mode in the output cell.
  void History(int level, std::array<int, 9> links) {
    brain::BrainCell c = t.Cell(replies::kEmotionHistoryCell);
    c.Translation1 = level;
    std::copy(links.begin(), links.end(), c.NodeToCell.begin());
    Put(replies::kEmotionHistoryCell, c);
  }
  std::array<int, 9> HistoryLinks() {
    const auto c = t.Cell(replies::kEmotionHistoryCell);
    std::array<int, 9> out{};
    std::copy(c.NodeToCell.begin(), c.NodeToCell.end(), out.begin());
    return out;
  }
  void Mode(int mode) {
    brain::BrainCell c = t.Cell(replies::kEmotionOutputCell);
    c.Translation1 = mode;
    Put(replies::kEmotionOutputCell, c);
  }
};

// The raised counter goes to the front and other tags follow it. 99 still becomes 100, but a tag
// at 100 is removed without a new one, so the next call finds no counter and begins at 1.
TEST_F(EmotionTest, CounterTagsCountToNinetyNineAndStartAgain) {
  struct Case {
    const char* field;
    const char* result;
    int miscInt;   // MiscInt afterwards, from 0
  };
  for (const Case& c : {Case{"", "<f:1>", 1}, Case{"<f:9>", "<f:10>", 10}, Case{"<ry:><f:3>", "<f:4><ry:>", 4},
                        Case{" <f:3> <ry:> ", "<f:4><ry:>", 4}, Case{"<f:99>", "<f:100>", 100},
                        Case{"<f:100><ry:>", "<ry:>", 0}, Case{"<f:x>", "<f:1>", 1},
                        // An unclosed counter tag stays as text and counts nothing.
                        Case{"abc <f:5", "abc <f:5", 0}, Case{"<ry:> <f:", "<ry:> <f:", 0},
                        // Every tag opening "<f" goes, the counter's and any other's.
                        Case{"a<f:2>b<fx>c", "<f:3>abc", 3}, Case{"<f:2><f:7>", "<f:3>", 3},
                        Case{"x<", "<f:1>x<", 1},
                        // A count below 0 is raised as it stands; a plus sign is no part of it.
                        Case{"<f:-2>", "<f:-1>", 0}, Case{"<f:-1><ry:>", "<f:0><ry:>", 0}, Case{"<f:+5>", "<f:1>", 1}}) {
    // MiscInt only rises with the counts, so the 100 left by one case would hide the result of the
    // next.
    ai().shell.MiscInt = 0;
    EXPECT_EQ(replies::EmotionFTag(ai(), c.field), c.result) << c.field;
    EXPECT_EQ(ai().shell.MiscInt, c.miscInt) << c.field;
  }
  // The raise never lowers MiscInt.
  ai().shell.MiscInt = 50;
  EXPECT_EQ(replies::EmotionFTag(ai(), "<f:2>"), "<f:3>");
  EXPECT_EQ(ai().shell.MiscInt, 50);
}

// A stored level above 100 starts again at 0; any other level, a negative one too, stays as it is,
// and nothing is said of either.
TEST_F(EmotionTest, ALevelAbove100StartsAgainAndANegativeOneStays) {
  Mode(1);
  // With no input words no counter can move the mood, so a change of level comes from the range
  // check alone.
  InputCells({});
  for (const auto& [stored, kept] : {std::pair{150, 0}, std::pair{101, 0}, std::pair{100, 100}, std::pair{-3, -3}}) {
    // All nine links are filled because a history with an empty ninth link treats its stored level
    // differently.
    History(stored, {2009, 2008, 2007, 2006, 2005, 2004, 2003, 2002, 2001});
    t.ClearStatusLines();
    replies::EmotionFound(ai());
    EXPECT_EQ(t.Cell(replies::kEmotionHistoryCell).Translation1, kept) << stored;
    for (const auto& line : t.StatusLines()) EXPECT_EQ(line.find("EMOTION:"), std::string::npos) << line;
  }
  // The response's code of a negative level is the lowest code.
  EXPECT_EQ(replies::EmotionResponse(ai(), "ChooseAnswer"), ai().pipeline.ToPrint);
  EXPECT_EQ(t.Cell(replies::kEmotionHistoryCell).InputCode.str(), "000000000");
}

TEST_F(EmotionTest, TheHistoryKeepsNineCellsAndDropsTheOldest) {
  History(3, {2009, 2008, 2007, 2006, 2005, 2004, 2003, 2002, 2001});
  // The refused push also leaves the level at 3, although 4 was passed; the return value 0 means
  // that no cell fell out.
  EXPECT_EQ(replies::EmotionHistoryAdd(ai(), 4, 2006), 0) << "a cell already there is not pushed again";
  EXPECT_EQ(t.Cell(replies::kEmotionHistoryCell).Translation1, 3);
  // 2010 enters at the front, the other links move back one place, and 2001 from the ninth place
  // is returned so that the caller can deal with it.
  EXPECT_EQ(replies::EmotionHistoryAdd(ai(), 4, 2010), 2001);
  EXPECT_EQ(HistoryLinks(), (std::array<int, 9>{2010, 2009, 2008, 2007, 2006, 2005, 2004, 2003, 2002}));
  EXPECT_EQ(t.Cell(replies::kEmotionHistoryCell).Translation1, 4);
}

TEST_F(EmotionTest, TheHistoryIsChangedWhereItLiesAndTheRestOfItsCellStays) {
  brain::BrainCell history = t.Cell(replies::kEmotionHistoryCell);
  history.Translation1 = 3;
  history.Translation2 = 77;
  history.OwnNumberStamp = 935;
  history.InputCode = "000000011";
  history.Translation6 = "history";
  for (int k = 0; k < 9; ++k) {
    // Links run from 2009 down to 2001 while NodeToNode runs from 1 to 9, so a shift that wrongly
    // moved both arrays would show.
    history.NodeToCell[std::size_t(k)] = 2009 - k;
    history.NodeToNode[std::size_t(k)] = k + 1;
  }
  Put(replies::kEmotionHistoryCell, history);
  // A marker in the shared record buffer: a push that went through this buffer would overwrite it.
  brain::BrainCell held;
  held.Translation6 = "held";
  ai().brain.NNExpandedFields = held;

  EXPECT_EQ(replies::EmotionHistoryAdd(ai(), 4, 2010), 2001);
  brain::BrainCell expected = history;
  for (int k = 8; k >= 1; --k) expected.NodeToCell[std::size_t(k)] = history.NodeToCell[std::size_t(k - 1)];
  expected.NodeToCell[0] = 2010;
  expected.Translation1 = 4;
  // Comparing the encoded cells covers every stored field at once, so a change outside the links
  // and the level fails the test too.
  brain::CellBytes want, got;
  brain::EncodeCell(expected, want);
  brain::EncodeCell(t.Cell(replies::kEmotionHistoryCell), got);
  EXPECT_EQ(got, want);
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "held") << "the record buffer is left alone";
}

TEST_F(EmotionTest, ARisingWordMovesTheMoodAndThePushedOutWordBecomesCommon) {
  GrowTo(2012);
  SetHeader(2012);
  Put(2010, Word("dog", 2, "<f:7>"));
  Put(2011, Word("walk", 4, "<ry:>"));
  Put(2001, Word("old", 2));
  History(5, {2009, 2008, 2007, 2006, 2005, 2004, 2003, 2002, 2001});
  Mode(1);
  // dog goes from 7 over 8 to 9 and beats the stored level 5; walk gets its first count, 1, and
  // does not. The push of 2010 drives out 2001, whose word "old" is then added to the common
  // words.
  InputCells({2010, 2011, 2010});
  ai().pipeline.NoOutputList.clear();
  replies::EmotionFound(ai());

  EXPECT_EQ(t.Cell(2010).Emotion.str(), "<f:9>") << "a word heard twice counts twice";
  EXPECT_EQ(t.Cell(2011).Emotion.str(), "<f:1><ry:>");
  EXPECT_EQ(HistoryLinks()[0], 2010);
  EXPECT_EQ(t.Cell(replies::kEmotionHistoryCell).Translation1, 9);
  const auto common = t.Cell(replies::kCommonWordsCell);
  EXPECT_EQ(common.Translation11.str(), " old");
  EXPECT_EQ(common.Translation8.str(), "common word in input");
  EXPECT_EQ(common.Translation3, 3);
  EXPECT_EQ(ai().pipeline.NoOutputList, "EM ") << "mode 1 without levers has no reply";
  EXPECT_EQ(ai().pipeline.OutputRQ[13], 0);
  EXPECT_EQ(ai().pipeline.ToPrint, "");

  // A common word raises its counter but never enters the history.
  brain::BrainCell list = t.Cell(replies::kCommonWordsCell);
  // The list holds its words separated by blanks, so adding dog here makes it common for the next
  // run.
  list.Translation11 = " old dog";
  Put(replies::kCommonWordsCell, list);
  // An empty history at level 0 would admit any counted word, so only the common word list can
  // keep dog out. The input cells are still those of the first run, which takes dog from 9 to 11.
  History(0, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  replies::EmotionFound(ai());
  EXPECT_EQ(t.Cell(2010).Emotion.str(), "<f:11>");
  EXPECT_EQ(HistoryLinks()[0], 0);
}

// A history with an empty ninth link starts from level 0, so a word that counts at all moves the
// mood; it enters the history once, whether its level beats the stored one or only the empty link
// lets it in.
TEST_F(EmotionTest, AHistoryWithRoomTakesTheMovingWordOnce) {
  struct Case {
    int stored;
    std::array<int, 9> before, after;
  } cases[] = {
      {5, {2009, 0, 0, 0, 0, 0, 0, 0, 0}, {2010, 2009, 0, 0, 0, 0, 0, 0, 0}},      // beats the stored level
      {50, {2009, 0, 0, 0, 0, 0, 0, 0, 0}, {2010, 2009, 0, 0, 0, 0, 0, 0, 0}},     // only the empty link
      {50, {2009, 2008, 2007, 2006, 2005, 2004, 2003, 2002, 0}, {2010, 2009, 2008, 2007, 2006, 2005, 2004, 2003, 2002}},
  };
  GrowTo(2012);
  SetHeader(2012);
  Mode(1);
  for (const Case& c : cases) {
    // Each run raises the stored counter, so it is put back to 7; two mentions then give 9 in
    // every case.
    Put(2010, Word("dog", 2, "<f:7>"));
    Put(replies::kCommonWordsCell, brain::BrainCell{});
    History(c.stored, c.before);
    InputCells({2010, 2010});
    replies::EmotionFound(ai());
    EXPECT_EQ(HistoryLinks(), c.after) << c.stored;
    // A stored 50 drops to 9 here: with room in the history the old level is no bar, and the
    // moving word's count replaces it.
    EXPECT_EQ(t.Cell(replies::kEmotionHistoryCell).Translation1, 9) << c.stored;
    EXPECT_EQ(t.Cell(replies::kCommonWordsCell).Translation11.str(), "") << "nothing was pushed out";
  }
}

TEST_F(EmotionTest, AFullCommonWordListStartsAgainWithTheNewWord) {
  GrowTo(2012);
  SetHeader(2012);
  Put(2010, Word("alpha", 2, "<f:50>"));
  Put(2001, Word("bravo", 2));
  History(5, {2009, 2008, 2007, 2006, 2005, 2004, 2003, 2002, 2001});
  brain::BrainCell list = t.Cell(replies::kCommonWordsCell);
  // 205 characters are enough to count as full. The pushed-out word then replaces the whole list,
  // without the leading blank it gets when it is appended.
  list.Translation11 = std::string(205, 'x');
  Put(replies::kCommonWordsCell, list);
  Mode(1);
  InputCells({2010});
  replies::EmotionFound(ai());
  EXPECT_EQ(t.Cell(replies::kCommonWordsCell).Translation11.str(), "bravo");
  EXPECT_TRUE(Shown("EMOTION:    resetting common word cell 860"));
}

// dog in 2005 gives way to cat in 2007, the next cell of type 2, and runs in 2006 to sleeps in
// 2008, the next of type 4. "fast" has type 5 and stays, as does "the", which has no cell here.
TEST_F(EmotionTest, RephrasingSwapsNounsAndVerbsForLaterCellsOfTheirType) {
  GrowTo(2012);
  SetHeader(2012);
  Put(2005, Word("dog", 2));
  Put(2006, Word("runs", 4));
  Put(2007, Word("cat", 2));
  Put(2008, Word("sleeps", 4));
  Put(2009, Word("fast", 5));
  Mode(2);
  Dissect("the dog runs fast");
  InputCells({});
  replies::EmotionFound(ai());
  EXPECT_EQ(ai().pipeline.OutPutFiltre[13], "the cat sleeps fast");
  EXPECT_EQ(ai().pipeline.OutputRQ[13], 6);
  EXPECT_EQ(t.Cell(replies::kEmotionReplyCell).Translation8.str(), "the cat sleeps fast");
  EXPECT_TRUE(Shown("EMS: RQ: 6  the cat sleeps fast"));

  // Nothing later of the same type: the input comes back, at half the quality.
  Dissect("the cat sleeps");
  // cat and sleeps are the last cells of their types, so nothing is swapped and the quality is 6 /
  // 2 = 3.
  replies::EmotionFound(ai());
  EXPECT_EQ(ai().pipeline.OutPutFiltre[13], "the cat sleeps");
  EXPECT_EQ(ai().pipeline.OutputRQ[13], 3);
}

// Without levers: modes other than 2 clear the output cell's code; modes other than 1 rephrase,
// and the record buffer then holds the reply cell 1615, else the output cell 1614.
TEST_F(EmotionTest, WithoutLeversTheOutputCodeIsClearedAndTheBufferHoldsTheLastCellUsed) {
  GrowTo(2012);
  SetHeader(2012);
  Put(2005, Word("dog", 2));
  Put(2007, Word("cat", 2));
  struct Case {
    int mode;
    const char* code;         // cell 1614's input code afterwards
    const char* bufferWord;   // f6 of the cell the buffer holds afterwards
  } cases[] = {{0, "000000000", "emotion reply"}, {1, "000000000", "emotion output"}, {2, "000000011", "emotion reply"},
               {3, "000000000", "emotion reply"}};
  for (const Case& c : cases) {
    brain::BrainCell out = t.Cell(replies::kEmotionOutputCell);
    out.Translation1 = c.mode;
    // The code starts out nonzero so that clearing it can be told from leaving it alone, as mode 2
    // does.
    out.InputCode = "000000011";
    out.Translation6 = "emotion output";
    Put(replies::kEmotionOutputCell, out);
    brain::BrainCell reply = t.Cell(replies::kEmotionReplyCell);
    reply.Translation6 = "emotion reply";
    Put(replies::kEmotionReplyCell, reply);
    // Zero counts mean no levers; without this reset, counts from an earlier pass could send the
    // step down the lever path.
    ai().analysis.STCodeCounts = {};
    Dissect("the dog");
    InputCells({});
    // Emptied before each run, so the name found in the buffer afterwards shows which cell this
    // run used last.
    ai().brain.NNExpandedFields = brain::BrainCell{};
    replies::EmotionFound(ai());
    EXPECT_EQ(t.Cell(replies::kEmotionOutputCell).InputCode.str(), c.code) << c.mode;
    EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), c.bufferWord) << c.mode;
    if (c.mode != 1) {
      EXPECT_EQ(ai().brain.NNExpandedFields.Translation8.str(), "the cat") << c.mode;
    }
  }
}

TEST_F(EmotionTest, LeversAnswerThroughTheOutputCellAndTheResponseUsesTheLevel) {
  brain::BrainCell out = t.Cell(replies::kEmotionOutputCell);
  out.Translation1 = 0;
  out.CellAction = "cell IN to cell OUT";
  out.WeightsMiscVar04 = "<b10-o>";
  Put(replies::kEmotionOutputCell, out);
  // A lever total of 14 over 4 levers gives 3 in whole numbers. That 3 is written to the output
  // cell in binary, 000000011, and comes out as the reply "3".
  ai().analysis.STCodeCounts = {0, 14, 4};
  InputCells({});
  replies::EmotionFound(ai());
  EXPECT_EQ(t.Cell(replies::kEmotionOutputCell).InputCode.str(), "000000011") << "the average lever 14 / 4";
  EXPECT_EQ(ai().pipeline.OutPutFiltre[13], "3");
  EXPECT_EQ(ai().pipeline.OutputRQ[13], 6);
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 0);

  brain::BrainCell history = t.Cell(replies::kEmotionHistoryCell);
  history.Translation1 = 37;
  history.CellAction = "cell IN to cell OUT";
  history.WeightsMiscVar04 = "<b10-o>";
  Put(replies::kEmotionHistoryCell, history);
  // Cleared so that the text returned below can only come from the response itself.
  ai().pipeline.ToPrint.clear();
  EXPECT_EQ(replies::EmotionResponse(ai(), "ChooseAnswer"), "37");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
  // The level 37 is 32 + 4 + 1, which is 000100101 in nine binary digits.
  EXPECT_EQ(t.Cell(replies::kEmotionHistoryCell).InputCode.str(), "000100101");
}

}  // namespace
