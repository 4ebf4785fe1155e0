/*
 * Checks the two ways sentence-code cells are added to the store. PutInBD appends one cell per
 * call, built from the template cell with the staged numbers and texts laid over it, and does not
 * ask whether an equal cell exists. SCFromText reads a file line by line and adds a cell only when
 * each word has a usable type and the line's code is new. Both are judged by the last cell number
 * and by the cells read back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "analysis/sc_learning.h"
#include "analysis_fixture.h"

namespace {

constexpr int kTemplateCell = 1501;

class SCLearningTest : public AnalysisTest {
 protected:
  // Node 0 of cell 1 is the number of the last cell; new cells are looked for right after its
  // earlier value.
  int LastCell() { return t.Cell(1).NodeToCell[0]; }
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const auto path = t.home() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
};

TEST_F(SCLearningTest, PutInBDAppendsOnTheTemplateCellWithoutLookingUp) {
  auto& b = ai().brain;
  brain::BrainCell templ;
  // Nothing staged covers the nodes or InputCode, so these must survive in the new cells, while
  // f7, Emotion and the tag program are replaced.
  templ.NodeToCell[2] = 1234;
  templ.InputCode = "101010101";
  templ.Translation7 = "from the template";
  templ.Emotion = "<ry:>";
  templ.WeightsMiscVar04 = "<template tags>";
  Put(kTemplateCell, templ);

  b.StagingInts = {0, 1, 2, 3, 32};
  // Text slot k stands for field k + 4: slot 1 gives f5 and slot 8 gives f12. The numbers need no
  // shift: entry 1 is f1 and entry 4, here 32, is the type.
  for (int k = 1; k <= 8; ++k) b.StagingFields[std::size_t(k)] = "f" + std::to_string(k + 4);
  b.StagingFields[9] = "";   // an empty tag program empties the template's
  analysis::PutInBD(ai());
  analysis::PutInBD(ai());   // equal staging: a second cell all the same

  ASSERT_EQ(LastCell(), 2006);
  EXPECT_EQ(b.BrainSize, 2006);
  EXPECT_EQ(b.NNECellNumber, 2006);
  EXPECT_EQ(b.BDLastEntry, 2006);
  for (int n : {2005, 2006}) {
    const brain::BrainCell c = t.Cell(n);
    EXPECT_EQ(c.Translation1, 1) << n;
    EXPECT_EQ(c.Translation4, 32) << n;
    EXPECT_EQ(c.Translation5.view(), "f5") << n;
    EXPECT_EQ(c.Translation12.view(), "f12") << n;
    EXPECT_EQ(c.WeightsMiscVar04.view(), "") << n;
    EXPECT_EQ(c.Emotion.view(), "<f:1>") << n;
    EXPECT_EQ(c.WeightsFile.view(), std::to_string(n) + ".nnt") << n;
    EXPECT_EQ(c.NodeToCell[2], 1234) << n;   // everything else comes from the template
    EXPECT_EQ(c.InputCode.view(), "101010101") << n;
  }
  EXPECT_EQ(t.Cell(kTemplateCell).Translation7.view(), "from the template");   // the template is kept
}

TEST_F(SCLearningTest, LinesAreCountedAsAddedBadOrKnown) {
  // Type 2 gives % and type 4 gives ', so "dog eats bone" and "bone eats dog" are both %'%. The
  // second is known because a cell added by an earlier line of the same file counts at once.
  Put(900, Word("dog", 2));
  Put(901, Word("eats", 4));
  Put(902, Word("bone", 2));
  Put(903, Word("thing", 0));
  const std::string file = WriteFile("lines.txt",
                                     "Dog EATS bone\r\n"   // new pattern: added (lower-cased)
                                     "\r\n"                // empty: not counted
                                     "dog eats cat\r\n"    // a word without a cell: bad
                                     "thing eats\r\n"      // a word of type 0: bad
                                     "bone eats dog\r\n"   // the same pattern: already in the store
                                     "eats dog\n");        // another pattern: added
  const int before = LastCell();
  analysis::SCFromText(ai(), file);
  EXPECT_TRUE(Shown("KEY:  TX-SC added: 2, bad words: 2, already in BD: 1"));
  ASSERT_EQ(LastCell(), before + 2);

  const brain::BrainCell first = t.Cell(before + 1);
  EXPECT_EQ(first.Translation4, 32);
  EXPECT_EQ(first.Translation1, 0);
  EXPECT_EQ(first.Translation6.view(), "%'%");
  EXPECT_EQ(first.Translation11.view(), "%'%  is the sentence code for, dog eats bone");
  EXPECT_EQ(first.Translation12.view(), "dog eats bone");
  EXPECT_EQ(first.Translation5.view(), "");
  EXPECT_EQ(first.Translation7.view(), "");
  EXPECT_EQ(first.Translation10.view(), "");
  const brain::BrainCell second = t.Cell(before + 2);
  EXPECT_EQ(second.Translation6.view(), "'%");
  EXPECT_EQ(second.Translation12.view(), "eats dog");

  // The whole file again: every good line is known now.
  analysis::SCFromText(ai(), file);
  // Three good lines are known now: the two added before and the one that repeated a pattern. The
  // bad lines are counted again.
  EXPECT_TRUE(Shown("KEY:  TX-SC added: 0, bad words: 2, already in BD: 3"));
  EXPECT_EQ(LastCell(), before + 2);
}

TEST_F(SCLearningTest, AFileThatCannotBeReadAddsNothingAndShowsZeroCounts) {
  const int before = LastCell();
  analysis::SCFromText(ai(), (t.home() / "missing.txt").string());
  EXPECT_TRUE(Shown("MSG:        SCFromText, can't read file"));
  EXPECT_TRUE(Shown("KEY:  TX-SC added: 0, bad words: 0, already in BD: 0"));
  EXPECT_EQ(LastCell(), before);
}

}  // namespace
