// The grey-type scan: neighbours chosen by the mask of cell 1610, marks, column bands below the
// scan line, and the code it hands to the code table.
#include "vision/grey_type.h"

#include <gtest/gtest.h>

#include "vision/isf_code_table.h"
#include "vision/scan_fixture.h"

namespace {

using vision_test::Colour;
using vision_test::kScanCell;
using vision_test::ScanFixture;

class GreyTypeTest : public ::testing::Test, public ScanFixture {
 protected:
  void Mask(const std::string& code) {
    brain::BrainCell c;
    c.InputCode = code;
    t.PutCell(vision::kGreyMaskCell, c);
  }
  // Dark on the left (columns 1..160), light from column 161 on.
  void PaintEdge(int dark = 0, int light = 255) {
    Paint([&](int x, int) { return x <= 160 ? Colour(dark, dark, dark) : Colour(light, light, light); });
  }
};

TEST_F(GreyTypeTest, TheCodeNamesTheCountsAndHalvesALargeHorizontalCount) {
  struct Case { int f1, f3, horizontal, vertical; const char* code; };
  for (const Case c : {Case{19, 40, 35, 120, "isf19m40o120h35v"}, Case{19, 5, 0, 0, "isf19m5o"},
                       Case{26, 3, 5000, 1, "isf26m3o1h625v"}, Case{19, 3, 1000, 0, "isf19m3o0h500v"},
                       Case{19, 3, 999, 0, "isf19m3o0h999v"}})
    EXPECT_EQ(vision::GreyTypeCode(c.f1, c.f3, c.horizontal, c.vertical), c.code);
}

TEST_F(GreyTypeTest, TheMaskChoosesTheNeighbours) {
  struct Case { const char* mask; const char* code; };
  // Across the edge a pixel differs from neighbour (d, 0) when x <= 160 < x + d: per row 1 pair
  // for d = 1 and 2 (3 marks), 36 marks for d = 1..8; over 234 rows.
  const Case cases[] = {
      {"000000000", "isf19m10o"},
      {"000010000", "isf19m10o"},             // digit 5 has no neighbours
      {"000001111", "isf19m10o"},             // only vertical neighbours: the edge is vertical
      {"100000000", "isf19m10o0h702v"},
      {"11111111", "isf19m10o0h526v"},        // eight digits: all neighbours (8424 halved)
      {"1111111111", "isf19m10o0h526v"},
  };
  for (const Case& c : cases) {
    Mask(c.mask);
    PaintEdge();
    SetKeyword({.f1 = 19, .f3 = 10});
    vision::CPGreyType(ai());
    EXPECT_EQ(ai().shell.ScroleWords, "K:   ISF:   code: " + std::string(c.code)) << c.mask;
    ai().vision.ISFCodes.assign(10000, "");
    ai().vision.ISFCodes[1] = "2";
  }
}

// A scan line near the ends of 32 bits: the marks' lines around it are cut to the screen, and
// the scan returns at once.
TEST_F(GreyTypeTest, AScanLineFarOutsideThePictureDrawsOnlyWhatIsOnTheScreen) {
  struct Case {
    int f4;
    bool marksBelow;   // every row lies below the line: marks are counted and drawn
  };
  for (const Case c : {Case{-2147483647 - 1, true}, Case{-2147483647 + 3, true}, Case{2147483647, false}}) {
    SCOPED_TRACE(c.f4);
    OpenDXWindow();
    Mask("100000000");
    PaintEdge();
    SetKeyword({.f1 = 19, .f3 = 10, .f4 = c.f4});
    vision::CPGreyType(ai());
    EXPECT_EQ(Stored().InputCode, c.marksBelow ? "000010000" : "000000000");
    EXPECT_EQ(ai().engine.NNEBusy, 0);
  }
}

TEST_F(GreyTypeTest, MarksTheEdgeCountsItsBandAndStoresTheBandCode) {
  OpenDXWindow();
  Mask("100000000");
  PaintEdge();
  SetKeyword({.f1 = 19, .f3 = 10});
  vision::CPGreyType(ai());
  const auto& map = ai().vision.PixelClassMap;
  EXPECT_EQ(map.At(100, 159), 19);
  EXPECT_EQ(map.At(100, 160), 19);
  EXPECT_EQ(map.At(100, 158), 0);
  EXPECT_EQ(map.At(100, 161), 0);
  EXPECT_EQ(Screen(159, 100), (platform::Rgb{0, 255, 0}));
  // Columns 159 and 160 lie in band 5 (155..185): 702 marks, above f2 = 0.
  EXPECT_EQ(Stored().InputCode, "000010000");
  EXPECT_TRUE(ai().brain.NNExpandedFields.InputCode.empty());   // the buffer's copy is emptied
  EXPECT_EQ(Screen(155, 5), (platform::Rgb{255, 0, 0}));          // the tick of band 5 at row 0 + 5
  EXPECT_EQ(ai().vision.ISFCodes[3], "isf19m10o0h702v");
  EXPECT_EQ(ai().engine.NNEBusy, 0);
  EXPECT_TRUE(Traced("Notifications:GreyType...GTSen: 10"));

  // Seen again: cell 1611 hears of it.
  vision::CPGreyType(ai());
  EXPECT_TRUE(Activated(vision::kImageCodeCountCell, "CPGreyType"));
  EXPECT_EQ(Stored(vision::kImageCodeCountCell).InputCode, "000000001");
  EXPECT_EQ(ai().engine.SwopVar, "isf19m10o0h702v");
}

TEST_F(GreyTypeTest, OnlyMarksBelowTheScanLineCountTowardTheBands) {
  Mask("100000000");
  PaintEdge();
  struct Case { int S, f2; const char* bands; };
  // Rows 1..234 are scanned; rows up to S do not count: S 200 leaves 34 rows (102 marks).
  for (const Case c : {Case{0, 0, "000010000"}, Case{200, 101, "000010000"}, Case{200, 102, "000000000"},
                       Case{234, 0, "000000000"}}) {
    SetKeyword({.f1 = 19, .f2 = c.f2, .f3 = 10, .f4 = c.S});
    vision::CPGreyType(ai());
    EXPECT_EQ(Stored().InputCode, c.bands) << c.S << " " << c.f2;
  }
}

TEST_F(GreyTypeTest, ZeroSensitivityMarksEveryNeighbour) {
  OpenDXWindow();
  Mask("111111111");
  Paint([](int, int) { return Colour(40, 40, 40); });
  SetKeyword({.f1 = 19, .f3 = 0});
  vision::CPGreyType(ai());
  // 314 x 234 pixels, 8 horizontal and 8 vertical neighbours each.
  EXPECT_EQ(ai().shell.ScroleWords, "K:   ISF:   code: isf19m0o587808h574v");
  EXPECT_EQ(ai().vision.PixelClassMap.At(234, 314), 19);
  EXPECT_EQ(ai().vision.PixelClassMap.At(235, 314), 0);
}

TEST_F(GreyTypeTest, MarksTakeTheBrightenedNeighbourColourWithFunction26) {
  OpenDXWindow();
  Mask("100000000");
  PaintEdge(10, 100);
  for (const std::string f11 : {"", "26"}) {
    SetKeyword({.f1 = f11.empty() ? 26 : 19, .f2 = 20, .f3 = 10, .f11 = f11});
    vision::CPGreyType(ai());
    EXPECT_EQ(Screen(160, 50), (platform::Rgb{120, 120, 120})) << f11;
  }
  PaintEdge(10, 250);
  SetKeyword({.f1 = 26, .f2 = 20, .f3 = 10});
  vision::CPGreyType(ai());
  EXPECT_EQ(Screen(160, 50), (platform::Rgb{255, 255, 255}));
}

TEST_F(GreyTypeTest, WithTheDirectXSettingOffMarksClearTheClassMap) {
  Mask("100000000");
  PaintEdge();
  Classify(150, 100, 170, 100, 7);
  SetKeyword({.f1 = 19, .f3 = 10});
  vision::CPGreyType(ai());
  EXPECT_EQ(ai().vision.PixelClassMap.At(100, 160), 0);
  EXPECT_EQ(ai().vision.PixelClassMap.At(100, 158), 7);
  EXPECT_EQ(Stored().InputCode, "000010000");
}

}  // namespace
