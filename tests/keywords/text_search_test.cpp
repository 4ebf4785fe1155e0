// The text-file search through "fileindexsearch": the results page, its plain form and the
// snippets of long lines.
#include <gtest/gtest.h>

#include "file_tools_fixture.h"
#include "core/time_text.h"
#include "keywords/text_search.h"
#include "support/test_paths.h"

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class TextSearchTest : public FileToolsTest {
 protected:
  void SetUp() override {
    FileToolsTest::SetUp();
    ai().shell.AiWinTitle = "Ai & Co";
    Write("text/a&b.txt", "The Cat sat\r\nno match\r\na <b>cat</b> & dog\r\n");
    Write("text/b.txt", "nothing here\r\n");
    Write("lists/files.txt", HomeText() + "text/a&b.txt\r\n" + HomeText() + "text/b.txt\r\n" + HomeText() +
                                 "readout/searchresults.html\r\nend\r\n" + HomeText() + "text/later.txt\r\n");
    Write("text/later.txt", "cat after the end\r\n");
  }
  void SetupCell(const std::string& f7) {
    brain::BrainCell c = t.Cell(keywords::kSearchSetupCell);
    c.Translation7 = f7;
    t.PutCell(keywords::kSearchSetupCell, c);
  }
  int Search(const std::string& words, const std::string& list = "lists/files.txt") {
    ai().pipeline.ToPrint = words;
    return Run("fileindexsearch", {.f9 = list});
  }
  std::string Page(const std::string& name = "searchresults.html") { return Read(Home() / "readout" / name); }
};

TEST_F(TextSearchTest, ResultsPageAsLaidOut) {
  Search("cat");
  std::string expected = Read(std::filesystem::path(FixturesFolder()) / "search_results_page.html");
  expected = ReplaceAll(expected, "@HOME@", HomeText());
  expected = ReplaceAll(expected, "@DATE@", core::DailyLogName(ai()).substr(0, 10));
  expected = ReplaceAll(expected, "@TIME@", core::TimeOfDayText(ai()));
  EXPECT_EQ(Page(), expected);
  EXPECT_EQ(ai().pipeline.ToPrint, "a  b cat  b  & dog");   // the snippet as the page form has it
  EXPECT_EQ(ai().keywords.STMStatusText, "the cat sat");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
  EXPECT_EQ(ai().analysis.SkipRAS, 1);
  EXPECT_EQ(t.Cell(keywords::kSearchSetupCell).Translation7.str(), "searchresults.html");
}

TEST_F(TextSearchTest, FirewallShowsThePathWithoutALink) {
  ai().shell.Firewall = 1;
  Search("cat");
  EXPECT_NE(Page().find("\r\n<br><strong>CAT, was found 2 time/s in the file: /text/a&amp;b.txt </strong><br>\r\n"),
            std::string::npos);
  EXPECT_EQ(Page().find("<a href"), std::string::npos);
}

TEST_F(TextSearchTest, APlainResultsFileHoldsOnlyTheSnippets) {
  SetupCell("searchresults.txt");
  Search("CAT");
  EXPECT_EQ(Page("searchresults.txt"), "the cat sat\r\na <b>cat</b> & dog\r\n");
}

TEST_F(TextSearchTest, NothingFoundLeavesTheWordsAsTheReply) {
  Search("cat");
  Search("zebra");
  EXPECT_EQ(ai().pipeline.ToPrint, "zebra");
  EXPECT_NE(Page().find("ZEBRA, was found  0 times, in  0 files,  3 files were searched,  3 files did not"),
            std::string::npos);
}

TEST_F(TextSearchTest, TheKeywordCellGetsTheDefaultListAndF8IsQueued) {
  Write("data/indexfiles.txt", HomeText() + "text/b.txt\r\n");
  brain::BrainCell c = t.Cell(keywords::kSearchSetupCell);
  c.Translation8 = "search done";
  t.PutCell(keywords::kSearchSetupCell, c);
  ai().keywords.SearchTextFileFlag = 0;
  const int n = Search("here", "");
  EXPECT_EQ(t.Cell(n).Translation9.str(), HomeText() + "data/indexfiles.txt");
  EXPECT_EQ(ai().pipeline.ToPrint, "nothing here");
  EXPECT_EQ(ai().shell.PutInText, "search done");
}

