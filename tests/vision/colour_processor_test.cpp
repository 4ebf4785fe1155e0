// The colour processor scan: the pixel functions over the image array, the band codes, the walk
// and its code, light/dark, calibration passes and the refusal of a negative threshold.
#include "vision/colour_processor.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/activation.h"
#include "engine/nine_digit_code.h"
#include "vision/isf_code_table.h"
#include "vision/scan_fixture.h"

namespace {

using vision_test::Colour;
using vision_test::kScanCell;
using vision_test::ScanFixture;

constexpr int kPixelsPerPass = 319 * 239;

class ColourProcessorTest : public ::testing::Test, public ScanFixture {
 protected:
  // A red 30 x 30 square, columns 100..129 and rows 150..179, on black.
  void PaintSquare() {
    Paint([](int x, int y) { return x >= 100 && x <= 129 && y >= 150 && y <= 179 ? Colour(255, 0, 0) : 0; });
  }
  void Scan(const vision_test::ScanFields& f, const char* command = "imagescanfunctions") {
    SetKeyword(f);
    vision::ColourProcessor(ai(), command);
  }
  std::string HitCount() { return Stored(vision::kLightDarkCell).Translation7.str(); }
};

TEST_F(ColourProcessorTest, LightDarkIsTheDifferenceOfTheCounts) {
  struct Case { int bright, dark, value; const char* text; };
  for (const Case c : {Case{50000, 26241, 278, ", LD: +23"}, Case{100, 100, 255, ", LD: -0"},
                       Case{0, 300, 0, ", LD: -300"}, Case{400, 0, 510, ", LD: +400"},
                       Case{1001, 0, 256, ", LD: +1"}, Case{1000, 0, 510, ", LD: +1000"}}) {
    const vision::LightDark ld = vision::LightDarkOf(c.bright, c.dark);
    EXPECT_EQ(ld.value, c.value) << c.bright << "/" << c.dark;
    EXPECT_EQ(ld.text, c.text) << c.bright << "/" << c.dark;
  }
}

TEST_F(ColourProcessorTest, ARedSquareGivesItsBandsItsOutlineCodeAndLightDark) {
  OpenDXWindow();
  PaintSquare();
  Scan({.f1 = 2, .f2 = 100, .f4 = 100});
  // Columns 100..123 fall in band 3 (720 pixels), 124..129 in band 4 (180); rows 150..160 in row
  // band 6 (330), 161..179 in row band 7 (570).
  EXPECT_EQ(Stored().InputCode, "001100000");
  EXPECT_EQ(Stored(vision::kImageBitCell).InputCode, "000001100");
  EXPECT_EQ(HitCount(), " 900");
  // Every pixel is dark (red has luminance 85): 76,241 -> 76 -> 255 - 76.
  EXPECT_EQ(Stored(vision::kLightDarkCell).InputCode.str(), engine::ConvertToBinary09(179));
  // The walk goes round the square and comes back to its start: a 29 x 29 box.
  EXPECT_EQ(ai().vision.ISFCodes[3], "isf2m0o2w10000");
  EXPECT_EQ(LastStatus(), "K:   ISF:   add position: 3, code: isf2m0o2w10000, LD: -76");
  EXPECT_EQ(ai().vision.PixelClassMap.At(160, 110), 2);
  EXPECT_EQ(ai().vision.PixelClassMap.At(160, 130), 0);
  EXPECT_EQ(Screen(110, 96), (platform::Rgb{255, 255, 0}));   // the tick on the scan line
  EXPECT_EQ(Screen(93, 92), (platform::Rgb{255, 0, 0}));      // column band 3
  EXPECT_EQ(Screen(5, 138), (platform::Rgb{255, 0, 0}));      // row band 6
  EXPECT_EQ(Screen(200, 200), (platform::Rgb{0, 0, 0}));
  EXPECT_EQ(ai().engine.NNEBusy, 0);

  // Seen again: a closed outline of 116 steps reaches cell 1616 only when that is above 10 x f3.
  brain::BrainCell timeout;
  timeout.Translation3 = 12;
  t.PutCell(vision::kImageTimeoutCell, timeout);
  Scan({.f1 = 2, .f2 = 100, .f4 = 100});
  EXPECT_FALSE(Activated(vision::kImageTimeoutCell));
  timeout.Translation3 = 11;
  t.PutCell(vision::kImageTimeoutCell, timeout);
  Scan({.f1 = 2, .f2 = 100, .f4 = 100});
  EXPECT_TRUE(Activated(vision::kImageTimeoutCell));
  EXPECT_EQ(Stored(vision::kImageTimeoutCell).InputCode, "000000010");
  EXPECT_EQ(ai().engine.SwopVar, "isf2m0o2w10000");
}

TEST_F(ColourProcessorTest, WithTheDirectXSettingOffNothingIsClassified) {
  PaintSquare();
  Classify(1, 1, 50, 50, 9);
  Scan({.f1 = 2, .f2 = 0, .f4 = 100});
  EXPECT_EQ(Stored().InputCode, "000000000");
  EXPECT_EQ(Stored(vision::kImageBitCell).InputCode, "000000000");
  EXPECT_EQ(HitCount(), " 0");
  EXPECT_EQ(ai().vision.PixelClassMap.At(10, 10), 0);
  EXPECT_EQ(ai().vision.ISFCodes[1], "2");   // walk from (0, 0): end code 3, ratio 0
  EXPECT_EQ(ai().shell.ScroleWords, "K:   ISF:   code: isf2m0o3w0, LD: -76");
  EXPECT_EQ(Stored(vision::kLightDarkCell).InputCode.str(), engine::ConvertToBinary09(179));
  EXPECT_EQ(ai().vision.ImageArray.At(160, 110), Colour(255, 0, 0));   // function 2 keeps the picture
}

TEST_F(ColourProcessorTest, TheScanLineAndItsSideDecideWhichPixelsHit) {
  OpenDXWindow();
  PaintSquare();
  struct Case { int f4; const char* tags; const char* hits; };
  // f4 0 is row 10, f4 1000 is row 240 (below every row of the scan).
  for (const Case c : {Case{100, "", " 900"}, Case{100, "<ex:1>", " 0"}, Case{0, "", " 900"},
                       Case{1000, "", " 0"}, Case{1000, "<ex:1>", " 900"}, Case{165, "", " 420"},
                       Case{165, "<ex:1>", " 450"}}) {
    Scan({.f1 = 2, .f4 = c.f4, .tags = c.tags});
    EXPECT_EQ(HitCount(), c.hits) << c.f4 << c.tags;
  }
}

TEST_F(ColourProcessorTest, FunctionNumbersSwitchTheirPixelFunctions) {
  struct Case { int f1; const char* f11; std::vector<int> on; };
  const Case cases[] = {
      {25, "5 20", {5, 20}}, {25, "", {25}}, {25, "3 14 30", {3, 14, 30}}, {7, "", {7}}, {40, "", {}},
  };
  for (const Case& c : cases) {
    Scan({.f1 = c.f1, .f11 = c.f11});
    std::vector<int> on;
    for (int k = 0; k <= 30; ++k)
      if (ai().vision.ScanOptions[std::size_t(k)] == 1) on.push_back(k);
    EXPECT_EQ(on, c.on) << c.f1 << " " << c.f11;
  }
}

TEST_F(ColourProcessorTest, RecolouringFunctionsWriteTheImageArray) {
  struct Case { int f1, f3; std::int32_t out; };
  for (const Case c : {Case{12, 50, Colour(100, 0, 250)}, Case{1, 0, Colour(141, 141, 141)},
                       Case{5, 10, Colour(120, 49, 255)}}) {
    Paint([](int, int) { return Colour(120, 49, 255); });
    Scan({.f1 = c.f1, .f3 = c.f3});
    EXPECT_EQ(ai().vision.ImageArray.At(120, 200), c.out) << c.f1;
    EXPECT_EQ(ai().vision.ImageArray.At(240, 200), Colour(120, 49, 255)) << "row 240 is not scanned";
  }
}

TEST_F(ColourProcessorTest, CalibrationRunsPassesUntilOneClassifiesEnough) {
  OpenDXWindow();
  struct Case { const char* name; int f1, f2, f3; bool square; int passes; int storedF3; };
  const Case cases[] = {
      {"classified at once", 5, 0, 10, true, 1, 32},
      {"nothing classified", 5, 0, 10, false, 14, 32},
      {"a threshold in range", 5, 0, 40, false, 18, 40},
      {"a dominant-colour function", 3, 0, 10, true, 1, 10},
      // 14 passes number their pixels past the end of the luminance memory.
      {"change functions over many passes", 13, 100000000, 10, false, 14, 32},
      {"a negative threshold is replaced", 6, 0, -4, false, 14, 32},
  };
  for (const Case& c : cases) {
    if (c.square) PaintSquare();
    else Paint([](int x, int y) { const int g = (x * 7 + y) % 200 + 20; return Colour(g, g, g); });
    Scan({.f1 = c.f1, .f2 = c.f2, .f3 = c.f3, .f4 = 100}, "imagescanfunctionscalibrate");
    EXPECT_EQ(ai().vision.PixelIndex, c.passes * kPixelsPerPass) << c.name;
    EXPECT_EQ(Stored().Translation3, c.storedF3) << c.name;
  }
  // A plain scan never changes the threshold and runs one pass.
  Scan({.f1 = 5, .f3 = 10});
  EXPECT_EQ(ai().vision.PixelIndex, kPixelsPerPass);
  EXPECT_EQ(Stored().Translation3, 10);
}

TEST_F(ColourProcessorTest, ANegativeThresholdIsRefusedOnceAndNothingIsScanned) {
  OpenDXWindow();
  PaintSquare();
  t.ClearStatusLines();
  ai().shell.Run = 1;
  Scan({.f1 = 5, .f3 = -1});
  int refusals = 0;
  for (const std::string& line : t.StatusLines()) refusals += line.find("below 0") != std::string::npos;
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(ai().vision.PixelIndex, 0);
  EXPECT_EQ(Stored().InputCode, "");
  EXPECT_EQ(Stored(vision::kLightDarkCell).InputCode, "");
  EXPECT_EQ(ai().vision.ImageArray.At(160, 110), Colour(255, 0, 0));
  EXPECT_EQ(ai().engine.NNEBusy, 0);
  EXPECT_EQ(ai().shell.Run, 1);
}

TEST_F(ColourProcessorTest, FunctionEighteenSkipsTheWalkAndCountsItsPixels) {
  OpenDXWindow();
  PaintSquare();
  brain::BrainCell bands;
  bands.InputCode = "000000000";
  for (const int n : {1607, 1609}) t.PutCell(n, bands);
  bands.InputCode = "100000000";   // band 10: luminances 82..90 (the red square has 85)
  t.PutCell(1608, bands);
  Scan({.f1 = 18, .f4 = 100});
  EXPECT_EQ(ai().vision.ISFCodes[3], "isf18m0o6w900");
  // With band 10 off nothing is classified and the code names f1.
  bands.InputCode = "010000000";
  t.PutCell(1608, bands);
  Scan({.f1 = 18, .f4 = 100});
  EXPECT_EQ(ai().shell.ScroleWords, "K:   ISF:   code: isf18m0o6w0, LD: -76");
}

TEST_F(ColourProcessorTest, GreyTypeNumbersHandTheScanToTheGreyTypeScan) {
  OpenDXWindow();
  PaintSquare();
  brain::BrainCell mask;
  mask.InputCode = "100000000";
  t.PutCell(1610, mask);
  // f1 19: only the grey-type scan (its band code; no light/dark).
  // Its marks: columns 98, 99 (band 3) and 128, 129 (band 4) of rows 150..179.
  Scan({.f1 = 19, .f3 = 10, .f4 = 100});
  EXPECT_EQ(Stored().InputCode, "001100000");
  EXPECT_EQ(Stored(vision::kLightDarkCell).InputCode, "");
  // f11 holding "19" (a count limit of 190): the grey-type scan runs before the walk, which then
  // follows its marks; its band code replaces the column-band code.
  ClearTrace();
  Scan({.f1 = 2, .f2 = 100, .f3 = 10, .f4 = 100, .f11 = "190"});
  EXPECT_TRUE(Traced("Notifications:GreyType...GTSen: 10"));
  EXPECT_EQ(Stored().InputCode, "000000000");   // 90 marks per band are not above 100
  EXPECT_EQ(HitCount(), " 900");
}

TEST_F(ColourProcessorTest, AScanReachedFromAnotherThreadRunsOnTheGuiThread) {
  PaintSquare();
  brain::BrainCell c;
  c.Translation1 = 2;
  c.Translation5 = "imagescanfunctions";
  c.WeightsMiscVar04 = "<keyword-ifa>";
  c.CellAction = "cell IN to cell OUT";
  c.InputCode = "000000101";
  t.PutCell(2001, c);
  std::thread loader([&] { engine::PostActivateCell(ai(), 2001, "ILSControl"); });
  loader.join();
  EXPECT_EQ(HitCount(), "");
  EXPECT_EQ(ai().vision.PixelIndex, 0);
  ai().platform.loop().PumpPending();
  EXPECT_EQ(HitCount(), " 0");
  EXPECT_EQ(ai().vision.PixelIndex, kPixelsPerPass);
}

}  // namespace
