// The search-engine stage against a local results page (web mode) and a local index file (file
// mode): what becomes slot 12, the status lines, and the request the server saw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/text.h"
#include "http_server.h"
#include "keyword_fixture.h"
#include "keywords/keyword_call.h"
#include "keywords/search_engine.h"

namespace {

// Calls the search stage directly and checks what it offers as output slot 12. Cell 910 steers it:
// f8 is the address or the index file, f10 the tail of the request, f1 the choice of query words
// and f3 the paragraph. In web mode the request goes to a local server over a temporary folder,
// whose request log shows what was asked. A search either fills the slot and its quality or leaves
// a mark such as "SEN " or "CON " in NoOutputList.
constexpr int kSlot = 12;

class SearchEngineTest : public KeywordTest {
 protected:
  // The base SetUp has to run first, because the lines after it use ai(). Weight 21 is the quality
  // an accepted result gets, and 0 turns the stage off. The page is a file named "search" without
  // extension, so that "/search?q=..." finds it.
  void SetUp() override {
    KeywordTest::SetUp();
    SetWeight(21, 5);
    ai().keywords.CONWords[1].clear();
    // Four lines of 50: paragraph 0 is the first two, paragraph 1 the last two.
    std::ofstream(site.path() / "search", std::ios::binary)
        << a << "\r\n" << b << "\r\n" << c << "\r\n" << d << "\r\n";
  }
  // Sets up cell 910.
  void SearchCell(const std::string& f8, const std::string& f10, int f1, int f3, const std::string& f11 = "") {
    // Starts from the stored cell, so the fields not named here keep their values. f11 is emptied
    // unless a test passes one.
    brain::BrainCell cell = t.Cell(910);
    cell.Translation8 = f8;
    cell.Translation10 = f10;
    cell.Translation1 = f1;
    cell.Translation3 = f3;
    cell.Translation11 = f11;
    t.PutCell(910, cell);
  }
  // Slot, quality and NoOutputList are emptied first, so what a test reads afterwards comes from
  // this search. CONCount and the status lines are not reset here; tests that need that do it
  // themselves.
  void Search(const std::string& input) {
    ai().pipeline.InputSentence = input;
    ai().pipeline.OutPutFiltre[kSlot] = "";
    ai().pipeline.OutputRQ[kSlot] = 0;
    ai().pipeline.NoOutputList.clear();
    keywords::SearchEngineCall(ai());
  }
  std::string LastRequest() {
    const auto lines = server.RequestLines();
    return lines.empty() ? "" : lines.back();
  }

