// The pixel functions of the colour scan: each function's colour and class on chosen pixels.
#include "vision/pixel_functions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "support/test_ai.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// Red sits in the lowest byte, then green, then blue: {1, 2, 3} packs to 1 + 512 + 196608 =
// 197121. Channels must lie in 0..255, since a larger one would carry into the next.
std::int32_t Pack(Rgb c) { return c.r + c.g * 256 + c.b * 65536; }
Rgb Unpack(std::int32_t v) { return {v & 255, (v >> 8) & 255, (v >> 16) & 255}; }
std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// gtest builds a new fixture, and so a new TestAi, for each test. Within one test the state
// carries on from Run to Run, which the change and hit tests rely on.
class PixelFunctionsTest : public ::testing::Test {
 protected:
  Ai& ai() { return t.ai(); }
  // The record buffer, written directly here: the tests put the threshold T in Translation3 and f2
  // in Translation2.
  brain::BrainCell& cell() { return ai().brain.NNExpandedFields; }
  // Replaces the whole selection rather than adding to it, so On({}) switches every function off.
  void On(std::initializer_list<int> functions) {
    ai().vision.ScanOptions.fill(0);
    for (int k : functions) ai().vision.ScanOptions[std::size_t(k)] = 1;
  }
  Rgb Run(Rgb in, int side = 0) { return Unpack(vision::CPPixel(ai(), Pack(in), side)); }
  // Holds the result of the latest Run, so read it before running another pixel.
  int Class() { return t.ai().vision.PixelClass; }
  TestAi t;
};

struct Case {
  const char* name;
  int function;
  int T, f2;
  Rgb in, out;
  int pixelClass;
};

// Worked rows: grey gives (10 + 20 + 60) / 3 = 30 in each channel; quantise with T 50 rounds down
// to multiples of 50, so 120, 49, 255 become 100, 0, 250.
TEST_F(PixelFunctionsTest, EachFunctionRecoloursAndClassifies) {
  const Case cases[] = {
      {"remap", 0, 0, 0, {10, 20, 30}, {30, 10, 20}, 0},
      {"grey", 1, 0, 0, {10, 20, 60}, {30, 30, 30}, 0},
      {"red dominant", 2, 0, 0, {200, 10, 10}, {127, 0, 0}, 2},
      {"red not dominant", 2, 0, 0, {10, 10, 10}, {10, 10, 10}, 0},
      {"green dominant", 3, 0, 0, {1, 90, 2}, {0, 127, 0}, 3},
      {"not green, f2 0", 3, 0, 0, {90, 1, 2}, {90, 1, 2}, 0},
      {"not green, f2 1", 3, 0, 1, {90, 1, 2}, {127, 127, 127}, 35},
      {"blue dominant", 4, 0, 0, {1, 2, 90}, {0, 0, 127}, 4},
      {"red above mean", 5, 10, 0, {150, 50, 50}, {255, 0, 0}, 5},
      {"grey pixel, T 0", 5, 0, 0, {80, 80, 80}, {80, 80, 80}, 0},
      {"green above mean", 6, 10, 0, {50, 150, 50}, {0, 255, 0}, 6},
      {"blue above mean", 7, 10, 0, {50, 50, 150}, {0, 0, 255}, 7},
      {"red weak", 8, 10, 0, {10, 100, 100}, {0, 100, 100}, 8},
      {"red strong", 8, 10, 0, {200, 100, 100}, {255, 100, 100}, 85},
      {"green weak", 9, 10, 0, {100, 10, 100}, {100, 0, 100}, 9},
      {"green strong", 9, 10, 0, {100, 200, 100}, {100, 255, 100}, 95},
      {"blue weak", 10, 10, 0, {100, 100, 10}, {100, 100, 0}, 10},
      {"blue strong", 10, 10, 0, {100, 100, 200}, {100, 100, 255}, 105},
      {"luma 127 darkened", 11, 20, 0, {127, 127, 127}, {107, 107, 107}, 0},
      {"luma 128 brightened", 11, 20, 0, {128, 128, 128}, {148, 148, 148}, 0},
      {"brighten caps at 255", 11, 20, 0, {250, 250, 250}, {255, 255, 255}, 0},
      {"darken stops at 0", 11, 20, 0, {10, 10, 10}, {0, 0, 0}, 0},
      {"quantise T 50", 12, 50, 0, {120, 49, 255}, {100, 0, 250}, 0},
      {"quantise T 0", 12, 0, 0, {120, 49, 255}, {120, 49, 255}, 0},
  };
  for (const Case& c : cases) {
    // Cleared first so that no field of the previous case reaches this one.
    cell() = {};
    cell().Translation3 = c.T;
    cell().Translation2 = c.f2;
    On({c.function});
    EXPECT_EQ(Run(c.in), c.out) << c.name;
    EXPECT_EQ(Class(), c.pixelClass) << c.name;
  }
}

