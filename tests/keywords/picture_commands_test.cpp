// Picture command words reach the picture routines through the dispatcher, with the chain going on
// or ending as each word's row says.
#include <gtest/gtest.h>

#include <fstream>

#include "keywords/keyword_fixture.h"
#include "vision/dx_window.h"
#include "vision/image_window.h"
#include "../vision/vision_fixture.h"

namespace {

using vision_test::Solid;
using vision_test::WritePicture;

class PictureCommandsTest : public KeywordTest {};

TEST_F(PictureCommandsTest, ImageLoadDrawsThePictureAndImageSaveWritesTheImageArray) {
  ai().shell.ImageWindowOn = 1;
  vision::ShowImageWindow(ai());
  WritePicture(t.home() / "image" / "p.png", 8, 8, Solid({0, 0, 255}));
  Run("imageload", {.f9 = "p.png"});
  EXPECT_EQ(t.platform().headlessUi().WindowCanvas(ai().vision.ImageWin)->Pixel(100, 100),
            (platform::Rgb{0, 0, 255}));
  EXPECT_EQ(ai().vision.BackgroundPicture.width(), 8);

  // f1 1: the image array (640 x 480 at most, here the small screen 320 x 240) as a 24-bit BMP.
  Run("imagesave", {.f9 = "saved.bmp", .f1 = 1});
  std::ifstream bmp(t.home() / "saved.bmp", std::ios::binary);
  ASSERT_TRUE(bmp.good());
  char magic[2] = {};
  bmp.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
}

TEST_F(PictureCommandsTest, ImageStepTakesAStepOfOneToTen) {
  struct Case { int f4; int step; };
  ai().vision.DXScanStep = 2;
  for (const Case c : {Case{5, 5}, Case{11, 5}, Case{0, 5}, Case{10, 10}}) {
    const int n = AddKeyword("step" + std::to_string(c.f4), "imagestep");
    brain::BrainCell cell = t.Cell(n);
    cell.Translation4 = c.f4;
    t.PutCell(n, cell);
    RunCell(n);
    EXPECT_EQ(ai().vision.DXScanStep, c.step) << c.f4;
  }
}

TEST_F(PictureCommandsTest, TheScanWordsRunTheirScansOnTheKeywordCell) {
  ai().vision.ISFCodes[1] = "2";
  struct Case { const char* word; const char* bands; };
  // The band code of an empty picture: nothing classified; for the grey-type scan a sensitivity
  // (f3) of 0 makes every neighbour differ.
  for (const Case c : {Case{"imagescanfunctions", "000000000"}, Case{"imagescanfunctionscalibrate", "000000000"},
                       Case{"greytype", "111111111"}}) {
    const int n = Run(c.word, {.f1 = 2});
    EXPECT_EQ(t.Cell(n).InputCode, c.bands) << c.word;
  }
  // The colour scans write the light/dark cell (all pixels dark: 76,241 -> 76 -> 255 - 76).
  EXPECT_EQ(t.Cell(1612).InputCode, "010110011");
}

}  // namespace
