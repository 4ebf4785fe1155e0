#include "core/time_text.h"

#include <gtest/gtest.h>

#include <cstdio>

// Dates and times are padded as printf's %0Nd pads them, whatever the number.
TEST(TimeText, NumbersArePaddedAsPrintfPadsThem) {
  for (int width : {2, 4})
    for (int n : {0, 5, 9, 10, 59, 99, 100, 999, 2026, 12345, -1, -7, -12, -123, -2147483647 - 1}) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%0*d", width, n);
      EXPECT_EQ(core::Padded(n, width), expected) << n << " in " << width;
    }
  const platform::LocalTime t{.year = 2026, .month = 3, .day = 7, .hour = 9, .minute = 5, .second = 0};
  EXPECT_EQ(core::DateText(t), "07-03-2026");
  EXPECT_EQ(core::TimeText(t), "09:05:00");
}

// The date and time texts pad every field the same way, also numbers no clock gives.
TEST(TimeText, DateAndTimeFieldsArePaddedLikeNumbers) {
  for (int n : {0, 7, 10, 99, 100, 999, 1000, 9999, 10000, 123456, -1, -12, -2147483647 - 1}) {
    const platform::LocalTime t{.year = n, .month = n, .day = n, .hour = n, .minute = n, .second = n};
    const std::string two = core::Padded(n, 2);
    EXPECT_EQ(core::DateText(t), two + "-" + two + "-" + core::Padded(n, 4)) << n;
    EXPECT_EQ(core::TimeText(t), two + ":" + two + ":" + two) << n;
  }
}
