// Text extraction: where lines are cut into segments, what StripHtml keeps, the picked segment.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "keyword_fixture.h"
#include "keywords/text_extraction.h"

namespace {

// Writes a page to the home folder, has ExtractWordsFile cut it into segments, and reads these
// back from the companion file, whose name has an "x" added (page.txtx). Segments come out in
// lower case, one per line. Lines drops the "\r" that a binary read leaves at each end, so results
// compare with plain strings. Besides the file, an extraction fills TextStore and can put a known
// word from the wanted segment into ToPrint. StripHtml is also tested alone, with a state of its
// own for each text.
std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

class TextExtractionTest : public KeywordTest {
 protected:
  // Writes the page, extracts it with the buffer's f2 and tag field, returns the companion's lines.
  std::vector<std::string> Extract(const std::string& page, int mode = 0, int wanted = 0, const std::string& tags = "") {
    // The unnamed stream is closed at the end of this statement, so the page is complete before it
    // is extracted.
    std::ofstream(t.home() / "page.txt", std::ios::binary) << page;
    // f2 is the number of the wanted segment, and the Emotion field carries the tags. Both are
    // written on each call, so nothing stays from the extraction before.
    ai().brain.NNExpandedFields.Translation2 = wanted;
    ai().brain.NNExpandedFields.Emotion = tags;
    keywords::ExtractWordsFile(ai(), "page.txt", mode);
    return Lines(t.home() / "page.txtx");
  }
  std::string Strip(std::string_view text) {
    // A fresh state for each text: an open tag or brace in one case cannot hide text of the next.
    keywords::StripHtmlState state;
    return keywords::StripHtml(ai(), state, text);
  }
};

TEST_F(TextExtractionTest, LinesAreCutByTheCounterRules) {
  struct Case {
    std::string line;
    std::vector<std::string> segments;
  };
  const std::string letters300(300, 'a');
  // The first "," is character 49 and does not cut, the second is character 90 and does. That
  // leaves "sixteen" as a segment of its own.
  const std::string words = "one two three four five six seven eight nine ten, eleven twelve thirteen fourteen "
                            "fifteen, sixteen";
  const Case cases[] = {
      // 300 letters without a blank: cut after 206.
      {letters300, {std::string(206, 'a'), std::string(94, 'a')}},
      // A "." before the counter passes 40 does not cut.
      {"Short line.", {"short line."}},
      {"A first sentence of more than forty letters. And the rest",
       {"a first sentence of more than forty letters.", "and the rest"}},
      // A "," cuts only once the counter is above 80.
      {words, {"one two three four five six seven eight nine ten, eleven twelve thirteen fourteen fifteen,",
               "sixteen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Extract(c.line + "\r\n"), c.segments);
  }
}

TEST_F(TextExtractionTest, StripHtmlKeepsTextOutsideTagsScriptsAndBraces) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Braces go together with their content, square brackets go alone, and the blanks around them
  // stay, hence two in a row. The first &quot; becomes a blank, while the second loses only its
  // "&" and ";". Bytes outside plain printable text are dropped.
  const Case cases[] = {
      {"<p>Hello, <b>world</b>.</p>", "Hello, world."},
      {"a<script>var x = 1;</script>b", "ab"},
      {"keep {drop this} [keep this]", "keep  keep this"},
      {"tom&nbsp;and&quot;jerry&quot;", "tom and jerryquot"},   // once each; the rest stays
      {"caf\xe9 \x01ok", "caf ok"},
      {"  blanks  ", "blanks"},
  };
  for (const Case& c : cases) EXPECT_EQ(Strip(c.in), c.out) << c.in;
}

TEST_F(TextExtractionTest, DepthsCarryOverLinesOfOneFileButNotToTheNext) {
  // The tag opens on the first line and closes on the second, so "class=x" is hidden too. The same
  // holds for the script, whose text stands on a line of its own. Lines with nothing left give no
  // segment.
  EXPECT_EQ(Extract("<div\r\nclass=x>text one\r\n<script type=a>\r\nhidden\r\n</script>shown\r\n"),
            (std::vector<std::string>{"text one", "shown"}));
  // An unclosed tag in one file hides nothing of the next.
  Extract("<div unclosed\r\n");
  EXPECT_EQ(Extract("visible\r\n"), (std::vector<std::string>{"visible"}));
  // A stray closing mark does not hide the rest of the file.
  EXPECT_EQ(Extract("a > b\r\nnext line\r\n"), (std::vector<std::string>{"a  b", "next line"}));
}

TEST_F(TextExtractionTest, TextStoreHoldsEachDistinctSegmentOnce) {
  Extract("Same text here.\r\nSame text here.\r\nOther.\r\n");
  // Each segment is stored with a blank on both sides, so two blanks separate neighbours. The
  // repeated line is not added again.
  EXPECT_EQ(ai().keywords.TextStore, " same text here.  other. ");
  // Mode 2 leaves the tags in the text but still changes it to lower case.
  EXPECT_EQ(Extract("Raw <b>kept</b>\r\n", 2), (std::vector<std::string>{"raw <b>kept</b>"}));
}

TEST_F(TextExtractionTest, ThePickedSegmentNeedsCheckwords) {
  AddWord("zebra");
  AddWord("lion");
  const std::string page =
      "The first segment of this page is here and long enough. The second segment has nothing known at all. "
      "Third segment without any animal in it at all. Fourth segment with a zebra in it, right here. "
      "Fifth segment tells of one lion that sleeps all day long.\r\n";
  // Starts with text in ToPrint, so the empty result shows that the extraction clears it even when
  // it picks nothing.
  ai().pipeline.ToPrint = "before";
  Extract(page, 0, 3);
  EXPECT_EQ(ai().pipeline.ToPrint, "") << "without checkwords nothing is picked";
  // The third segment holds no known word: the fifth is tried next (not the fourth).
  Extract(page, 0, 3, "<x>checkwords");
  // The reply is the known word found in the segment and not the segment itself. The tag field
  // only has to contain "checkwords"; other text may stand before it.
  EXPECT_EQ(ai().pipeline.ToPrint, "lion");
  Extract(page, 0, 4, "checkwords");
  EXPECT_EQ(ai().pipeline.ToPrint, "zebra");
}

TEST_F(TextExtractionTest, MissingFileAndProtectedDocumentAreReported) {
  // Gives the main timer a length, as the failed extraction starts it again.
  ai().shell.TimerLength = 3000;
  keywords::ExtractWordsFile(ai(), "nothere.txt", 0);
  EXPECT_TRUE(Shown("MSG:        ExtractWordsFile, Can't open file: nothere.txt"));
  EXPECT_TRUE(t.platform().headlessLoop().TimerRunning(ai().shell.AiWin, 1)) << "the main timer runs again";
  // The page begins with the bytes FF FE, the byte order mark of UTF-16 little endian, and is
  // reported instead of being cut into segments.
  Extract("\xff\xfeh\0i\r\n");
  EXPECT_TRUE(Shown("MSG:        Stop, Can't extract text, protected document..."));
}

TEST_F(TextExtractionTest, FileSortFourExtractsIntoTheReply) {
  AddWord("zebra");
  std::ofstream(t.home() / "z.txt", std::ios::binary) << "A zebra walks along the river bank, slowly and calmly. Then more.\r\n";
  SetRQ7(6);
  const int n = AddKeyword("kwfour", "filesortfour", {.f9 = "z.txt", .tags = "checkwords"});
  brain::BrainCell c = t.Cell(n);
  // f2 of the cell selects segment 1, the sentence with the zebra, and the cell's tags supply
  // "checkwords".
  c.Translation2 = 1;
  t.PutCell(n, c);
  // Set to 0 so that the 6 checked below must come from this run.
  ai().pipeline.ReplyQuality = 0;
  RunCell(n);
  EXPECT_EQ(ai().pipeline.ToPrint, "zebra");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
}

}  // namespace
