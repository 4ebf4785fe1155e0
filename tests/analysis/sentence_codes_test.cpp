#include "analysis/sentence_codes.h"

#include <gtest/gtest.h>

#include "pipeline/disect_input.h"
#include "pipeline/pipeline_fixture.h"

namespace {

class SentenceCodesTest : public PipelineTest {
 protected:
  std::string Codes(const std::string& text) {
    ai().pipeline.ToPrint = text;
    pipeline::DisectInput(ai());
    return ai().analysis.STOutputCodes;
  }
  void Reset() {
    ai().analysis.STWord1.clear();
    ai().analysis.STWord2.clear();
    ai().analysis.STCodeCounts = {};
  }
};

TEST_F(SentenceCodesTest, TheTableHasSixtyTwoCodesInTestOrder) {
  EXPECT_EQ(analysis::kSentenceCodes.size(), 62u);
  EXPECT_EQ(analysis::kSentenceCodes[0].code, "RY:");
  EXPECT_EQ(analysis::kSentenceCodes[31].code, "SU:");
  EXPECT_EQ(analysis::kSentenceCodes[36].description, "special ");
  EXPECT_EQ(analysis::kSentenceCodes[45].code, "UJ:");
  EXPECT_EQ(analysis::kSentenceCodes[45].description, "");
}

TEST_F(SentenceCodesTest, CodesComeInCellOrderAndOncePerCode) {
  PutWord(2001, "you", 5, "<ry:><aq:>");
  PutWord(2002, "where", 5, "<AQ:><dl:>");   // upper-case tags mark too
  PutWord(2003, "angry", 3, "<angry:>");     // a plain substring test: marks RY
  // The second "you" adds no code of its own, so it gets the fallback OW.
  EXPECT_EQ(Codes("where are you you"), "RY:3:AQ:3:OW:4:DL:1:");
  Reset();
  // Cell 2001 comes before 2003; "angry" marks RY, which is taken, and gets OW.
  EXPECT_EQ(Codes("angry you"), "RY:2:AQ:2:OW:1:");
}

TEST_F(SentenceCodesTest, ATagMarksWhereverItsTwoLettersAndColonStandInTheField) {
  struct Case {
    const char* tags;
    const char* codes;
  };
  const Case cases[] = {
      {"<ry:>", "RY:1:"},
      {"ry:", "RY:1:"},                    // at the very start, no brackets
      {":ry:", "RY:1:"},
      {"<rm:><ry:>", "RY:1:RM:1:"},        // in the order of the table, not of the field
      {"<ry:rm:>", "RY:1:RM:1:"},
      {"<RY:><Su:>", "RY:1:SU:1:"},        // lower-cased first
      {"<ry::>", "RY:1:"},                 // "y:" is no tag
      {"<xsu:>", "SU:1:"},                 // a plain substring test
      {"<ry>", "OW:1:"},                   // no colon
      {"r:", "OW:1:"},                     // one letter before the colon
      {"su :", "OW:1:"},
      {"<v:5>", "OW:1:"},                  // a lever is no code
      {"<f:3><ry:>", "RY:1:"},             // after a counter
      {"<1y:>", "OW:1:"},
      {"", "OW:1:"},
  };
  for (const Case& c : cases) {
    Reset();
    PutWord(2001, "zeta", 3, c.tags);
    EXPECT_EQ(Codes("zeta"), c.codes) << c.tags;
  }
}

TEST_F(SentenceCodesTest, SubjectAndObjectAreNotedInNoun) {
  PutWord(2001, "cat", 2, "<su:>");
  PutWord(2002, "mouse", 2, "<so:>");
  EXPECT_EQ(Codes("the cat sees a mouse"), "SU:2:SO:5:");
  EXPECT_EQ(ai().analysis.Noun[0], "cat ");
  EXPECT_EQ(ai().analysis.Noun[2], " 2");
  EXPECT_EQ(ai().analysis.Noun[1], "mouse ");
  EXPECT_EQ(ai().analysis.Noun[3], " 5");
}

TEST_F(SentenceCodesTest, UntaggedWordsGetTheFallbackCodes) {
  PutWord(2001, "runs", analysis::kVerbType);
  PutWord(2002, "jumps", analysis::kVerbType);
  PutWord(2003, "dog", analysis::kNounType);
  PutWord(2004, "quickly", 3);
  // The first verb gets OV, the second verb OW; a noun never gets a fallback.
  EXPECT_EQ(Codes("dog runs jumps quickly"), "OV:2:OW:3:");
  EXPECT_EQ(ai().analysis.STWord2, "runs");
  EXPECT_EQ(ai().analysis.STWord1, "jumps");
  // A second run without the per-input reset gives no fallback codes.
  EXPECT_EQ(Codes("dog runs jumps quickly"), "");
  Reset();
  EXPECT_EQ(Codes("quickly dog"), "OW:1:");
}

TEST_F(SentenceCodesTest, OnlyTheFirstLeverDigitOneToNineCounts) {
  struct Case {
    std::string tags;
    int sum, count;
  } cases[] = {
      {"<v:5>", 5, 1}, {"<V:3><v:7>", 3, 1}, {"<v:12>", 1, 1}, {"<v:0>", 0, 0}, {"<v:x>", 0, 0}, {"<v:", 0, 0},
  };
  for (const Case& c : cases) {
    Reset();
    PutWord(2001, "lever", 3, c.tags);
    Codes("lever");
    EXPECT_EQ(ai().analysis.STCodeCounts[1], c.sum) << c.tags;
    EXPECT_EQ(ai().analysis.STCodeCounts[2], c.count) << c.tags;
  }
}

}  // namespace
