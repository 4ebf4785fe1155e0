// The new-file watcher ("filescanfornew", "filescanfornewjpg").
#include <gtest/gtest.h>

#include "file_tools_fixture.h"
#include "keywords/new_file_watcher.h"

namespace {

// Runs a watching cell repeatedly over folders that change between runs and checks which text is
// put in as input. The number of names found is stored per cell in SNFNumberOfFiles and compared
// with the next run's number: a difference queues f8, equality queues f10. A first run therefore
// sets the base for later ones, and PutInText is cleared between runs so that a leftover text
// cannot pass for a new one.
class NewFileWatcherTest : public FileToolsTest {};

TEST_F(NewFileWatcherTest, AChangedCountQueuesF8AndAnUnchangedOneF10) {
  SetRQ7(4);
  Write("cam/a.jpg");
  Write("cam/b.txt");
  const int n = AddKeyword("kwwatch", "filescanfornewjpg", {.f8 = "new picture", .f9 = HomeText() + "cam/*.*", .f10 = "same"});
  RunCell(n);
  EXPECT_EQ(ai().shell.PutInText, "new picture");
  EXPECT_TRUE(Shown("DIR:        Filename: a.jpg"));
  EXPECT_EQ(LastStatus(), "SNF:        new picture SNFNumberOfFiles: 5 ");   // ., .., a.jpg, b.txt, the end
  EXPECT_EQ(ai().pipeline.ReplyQuality, 8);

  ai().shell.PutInText.clear();
  // Nothing in the folder changed, so the count is 5 again and f10 is chosen.
  RunCell(n);
  EXPECT_EQ(ai().shell.PutInText, "same");
  EXPECT_EQ(LastStatus(), "SNF:        same SNFNumberOfFiles: 5 ");

  ai().shell.PutInText.clear();
  Write("cam/c.jpg");
  RunCell(n);
  EXPECT_EQ(ai().shell.PutInText, "new picture");
  EXPECT_TRUE(Shown("DIR:        Filename: c.jpg"));
}

TEST_F(NewFileWatcherTest, EveryNameTheSearchGivesCounts) {
  struct Case {
    const char* pattern;
    int count;
  };
  Write("cam/a.jpg");
  Write("cam/b.txt");
  std::filesystem::create_directories(Home() / "cam" / "old");
  const Case cases[] = {
      {"cam/*.*", 6},   // ., .., a.jpg, b.txt, old and the end of the search
      {"cam/*", 6},
      {"cam/*.jpg", 2},
      {"cam/*.png", 0},   // nothing found
  };
  // Each pattern gets its own cell and so its own count. A search with matches counts its end too,
  // so "*.jpg" gives 2 for one picture, while a search without matches gives 0 and not 1.
  for (const Case& c : cases) {
    const int n = AddKeyword(std::string("kw") + c.pattern, "filescanfornew", {.f8 = "changed", .f9 = HomeText() + c.pattern, .f10 = "same"});
    RunCell(n);
    EXPECT_EQ(ai().keywords.SNFNumberOfFiles[n], c.count) << c.pattern;
  }
}

TEST_F(NewFileWatcherTest, ANewSubfolderIsAChange) {
  Write("cam/a.jpg");
  const int n = AddKeyword("kwcam", "filescanfornew", {.f8 = "changed", .f9 = HomeText() + "cam/*.*", .f10 = "same"});
  RunCell(n);
  // The first run counted 4 names (., .., a.jpg and the end); the folder makes it 5.
  std::filesystem::create_directories(Home() / "cam" / "new");
  ai().shell.PutInText.clear();
  RunCell(n);
  EXPECT_EQ(ai().shell.PutInText, "changed");
}

TEST_F(NewFileWatcherTest, AnEmptyF10TakesNoWaitingInputsPlace) {
  Write("cam/a.jpg");
  const int n = AddKeyword("kwcam", "filescanfornew", {.f8 = "changed", .f9 = HomeText() + "cam/*.*"});
  RunCell(n);
  ai().shell.PutInText = "first";
  ai().shell.PutInText2 = "second";
  // The count is still 4, so the empty f10 is chosen, and both waiting inputs must survive it.
  RunCell(n);
  EXPECT_EQ(ai().shell.PutInText, "first");
  EXPECT_EQ(ai().shell.PutInText2, "second");
  EXPECT_EQ(LastStatus(), "SNF:        SNFNumberOfFiles: 4 ");
}

TEST_F(NewFileWatcherTest, EachWatchingCellKeepsItsOwnCount) {
  Write("one/a.jpg");
  Write("two/a.jpg");
  Write("two/b.jpg");
  const int first = AddKeyword("kwone", "filescanfornew", {.f8 = "changed one", .f9 = HomeText() + "one/*.*", .f10 = "same one"});
  const int second = AddKeyword("kwtwo", "filescanfornew", {.f8 = "changed two", .f9 = HomeText() + "two/*.*", .f10 = "same two"});
  // The cells alternate on purpose: with one shared count the numbers 4, 5, 4, 5 would look like a
  // change on every run, and the last answer would be "changed two".
  for (const int n : {first, second, first, second}) {
    ai().shell.PutInText.clear();
    RunCell(n);
  }
  EXPECT_EQ(ai().shell.PutInText, "same two");
  EXPECT_EQ(ai().keywords.SNFNumberOfFiles[first], 4);
  EXPECT_EQ(ai().keywords.SNFNumberOfFiles[second], 5);
}

TEST_F(NewFileWatcherTest, AMissingFolderSaysSoAndCountsNothing) {
  Write("cam/a.jpg");
  const int n = AddKeyword("kwcam", "filescanfornew", {.f8 = "changed", .f9 = HomeText() + "cam/*.*", .f10 = "same"});
  RunCell(n);
  std::filesystem::remove_all(Home() / "cam");
  ai().shell.PutInText.clear();
  // The count falls from 4 to 0, which is a difference like any other, so f8 is queued for a
  // vanished folder.
  RunCell(n);
  EXPECT_EQ(ai().shell.PutInText, "changed");
  EXPECT_EQ(LastStatus(), "SNF:        changed SNFNumberOfFiles: 0 ");
}

}  // namespace
