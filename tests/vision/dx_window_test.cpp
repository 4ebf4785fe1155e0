/*
 * Checks the DirectX window and its screen: opening it, reading and writing pixels, copying
 * between screen and ImageArray, drawing lines and rectangles, and closing. The tests open the
 * window through VisionFixture and compare the screen, ImageArray and the window's own canvas.
 * ImageArray is addressed row first and from 1, while the pixel functions take x first and count
 * from 0. Most calls depend on the window being open and on RQWeights[5] not being 0.
 */
#include "vision/dx_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "vision_fixture.h"

using namespace vision;
using vision_test::VisionFixture;

TEST(CreateDXWindow, ClearsTheImageArrayAndTakesSizeAndStepFromCell947) {
  struct Case { int large, step, wantStep, width, height; };
  // Steps 0 and 11 lie just outside 1 to 10 and become 1; 3 and 10 are kept.
  for (const auto& c : {Case{0, 0, 1, 320, 240}, Case{0, 11, 1, 320, 240}, Case{0, 3, 3, 320, 240},
                        Case{1, 10, 10, 640, 480}}) {
    VisionFixture f;
    // The 77s mark both far corners of the array, so even the small 320 x 240 window must clear
    // all the way to row 480, column 640.
    f.ai().vision.ImageArray.Set(480, 640, 77);
    f.ai().vision.ImageArray.Set(1, 1, 77);
    f.OpenDXWindow(c.large, c.step);
    EXPECT_EQ(f.ai().vision.ImageArray.At(480, 640), 0);
    EXPECT_EQ(f.ai().vision.ImageArray.At(1, 1), 0);
    EXPECT_EQ(f.ai().vision.DXScanStep, c.wantStep);
    EXPECT_EQ(f.ai().vision.DXLarge, c.large);
    const auto win = f.ai().vision.DXWin;
    ASSERT_NE(win, 0);
    EXPECT_EQ(f.ui().ClientRect(win), (platform::Rect{0, 0, c.width, c.height}));
    EXPECT_TRUE(DXScreenOpen(f.ai()));
  }
}

TEST(DXScanToImageArray, StepThreeCopiesTheGridAndLeavesTheRest) {
  VisionFixture f;
  f.OpenDXWindow(0, 3);
  // Each pixel gets its own value, so swapped axes would show: (4, 1) holds 4001 and (1, 4) holds
  // 1004. The loops also write one column and one row past the screen, which must do no harm.
  for (int y = 0; y < 241; ++y)
    for (int x = 0; x < 321; ++x) DXWritePixel(f.ai(), x, y, 1000 * x + y);
  // No value written above is -1, so a -1 left after the scan means the cell was skipped.
  for (int y = 1; y <= 240; ++y)
    for (int x = 1; x <= 320; ++x) f.ai().vision.ImageArray.Set(y, x, -1);
  DXScanToImageArray(f.ai());
  const auto& a = f.ai().vision.ImageArray;
  EXPECT_EQ(a.At(1, 1), DXReadPixel(f.ai(), 1, 1));
  EXPECT_EQ(a.At(238, 319), DXReadPixel(f.ai(), 319, 238));
  EXPECT_EQ(a.At(4, 4), DXReadPixel(f.ai(), 4, 4));
  int copied = 0;
  for (int y = 1; y <= 240; ++y)
    for (int x = 1; x <= 320; ++x) copied += a.At(y, x) != -1;
  // (319 - 1) / 3 + 1 = 107 columns and (238 - 1) / 3 + 1 = 80 rows, 8560 cells in all.
  EXPECT_EQ(copied, 107 * 80) << "x = 1, 4, ..., 319 and y = 1, 4, ..., 238";
  EXPECT_EQ(a.At(2, 1), -1);
  EXPECT_EQ(a.At(1, 320), -1);
  // What reached the window: the flip presents the screen.
  EXPECT_EQ(f.ui().WindowCanvas(f.ai().vision.DXWin)->Pixel(4, 4), RgbOf(DXReadPixel(f.ai(), 4, 4)));
}

TEST(DXDrawImageArray, ImageShowDrawsTheArrayAndNothingWithTheSettingOff) {
  VisionFixture f;
  f.OpenDXWindow();
  f.ai().vision.ImageArray.Set(5, 7, ColourValue({1, 2, 3}));
  ImageShowCommand(f.ai());
  EXPECT_EQ(DXReadPixel(f.ai(), 7, 5), ColourValue({1, 2, 3}));
  // With the setting at 0 both directions must stop: 9, 9, 9 doesn't reach the screen, and the
  // scan doesn't put the screen's 1, 2, 3 back into the array.
  f.ai().shell.RQWeights[5] = 0;
  f.ai().vision.ImageArray.Set(5, 7, ColourValue({9, 9, 9}));
  ImageShowCommand(f.ai());
  DXScanToImageArray(f.ai());
  EXPECT_EQ(DXReadPixel(f.ai(), 7, 5), ColourValue({1, 2, 3}));
  EXPECT_EQ(f.ai().vision.ImageArray.At(5, 7), ColourValue({9, 9, 9}));
}

