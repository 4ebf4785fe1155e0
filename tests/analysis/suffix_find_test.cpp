#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "analysis/suffix_find.h"
#include "analysis_fixture.h"

namespace {

class SuffixTest : public AnalysisTest {
 protected:
  std::string Rules(const std::string& tags, const std::string& word, int type = 0) {
    ai().brain.NNExpandedFields.Translation4 = type;
    return analysis::SuffixFindRules(ai(), tags, word);
  }
};

struct RuleCase {
  const char* word;
  int type;
  const char* tagsIn;
  const char* tagsOut;
};

// Every rule, in the order the rules apply, with the edges of its condition.
const RuleCase kRuleCases[] = {
    {"the", 0, "", "<ro:>"},                 // 1: three letters beginning with "th"
    {"th", 0, "", ""},                       // 1: two letters are not enough
    {"thing", 2, "", "<dd:>"},               // 1: not for a noun; 3 still applies
    {"thing", 0, "", "<ro:><dd:>"},          // 1 and 3
    {"thats", 0, "", "<ro:><rp:>"},          // 1 and 7
    {"could", 0, "", "<ap:>"},               // 2
    {"uld", 0, "", ""},                      // 2: needs more than three letters
    {"sing", 0, "", "<dd:>"},                // 3
    {"ing", 0, "", ""},                      // 3: three letters are not enough
    {"red", 0, "", "<tp:>"},                 // 4
    {"ed", 0, "", ""},                       // 4
    {"nation", 0, "", "<rt:>"},              // 5
    {"ation", 0, "", ""},                    // 5: five letters are not enough
    {"barian", 0, "", "<dp:>"},              // 6
    {"dogs", 0, "", "<rp:>"},                // 7
    {"was", 0, "", ""},                      // 7: three letters
    {"is", 0, "", "<di:>"},                  // 8 only: 7 needs more than three letters
    {"us", 0, "", "<ry:><rm:>"},             // 9
    {"us", 0, "<ry:>", "<ry:>"},             // 9: both codes must be absent
    {"us", 0, "<rm:>", "<rm:>"},
    {"we", 0, "", "<ry:><rm:>"},             // 10
    {"when", 0, "", "<aq:>"},                // 11
    {"am", 0, "", "<rm:>"},                  // 12
    {"nice", 0, "", "<dc:>"},                // 13
    {"want", 0, "", "<ai:>"},                // 14
    {"how", 0, "", "<rf:>"},                 // 15
    {"now", 0, "", "<tn:>"},                 // 16
    {"me", 0, "", "<rm:>"},                  // 17
    {"about", 0, "", "<ro:>"},               // 18
    {"what", 0, "", "<aq:>"},                // 19
    {"where", 0, "", "<dl:>"},               // 20
    {"your", 0, "", "<ry:>"},                // 21
    {"i", 0, "", "<rm:>"},                   // 22
    {"I", 0, "", ""},                        // 22: case-sensitive
    {"you", 0, "", "<ry:>"},                 // 23
    {"are", 0, "", "<ma:>"},                 // 24
    {"yes", 0, "", "<cs:>"},                 // 25
    {"no", 0, "", "<cp:>"},                  // 26
    {"the", 0, "<RO:>", "<RO:><ro:>"},       // the code test is case-sensitive
    {"the", 0, "<f:1><ro:>", "<f:1><ro:>"},  // a code already there is not added again
    {"things", 79, "<f:1>", "<f:1><ro:><rp:>"},   // the last word type
    {"things", 80, "<f:1>", "<f:1>"},             // not a word type: unchanged
};

TEST_F(SuffixTest, RulesTable) {
  for (const RuleCase& c : kRuleCases)
    EXPECT_EQ(Rules(c.tagsIn, c.word, c.type), c.tagsOut) << c.word << " type " << c.type << " tags " << c.tagsIn;
}

TEST_F(SuffixTest, SuffixFindTagsTheWordCellsOnceAndWipeEmotionEmptiesThem) {
  GrowTo(2010);
  SetHeader(2010, 0, 2004);   // word cells follow the type-133 group that ends at 2004
  Put(2003, Word("things", 0, "<f:1>"));   // before the word cells: left alone
  Put(2005, Word("things", 0, "<f:1>"));
  Put(2006, Word("you", 0, "<f:1><v:3>"));
  Put(2007, Word("table", 0, "<f:1>"));    // no rule applies
  Put(2008, Word("dogs", 120, "<f:1>"));   // not a word type

  analysis::SuffixFind(ai());
  EXPECT_EQ(t.Cell(2003).Emotion.view(), "<f:1>");
  EXPECT_EQ(t.Cell(2005).Emotion.view(), "<f:1><ro:><rp:>");
  EXPECT_EQ(t.Cell(2006).Emotion.view(), "<f:1><v:3><ry:>");
  EXPECT_EQ(t.Cell(2007).Emotion.view(), "<f:1>");
  EXPECT_EQ(t.Cell(2008).Emotion.view(), "<f:1>");
  EXPECT_EQ(ai().brain.BrainSize, 2010);

  const auto before = t.Cell(2005).Emotion.str() + t.Cell(2006).Emotion.str();
  analysis::SuffixFind(ai());
  EXPECT_EQ(t.Cell(2005).Emotion.str() + t.Cell(2006).Emotion.str(), before);

  analysis::WipeEmotion(ai());
  for (int n = 2004; n <= 2010; ++n) EXPECT_EQ(t.Cell(n).Emotion.view(), "") << n;
  EXPECT_EQ(t.Cell(2003).Emotion.view(), "<f:1>");
}

TEST_F(SuffixTest, SuffixFindOnAStoreNeverSortedStartsAtCellOne) {
  Put(5, Word("being", 0, ""));
  analysis::SuffixFind(ai());   // the group end is 0: cell 0 is skipped, cell 5 is tagged
  EXPECT_EQ(t.Cell(5).Emotion.view(), "<dd:>");
}

TEST_F(SuffixTest, SuffixCopyListsTaggedCellsByMode) {
  GrowTo(2008);
  Put(1999, Word("below", 0, "<ry:>"));          // below 2000: never listed
  Put(2005, Word("us", 0, "<ry:><rp:>"));        // carries a rule code
  Put(2006, Word("you", 0, "<ry:>"));
  Put(2007, Word("plain", 0, "<f:1>"));          // no ":>"
  Put(2008, Word("nice", 0, "<f:1><dc:>"));
  const auto read = [&] {
    std::ifstream f(t.home() / "SFCFile.txt", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  ai().shell.MiscInt = 0;
  analysis::SuffixCopy(ai());
  EXPECT_EQ(read(), "you   <ry:>\r\nnice   <f:1><dc:>\r\n");
  ai().shell.MiscInt = 1;
  analysis::SuffixCopy(ai());
  EXPECT_EQ(read(), "us   <ry:><rp:>\r\nyou   <ry:>\r\nnice   <f:1><dc:>\r\n");
}

TEST_F(SuffixTest, SuffixCopyThatCannotWriteSaysSo) {
  std::filesystem::create_directory(t.home() / "SFCFile.txt");   // a folder in the file's place
  analysis::SuffixCopy(ai());
  EXPECT_TRUE(Shown("MSG:        SuffixCopy, can't write file"));
}

}  // namespace
