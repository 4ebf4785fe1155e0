// The field and node-word tags: fields of other cells, ToPrint into fields, fixed words, the words
// of linked cells, the jumps by output value and tag files.
#include <filesystem>

#include "engine/field_tags.h"
#include "engine/tag_fixture.h"
#include "core/text_file.h"

namespace {

// Runs small tag programs through an activation and checks what they append to ToPrint, what they
// write into cells and which jumps they take. A test stores the cells that the tags refer to, sets
// ToPrint, and calls Run with the program and, where it matters, an input code and a prepared
// cell. It then reads ToPrint, the stored cells, the shown messages or the log. ToPrint carries
// over from one Run to the next, so tests reset it before a run whose exact output they compare.
class FieldTagTest : public TagTest {
 protected:
  // Replaces the whole cell with one that has just field 6 set, the field from which the node-word
  // tags take their text.
  void Word(int n, std::string_view word) {
    brain::BrainCell c;
    c.Translation6 = word;
    t.PutCell(n, c);
  }
};

// Each "fN-cell:" tag appends its own field of the named cell and leaves the current cell in the
// buffer, so a jump after it still finds the current cell's fields.
TEST_F(FieldTagTest, EachFieldTagAppendsItsFieldOfTheNamedCell) {
  brain::BrainCell other;
  // Every field gets its own marker, so a wrong field or a wrong order shows in the joined text.
  for (int k = 7; k <= 12; ++k) other.TextFieldF(k) = "[f" + std::to_string(k) + "]";
  t.PutCell(2005, other);
  brain::BrainCell self;
  // This is the target of the closing jump. If cell 2005 were still in the buffer, the jump would
  // find "[f7]" there and the output code would be missing at the end.
  self.Translation7 = "<code-o>";
  ToPrint() = "";
  Run("<f7-cell:2005><f8-cell:2005><f9-cell:2005><f10-cell:2005><f11-cell:2005><f12-cell:2005><f7-ifa>", "000000101",
      self);
  EXPECT_EQ(ToPrint(), "[f7][f8][f9][f10][f11][f12]000000101");
}

TEST_F(FieldTagTest, NumbersOneAndBelowAndPastTheLastCellReadNothing) {
  ai().shell.LogOn = 1;
  ToPrint() = "";
  // The store ends at cell 2010, so 5000 is past it. Cell 1 is the store's header and is refused
  // like 0 and the negative number.
  Run("<f10-cell:0><f10-cell:1><f9-cell:-3><f9-cell:5000>");
  EXPECT_EQ(ToPrint(), "");
  EXPECT_NE(LogText().find("Error..cell number below 1...cell:-3 call from: NNETagsF9Cell"), std::string::npos);
  EXPECT_NE(LogText().find("Error..cell number higher than BD last entry...cell: 5000 call from: NNETagsF9Cell"),
            std::string::npos);
}

TEST_F(FieldTagTest, ToPrintIntoTheCurrentCellsFields) {
  // The text field takes all of "12abc", while the number field takes the leading digits, 12.
  ToPrint() = "12abc";
  Run("<toprint-f7><toprint-f01>");
  brain::BrainCell c = t.Cell(2001);
  EXPECT_EQ(c.Translation7, "12abc");
  EXPECT_EQ(c.Translation1, 12);
  EXPECT_EQ(c.InputCode, "000000101") << "the input code is not touched";
  ToPrint() = "5";
  // The run starts from an all-zero input, so 000000101 can come only from the tag turning "5"
  // into binary.
  Run("<toprint-i>", "000000000");
  EXPECT_EQ(t.Cell(2001).InputCode, "000000101");
}

TEST_F(FieldTagTest, ToPrintIntoTheLookedUpCellWithEveryMarkerOfTheTag) {
  ToPrint() = "7";
  // One tag carries three markers, and the lookup sends all of them to cell 2005: the number 7,
  // the text "7" and the code 000000111.
  Run("<lookup:2005><toprint-f02 f11 i>");
  const brain::BrainCell c = t.Cell(2005);
  EXPECT_EQ(c.Translation2, 7);
  EXPECT_EQ(c.Translation11, "7");
  EXPECT_EQ(c.InputCode, "000000111");
  EXPECT_EQ(t.Cell(2001).Translation11, "");
}

// One tag to run with output 000000011, and the text it should add behind the "a" already in
// ToPrint.
struct WordsCase {
  const char* tag;
  const char* appended;
};
// GoogleTest finds this overload by argument type and prints the tag for a failed case instead of
// the raw bytes of the struct.
void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.tag; }

class WordsTagTest : public FieldTagTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(WordsTagTest, AppendsTheTextAfterTheCodeOrTheColon) {
  ToPrint() = "a";
  Run(GetParam().tag, "000000011");
  EXPECT_EQ(ToPrint(), std::string("a") + GetParam().appended);
}

