#include "core/zeroed_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// An array reads zero everywhere when it is made, also where the memory of an array given back
// before is used again, and keeps what is written into it.
TEST(ZeroedArray, StartsAtZeroAndKeepsWhatIsWritten) {
  for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(4096), std::size_t(645 * 483)}) {
    SCOPED_TRACE(size);
    for (int round = 0; round < 3; ++round) {
      ai_mem::ZeroedArray<std::int32_t> a(size);
      ASSERT_EQ(a.size(), size);
      EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](std::int32_t v) { return v == 0; }));
      for (std::size_t k = 0; k < size; k += 97) a[k] = std::int32_t(k) + 1;   // left behind for the next round
      for (std::size_t k = 0; k < size; k += 97) EXPECT_EQ(a[k], std::int32_t(k) + 1);
      EXPECT_EQ(a.end() - a.begin(), std::ptrdiff_t(size));
    }
  }
}