TEST_F(PixelFunctionsTest, TheRemapTakesEachOutputsSourceFromItsField) {
  On({0});
  cell().Translation7 = "clear";
  cell().Translation8 = "green";
  cell().Translation10 = "blue";
  EXPECT_EQ(Run({10, 20, 30}), (Rgb{0, 20, 30}));
  // An unmatched word falls back to the default source, which for red is the blue input, hence 30
  // and not 10.
  cell().Translation7 = "Red";   // the words are matched exactly
  EXPECT_EQ(Run({10, 20, 30}), (Rgb{30, 20, 30}));
}

TEST_F(PixelFunctionsTest, LuminanceBandsCoverNineLevelsEach) {
  On({18});
  ai().vision.ImageOptionBits[1] = 1;
  std::set<int> marked;
  // Stops at 254 because the red channel is luma + 1 and must stay within a byte.
  for (int luma = 0; luma <= 254; ++luma) {
    Run({luma + 1, luma, luma});   // the mean is luma; a sum of 3 or less is never banded
    if (Class() == 18) marked.insert(luma);
  }
  EXPECT_EQ(marked, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Run({5, 5, 5}), (Rgb{255, 5, 0}));
  ai().vision.ImageOptionBits[1] = 0;
  ai().vision.ImageOptionBits[27] = 1;
  // Option bit n covers luminances 9(n - 1) + 1 to 9n, so bit 27 covers 235..243. Blue takes 9 *
  // 26 = 234, red 255 less that, and green the luminance itself.
  EXPECT_EQ(Run({240, 240, 240}), (Rgb{255 - 234, 240, 234}));
  EXPECT_EQ(Class(), 18);
  Run({244, 244, 244});
  EXPECT_EQ(Class(), 0) << "no band above 243";
}

TEST_F(PixelFunctionsTest, ChangeFunctionsCompareWithTheLastPassAtTheSamePixel) {
  cell().Translation3 = 10;
  cell().Translation2 = 0;
  On({13});
  // Setting the index back to 0 makes each call the same pixel of a new pass, compared with the
  // luminance remembered there.
  auto pass = [&](Rgb c) {
    ai().vision.PixelIndex = 0;
    return Run(c);
  };
  EXPECT_EQ(pass({100, 100, 100}), (Rgb{255, 100, 0})) << "the memory starts at 0: a change";
  EXPECT_EQ(Class(), 13);
  EXPECT_EQ(ai().vision.ChangeCount, 1);
  EXPECT_EQ(pass({105, 105, 105}), (Rgb{105, 105, 105})) << "within T: unchanged";
  EXPECT_EQ(ai().vision.ChangeCount, 0);
  // Function 14 alone paints changes up to the f2 limit yellow, without a class.
  On({14});
  cell().Translation2 = 5;
  EXPECT_EQ(pass({200, 200, 200}), (Rgb{255, 255, 0}));
  EXPECT_EQ(Class(), 0);
  // Luminances too close to the ends are never tested.
  const int before = ai().vision.ChangeCount;
  pass({12, 12, 12});
  pass({246, 246, 246});
  EXPECT_EQ(ai().vision.ChangeCount, before);
}

TEST_F(PixelFunctionsTest, PixelNumbersPastTheMemoryWrapRound) {
  cell().Translation3 = 10;
  On({13});
  // Two whole memory lengths drop out and the remaining 5 lands in slot 6, one further on.
  ai().vision.PixelIndex = vision::kPrevLumaPixels * 2 + 5;   // a third calibration pass
  Run({100, 100, 100});
  EXPECT_EQ(ai().vision.PrevLuma[6], 100);
}

