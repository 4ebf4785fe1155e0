/*
 * Checks how CreateHtmlNew builds a page from a template: the page cell names the template and the
 * output file, and each template line is copied with its markers replaced by the reply in ToPrint,
 * by the reply of an activated cell or by the lines of a file. HtmlPage prepares a store and a
 * reply, and Build writes the template, runs the builder and reads the page back. Replies are
 * escaped, while the lines of a file go in as they are. Page lines end in CR LF whatever the
 * template uses.
 */
#include "pipeline/html_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/test_ai.h"

using pipeline::CreateHtmlNew;

namespace {

// The range checks below hang on this number: as a marker, 2008 is still accepted and 2009 is not,
// while a page cell is refused from 2011 on.
constexpr int kLastCell = 2010;

// Binary mode keeps the bytes as given, which the tests of line ends depend on; missing parent
// folders are created first.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Returns nothing for a file that can't be opened, so a page that was not written differs from an
// empty one.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The template name goes in Translation9 and the output name in Translation10; the cell's earlier
// content is replaced as a whole.
void PutPageCell(TestAi& t, int n, const std::string& templateName, const std::string& outputName) {
  brain::BrainCell c;
  c.Translation9 = templateName;
  c.Translation10 = outputName;
  t.PutCell(n, c);
}

// A store whose last cell is 2010, with the default page cell 831: page.tpl into page.html.
struct HtmlPage {
  // The last cell is set both in the header's first node link and in BDLastEntry, so the stored
  // and the loaded value agree. The store has to be open before cells are put into it.
  HtmlPage() {
    t.OpenStore();
    brain::BrainCell header;
    header.NodeToCell[0] = kLastCell;
    t.PutCell(1, header);
    t.ai().brain.BDLastEntry = kLastCell;
    PutPageCell(t, pipeline::kHtmlPageCell, "page.tpl", "page.html");
    t.ai().pipeline.ToPrint = "Hello there.";
  }

  // Writes the template, builds the page and returns it (nothing when no page was written).
  std::optional<std::string> Build(const std::string& templateBytes, int cell = pipeline::kHtmlPageCell) {
    // The template is page.tpl and the page read back is page.html whatever cell is passed, so a
    // cell with other names needs its own reading. On a fixture used twice, a page left by the
    // earlier build would be returned if the later one wrote nothing.
    WriteFile(t.home() / "page.tpl", templateBytes);
    CreateHtmlNew(t.ai(), cell);
    return ReadFile(t.home() / "page.html");
  }

  // Accepts either way of reporting: a message box with exactly this text, or a status line that
  // contains both the title and the text.
  bool MessageShown(const std::string& message) {
    for (const auto& box : t.platform().headlessUi().MessageBoxes())
      if (box.text == message && box.title == "CHFile") return true;
    for (const auto& line : t.StatusLines())
      if (line.find("CHFile") != std::string::npos && line.find(message) != std::string::npos) return true;
    return false;
  }

  TestAi t;
};

}  // namespace

