#include "core/large_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

// A vector that grows from a few entries through the size of a large block keeps every value as
// it moves from the heap to blocks of its own and from block to block; one made at a large size
// starts at zero (as the kept indexes are filled), and a large block starts on a 2 MB boundary.
TEST(LargeArray, VectorsKeepTheirValuesAcrossEveryKindOfBlock) {
  ai_mem::LargeVector<std::uint32_t> grown;
  constexpr std::uint32_t kEntries = 3 * ai_mem::kLargeBlock / sizeof(std::uint32_t) + 17;
  for (std::uint32_t k = 0; k < kEntries; ++k) grown.push_back(k * 2654435761u);
  for (std::uint32_t k = 0; k < kEntries; k += 4093) ASSERT_EQ(grown[k], k * 2654435761u) << k;
  ASSERT_EQ(grown.back(), (kEntries - 1) * 2654435761u);

  ai_mem::LargeVector<std::uint64_t> copy(grown.begin(), grown.end());
  ASSERT_EQ(copy.size(), grown.size());
  EXPECT_EQ(copy[kEntries / 2], grown[kEntries / 2]);

  for (const std::size_t size : {std::size_t(0), std::size_t(1), ai_mem::kFromSystemBytes / 8 - 1,
                                 ai_mem::kFromSystemBytes / 8, ai_mem::kLargeBlock / 8 + 1, ai_mem::kLargeBlock / 8 * 5 + 3}) {
    SCOPED_TRACE(size);
    ai_mem::LargeVector<std::uint64_t> made(size);
    for (std::size_t k = 0; k < size; k += 511) ASSERT_EQ(made[k], 0u);
    if (size > 0) made.back() = 7;
    made.resize(size / 2 + 1);   // shrinking keeps the block it has
    made.shrink_to_fit();        // and giving it up for a smaller one hands the block back
    EXPECT_EQ(made.size(), size / 2 + 1);
  }
}

TEST(LargeArray, LargeBlocksStartOnTheirBoundary) {
  if (!ai_mem::kLargeBlocksFromSystem) GTEST_SKIP() << "the sanitizer build takes every block from the heap";
  for (const std::size_t bytes : {ai_mem::kFromSystemBytes, ai_mem::kLargeBlock + 1}) {
    void* block = ai_mem::AllocateLarge(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % ai_mem::kLargeBlock, 0u) << bytes;
    // The block is whole large pages.
    static_cast<char*>(block)[(bytes + ai_mem::kLargeBlock - 1) / ai_mem::kLargeBlock * ai_mem::kLargeBlock - 1] = 1;
    ai_mem::FreeLarge(block, bytes);
  }
}

// The texts kept one after another: appends past a large block keep the earlier texts in place.
TEST(LargeArray, StringsKeepTheirTextAsTheyGrow) {
  ai_mem::LargeString texts;
  constexpr std::string_view kWord = "aardvarks";
  while (texts.size() < 2 * ai_mem::kLargeBlock) texts.append(kWord);
  EXPECT_EQ(std::string_view(texts).substr(0, kWord.size()), kWord);
  EXPECT_EQ(std::string_view(texts).substr(texts.size() - kWord.size()), kWord);
  texts.replace(kWord.size(), 3, "dog");
  EXPECT_EQ(std::string_view(texts).substr(kWord.size(), kWord.size()), "dogdvarks");
}