  // Each line is exactly 50 characters long: `a` is 49 letters and a blank, `b` is 15 characters
  // and 35 letters. A changed length could move the paragraph borders the tests count on.
  const std::string a = std::string(49, 'a') + " ", b = "the zebra runs " + std::string(35, 'b');
  const std::string c = std::string(50, 'c'), d = std::string(50, 'd');
  TempFolder site;
  // Must stay below `site`: members are built in the order of declaration, and the server needs
  // the folder's path. It is also destroyed before the folder.
  HttpServer server = HttpServer::Files(site.path());
};

TEST_F(SearchEngineTest, WebModeEscapesTheWordsAndTakesParagraphF3) {
  SearchCell(server.Url("/search?q="), "&lang=en", 0, 1);
  Search("a&b=c d");
  // The words are escaped ("&" as %26, "=" as %3D, the blank as %20), but f10 is added as it is,
  // so its "&" still starts a new parameter.
  EXPECT_EQ(LastRequest(), "GET /search?q=a%26b%3Dc%20d&lang=en HTTP/1.1");
  EXPECT_EQ(ai().pipeline.OutPutFiltre[kSlot], c + " " + d + " ");
  EXPECT_EQ(ai().pipeline.OutputRQ[kSlot], 5);
  EXPECT_TRUE(Shown("SEN: RQ: 5  " + c + " " + d + " "));
  EXPECT_TRUE(std::filesystem::exists(t.home() / "SENew.txtx"));
}

TEST_F(SearchEngineTest, QueryModesChooseTheWords) {
  struct Case {
    int f1;
    std::string request;
  };
  // f1 1 asks for noun and verb, and "cat" must not turn up in the request. f1 2 takes RASWord
  // with "-" as "+", and f1 0 takes the input without its leading blanks.
  ai().analysis.Noun[0] = "dog";
  ai().analysis.SubjectWord2 = "cat";
  ai().analysis.Verb[0] = "runs";
  ai().replies.RASWord = "new-york&x";
  const Case cases[] = {
      {1, "GET /search?q=dog%20runs HTTP/1.1"},
      {2, "GET /search?q=new+york%26x HTTP/1.1"},
      {0, "GET /search?q=where%20now HTTP/1.1"},
  };
  for (const Case& k : cases) {
    SearchCell(server.Url("/search?q="), "", k.f1, 1);
    Search("  where now");
    EXPECT_EQ(LastRequest(), k.request) << k.f1;
  }
}

TEST_F(SearchEngineTest, ParagraphZeroTakesTheBestContextLine) {
  SearchCell(server.Url("/search?q="), "", 0, 0);
  ai().keywords.CONWords[1] = "zebra";
  // Keeps a second word from following "zebra" in the list, so the expected count is 1.
  ai().keywords.CONWords[2].clear();
  ai().keywords.CONCount = 0;
  Search("zebra");
  EXPECT_EQ(ai().pipeline.OutPutFiltre[kSlot], ai_text::Trim(b));
  EXPECT_EQ(ai().pipeline.OutputRQ[kSlot], 5);
  EXPECT_TRUE(Shown("CON: RQ: 5  CON count: 1, " + ai_text::Trim(b)));
  // The paragraph itself is reported at quality 0, although its best line was offered at 5. `a`
  // ends in a blank already, so only one stands between the lines.
  EXPECT_TRUE(Shown("SEN: RQ: 0  " + a + b + " "));

  // No line holds a context word: nothing is offered and the paragraph is only shown.
  ai().keywords.CONWords[1] = "giraffe";
  ai().keywords.CONCount = 0;
  Search("giraffe");
  EXPECT_EQ(ai().pipeline.OutPutFiltre[kSlot], "");
  EXPECT_EQ(ai().pipeline.NoOutputList, "CON ");
  EXPECT_TRUE(Shown("SEN: RQ: 0  order at 0 output rejected, " + a + b + " "));
}

TEST_F(SearchEngineTest, OffOrWithoutWordsNothingIsFetched) {
  SearchCell(server.Url("/search?q="), "", 0, 1);
  SetWeight(21, 0);
  Search("dogs");
  // The log covers the whole test, so every search before each of these checks must have sent
  // nothing.
  EXPECT_TRUE(server.RequestLines().empty());
  EXPECT_EQ(ai().pipeline.OutputRQ[kSlot], 0);
  SetWeight(21, 5);
  // Drops the lines of the search before, so "no output" must come from the input of blanks.
  t.ClearStatusLines();
  Search("   ");
  EXPECT_TRUE(server.RequestLines().empty());
  EXPECT_TRUE(Shown("SEN: RQ: 0  no output"));
  // With no address in cell 910 nothing is fetched from anywhere.
  SearchCell("", "", 0, 1);
  Search("dogs");
  EXPECT_EQ(ai().pipeline.NoOutputList, "SEN ");
  EXPECT_TRUE(server.RequestLines().empty());
}

TEST_F(SearchEngineTest, FileModeTakesTheBestLineOfTheIndexedFiles) {
  std::ofstream(t.home() / "notes.txt", std::ios::binary) << "nothing here\r\nthe zebra runs fast\r\n";
  // The index lists one file path per line. A plain file name in f8 instead of an address selects
  // this mode, and the server must see no request.
  std::ofstream(t.home() / "index.txt", std::ios::binary) << (t.home() / "notes.txt").string() << "\r\n";
  SearchCell("index.txt", "", 0, 0);
  ai().keywords.CONWords[1] = "zebra";
  ai().keywords.CONWords[2].clear();
  Search("zebra");
  EXPECT_TRUE(server.RequestLines().empty());
  EXPECT_EQ(ai().pipeline.OutPutFiltre[kSlot], "the zebra runs fast");
  EXPECT_EQ(ai().pipeline.OutputRQ[kSlot], 5);
  // In file mode the context count stands in the SEN line itself, not in a CON line as in web
  // mode.
  EXPECT_TRUE(Shown("SEN: RQ: 5  CON count: 1, the zebra runs fast"));
  ai().keywords.CONWords[1] = "giraffe";
  Search("giraffe");
  EXPECT_EQ(ai().pipeline.NoOutputList, "CON ");
}

}  // namespace