TEST_F(TextSearchTest, ASearchIsMarkedInTheMainWindow) {
  ASSERT_NE(ai().shell.AiWin, 0);
  auto& ui = t.platform().headlessUi();
  const auto marked = [&](int x) {
    for (const auto& d : ui.Window(ai().shell.AiWin)->drawings)
      if (d.text == "STF... " && d.x == x && d.y == 0) return true;
    return false;
  };
  const auto wipe = [&] {
    for (int x : {5, 27}) ui.DrawText(ai().shell.AiWin, x, 0, "                    ");
  };
  Search("cat");
  EXPECT_TRUE(marked(5));
  wipe();
  ai().shell.RQWeights[9] = 1;   // the analog inputs take the left corner
  Search("cat");
  EXPECT_TRUE(marked(27));
  EXPECT_FALSE(marked(5));
  wipe();
  ai().shell.CheckBox6 = 1;   // the small display has no room for it
  Search("cat");
  EXPECT_FALSE(marked(5) || marked(27));
}

TEST_F(TextSearchTest, AMissingListStillClosesThePage) {
  Search("cat", "lists/none.txt");
  EXPECT_TRUE(Shown("SBD:        Problem opening the file with the search information "));
  EXPECT_NE(Page().find("</html>\r\n"), std::string::npos);
}

// A results page named by a full path in f10 of cell 819 is never searched while it is written,
// by whatever name the list reaches it: each match would lengthen the page without end.
TEST_F(TextSearchTest, TheResultsPageIsNeverSearchedByAnyNameThatReachesIt) {
  Write("pages/found.html", "");
  std::filesystem::create_symlink(Home() / "pages/found.html", Home() / "link.html");
  brain::BrainCell c = t.Cell(keywords::kSearchSetupCell);
  c.Translation10 = HomeText() + "pages/found.html";
  t.PutCell(keywords::kSearchSetupCell, c);
  const std::string names[] = {
      HomeText() + "pages/found.html",
      HomeText() + "text/../pages/found.html",
      "pages/found.html",
      HomeText() + "link.html",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    t.ClearStatusLines();
    ai().shell.LastScroleWords.clear();   // the same line again is shown again
    // Enough matches before it that the page is on disk when its turn comes.
    std::string many;
    for (int k = 0; k < 40; ++k) many += HomeText() + "text/a&b.txt\r\n";
    Write("lists/page.txt", many + name + "\r\n");
    Search("cat", "lists/page.txt");
    EXPECT_TRUE(Shown("SBD: ERROR  results file being searched, or bad file read setup information, search aborted "));
    const std::string page = Read(Home() / "pages/found.html");
    EXPECT_NE(page.find("CAT, was found  80 times, in  40 files,  41 files were searched,  1 files did not contain"),
              std::string::npos);
    EXPECT_EQ(page.rfind("</html>\r\n"), page.size() - 9);
  }
}

TEST(SearchSnippetTest, WindowsAroundTheMatch) {
  const std::string shortLine = "the cat sat";
  EXPECT_EQ(keywords::SearchSnippet(shortLine, 5), shortLine);

  // A 300-character line with blanks every tenth character and the match at 100.
  std::string line;
  for (int i = 0; i < 30; ++i) line += "abcdefghi ";
  const std::string snippet = keywords::SearchSnippet(line, 100);
  EXPECT_EQ(snippet, line.substr(79, 120));   // from the blank at 80 to before the blank at 200
  EXPECT_EQ(snippet.front(), ' ');

  // No blank in either window: the snippet is cut at the window edges.
  const std::string solid(400, 'x');
  EXPECT_EQ(keywords::SearchSnippet(solid, 100), solid.substr(79, 220));
  EXPECT_EQ(keywords::SearchSnippet(solid, 390), solid.substr(369));

  // A match in the last five characters: look-ahead 0, cut before the first blank after it.
  std::string tail = std::string(200, 'y') + " cat d";
  EXPECT_EQ(keywords::SearchSnippet(tail, 202), " cat");
}

}  // namespace
