// Word search in one file ("filesearch", "filesearchf7") and the sentence filter.
#include <gtest/gtest.h>

#include "file_tools_fixture.h"
#include "keywords/word_search.h"

namespace {

class WordSearchTest : public FileToolsTest {
 protected:
  brain::BrainCell ResultCell() { return t.Cell(keywords::kFileSearchResultCell); }
};

TEST(SentenceFilterTest, DropsWordsFoundInTheExclusionText) {
  struct Case {
    const char* text;
    const char* exclude;
    const char* out;
  };
  const Case cases[] = {
      {"he a cat dog", "the cat", "dog"},
      {" a cat sat", "", " a cat sat"},
      {"one  two", "", "one  two"},
      {"the cat ", "zzz", "the cat"},
      {"", "x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(keywords::SentenceFilter(c.text, c.exclude), c.out) << c.text;
}

TEST_F(WordSearchTest, InputWordGivesTheMatchingLinesAndTheCount) {
  SetWeight(14, 9);
  Write("pets.txt", "a cat sat\r\nthe dog\r\nCat naps\r\n");
  ai().pipeline.ToPrint = "cat";
  Run("filesearch", {.f9 = "pets.txt", .f1 = 1});
  EXPECT_EQ(ai().pipeline.ToPrint, " a cat sat");
  EXPECT_EQ(ResultCell().InputCode.str(), "000000001");
  EXPECT_EQ(ResultCell().Translation7.str(), " 1");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 9);
  EXPECT_EQ(LastStatus(), "SBD:        word found: cat");
}

TEST_F(WordSearchTest, CellWordAnswersWithTheWordItself) {
  Write("pets.txt", "the dog\r\nno dog here\r\n");
  ai().pipeline.ToPrint = "something";
  const int n = Run("filesearch", {.f9 = "pets.txt", .f10 = "dog"});
  EXPECT_EQ(ai().pipeline.ToPrint, "dog");
  EXPECT_EQ(ResultCell().InputCode.str(), "000000010");
  EXPECT_EQ(ResultCell().Translation7.str(), " 2");
  (void)n;
  Run("filesearch", {.f9 = "pets.txt", .f10 = "horse"});
  EXPECT_EQ(ResultCell().InputCode.str(), "000000000");
  EXPECT_EQ(ResultCell().Translation7.str(), " 0");
  EXPECT_EQ(LastStatus(), "SEARCH:     not found: horse_no");
  Run("filesearch", {.f9 = "missing.txt", .f10 = "dog"});
  EXPECT_EQ(LastStatus(), "SEARCH:     not found: dog_no");
}

TEST_F(WordSearchTest, CollectsUpTo200CharactersAndCountsEveryLine) {
  std::string text;
  const std::string line = "cat " + std::string(90, 'x');
  for (int i = 0; i < 4; ++i) text += line + "\r\n";
  Write("long.txt", text);
  ai().pipeline.ToPrint = "cat";
  Run("filesearch", {.f9 = "long.txt", .f1 = 1});
  EXPECT_EQ(ai().pipeline.ToPrint, " " + line + " " + line);
  EXPECT_EQ(ResultCell().Translation7.str(), " 4");
}

TEST_F(WordSearchTest, AnOverlongLineIsCutAndTheSearchGoesOn) {
  Write("over.txt", "cat one\r\n" + std::string(300, 'y') + " cat\r\n" + std::string(250, 'z') + "cat\r\ncat two\r\n");
  ai().pipeline.ToPrint = "cat";
  Run("filesearch", {.f9 = "over.txt", .f1 = 1});
  EXPECT_EQ(ai().pipeline.ToPrint, " cat one cat two");
  EXPECT_EQ(ResultCell().Translation7.str(), " 3");
}

TEST_F(WordSearchTest, TodaysLogAndTheQueuedWord) {
  const std::string log = "logs/" + core::DailyLogName(ai());
  Write(log, "the fox ran\r\n");
  AddKeyword("kwlog", "filesearch", {.f9 = "<log>", .f10 = "fox"});
  const int n = AddKeyword("kwlog2", "filesearch", {.f9 = "<log>", .f10 = "fox"});
  brain::BrainCell c = t.Cell(n);
  c.Translation4 = 68;
  t.PutCell(n, c);
  RunCell(n);
  EXPECT_EQ(ai().shell.LogFileName, core::DailyLogName(ai()));
  EXPECT_EQ(ResultCell().Translation7.str(), " 1");
  EXPECT_EQ(ai().shell.PutInText, "fox");
}

TEST_F(WordSearchTest, FileSearchF7FindsTheFirstOrLastLineAnyCase) {
  Write("f7.txt", "The Cat one\r\ndog\r\nCAT two\r\n");
  ai().pipeline.ToPrint = "before";
  Run("filesearchf7", {.f7 = "cat", .f9 = "f7.txt"});
  EXPECT_EQ(ai().pipeline.ToPrint, "The Cat one");
  EXPECT_EQ(LastStatus(), "KEY:        STFile return: The Cat one");
  Run("filesearchf7", {.f7 = "cat", .f9 = "f7.txt", .f1 = 1});
  EXPECT_EQ(ai().pipeline.ToPrint, "CAT two");
  Run("filesearchf7", {.f7 = "", .f9 = "f7.txt"});
  EXPECT_EQ(ai().pipeline.ToPrint, "CAT two");
  Run("filesearchf7", {.f7 = "cat", .f9 = "gone.txt"});
  EXPECT_TRUE(Shown("FS:         problem reading file: gone.txt"));
  EXPECT_EQ(ai().keywords.CreateAReply, "");
}

}  // namespace