TEST(ImageStep, TakesOneToTenAndIgnoresOtherValues) {
  VisionFixture f;
  f.OpenDXWindow(0, 4);
  // The cases share one fixture, so each starts from the step the last one left: 0, 11 and -2 keep
  // 4, then both limits are accepted.
  for (const auto& [f4, want] : {std::pair{0, 4}, {11, 4}, {-2, 4}, {10, 10}, {1, 1}}) {
    f.Keyword().Translation4 = f4;
    ImageStepCommand(f.ai());
    EXPECT_EQ(f.ai().vision.DXScanStep, want) << f4;
  }
}

TEST(DXWindow, TheCloseBoxOrMenuItemOneSwitchTheSettingOff) {
  for (const platform::Event& e : {platform::Event{platform::EventKind::Close},
                                   platform::Event{platform::EventKind::Menu, 0, 1}}) {
    VisionFixture f;
    f.OpenDXWindow();
    platform::Event close = e;
    // The handle exists only once the window is open, so it is filled in here and not in the
    // table.
    close.window = f.ai().vision.DXWin;
    f.ui().SendEvent(close);
    EXPECT_EQ(f.ai().shell.RQWeights[5], 0);
    EXPECT_EQ(f.ai().vision.DXWin, 0);
    EXPECT_FALSE(DXScreenOpen(f.ai()));
    EXPECT_EQ(DXReadPixel(f.ai(), 1, 1), 0);
    DXWritePixel(f.ai(), 1, 1, 5);   // does nothing, no crash
  }
}

TEST(DXScreen, LinesIncludeBothEndsAndRectanglesNeedASize) {
  VisionFixture f;
  f.OpenDXWindow();
  // The line starts below the screen at y = 260 and runs upwards, so its first visible point is
  // row 239.
  DXLine(f.ai(), 10, 260, 10, 0, 255);
  EXPECT_EQ(DXReadPixel(f.ai(), 10, 0), 255);
  EXPECT_EQ(DXReadPixel(f.ai(), 10, 239), 255);
  // A width of 0 draws nothing, not even the corner pixel.
  DXRectangle(f.ai(), 20, 20, 0, 5, 99);
  EXPECT_EQ(DXReadPixel(f.ai(), 20, 20), 0);
  // Size 2 x 3 from (20, 20) covers x 20 to 21 and y 20 to 22, so (21, 22) is its last pixel and
  // (22, 22) is outside.
  DXRectangle(f.ai(), 20, 20, 2, 3, 99);
  EXPECT_EQ(DXReadPixel(f.ai(), 21, 22), 99);
  EXPECT_EQ(DXReadPixel(f.ai(), 22, 22), 0);
}

// Lines whose ends lie far outside the screen (their numbers come from cells) draw only the part
// inside it, and at once: the walk never leaves the screen, so it walks just the points it draws.
TEST(DXScreen, LinesAreCutToTheScreenBeforeTheyAreWalked) {
  // 64 bits are needed for the length as well as the ends: from kMin to kMax is 4294967295.
  constexpr std::int64_t kMin = -2147483648LL, kMax = 2147483647LL;
  struct Case {
    const char* name;
    std::int64_t x1, y1, x2, y2;
    int pixels;                                    // drawn on the 320 x 240 screen
    std::vector<std::pair<int, int>> on;           // some of them
  };
  // The diagonal keeps only 0 to 20 on both axes, 21 points. The inside line has 6 because it
  // takes one point per column from 3 to 8.
  const Case cases[] = {
      {"column across all 32 bits", 10, kMin, 10, kMax, 240, {{10, 0}, {10, 239}}},
      {"row far to the left", 1, 5, 1 - 2000000000LL, 5, 2, {{0, 5}, {1, 5}}},
      {"beyond 32 bits", -5000000000LL, 7, 5000000000LL, 7, 320, {{0, 7}, {319, 7}}},
      {"diagonal through a corner", -10, -10, 20, 20, 21, {{0, 0}, {20, 20}}},
      {"wholly outside", -100, -100, -50, -10, 0, {}},
      {"below the screen", 5, 240, 300, 5000, 0, {}},
      {"inside, as it was", 3, 4, 8, 6, 6, {{3, 4}, {8, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VisionFixture f;
    f.OpenDXWindow();
    DXLine(f.ai(), c.x1, c.y1, c.x2, c.y2, 255);
    // Counting the pixels alone would miss a walk that steps through off-screen points without
    // drawing them.
    EXPECT_EQ(f.ai().vision.DXScreen.linePoints, c.pixels) << "points walked";
    int drawn = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) drawn += DXReadPixel(f.ai(), x, y) == 255;
    EXPECT_EQ(drawn, c.pixels);
    for (const auto& [x, y] : c.on) EXPECT_EQ(DXReadPixel(f.ai(), x, y), 255) << x << "," << y;
  }
}