TEST_F(PixelFunctionsTest, ReferenceFunctions) {
  // Element 0 is not a channel: red, green and blue are elements 1 to 3, here 100, 50, 50.
  ai().vision.RefColour = {0, 100, 50, 50};
  cell().Translation3 = 10;
  On({20});
  EXPECT_EQ(Run({105, 55, 50}), (Rgb{255, 255, 127}));
  EXPECT_EQ(Class(), 20);
  EXPECT_EQ(Run({120, 55, 50}), (Rgb{120, 55, 50})) << "red outside ref + T";
  On({21});
  EXPECT_EQ(Run({50, 50, 50}), (Rgb{127, 50, 127})) << "luminance 50 within 50..60, no channel largest";
  EXPECT_EQ(Class(), 21);
  EXPECT_EQ(Run({60, 50, 40}), (Rgb{255, 255, 127})) << "red largest";
  On({22});
  // Function 22 adds T to channels above their reference: 150 > 100 gives 160, 60 > 50 gives 70,
  // while 40 stays. The next call shows the cap at 255.
  EXPECT_EQ(Run({150, 40, 60}), (Rgb{160, 40, 70}));
  EXPECT_EQ(Run({250, 40, 40}), (Rgb{255, 40, 40}));
  On({23});
  // Function 23 takes T from channels below their reference, stopping at 0: 90 becomes 80, 5
  // becomes 0, and 60 stays.
  EXPECT_EQ(Run({90, 5, 60}), (Rgb{80, 0, 60}));
}

TEST_F(PixelFunctionsTest, AGreyReferenceMarksClass24OnlyNeverClass245) {
  ai().vision.RefColour = {0, 80, 80, 80};
  cell().Translation3 = 10;
  On({24});
  std::set<int> classes;
  // Unequal strides sample 86 * 52 * 37 colours instead of all 16.7 million, yet still meet the
  // limits.
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 7) {
        const Rgb out = Run({r, g, b});
        // The blue limits are strict, the green ones inclusive: {15, 5, 7} is marked with red
        // exactly 10 above green.
        const bool expected = b < r && r < b + 10 && g <= r && r <= g + 10;
        EXPECT_EQ(Class() == 24, expected) << r << " " << g << " " << b;
        if (Class() == 24) {
          EXPECT_EQ(out, (Rgb{127, 0, 127}));
        }
        classes.insert(Class());
      }
  EXPECT_EQ(classes.count(245), 0u);
}

TEST_F(PixelFunctionsTest, ResultsBesideTheColour) {
  On({2});
  Run({200, 10, 10}, 1);
  EXPECT_EQ(ai().vision.ScanLineHit, 1);
  Run({200, 10, 10}, 4);
  EXPECT_EQ(ai().vision.ScanLineHit, 1);
  // Side 0 clears the hit even though the pixel still gets class 2.
  Run({200, 10, 10}, 0);
  EXPECT_EQ(ai().vision.ScanLineHit, 0);
  Run({10, 10, 10}, 1);
  EXPECT_EQ(ai().vision.ScanLineHit, 0) << "no class, no hit";
  // Luminance and the bright/dark counts are kept whatever is switched on.
  On({});
  ai().vision.BrightCount = ai().vision.DarkCount = 0;
  Run({200, 200, 200});
  Run({0, 0, 0});
  EXPECT_EQ(ai().vision.PixelLuma, 1) << "a sum below 3 counts as 3";
  EXPECT_EQ(ai().vision.BrightCount, 1);
  EXPECT_EQ(ai().vision.DarkCount, 1);
  // A negative colour is black; a negative threshold runs nothing and returns the colour.
  On({1});
  EXPECT_EQ(vision::CPPixel(ai(), -1, 0), 0);
  const auto runBefore = ai().shell.Run;
  cell().Translation3 = -1;
  // Function 1 is still on and would have given {2, 2, 2}; the unchanged colour shows it did not
  // run.
  EXPECT_EQ(vision::CPPixel(ai(), Pack({1, 2, 3}), 0), Pack({1, 2, 3}));
  EXPECT_EQ(Class(), 0);
  EXPECT_EQ(ai().shell.Run, runBefore) << "the program is not asked to end";
}

TEST_F(PixelFunctionsTest, TheTableListsEveryFunctionOnceInOrder) {
  int last = -1;
  for (const auto& row : vision::PixelFunctionTable()) {
    // Strictly rising numbers rule out duplicates as well as disorder, and starting from -1 admits
    // function 0.
    EXPECT_GT(row.number, last);
    last = row.number;
  }
  EXPECT_EQ(vision::PixelFunctionTable().size(), 20u);
}

}  // namespace
