// The file commands that reflow text files before they are read: "filesafe" one file, "filessafe"
// every file of an index before its best line is taken, and "filesearchtwo" handing the keyword
// cell to the second part of a download search.
#include <gtest/gtest.h>

#include "keywords/file_tools_fixture.h"

namespace {

class FileSafeCommandsTest : public FileToolsTest {};

TEST_F(FileSafeCommandsTest, FileSafeReflowsTheFileInPlace) {
  const auto file = Write("text/a.txt", "The Cat, sat: here.\r\n");
  Run("filesafe", {.f9 = "text/a.txt"});
  EXPECT_EQ(Lines(file), (std::vector<std::string>{"the cat sat here"}));
}

TEST_F(FileSafeCommandsTest, FilesSafeReflowsEveryIndexedFileBeforeScoringIt) {
  const auto a = Write("text/a.txt", "Dogs, Bark.\r\n");
  const auto b = Write("text/b.txt", "Cats: Sleep.\r\n");
  Write("data/index.txt", "text/a.txt\r\ntext/b.txt\r\n");
  Run("filessafe", {.f9 = "data/index.txt"});
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"dogs bark"}));
  EXPECT_EQ(Lines(b), (std::vector<std::string>{"cats sleep"}));
  EXPECT_EQ(ai().pipeline.ToPrint, ai().keywords.CONSummary.substr(0, 254));
}

TEST_F(FileSafeCommandsTest, FileSearchTwoTakesTheWordsAndTheCellOfTheDownload) {
  const int cell = Run("filesearchtwo", {.f8 = "moon landing"});
  EXPECT_EQ(ai().keywords.SearchWords, "moon landing");
  EXPECT_EQ(ai().keywords.DLFCell, cell);
  EXPECT_EQ(ai().keywords.CreateAReply, "");
}

}  // namespace
