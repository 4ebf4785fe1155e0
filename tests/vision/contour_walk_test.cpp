// The contour walk over the class map, its ratio number, and the code table shared by the scans.
#include "vision/contour_walk.h"

#include <gtest/gtest.h>

#include "engine/nine_digit_code.h"
#include "vision/isf_code_table.h"
#include "vision/scan_fixture.h"

namespace {

using vision_test::ScanFixture;

// Runs the contour walk on rectangles marked in the class map and checks how it ends, its steps,
// box and ratio, then feeds finished codes to the table that remembers them. Both fixtures build
// on ScanFixture, and a test's calls share one Ai, so marks, codes and match counts carry over
// from call to call and the order of calls matters. The table tests pass code, ratio and steps by
// hand, so they do not depend on a walk.
class ContourWalkTest : public ::testing::Test, public ScanFixture {
 protected:
  vision::WalkResult Walk(int limit = 6000) { return vision::ContourWalk(ai(), 319, 239, limit); }
};

TEST_F(ContourWalkTest, EndsAsTheOutlineLeads) {
  struct Rect { int x1, y1, x2, y2; };
  struct Case {
    const char* name;
    std::vector<Rect> classified;
    int limit;
    int end, steps, boxWidth, boxHeight, ratio;
  };
  // The ratio is the longer box side over the shorter, times 10000: rows 200 to 239 and columns 50
  // to 51 make a 39 by 1 box, so 390000. A flat box gives 0. With a limit of 1 the block ends
  // after 2 steps, which already span its 1 by 1 box.
  const Case cases[] = {
      // Right, down a row, then back to the start in the second round.
      {"two pixels side by side", {{100, 50, 101, 50}}, 6000, 2, 2, 1, 0, 0},
      // Right, down, round the bottom and up the left side.
      {"two by two block", {{50, 100, 51, 101}}, 6000, 2, 4, 1, 1, 10000},
      {"nothing classified", {}, 6000, 3, 1, 0, 0, 0},
      {"a row reaching column 319", {{300, 50, 319, 50}}, 6000, 3, 19, 19, 0, 0},
      {"a strip reaching the bottom", {{50, 200, 51, 239}}, 6000, 4, 40, 1, 39, 390000},
      {"more rounds than the limit", {{50, 100, 51, 101}}, 1, 5, 2, 1, 1, 10000},
      // The outline of a 30 x 30 square: 29 steps along each side.
      {"a square", {{100, 150, 129, 179}}, 6000, 2, 116, 29, 29, 10000},
      {"a lone pixel is no start", {{100, 50, 100, 50}}, 6000, 3, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The cases share one map, so marks left from the case before would change the next outline.
    std::fill(ai().vision.PixelClassMap.cells.begin(), ai().vision.PixelClassMap.cells.end(), 0);
    for (const Rect& r : c.classified) Classify(r.x1, r.y1, r.x2, r.y2);
    const vision::WalkResult w = Walk(c.limit);
    EXPECT_EQ(w.endCode, c.end) << c.name;
    EXPECT_EQ(w.steps, c.steps) << c.name;
    // After end code 3 the box is not compared, so the 19 given for the row reaching column 319 is
    // checked only as steps.
    if (!c.classified.empty() && c.end != 3) {
      EXPECT_EQ(w.maxX - w.minX, c.boxWidth) << c.name;
      EXPECT_EQ(w.maxY - w.minY, c.boxHeight) << c.name;
    }
    EXPECT_EQ(w.ratio, c.ratio) << c.name;
  }
}

TEST_F(ContourWalkTest, RatioIsTheLongerSideOverTheShorter) {
  struct Case { int w, h, r; };
  // 7 / 3 x 10000 is 23333.3, cut to 23333. 33 / 32 gives 10312.5 and goes down to 10312, while 35
  // / 32 gives 10937.5 and goes up to 10938. A side of zero or less gives 0.
  for (const Case c : {Case{3, 1, 30000}, Case{1, 3, 30000}, Case{2, 3, 15000}, Case{3, 7, 23333},
                       Case{0, 5, 0}, Case{5, 0, 0}, Case{-5, 3, 0},
                       // exact halves go to the even neighbour
                       Case{33, 32, 10312}, Case{37, 32, 11562}, Case{32, 35, 10938}})
    EXPECT_EQ(vision::RatioNumber(c.w, c.h), c.r) << c.w << " x " << c.h;
}

TEST_F(ContourWalkTest, DrawsThePathInWhiteAndTheBoxInMagenta) {
  OpenDXWindow();
  Classify(50, 100, 51, 101);
  Walk();
  EXPECT_EQ(Screen(51, 101), (platform::Rgb{255, 255, 255}));   // on the path
  // The box is drawn over the path: this corner turns magenta, while (51, 101) keeps the path's
  // white.
  EXPECT_EQ(Screen(50, 100), (platform::Rgb{255, 0, 255}));     // the 1 x 1 box
  EXPECT_EQ(Screen(52, 101), (platform::Rgb{0, 0, 0}));
}

class ISFCodeTableTest : public ::testing::Test, public ScanFixture {
 protected:
  // Both cells are written blank before each test, so what a test reads there comes from its own
  // lookups.
  ISFCodeTableTest() {
    t.PutCell(vision::kImageCodeCountCell, {});
    t.PutCell(vision::kImageTimeoutCell, {});
  }
  std::string InputCodeOf(int cell) { return Stored(cell).InputCode.str(); }
};

TEST_F(ISFCodeTableTest, ANewCodeTakesTheNextEntryAndAKnownOneActivatesCell1611) {
  // Entry 1 holds the number of the entry filled last. It starts at 2, so the first new code goes
  // to entry 3.
  vision::ISFLookupColourScan(ai(), "isf5m10o1w20000", 20000, 40);
  EXPECT_EQ(ai().vision.ISFCodes[3], "isf5m10o1w20000");
  EXPECT_EQ(ai().vision.ISFCodes[1], " 3");
  EXPECT_EQ(ai().shell.ScroleWords, "K:   ISF:   add position: 3, code: isf5m10o1w20000");
  EXPECT_FALSE(Activated(vision::kImageCodeCountCell));

  vision::ISFLookupColourScan(ai(), "isf5m10o1w20000", 20000, 40);
  // The first call only adds the code; the next two are matches, so the count is 2 and the cell
  // gets it in binary, 000000010.
  vision::ISFLookupColourScan(ai(), "isf5m10o1w20000", 20000, 40);
  EXPECT_EQ(ai().vision.ISFCodes[1], " 3");
  EXPECT_EQ(ai().vision.ISFMatchCounts[3], 2);
  EXPECT_TRUE(Activated(vision::kImageCodeCountCell));
  EXPECT_EQ(InputCodeOf(vision::kImageCodeCountCell), "000000010");
  EXPECT_EQ(ai().engine.SwopVar, "isf5m10o1w20000");
  EXPECT_EQ(ai().shell.ScroleWords, "K:   ISF:   match position: 3, count: 2, code: isf5m10o1w20000");
  EXPECT_EQ(ai().engine.NNEBusy, 0);
}

TEST_F(ISFCodeTableTest, AClosedOutlineActivatesCell1616OnlyWhenWalkedSlowly) {
  brain::BrainCell timeout;
  timeout.Translation3 = 5;
  t.PutCell(vision::kImageTimeoutCell, timeout);
  const std::string code = "isf5m10o2w10000";
  vision::ISFLookupColourScan(ai(), code, 10000, 50);
  vision::ISFLookupColourScan(ai(), code, 10000, 50);   // 50 steps is not above 10 x 5
  EXPECT_FALSE(Activated(vision::kImageTimeoutCell));
  EXPECT_FALSE(Activated(vision::kImageCodeCountCell));
  EXPECT_EQ(InputCodeOf(vision::kImageTimeoutCell), "");
  // One step more passes the limit of 50. This is the second match, hence 000000010 in cell 1616,
  // and cell 1611 stays untouched.
  vision::ISFLookupColourScan(ai(), code, 10000, 51);
  EXPECT_TRUE(Activated(vision::kImageTimeoutCell));
  EXPECT_EQ(InputCodeOf(vision::kImageTimeoutCell), "000000010");
  EXPECT_EQ(InputCodeOf(vision::kImageCodeCountCell), "");
  // End code 6 (no walk) is not a closed outline.
  vision::ISFLookupColourScan(ai(), "isf18m0o6w900", 900, 0);
  vision::ISFLookupColourScan(ai(), "isf18m0o6w900", 900, 0);
  EXPECT_TRUE(Activated(vision::kImageCodeCountCell));
}

TEST_F(ISFCodeTableTest, RatioZeroCountsAMatchButAddsAndActivatesNothing) {
  vision::ISFLookupColourScan(ai(), "isf5m10o3w0", 0, 1);
  EXPECT_EQ(ai().vision.ISFCodes[1], "2");
  EXPECT_EQ(ai().vision.ISFCodes[3], "");
  vision::ISFLookupColourScan(ai(), "isf5m10o1w20000", 20000, 9);
  // A known code is still counted when its ratio is 0, but the match is not passed on to cell
  // 1611.
  vision::ISFLookupColourScan(ai(), "isf5m10o1w20000", 0, 9);
  EXPECT_EQ(ai().vision.ISFMatchCounts[3], 1);
  EXPECT_FALSE(Activated(vision::kImageCodeCountCell));
}

TEST_F(ISFCodeTableTest, TheCountRestartsAfterTenThousand) {
  auto& v = ai().vision;
  v.ISFCodes[1] = " 3";
  v.ISFCodes[3] = "isf5m10o1w20000";
  v.ISFMatchCounts[3] = 10000;
  // The cell receives the raised count, 10001, while the table starts again at 1.
  vision::ISFLookupColourScan(ai(), "isf5m10o1w20000", 20000, 9);
  EXPECT_EQ(v.ISFMatchCounts[3], 1);
  EXPECT_EQ(InputCodeOf(vision::kImageCodeCountCell), engine::ConvertToBinary09(10001));
}

TEST_F(ISFCodeTableTest, TheTableWrapsToEntryTwo) {
  auto& v = ai().vision;
  v.ISFCodes[1] = " 9999";
  vision::ISFLookupColourScan(ai(), "isf5m10o1w20000", 20000, 9);
  EXPECT_EQ(v.ISFCodes[2], "isf5m10o1w20000");
  EXPECT_EQ(v.ISFCodes[1], " 2");
  // The grey-type scan never fills entry 9999.
  v.ISFCodes[1] = " 9998";
  // The next entry would be 9999, so this scan wraps one entry earlier than the colour scan and
  // overwrites entry 2.
  vision::ISFLookupGreyType(ai(), "isf19m10o0h5v", 5);
  EXPECT_EQ(v.ISFCodes[2], "isf19m10o0h5v");
  EXPECT_EQ(v.ISFCodes[9999], "");
  // A damaged count never lets a code overwrite entry 1.
  v.ISFCodes[1] = "";
  vision::ISFLookupGreyType(ai(), "isf19m10o0h6v", 6);
  EXPECT_EQ(v.ISFCodes[1], " 2");
  EXPECT_EQ(v.ISFCodes[2], "isf19m10o0h6v");
}

TEST_F(ISFCodeTableTest, TheGreyTypeVariantHasNoClosedOutlineRuleAndNoCountInItsText) {
  const std::string code = "isf19m2w0o5h5v";   // holds "2w" and is still announced through cell 1611
  vision::ISFLookupGreyType(ai(), code, 10);
  EXPECT_EQ(ai().shell.ScroleWords, "K:   ISF:   code: " + code);
  // The match is counted although the text leaves the count out: cell 1611 gets 1 as 000000001.
  vision::ISFLookupGreyType(ai(), code, 10);
  EXPECT_EQ(ai().shell.ScroleWords, "K:   ISF:   match position: 3, code: " + code);
  EXPECT_TRUE(Activated(vision::kImageCodeCountCell, "CPGreyType"));
  EXPECT_EQ(InputCodeOf(vision::kImageCodeCountCell), "000000001");
  EXPECT_EQ(ai().engine.SwopVar, code);
}

}  // namespace
