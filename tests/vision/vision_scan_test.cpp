// The vision scan of the image window into row codes and image codes, and the sampling of a pixel
// block into a cell's weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/text_file.h"
#include "keywords/user_window_commands.h"
#include "vision/image_scan.h"
#include "vision/picture_file.h"
#include "vision/user_window_fixture.h"
#include "vision/vision_scan.h"

namespace {

using platform::Rgb;

constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0};

class VisionScanTest : public UserWindowTest {
 protected:
  void SetUp() override {
    UserWindowTest::SetUp();
    ai().shell.ImageWindowOn = 1;
    Build();
    ASSERT_NE(ai().vision.ImageWin, 0);
    std::filesystem::create_directories(t.home() / "weights");
    Image().FillRect({0, 0, 310, 230}, kWhite);
    brain::BrainCell copy;
    copy.CellAction = "cell IN to cell OUT";
    t.PutCell(2001, copy);
  }
  platform::Canvas& Image() { return *ui().WindowCanvas(ai().vision.ImageWin); }

  void ScanCell(int action, std::string_view blankRow, std::string_view singleList, std::string_view nineList,
                std::string_view text = "") {
    brain::BrainCell c;
    c.Translation4 = action;
    c.Translation8 = text;
    c.Translation9 = singleList;
    c.Translation10 = nineList;
    c.Translation11 = blankRow;
    t.PutCell(vision::kVisionScanCell, c);
  }
  void ScanAtMouse(int x, int y) {
    ai().shell.EventMouseX = x;
    ai().shell.EventMouseY = y;
    ai().vision.VisionScan = 2;
    vision::NNEVisionScan(ai());
  }
};

TEST_F(VisionScanTest, PixelsAreDarkByTheirPackedColourSoBlueDecidesFirst) {
  // The block at the mouse (50, 50) reads the pixels 47..55 of rows 47..55.
  Image().SetPixel(47, 47, Rgb{255, 255, 99});   // dark: its blue is below 100
  Image().SetPixel(48, 47, Rgb{0, 0, 101});      // light
  Image().SetPixel(49, 47, Rgb{100, 100, 100});  // exactly the limit: dark
  ScanCell(0, "000010000", "", "");
  ScanAtMouse(50, 50);
  const auto& rows = ai().engine.NNEVSMisc01;
  EXPECT_EQ(rows[1], "101000000");
  for (int r = 2; r <= 9; ++r) EXPECT_EQ(rows[std::size_t(r)], "000010000") << r;   // blank rows replaced
  EXPECT_EQ(Image().Pixel(47, 47), kBlack);   // each read pixel is painted as it was taken
  EXPECT_EQ(Image().Pixel(48, 47), kWhite);
  EXPECT_EQ(Image().Pixel(46, 50), kBlack);   // the outline around the block
  EXPECT_EQ(ai().vision.VisionScan, 1);
  const auto temp = ai_text::ReadLines(t.home() / "weights" / "temp_nnt.nnt");
  ASSERT_TRUE(temp);
  ASSERT_EQ(temp->size(), 10u);
  EXPECT_EQ((*temp)[0], "101000000");
  EXPECT_EQ((*temp)[9], "****");
  EXPECT_EQ(ai().shell.EventCount[153], 1);   // no list file to run
}

TEST_F(VisionScanTest, AOneBlockScanRedrawsThePictureWhereItIsShown) {
  constexpr Rgb kRed{255, 0, 0};
  ai().vision.BackgroundPicture = platform::Canvas(40, 40, kRed);
  ScanCell(0, "000010000", "", "");
  if (ai().shell.AiWin == 0) ai().shell.AiWin = ui().OpenWindow({"Main", {0, 0, 280, 140}}, [](const platform::Event&) {});
  struct Case {
    int smallDisplay;
    bool inMainWindow, inImageWindow;
  };
  for (const Case c : {Case{1, true, false}, Case{0, false, true}}) {
    platform::Canvas* main = ui().WindowCanvas(ai().shell.AiWin);
    ASSERT_NE(main, nullptr);
    main->FillRect({0, 0, 120, 120}, kWhite);
    Image().FillRect({0, 0, 310, 230}, kWhite);
    ai().shell.CheckBox6 = c.smallDisplay;
    ScanAtMouse(200, 200);
    EXPECT_EQ(main->Pixel(50, 60) == kRed, c.inMainWindow) << "small display " << c.smallDisplay;
    EXPECT_EQ(Image().Pixel(20, 20) == kRed, c.inImageWindow) << "small display " << c.smallDisplay;
  }
}

