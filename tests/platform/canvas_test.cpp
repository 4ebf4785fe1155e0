#include "platform/canvas.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Canvas, LinesStopBeforeTheirEndAndClip) {
  Canvas c(10, 10);
  const Rgb white{255, 255, 255};
  c.Line(2, 8, 2, 4, white);
  EXPECT_EQ(c.Pixel(2, 8), white);
  EXPECT_EQ(c.Pixel(2, 5), white);
  EXPECT_EQ(c.Pixel(2, 4), Rgb{});
  c.Line(-5, 0, 50, 0, white);   // off both edges: no fault, the visible part drawn
  EXPECT_EQ(c.Pixel(0, 0), white);
  EXPECT_EQ(c.Pixel(9, 0), white);
}

TEST(Canvas, RectangleHasOutlineAndFill) {
  Canvas c(20, 20, {9, 9, 9});
  c.Rectangle({4, 2, 8, 8}, {0, 0, 0}, {0, 255, 0});
  EXPECT_EQ(c.Pixel(4, 2), Rgb{});
  EXPECT_EQ(c.Pixel(11, 9), Rgb{});
  EXPECT_EQ(c.Pixel(5, 3), (Rgb{0, 255, 0}));
  EXPECT_EQ(c.Pixel(10, 8), (Rgb{0, 255, 0}));
  EXPECT_EQ(c.Pixel(12, 2), (Rgb{9, 9, 9}));
  Canvas small(2, 2, {1, 2, 3});
  c.Blit(small, 19, 19);
  EXPECT_EQ(c.Pixel(19, 19), (Rgb{1, 2, 3}));
}