// Only the first <aioutput> of a line is filled. The ampersand of the reply is escaped once and
// those of the new entities are not escaped again: < gives &lt; and not &amp;lt;.
TEST(CreateHtmlNew, FillsTheTemplateMarkers) {
  struct Case {
    std::string line, reply, page;
  };
  const Case cases[] = {
      {"Answer: <aioutput> !", "Hello there.", "Answer: Hello there. !\r\n"},
      {"<aioutput> and <aioutput>", "Hi", "Hi and <aioutput>\r\n"},
      {"<p>no markers</p>", "Hi", "<p>no markers</p>\r\n"},
      // Cells out of range stay as they are, without an activation.
      {"<cell=2>", "Hi", "<cell=2>\r\n"},
      {"x <cell=2009> y", "Hi", "x <cell=2009> y\r\n"},
      {"<cell=abc>", "Hi", "<cell=abc>\r\n"},
      // A cell in range that leaves no reply keeps its marker.
      {"<cell=2008> <aioutput>", "Hi", "<cell=2008> Hi\r\n"},
      // The reply is text on the page, never markup.
      {"<b><aioutput></b>", "<b>bold</b> & \"quoted\" 'too'",
       "<b>&lt;b&gt;bold&lt;/b&gt; &amp; &quot;quoted&quot; &#39;too&#39;</b>\r\n"},
      // Markers inside the reply are not acted on.
      {"Said: <aioutput>", "<file=part.txt>", "Said: &lt;file=part.txt&gt;\r\n"},
      {"Said: <aioutput>", "<cell=5>", "Said: &lt;cell=5&gt;\r\n"},
      {"<cell=<aioutput>>", "5", "<cell=5>\r\n"},
  };
  for (const auto& c : cases) {
    HtmlPage page;
    WriteFile(page.t.home() / "part.txt", "secret\r\n");
    page.t.ai().pipeline.ToPrint = c.reply;
    EXPECT_EQ(page.Build(c.line + "\r\n"), c.page) << c.line;
    // Escaping must work on a copy, because ToPrint is still the reply after the page is built.
    EXPECT_EQ(page.t.ai().pipeline.ToPrint, c.reply) << c.line;
  }
}

TEST(CreateHtmlNew, CellMarkerTakesTheReplyOfTheActivatedCell) {
  HtmlPage page;
  brain::BrainCell c;
  c.InputCode = "000000001";
  c.CellAction = "words:<i>hi</i>";
  page.t.PutCell(2005, c);
  // An <aioutput> on the marker's own line still gets the reply from before the activation; from
  // the next line on it gets the cell's reply.
  EXPECT_EQ(page.Build("<cell=2005> said: <aioutput>\r\n<aioutput>\r\n"),
            "&lt;i&gt;hi&lt;/i&gt; said: Hello there.\r\n&lt;i&gt;hi&lt;/i&gt;\r\n");
  EXPECT_EQ(page.t.ai().pipeline.ToPrint, "<i>hi</i>") << "the cell's reply stays for the rest of the page";
  EXPECT_EQ(page.Build("a <cell=2005 b\r\n"), "a &lt;i&gt;hi&lt;/i&gt;\r\n") << "without its > the rest of the line goes";
}

TEST(CreateHtmlNew, FileMarkerReplacesTheWholeLineWithFilesInsideTheStartFolder) {
  HtmlPage page;
  const auto& home = page.t.home();
  // Three different ends of line in one file: each of its lines reaches the page with CR LF, the
  // unfinished last one too.
  WriteFile(home / "parts" / "part.txt", "one\r\ntwo <i>\nthree");
  WriteFile(home / "empty.txt", "");
  TempFolder outside;
  WriteFile(outside.path() / "secret.txt", "secret\r\n");
  // A link that lies inside the start folder but leads out of it, so comparing the path's text
  // alone would not be enough to refuse it.
  std::filesystem::create_directory_symlink(outside.path(), home / "link");

  struct Case {
    std::string line, page;
  };
  const Case cases[] = {
      {"before <file=parts/part.txt> after", "one\r\ntwo <i>\r\nthree\r\n"},
      {"<file=parts\\part.txt>", "one\r\ntwo <i>\r\nthree\r\n"},
      {"<file=" + (home / "parts" / "part.txt").string() + ">", "one\r\ntwo <i>\r\nthree\r\n"},
      {"<file=empty.txt>", "\r\n"},
      {"<file=missing.txt>", ""},
      {"<file=>", ""},
      {"<file=parts>", ""},
      {"<file=../" + outside.path().filename().string() + "/secret.txt>", ""},
      {"<file=" + (outside.path() / "secret.txt").string() + ">", ""},
      {"<file=link/secret.txt>", ""},
  };
  // The lines around the marker separate a dropped line from an empty one: a missing or refused
  // file leaves nothing between top and end, an empty file leaves one empty line.
  for (const auto& c : cases) EXPECT_EQ(page.Build("top\r\n" + c.line + "\r\nend\r\n"), "top\r\n" + c.page + "end\r\n") << c.line;
}