// Covers a matching and a differing output code, a matching input code, and the form without a
// condition, with and without text. The blank after the code or colon belongs to the text, hence "
// dog".
INSTANTIATE_TEST_SUITE_P(Tags, WordsTagTest,
                         ::testing::Values(WordsCase{"<words-ifo=000000011 dog>", " dog"},
                                           WordsCase{"<words-ifo=000000111 dog>", ""},
                                           WordsCase{"<words-ifi=000000011 cat>", " cat"},
                                           WordsCase{"<words-ifa: bird>", " bird"},
                                           WordsCase{"<words-ifa:>", ""}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FieldTagTest, NodeWordsFollowTheOutputDigitsCountedFromTheLeft) {
  Word(2005, "first");
  Word(2006, "second");
  brain::BrainCell c;
  Link(c, 1, 2005, 1);
  Link(c, 9, 2006, 1);
  c.Translation7 = "<code-o>";
  ToPrint() = "x";
  Run("<nodewords-ifa><f7-ifa>", "100000001", c);
  // The tag adds one blank, then each word with a blank behind it: "x", " ", "first ", "second ".
  // With no digit set just the first blank remains, as the second run shows.
  EXPECT_EQ(ToPrint(), "x first second 100000001") << "the current cell is read again";
  ToPrint() = "x";
  Run("<nodewords-ifa>", "000000000", c);
  EXPECT_EQ(ToPrint(), "x ");
}

TEST_F(FieldTagTest, NodeWordsOfAnotherCellChosenByTheCurrentOutput) {
  Word(2005, "five");
  Word(2006, "six");
  Word(2007, "seven");
  brain::BrainCell other;
  Link(other, 2, 2005, 1);
  Link(other, 3, 2006, 1);
  Link(other, 4, 2007, 1);
  // Were the other cell's own output used, no word would be chosen. Digits 2 and 3 of the current
  // output pick "five" and "six", and node 4 stays out.
  other.OutputCode = "000000000";
  t.PutCell(2004, other);
  ToPrint() = "";
  Run("<nodewords-cell:2004>", "011000000");
  EXPECT_EQ(ToPrint(), " five six ");
  EXPECT_EQ(t.Cell(2004).OutputCode, "000000000") << "the other cell is not written";
}

struct JumpCase {
  const char* tag;
  const char* input;   // the output code: the cell copies its input through
  bool jumps;
};
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.tag << " " << c.input; }

class ValueJumpTest : public FieldTagTest, public ::testing::WithParamInterface<JumpCase> {};

// The words in fields 7 and 8 serve as a signal: ToPrint is filled only if the tag jumped to its
// field.
TEST_P(ValueJumpTest, JumpsOnlyWhenTheOutputValueIsStrictlyBeyondTheNumber) {
  brain::BrainCell c;
  c.Translation7 = "<words-ifa:7>";
  c.Translation8 = "<words-ifa:8>";
  ToPrint() = "";
  Run(GetParam().tag, GetParam().input, c);
  EXPECT_EQ(!ToPrint().empty(), GetParam().jumps);
}

// 000000101 is exactly 5 and must not jump either way; 6 is the nearest value above and 4 the
// nearest below.
INSTANTIATE_TEST_SUITE_P(Cases, ValueJumpTest,
                         ::testing::Values(JumpCase{"<f7-ifoabove:5>", "000000101", false},
                                           JumpCase{"<f7-ifoabove:5>", "000000110", true},
                                           JumpCase{"<f8-ifobelow:5>", "000000101", false},
                                           JumpCase{"<f8-ifobelow:5>", "000000100", true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

class TagFileTest : public FieldTagTest {
 protected:
  // Field 9 is where the tagfile tag looks for its file name.
  brain::BrainCell WithFile(std::string_view name) {
    brain::BrainCell c;
    c.Translation9 = name;
    return c;
  }
};

TEST_F(TagFileTest, TheLinesOfTheFileBecomeTheProgram) {
  ai_text::WriteLines(t.home() / "tags.txt", {"<clear>", "<words-ifa:x>", "<code-o>"});
  ToPrint() = "old";
  // The file replaces the rest of the running program, so the words after the tag are lost.
  Run("<tagfile><words-ifa:not run>", "000000101", WithFile("tags.txt"));
  EXPECT_EQ(ToPrint(), "x000000101");
}

TEST_F(TagFileTest, LinesThatDoNotFitAreSkipped) {
  // With its tag the line has 252 characters, 260 together with the line before it. It is dropped
  // whole: a part of it would print a second 5, and the short line after it still fits.
  const std::string long_(245, 'a');
  ai_text::WriteLines(t.home() / "tags.txt", {"<code-o>", "<b10-o>" + long_, "<b10-o>"});
  ToPrint() = "";
  Run("<tagfile>", "000000101", WithFile("tags.txt"));
  EXPECT_EQ(ToPrint(), "0000001015");
}

TEST_F(TagFileTest, MissingNamesAndFilesAreReported) {
  ToPrint() = "";
  Run("<tagfile><code-o>", "000000101", WithFile(""));
  EXPECT_TRUE(Shown("no filename"));
  EXPECT_EQ(ToPrint(), "000000101") << "the program goes on";
  Run("<tagfile>", "000000101", WithFile("none.txt"));
  EXPECT_TRUE(Shown("Can't open file"));
}

TEST_F(TagFileTest, AFileOutsideTheStartFolderIsRefused) {
  // The name includes that of the start folder, which keeps it apart from files of other start
  // folders under the same parent.
  const std::filesystem::path outside = t.home().parent_path() / ("outside-" + t.home().filename().string() + ".txt");
  // If the file were read, the output code would appear in ToPrint, so an empty ToPrint shows that
  // it was not run.
  ai_text::WriteLines(outside, {"<code-o>"});
  // The link's own name lies inside the start folder and only its target is outside, so a check of
  // the name alone would let it through.
  std::filesystem::create_symlink(outside, t.home() / "link.txt");
  ai().shell.LogOn = 1;
  for (const std::string& name : {std::string("../") + outside.filename().string(), outside.string(), std::string("link.txt")}) {
    ToPrint() = "";
    Run("<tagfile>", "000000101", WithFile(name));
    EXPECT_EQ(ToPrint(), "") << name;
    EXPECT_TRUE(Shown("Error..file outside the start folder refused: " + name)) << name;
  }
  EXPECT_NE(LogText().find("file outside the start folder refused"), std::string::npos);
  // The file is not in the start folder, so the test removes it itself.
  std::filesystem::remove(outside);
}

}  // namespace
