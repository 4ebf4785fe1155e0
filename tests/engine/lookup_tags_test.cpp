// The look-up and filter tags: ToPrint as a word or number to look up, and as words to filter.
#include <map>

#include "engine/lookup_tags.h"
#include "engine/tag_fixture.h"

namespace {

class LookUpTest : public TagTest {
 protected:
  void SetUp() override {
    TagTest::SetUp();
    Word(2005, "dog");
    Word(2006, "cat");
  }
  void Word(int n, std::string_view word, std::string_view f10 = "") {
    brain::BrainCell c;
    c.Translation6 = word;
    c.Translation10 = f10;
    t.PutCell(n, c);
  }
  // The next cell is taken up by the activation's chain; the cell that ran last tells it.
  int Ran() { return ai().engine.ProcessCellNumber; }
};

TEST_F(LookUpTest, LookupAcFindsTheTrimmedWordAndRunsItsCellNext) {
  Word(2005, "dog", "found");
  ToPrint() = " dog ";
  // "<f10-cell:>" with no number reads the look-up target: the cell of the word.
  Run("<lookup-ac><f10-cell:>");
  EXPECT_EQ(ToPrint(), " dog found");
  EXPECT_EQ(Ran(), 2005) << "the word's cell ran as the next cell";
  EXPECT_EQ(ai().brain.IsItInTF, 1);
}

TEST_F(LookUpTest, LookupAcWithAnUnknownWordChangesNothing) {
  const int last = ai().brain.BDLastEntry;
  ToPrint() = "horse";
  Run("<lookup-ac><f10-cell:>");
  EXPECT_EQ(ToPrint(), "horse");
  EXPECT_EQ(Ran(), 2001);
  EXPECT_EQ(ai().brain.BDLastEntry, last);
}

TEST_F(LookUpTest, LookupAcAddMakesOneCellFromTheTemplateAndRaisesTheHeaderOnce) {
  brain::BrainCell tpl;
  tpl.Translation1 = 7;
  tpl.Translation4 = 2;
  tpl.Translation5 = "na";
  tpl.Translation6 = "template word";
  tpl.Translation7 = "seven";
  tpl.Translation12 = "twelve";
  tpl.WeightsMiscVar04 = "<rq:3>";
  t.PutCell(engine::kLookupAddTemplateCell, tpl);
  const int last = ai().brain.BDLastEntry;

  ToPrint() = " horse ";
  Run("<lookup-ac-add>");
  const int added = last + 1;
  EXPECT_EQ(ai().brain.BDLastEntry, added);
  EXPECT_EQ(t.Cell(1).NodeToCell[0], added) << "the header counts the new cell once";
  const brain::BrainCell c = t.Cell(added);
  EXPECT_EQ(c.Translation6, "horse") << "stored as it is looked up";
  EXPECT_EQ(c.Translation1, 7);
  EXPECT_EQ(c.Translation4, 2);
  EXPECT_EQ(c.Translation5, "na");
  EXPECT_EQ(c.Translation7, "seven");
  EXPECT_EQ(c.Translation12, "twelve");
  EXPECT_EQ(c.WeightsMiscVar04, "<rq:3>");

  // The word now has its cell: a second run finds it and adds nothing.
  ToPrint() = "horse";
  Run("<lookup-ac-add>");
  EXPECT_EQ(ai().brain.BDLastEntry, added);
  EXPECT_EQ(Ran(), added);
}

TEST_F(LookUpTest, LookupAcAddWithBlanksOnlyMakesNoCell) {
  const int last = ai().brain.BDLastEntry;
  ToPrint() = "   ";
  Run("<lookup-ac-add>");
  EXPECT_EQ(ai().brain.BDLastEntry, last);
}

struct CellCase {
  const char* toPrint;
  int target;   // the cell whose f10 "<f10-cell:>" appends; 0 for none
};
void PrintTo(const CellCase& c, std::ostream* os) { *os << '"' << c.toPrint << '"'; }

class LookUpCellTest : public LookUpTest, public ::testing::WithParamInterface<CellCase> {};

// A number within the store is the target as it stands; 1, or a number past the last cell, is
// looked up as a word.
TEST_P(LookUpCellTest, TakesANumberInTheStoreOrElseLooksTheTextUp) {
  Word(2003, "x", "three");
  Word(2005, "dog", "five");
  Word(2007, "1", "word one");
  Word(2008, "9999", "word 9999");
  ToPrint() = GetParam().toPrint;
  Run("<lookup-cell><clear><f10-cell:0>");
  const std::map<int, std::string> f10 = {{0, ""}, {2003, "three"}, {2005, "five"}, {2007, "word one"}, {2008, "word 9999"}};
  EXPECT_EQ(ToPrint(), f10.at(GetParam().target));
  EXPECT_EQ(Ran(), 2001) << "the next cell is not touched";
}

INSTANTIATE_TEST_SUITE_P(Cases, LookUpCellTest,
                         ::testing::Values(CellCase{"2003", 2003}, CellCase{" 2003 ", 2003}, CellCase{"dog", 2005},
                                           CellCase{"1", 2007}, CellCase{"9999", 2008}, CellCase{"horse", 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A look-up leaves the cell it found in the record buffer: the later tags of the program (here the
// node words) work on that cell, not on the cell that runs the program.
TEST_F(LookUpTest, LaterTagsWorkOnTheCellTheLookUpFound) {
  brain::BrainCell dog;
  dog.Translation6 = "dog";
  dog.OutputCode = "100000000";
  dog.NodeToCell[0] = 2006;
  t.PutCell(2005, dog);
  for (const char* program : {"<lookup-cell><nodewords-ifa>", "<lookup-ac><nodewords-ifa>"}) {
    ToPrint() = "dog";
    Run(program);
    EXPECT_EQ(ToPrint(), "dog cat ") << program;
  }
}

TEST_F(LookUpTest, LookupNumberSetsTheTargetOfTheFieldTags) {
  Word(1300, "w", "f10 of 1300");
  ToPrint() = "";
  Run("<f10-cell:0>");
  EXPECT_EQ(ToPrint(), "") << "no look-up before: nothing";
  Run("<lookup:1300><f10-cell:0>");
  EXPECT_EQ(ToPrint(), "f10 of 1300");
}

TEST_F(LookUpTest, LookupNumberOutsideTheStoreIsRefusedAndLogged) {
  ai().shell.LogOn = 1;
  Word(2002, "w", "two");
  ToPrint() = "";
  Run("<lookup:99999><f10-cell:0>");
  EXPECT_EQ(ToPrint(), "");
  const std::string error = "Error..cell number higher than BD last entry...cell: 99999 call from: NNETagsLookUpNumber";
  EXPECT_NE(LogText().find(error), std::string::npos);
}

TEST_F(LookUpTest, ARefusedLookupNumberLeavesNoOldTarget) {
  struct Case {
    const char* program;
    const char* toPrint;       // after the run
    const char* f11Of2001;     // the running cell
    const char* f11Of2005;     // the earlier target
  };
  const Case cases[] = {
      {"<lookup:2005><lookup:0><f10-cell:0>", "", "", ""},
      {"<lookup:2005><lookup:99999><f10-cell:0>", "", "", ""},
      {"<lookup:2005><lookup:0><toprint-f11>", "new", "new", ""},   // no target: the running cell
      {"<lookup:2005><lookup:99999><toprint-f11>", "new", "", ""},  // a cell outside the store: none
      {"<lookup:2005><lookup:1><toprint-f11>", "new", "new", ""},
  };
  for (const Case& c : cases) {
    Word(2005, "dog", "old target");
    ToPrint() = "";
    if (std::string_view(c.program).find("toprint") != std::string_view::npos) ToPrint() = "new";
    Run(c.program);
    EXPECT_EQ(ToPrint(), c.toPrint) << c.program;
    EXPECT_EQ(t.Cell(2001).Translation11, c.f11Of2001) << c.program;
    EXPECT_EQ(t.Cell(2005).Translation11, c.f11Of2005) << c.program;
  }
}

// "<filter:1>": the input code's digits choose the words.
TEST_F(LookUpTest, FilterOneKeepsTheWordsWhoseDigitIsOne) {
  ToPrint() = " one two three four ";
  Run("<filter:1>", "101000000");
  EXPECT_EQ(ToPrint(), "one three ");
}

class FilterTwoTest : public LookUpTest {
 protected:
  void RunFilter(int order, std::string_view sentenceCode) {
    ai().pipeline.SentenceCode = std::string(sentenceCode);
    brain::BrainCell c;
    c.Translation6 = "%'";     // the cell word of a sentence-code cell
    c.Translation3 = order;
    ToPrint() = "one two three four";
    Run("<filter:2>", "000000101", c);
  }
};

TEST_F(FilterTwoTest, KeepsTheWordsAfterThePositionAndMarksSuccess) {
  RunFilter(0, "&%'");   // found at position 2
  EXPECT_EQ(ToPrint(), "three four");
  EXPECT_EQ(t.Cell(2001).InputCode, "110000000");
}

TEST_F(FilterTwoTest, AnOrderThatDiffersEmptiesTheReply) {
  RunFilter(3, "&%'");
  EXPECT_EQ(ToPrint(), "");
  EXPECT_EQ(t.Cell(2001).InputCode, "001100000");
}

TEST_F(FilterTwoTest, ACellWordNotInTheSentenceCodeGivesNothing) {
  RunFilter(0, "&&&");
  EXPECT_EQ(ToPrint(), "");
  EXPECT_EQ(t.Cell(2001).InputCode, "001100000");
}

TEST_F(LookUpTest, FilterThreeDropsTheWordsOfTheLastResult) {
  ToPrint() = "red apple";
  Run("<filter:3>");
  EXPECT_EQ(ToPrint(), "red apple");
  ToPrint() = "red  pear red";
  Run("<filter:3>");
  EXPECT_EQ(ToPrint(), "pear");
  ToPrint() = "app pear";   // inside a longer word of the last result: dropped too
  Run("<filter:3>");
  EXPECT_EQ(ToPrint(), "app");
  ToPrint() = "";
  Run("<filter:3>");
  EXPECT_EQ(ToPrint(), "");
  EXPECT_EQ(ai().engine.NNEFilterWords, "");
}

TEST_F(LookUpTest, FilterFourTakesTheChangedInputAndFiveDoesNothing) {
  ToPrint() = "reply";
  Run("<filter:4>");
  EXPECT_EQ(ToPrint(), "reply") << "no changed input";
  ai().devices.QTFQuery = "changed input";
  Run("<filter:4>");
  EXPECT_EQ(ToPrint(), "changed input");
  ToPrint() = "one two";
  Run("<filter:5>", "100000000");
  EXPECT_EQ(ToPrint(), "one two");
}

}  // namespace
