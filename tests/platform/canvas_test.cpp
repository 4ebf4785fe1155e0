/*
 * Draws on small canvases and reads single pixels back to fix which edges Line, Rectangle and Blit
 * include and how they clip.
 */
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
  // The rectangle is x, y, width, height: 8 wide from 4 covers columns 4 to 11, the outline takes
  // 4 and 11, the fill 5 to 10, and 12 is background.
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

// A picture copied onto another lands pixel for pixel where it is placed, clipped on every side.
TEST(Canvas, BlitCopiesTheVisiblePartPixelForPixel) {
  Canvas src(7, 5);
  // The products stay within a byte (at most 180 and 160) and give each source pixel its own
  // colour, so a copy shifted by one fails.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) src.SetPixel(x, y, Rgb{std::uint8_t(x * 30), std::uint8_t(y * 40), 99});
  const int places[][2] = {{0, 0}, {3, 2}, {-4, -3}, {8, 1}, {-2, 6}, {9, 9}, {-7, 0}, {10, 10}, {0, -5},
                           {-2147483647 - 1, 0}, {2147483647, 2147483647}};
  for (const auto& [px, py] : places) {
    Canvas dst(10, 8, {5, 5, 5});
    dst.Blit(src, px, py);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        // Widened before subtracting: x 9 with px -2147483648 gives 2147483657, which a 32-bit int
        // cannot hold.
        const long long sx = (long long)x - px, sy = (long long)y - py;
        const bool covered = sx >= 0 && sy >= 0 && sx < 7 && sy < 5;
        const Rgb want = covered ? src.Pixel(int(sx), int(sy)) : Rgb{5, 5, 5};
        ASSERT_EQ(dst.Pixel(x, y), want) << "placed at " << px << "," << py << " pixel " << x << "," << y;
      }
  }
}
