#include "keywords/text_view_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace keywords {
namespace {

// Words that share beginnings, ends and lengths, as the store's words do.
std::vector<std::string> Words(int n) {
  std::vector<std::string> words;
  for (int i = 0; i < n; ++i) words.push_back("w" + std::to_string(i * 7919 % 100003) + (i % 3 == 0 ? "s" : ""));
  return words;
}

TEST(TextViewSetTest, HoldsWhatWasPutInAndNothingElseThroughManyGrowths) {
  const std::vector<std::string> words = Words(20000);
  std::string text = " ";
  for (const std::string& w : words) text += w + " ";
  TextViewSet set;
  std::set<std::string_view> model;
  for (std::size_t at = 1; at < text.size();) {
    const std::size_t end = text.find(' ', at);
    set.insert(std::string_view(text).substr(at, end - at));
    model.insert(std::string_view(text).substr(at, end - at));
    at = end + 1;
  }
  EXPECT_EQ(set.size(), model.size());
  for (const std::string& w : words) EXPECT_EQ(set.count(w), 1u) << w;
  // Texts not in the set: a word's beginning, a longer text, another word, the empty text.
  for (const std::string_view absent : {"w", "w1s ", "x", "", "w0w", "s"}) {
    EXPECT_EQ(set.count(absent), model.count(absent)) << absent;
  }
}

TEST(TextViewSetTest, ATextPutInTwiceIsHeldOnceRoomKeepsTheTextsAndClearEmptiesTheSet) {
  const std::string text = "cat dog cat  dog";
  TextViewSet set;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    set.insert(std::string_view(text).substr(at, end - at));
    at = end + 1;
  }
  EXPECT_EQ(set.size(), 3u);   // cat, dog and the empty text between two blanks
  set.reserve(5000);           // the texts held are placed again in the larger table
  EXPECT_EQ(set.size(), 3u);
  EXPECT_TRUE(set.contains("cat"));
  EXPECT_TRUE(set.contains("dog"));
  EXPECT_TRUE(set.contains(""));
  EXPECT_FALSE(set.contains("ca"));
  set.clear();
  EXPECT_TRUE(set.empty());
  for (const std::string_view text : {"cat", "dog", ""}) EXPECT_FALSE(set.contains(text)) << text;
  set.insert("bird");
  EXPECT_TRUE(set.contains("bird"));
  EXPECT_FALSE(set.contains("cat"));
}

TEST(TextViewSetTest, AnEmptySetHoldsNothing) {
  const TextViewSet set;
  EXPECT_EQ(set.count("word"), 0u);
  EXPECT_EQ(set.count(""), 0u);
}

}  // namespace
}  // namespace keywords
