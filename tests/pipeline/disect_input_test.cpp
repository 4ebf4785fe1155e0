#include "pipeline/disect_input.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "pipeline/pipeline_fixture.h"
#include "shell/input_entry.h"

using namespace pipeline;

namespace {

class DisectInputTest : public PipelineTest {
 protected:
  void Disect(const std::string& text) {
    ai().pipeline.ToPrint = text;
    DisectInput(ai());
  }
  std::string Code() { return ai().pipeline.SentenceCode; }
};

TEST_F(DisectInputTest, WordsGetTheirCellsAndTheSentenceCodeTheirTypes) {
  PutWord(2001, "dog", 2);
  PutWord(2002, "is", 4);
  PutWord(2003, "big", 0);
  PutWord(850, "dog", 30);   // a reserved cell with a word answers too; the higher cell wins
  Disect("the dog is big");
  const auto& p = ai().pipeline;
  EXPECT_EQ(p.NumberOfWords, 4);
  EXPECT_EQ(p.string5[1], "the");
  EXPECT_EQ(p.string5[4], "big");
  EXPECT_EQ(p.DisectWords[2], "dog");
  EXPECT_EQ(p.InputWordCells[1], 0);   // found in no cell
  EXPECT_EQ(p.InputWordCells[2], 2001);
  EXPECT_EQ(p.InputWordCells[3], 2002);
  EXPECT_EQ(p.InputWordCells[4], 2003);
  EXPECT_EQ(Code(), "B%'#");
  EXPECT_EQ(p.ToPrint, "big");
  EXPECT_EQ(p.LastInputWordCell, 2003);
  EXPECT_EQ(ai().replies.DTWordCellCount, 3);
  EXPECT_EQ(ai().replies.DTWordCells[1], 2001);
  EXPECT_EQ(ai().replies.SCAsNumber, 30 + 2 + 4 + 0 + 2 + 4 + 0);   // every matching cell, then each word
  EXPECT_EQ(ai().shell.EventCount[202], 1);
  EXPECT_EQ(ai().shell.EventCount[204], 1);
  EXPECT_EQ(ai().shell.EventCount[200], 1);
  EXPECT_EQ(p.InputWordList, "the ");
  EXPECT_TRUE(Shown("SC:         B%'#"));
}

// A cell's word marks the places of the input that hold it only where the word stands in the
// sentence followed by a blank or by the sentence's end: a word followed by a tab (kept in the
// sentence, trimmed from the stored word) is not found there.
TEST_F(DisectInputTest, ACellWordCountsWhereItIsFollowedByABlankOrTheEnd) {
  PutWord(2001, "dog", 2);
  PutWord(2002, "is", 4);
  struct Case {
    std::string text;
    std::vector<int> cells;   // InputWordCells of each stored word
  } cases[] = {
      {"big dog", {0, 2001}},
      {"dog\t is", {0, 2002}},
      {"hotdog dog", {0, 2001}},
      {"dogs dog\t", {0, 0}},
      {"dog\t dog is", {2001, 2001, 2002}},
  };
  for (const Case& c : cases) {
    Disect(c.text);
    const auto& p = ai().pipeline;
    ASSERT_EQ(p.NumberOfWords, int(c.cells.size())) << c.text;
    for (std::size_t k = 1; k <= c.cells.size(); ++k) EXPECT_EQ(p.InputWordCells[k], c.cells[k - 1]) << c.text << " " << k;
  }
}

TEST_F(DisectInputTest, SplittingCases) {
  PutWord(2001, "dog", 2);
  struct Case {
    std::string text;
    int words;
    std::string code;
    std::string lastWord;   // ToPrint on return
  } cases[] = {
      {"", 0, "", ""},
      {"a   b    c", 3, "BBB", "c"},
      {"a b c ", 3, "BBB", ""},
      {"Dog", 1, "B", "Dog"},          // letter case counts
      {"dog,", 1, "B", "dog,"},        // punctuation stays in the word
      {"dog\tcat", 1, "B", "dog\tcat"},
      {"dog\t cat", 2, "BB", "cat"},   // a cell word must stand before a blank in the sentence
      {"the dog", 2, "B%", "dog"},
      {"5 apples 0", 3, "NBB", "0"},   // the word 0 is not a number
      {"-5 is +5", 3, "NBB", "+5"},    // a minus sign belongs to a number, a plus sign does not
      {"+5 is a noun", 4, "BBBB", "noun"},
  };
  for (const Case& c : cases) {
    Disect(c.text);
    EXPECT_EQ(ai().pipeline.NumberOfWords, c.words) << c.text;
    EXPECT_EQ(Code(), c.code) << c.text;
    EXPECT_EQ(ai().pipeline.ToPrint, c.lastWord) << c.text;
  }
}

TEST_F(DisectInputTest, AtMostFortyNineWordsAreStoredAndCoded) {
  std::string text;
  for (int k = 1; k <= 60; ++k) text += "w" + std::to_string(k) + " ";
  Disect(text);
  EXPECT_EQ(ai().pipeline.NumberOfWords, 49);
  EXPECT_EQ(ai().pipeline.string5[49], "w49");
  EXPECT_EQ(Code(), std::string(49, 'B'));
}

TEST_F(DisectInputTest, NumbersAreStoredAndNumberCellsStillCount) {
  PutWord(2001, "7", 2);
  Disect("12 and 7 and 3");
  EXPECT_EQ(Code(), "NBNBN");
  EXPECT_EQ(ai().pipeline.InputNumbers[2], 12);
  EXPECT_EQ(ai().pipeline.InputNumbers[3], 3);   // the last further number
  EXPECT_EQ(ai().shell.EventCount[202], 1);      // the cell type of "7" still counts
  EXPECT_EQ(ai().replies.SCAsNumber, 3);         // a number without a cell replaces the sum

  NumbersToCell(ai());
  EXPECT_EQ(t.Cell(kNumbersCell).Translation7.str(), " 12");
  EXPECT_EQ(t.Cell(kNumbersCell).Translation8.str(), " 3");
  EXPECT_TRUE(Shown("NUMBERS:    12 3"));
  EXPECT_EQ(ai().pipeline.InputNumbers[2], 0);
}

TEST_F(DisectInputTest, SumsOfTypedNumbersAndExtremeTypesAreHeldAtTheEndsOfTheRange) {
  PutWord(2001, "dog", 2);
  Disect("2147483647 dog");
  EXPECT_EQ(ai().replies.SCAsNumber, std::numeric_limits<int>::max());
  PutWord(2002, "huge", std::numeric_limits<int>::max());
  PutWord(2003, "tiny", std::numeric_limits<int>::min());
  Disect("tiny tiny huge");
  EXPECT_EQ(ai().replies.SCAsNumber, std::numeric_limits<int>::min() + std::numeric_limits<int>::max());
  Disect("huge huge");
  EXPECT_EQ(ai().replies.SCAsNumber, std::numeric_limits<int>::max());
  EXPECT_EQ(Code(), std::string(2, char((std::numeric_limits<int>::max() + 35LL) & 0xff)));
}

TEST_F(DisectInputTest, LargeAndSmallTypesShareTheirCounters) {
  PutWord(2001, "alpha", 56);
  PutWord(2002, "beta", 300);
  PutWord(2003, "gamma", 221);   // character code 256: nothing is appended
  Disect("alpha beta gamma");
  EXPECT_EQ(ai().shell.EventCount[256], 2);
  EXPECT_EQ(Code(), std::string("[") + char((300 + 35) & 0xff));
}

TEST_F(DisectInputTest, PresetWordsActOnlyOnTheUsersOwnInput) {
  struct Case {
    std::string text;
    int firewall;
    int allowed;
    int run, restart;
    bool firewallLine;
  } cases[] = {
      {"exitai", 0, 1, 0, 0, false},
      {"coalhole", 0, 1, 0, 0, false},
      {"restartai", 0, 1, 0, 1, false},
      {"exitai", 1, 1, 1, 0, true},
      {"restartai", 1, 1, 1, 0, true},
      {"exitai", 0, 0, 1, 0, false},   // from a peer, a file or the Ai itself: an ordinary word
      {"Exitai", 0, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    ai().shell.Run = 1;
    ai().shell.RestartAi = 0;
    ai().shell.Firewall = c.firewall;
    t.ClearStatusLines();
    ai().shell.LastScroleWords.clear();
    ai().pipeline.PresetWordsAllowed = c.allowed;
    Disect(c.text);
    EXPECT_EQ(ai().shell.Run, c.run) << c.text;
    EXPECT_EQ(ai().shell.RestartAi, c.restart) << c.text;
    EXPECT_EQ(Shown("PRW:        preset words deactivated FIREWALL... "), c.firewallLine) << c.text;
    EXPECT_EQ(ai().pipeline.PresetWordsAllowed, 0);   // only the first dissection of an input
    EXPECT_EQ(ai().pipeline.NumberOfWords, c.run == 0 ? 0 : 1) << c.text;
  }

  ai().pipeline.PresetWordsAllowed = 1;
  Disect("inputkeyword hello");
  EXPECT_EQ(ai().shell.ShowMsgText, " hello");
  EXPECT_TRUE(Shown("MSG:        Keyword,  hello"));
}

TEST_F(DisectInputTest, PresetWordsFromTheInputBoxAndTheCommandLineEndTheAi) {
  Type("exitai");
  Enter();
  EXPECT_EQ(ai().shell.Run, 0);

  ai().shell.Run = 1;
  ai().devices.DirectInput = "exitai";   // a peer cannot end the Ai
  Tick();
  EXPECT_EQ(ai().shell.Run, 1);
  EXPECT_EQ(Taken().size(), 2u);

  ai().shell.RQWeights[8] = 1;   // the input filter trims the put-in's leading blank
  PutInInput(ai(), "exitai");   // a reply fed back, a timer, a script
  Tick();
  Tick();
  Tick();
  EXPECT_EQ(Taken().size(), 3u);
  EXPECT_EQ(ai().shell.Run, 1);

  PutInInput(ai(), "exitai", /*fromUser=*/true);   // the command line
  Tick();
  Tick();
  Tick();
  EXPECT_EQ(Taken().size(), 4u);
  EXPECT_EQ(ai().shell.Run, 0);
}

}  // namespace