TEST_F(VisionScanTest, ABlankSingleBlockPutsInOrSaysTheScanCellsTextOrRunsTheList) {
  ai_text::WriteLines(t.home() / "single.txt", {"2001"});
  ScanCell(68, "000000001", "single.txt", "", "nothing to see");
  ScanAtMouse(100, 100);
  EXPECT_EQ(ai().shell.PutInText, "nothing to see");
  EXPECT_FALSE(Traced("NNEVisionScan activating cell: 2001"));

  ScanCell(69, "000000001", "single.txt", "", "all blank");
  ScanAtMouse(100, 100);
  EXPECT_TRUE(Traced("from: NNEVisionScan_2"));
  EXPECT_FALSE(Traced("NNEVisionScan activating cell: 2001"));

  ScanCell(0, "000000001", "single.txt", "", "all blank");
  ScanAtMouse(100, 100);
  EXPECT_TRUE(Traced("NNEVisionScan activating cell: 2001"));
  EXPECT_EQ(t.Cell(2001).OutputCode, "000000001");   // the nine blank rows all came through
}

// The list cell's name comes from a cell: with the Firewall on, a list outside the start folder
// is not read (and its cells not run); with it off the same list runs.
TEST_F(VisionScanTest, AListOutsideTheStartFolderRunsOnlyWithTheFirewallOff) {
  const std::filesystem::path outside = t.home().parent_path() / (t.home().filename().string() + "-list");
  std::filesystem::create_directories(outside);
  ai_text::WriteLines(outside / "single.txt", {"2001"});
  const std::string name = "../" + outside.filename().string() + "/single.txt";
  for (const int firewall : {1, 0}) {
    SCOPED_TRACE("Firewall " + std::to_string(firewall));
    ai().shell.Firewall = std::uint8_t(firewall);
    ScanCell(0, "000000001", name, "", "all blank");
    ScanAtMouse(100, 100);
    EXPECT_EQ(Traced("NNEVisionScan activating cell: 2001"), firewall == 0);
    if (firewall == 1) {
      const std::vector<std::string> lines = t.StatusLines();
      EXPECT_NE(std::find(lines.begin(), lines.end(),
                          "Error..file outside the start folder refused: " + name + " call from: NNEVisionScan"),
                lines.end());
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(outside, ec);
}

TEST_F(VisionScanTest, NineBlocksMakeAnImageCodeThatIsLearntAndThenFound) {
  // The middle block (pixels 195..203, rows 95..103) dark, the other eight light.
  Image().FillRect({195, 95, 9, 9}, kBlack);
  ai_text::WriteLines(t.home() / "nine.txt", {"2001", "0", "-4"});
  ScanCell(0, "000000001", "", "nine.txt");
  brain::BrainCell reference;
  reference.Translation11 = "000000001";
  t.PutCell(engine::kVisionReferenceCell, reference);
  ai().shell.RQWeights[17] = 80;
  ai().shell.Switches[9] = 1;   // "NN learning"

  keywords::KwNNEScanImage(ai());
  const std::string code = "si:11115111111";
  EXPECT_EQ(ai().vision.NNEVSString02, code);
  EXPECT_EQ(ai().pipeline.ToPrint, code);
  EXPECT_EQ(ai().pipeline.ReplyQuality, 40);
  const int learnt = ai().brain.BDLastEntry;
  ASSERT_EQ(learnt, 2011);
  brain::BrainCell cell = t.Cell(learnt);
  EXPECT_EQ(cell.Translation4, 131);
  EXPECT_EQ(cell.Translation6, code);
  EXPECT_EQ(cell.Translation12, "NNE Scan Image code");
  EXPECT_EQ(ai().vision.VisionScan, 1);

  cell.Translation8 = "a face";
  t.PutCell(learnt, cell);
  keywords::KwNNEScanImage(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "a face");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 80);
  EXPECT_EQ(ai().brain.BDLastEntry, learnt);   // nothing more learnt

  // With f4 68 the answer also goes in as input.
  ScanCell(68, "000000001", "", "nine.txt");
  keywords::KwNNEScanImage(ai());
  EXPECT_EQ(ai().shell.PutInText, "a face");
}

TEST_F(VisionScanTest, WithLearningOffANewCodeIsOnlyTheReply) {
  ai_text::WriteLines(t.home() / "nine.txt", {"2001"});
  ScanCell(0, "000000001", "", "nine.txt");
  keywords::KwNNEScanImage(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "si:111111111");
  EXPECT_EQ(ai().brain.BDLastEntry, 2010);
}

TEST_F(VisionScanTest, AUniformBlockGivesZeroWeightsAndItsBrightnessCode) {
  Image().FillRect({0, 0, 310, 230}, Rgb{10, 20, 30});   // colour value 1971210
  ai().engine.ProcessCellNumber = 2001;
  ai().brain.NNExpandedFields.CellWeights.fill(0.5f);
  vision::ImageToNNInputs(ai(), 152, 106, "win");
  const auto& w = ai().brain.NNExpandedFields.CellWeights;
  for (int k = 1; k <= 162; ++k) EXPECT_EQ(w[std::size_t(k)], 0.0f) << k;
  EXPECT_EQ(w[163], 0.5f);
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation3, 481);   // halved until below 512
  EXPECT_EQ(Image().Pixel(151, 105), kBlack);                 // the outline of the block
}

