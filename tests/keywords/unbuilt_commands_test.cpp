// The command words whose handlers still do nothing but trace. Each topic lists its own; when a
// handler is filled its word leaves the list, and this test keeps the lists honest.
#include <gtest/gtest.h>

#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "keyword_fixture.h"
#include "keywords/keyword_table.h"

namespace {

struct Topic {
  const char* name;
  std::span<const std::string_view> words;
};

const std::vector<Topic> kTopics = {
};

class UnbuiltCommandsTest : public KeywordTest {};

TEST_F(UnbuiltCommandsTest, EveryListedWordIsARowWhoseHandlerOnlyTraces) {
  std::size_t total = 0;
  for (const Topic& topic : kTopics) {
    std::string list;
    for (const std::string_view word : topic.words) {
      const keywords::KeywordRow* row = keywords::FindKeywordRow(word);
      ASSERT_NE(row, nullptr) << word;
      ai().shell.DebugMode = 1;
      const std::size_t before = t.platform().recordedDebug().lines.size();
      row->handler(ai());
      const auto& lines = t.platform().recordedDebug().lines;
      bool traced = false;
      for (std::size_t i = before; i < lines.size(); ++i)
        traced |= lines[i].find("keywords...not built: ") != std::string::npos;   // shared handlers name one word
      EXPECT_TRUE(traced) << "\"" << word << "\" has a handler now: take it off the " << topic.name << " list";
      list += " " + std::string(word);
      ++total;
    }
    std::cout << "[ not built ] " << topic.name << ":" << list << "\n";
  }
  std::cout << "[ not built ] " << total << " of " << keywords::kKeywordCount << " command words\n";
  EXPECT_LT(total, std::size_t(keywords::kKeywordCount));
}

}  // namespace
