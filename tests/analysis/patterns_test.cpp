#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/patterns.h"
#include "analysis_fixture.h"

namespace {

class LookForPatternsTest : public AnalysisTest {
 protected:
  // The short-term memory holds these sentence codes in entries 1.. with these hit counts.
  void Memory(const std::vector<std::string>& codes, const std::vector<int>& counts) {
    auto& an = ai().analysis;
    an.STMLength = int(codes.size());
    for (std::size_t k = 0; k < codes.size(); ++k) {
      an.STMCode[k + 1] = codes[k];
      an.STMCount[k + 1] = std::uint8_t(counts[k]);
    }
  }
  void Look(const std::string& code) {
    ai().pipeline.SentenceCode = code;
    ai().analysis.STMSentenceCode = code;
    analysis::LookForPaterns(ai());
  }
  std::vector<int> Counts() {
    std::vector<int> out;
    for (int k = 1; k <= ai().analysis.STMLength; ++k) out.push_back(ai().analysis.STMCount[std::size_t(k)]);
    return out;
  }
};

TEST_F(LookForPatternsTest, MatchingEntriesGainOneTwoThreeInEntryOrderAndWrapAt255) {
  // Entry 2 holds the code inside a longer pattern; entry 4 is full and wraps.
  Memory({"%'%", "B%'%&", "'&", "%'%", "%'%", ""}, {0, 10, 7, 255, 254, 3});
  ai().shell.EventCount[8] = 0;
  Look("%'%");
  EXPECT_EQ(Counts(), (std::vector<int>{1, 12, 7, 2, 2, 3}));   // +1, +2, -, +3 (255 -> 2), +4 (254 -> 2)
  EXPECT_EQ(ai().analysis.STMHits, 4);
  EXPECT_EQ(ai().shell.EventCount[8], 4);
  EXPECT_TRUE(Shown("STM: SC: 2  %'%"));   // the last matching entry
  EXPECT_EQ(ai().shell.TempText, "%'% found  2 times in short term memory ");

  // A count of 255 that gains 1 shows 0.
  Memory({"'", "B"}, {255, 0});
  Look("'");
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0}));
  EXPECT_TRUE(Shown("STM: SC: 0  '"));
}

TEST_F(LookForPatternsTest, NoMatchShowsNothingAndAnEmptyCodeNeverMatches) {
  Memory({"%'", "%'"}, {1, 1});
  Look("%'");
  t.ClearStatusLines();
  Look("&&");   // no entry holds it: the earlier line is not shown again
  EXPECT_TRUE(t.StatusLines().empty());
  EXPECT_EQ(ai().analysis.STMHits, 0);
  EXPECT_EQ(ai().shell.ScroleWords, "");

  Look("");
  EXPECT_EQ(Counts(), (std::vector<int>{2, 3}));   // only the first look counted
  EXPECT_TRUE(t.StatusLines().empty());
}

TEST_F(LookForPatternsTest, OnlyTheEntriesInUseAreSearched) {
  Memory({"%", "%", "%"}, {0, 0, 0});
  ai().analysis.STMLength = 2;
  Look("%");
  EXPECT_EQ(ai().analysis.STMCount[3], 0);
  EXPECT_EQ(ai().analysis.STMHits, 2);
}

}  // namespace
