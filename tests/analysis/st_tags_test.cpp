#include "analysis/st_tags.h"

#include <gtest/gtest.h>

#include "support/test_ai.h"

namespace {

struct TagCase {
  const char* templ;
  const char* codes;
  const char* want;
};

TEST(STTags, FillsPlaceholdersFromTheInputWords) {
  TestAi t;
  Ai& ai = t.ai();
  const char* words[] = {"", "you", "like", "red", "apples", "w5", "w6", "w7", "w8", "w9", "w10", "w11", "w12"};
  for (int k = 1; k <= 12; ++k) ai.pipeline.string5[std::size_t(k)] = words[k];
  ai.analysis.STSubject = "dog";
  ai.analysis.STObject = "bone";
  const TagCase cases[] = {
      {"<ry:> do it", "RY:1:", "you  do it"},                 // the replacement's blank and the separator
      {"x<ry:> y", "RY:1:", "you x y"},                       // text before a placeholder comes after it
      {"<aq:> y", "RY:1:", " y"},                              // a code not in the codes disappears, its blank stays
      {"<su:> and <so:>", "RY:1:", "dog  and bone"},          // the remembered subject and object
      {"<su:> eats", "SU:4:", "apples  eats"},                // a code placeholder wins over STSubject
      {"<su:> - <so:>", "", "dog-bone"},                      // "  - " removes every blank
      {"<ry:> <dd:>", "RY:1:DD:12:", "you  w12"},            // two-digit positions are read whole
      {"<ry:> z", "RY:0:", " z"},                              // position 0 adds nothing
      {"<RY:> z", "RY:1:", " z"},                              // upper case is not a placeholder
      {"<SU:> z", "SU:4:", " z"},
      {"", "RY:1:", ""},
      {"a <ry:", "RY:1:", "a"},                               // an unclosed placeholder is dropped
      {"<tf:> ok", "TF:3:", "red  ok"},
  };
  for (const TagCase& c : cases) EXPECT_EQ(analysis::STTags(ai, c.templ, c.codes), c.want) << c.templ << " / " << c.codes;
}

TEST(STTags, ReadsThreeDigitPositionsAndSkipsEmptyWords) {
  TestAi t;
  Ai& ai = t.ai();
  ai.pipeline.string5[2] = "";
  EXPECT_EQ(analysis::STTags(ai, "<ry:> z", "RY:2:"), " z");
  EXPECT_EQ(analysis::STTags(ai, "<ry:> z", "RY:123:"), " z");   // beyond the words: nothing
}

}  // namespace