TEST_F(VisionScanTest, BlocksAreSampledColumnByColumnAroundTheirMean) {
  Image().FillRect({152, 106, 9, 9}, kBlack);   // the left half of the 18 x 9 block dark
  ai().engine.ProcessCellNumber = 2001;
  vision::ImageToNNInputs(ai(), 152, 106, "win");
  const auto& w = ai().brain.NNExpandedFields.CellWeights;
  for (int k = 1; k <= 81; ++k) EXPECT_FLOAT_EQ(w[std::size_t(k)], -0.8388608f) << k;
  for (int k = 82; k <= 162; ++k) EXPECT_FLOAT_EQ(w[std::size_t(k)], 1.0f) << k;   // " 0.8389" reads as 1

  // The click cell samples the user window, not the image window.
  ui().WindowCanvas(Win())->FillRect({0, 0, 640, 480}, Rgb{10, 20, 30});
  ai().engine.ProcessCellNumber = vision::kUserWindowClickCell;
  vision::ImageToNNInputs(ai(), 152, 106, "lc");
  EXPECT_EQ(w[1], 0.0f);
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation3, 481);
}

TEST(SampleWeight, SmallValuesArePushedAwayFromZeroByTheirText) {
  constexpr double middle = 8388607;
  struct Case {
    double offset;
    float weight;
  };
  const Case cases[] = {
      {0, 0.0f},          {2000000, 0.2f},   {500000, 0.5f},      // 0.05 reads " 0.0500": ten times
      {10000, 0.1f},                                             // 0.001: twice ten times
      {-300000, -1.0f},                                          // -0.03: a hundredfold, then cut
      {-6812000, -1.0f},  {8388608, 1.0f},   {-2000000, -0.2f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(vision::SampleWeight(middle + c.offset, 0), c.weight) << c.offset;
}

}  // namespace