TEST(CreateHtmlNew, ReadsTemplatesWithAnyLineEnd) {
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    HtmlPage page;
    // The doubled line end must give exactly one empty line, so CR LF counts as one end and not as
    // two.
    EXPECT_EQ(page.Build("<html>" + eol + "<p><aioutput></p>" + eol + eol + "</html>" + eol),
              "<html>\r\n<p>Hello there.</p>\r\n\r\n</html>\r\n");
    EXPECT_EQ(page.Build("no end of line"), "no end of line\r\n");
  }
}

TEST(CreateHtmlNew, EmptyTemplateGivesOneEmptyLineAndThePageIsReplacedEachTime) {
  HtmlPage page;
  // Longer than the new page, so text left over from it would show behind the new line.
  WriteFile(page.t.home() / "page.html", "an older and much longer page\r\n");
  EXPECT_EQ(page.Build(""), "\r\n");
}

TEST(CreateHtmlNew, PageCellOutOfRangeFallsBackTo831) {
  // Takes in both edges: 1 is the header cell and 2011 is one past the last cell.
  for (const int cell : {-5, 0, 1, kLastCell + 1, 99999}) {
    HtmlPage page;
    EXPECT_EQ(page.Build("<aioutput>", cell), "Hello there.\r\n") << cell;
  }
  HtmlPage page;
  PutPageCell(page.t, 2005, "own.tpl", "own.html");
  WriteFile(page.t.home() / "own.tpl", "own: <aioutput>");
  // Called directly, since Build would write page.tpl and read page.html instead of this cell's
  // own files.
  CreateHtmlNew(page.t.ai(), 2005);
  EXPECT_EQ(ReadFile(page.t.home() / "own.html"), "own: Hello there.\r\n");
  EXPECT_FALSE(ReadFile(page.t.home() / "page.html"));
}

TEST(CreateHtmlNew, EmptyTemplateOrOutputFieldDoesNothing) {
  for (const auto& [tpl, out] : {std::pair{"", "page.html"}, std::pair{"page.tpl", ""}}) {
    HtmlPage page;
    PutPageCell(page.t, pipeline::kHtmlPageCell, tpl, out);
    // Build has written page.tpl, so the empty field is what stops the page, and it does so
    // without a report.
    EXPECT_FALSE(page.Build("<aioutput>"));
    EXPECT_TRUE(page.t.StatusLines().empty());
    EXPECT_TRUE(page.t.platform().headlessUi().MessageBoxes().empty());
  }
}

TEST(CreateHtmlNew, UnreadableTemplateOrUnwritableOutputIsReported) {
  {
    HtmlPage page;
    PutPageCell(page.t, pipeline::kHtmlPageCell, "missing.tpl", "page.html");
    CreateHtmlNew(page.t.ai(), pipeline::kHtmlPageCell);
    EXPECT_TRUE(page.MessageShown("Bad read"));
    // A template that can't be read must not leave an empty page behind.
    EXPECT_FALSE(ReadFile(page.t.home() / "page.html"));
  }
  {
    HtmlPage page;
    // The output folder is not created on the way; its absence is reported as a failed write.
    PutPageCell(page.t, pipeline::kHtmlPageCell, "page.tpl", "no-such-folder/page.html");
    EXPECT_FALSE(page.Build("<aioutput>"));
    EXPECT_TRUE(page.MessageShown("Bad write"));
    EXPECT_FALSE(page.MessageShown("Bad read"));
  }
}

TEST(CreateHtmlNew, PathsAreTakenFromTheStartFolderNotTheCurrentFolder) {
  HtmlPage page;
  const auto cwd = std::filesystem::current_path();
  TempFolder elsewhere;
  std::filesystem::current_path(elsewhere.path());
  const auto built = page.Build("<aioutput>");
  // The current folder belongs to the whole process, so it is put back before the checks and
  // before the temporary folder goes out of scope.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(built, "Hello there.\r\n");
  EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "page.html"));
}
