#include "vision/image_tools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "vision_fixture.h"

using namespace vision;
using vision_test::Solid;
using vision_test::VisionFixture;
using vision_test::WritePicture;

namespace {

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(s[at + std::size_t(i)]);
  return v;
}

// Each element of the array a colour of its own position.
void FillArray(Ai& ai) {
  for (int y = 1; y <= 480; ++y)
    for (int x = 1; x <= 640; ++x) ai.vision.ImageArray.Set(y, x, x + 1000 * y);
}

// The rectangle of a region or instructions keyword: f1 x, f2 y, f3 width, f4 height.
void Region(brain::BrainCell& k, int x, int y, int w, int h) {
  k.Translation1 = x;
  k.Translation2 = y;
  k.Translation3 = w;
  k.Translation4 = h;
}

}  // namespace

TEST(ImageSave, WritesA24BitBmpBottomRowFirst) {
  VisionFixture f;
  f.OpenDXWindow();
  f.ai().vision.ImageArray.Set(240, 1, ColourValue({1, 2, 3}));
  f.ai().vision.ImageArray.Set(1, 320, ColourValue({4, 5, 6}));
  f.ai().keywords.KeywordFileParam = (f.t.home() / "out.bmp").string();
  ImageSaveHTML(f.ai(), 1);
  const std::string bmp = FileText(f.t.home() / "out.bmp");
  ASSERT_EQ(bmp.size(), 230454u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), 230454u);
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 14), 40u);
  EXPECT_EQ(Le32(bmp, 18), 320u);
  EXPECT_EQ(Le32(bmp, 22), 240u);
  EXPECT_EQ(Le32(bmp, 34), 230400u);
  EXPECT_EQ(bmp.substr(54, 3), std::string("\3\2\1", 3)) << "pixel (1, 240) as blue, green, red";
  EXPECT_EQ(bmp.substr(bmp.size() - 3), std::string("\6\5\4", 3)) << "pixel (320, 1) last";
  // The file reads back as a picture with the same pixels.
  const PictureResult back = LoadPictureFile(f.t.home() / "out.bmp");
  ASSERT_TRUE(back.picture);
  EXPECT_EQ(back.picture->Pixel(0, 239), (platform::Rgb{1, 2, 3}));
  EXPECT_TRUE(f.Traced("Notifications:Saving image from variable..."));
  EXPECT_TRUE(f.Traced("Notifications:Finished"));
}

TEST(ImageSave, TheLargeScreenAndAFileThatCannotBeMade) {
  VisionFixture f;
  f.OpenDXWindow(1);
  DXWritePixel(f.ai(), 1, 480, ColourValue({9, 8, 7}));
  f.ai().keywords.KeywordFileParam = (f.t.home() / "big.bmp").string();
  ImageSaveHTML(f.ai(), 0);
  const std::string bmp = FileText(f.t.home() / "big.bmp");
  EXPECT_EQ(bmp.size(), 921654u);
  f.ai().keywords.KeywordFileParam = (f.t.home() / "no" / "such" / "folder.bmp").string();
  f.ClearTrace();
  ImageSaveHTML(f.ai(), 1);
  EXPECT_EQ(f.ai().shell.LogFields[3], "ImageSaveHTML - Can't create file");
  EXPECT_TRUE(f.Traced("Notifications:Finished"));
}

TEST(ImageRegion, EnlargesTheRegionFourTimes) {
  VisionFixture f;
  f.OpenDXWindow();
  FillArray(f.ai());
  f.Keyword().Translation1 = 100;
  f.Keyword().Translation2 = 100;
  f.Keyword().Translation3 = 80;
  f.Keyword().Translation4 = 60;
  ImageRegion(f.ai());
  EXPECT_TRUE(f.Traced("Notifications:ImageRegion 0.2500 0.2500"));
  // Screen (i, j) shows element (round(100 + j / 4), round(100 + i / 4)).
  struct Case { int i, j, x, y; };
  for (const auto& c : {Case{1, 1, 100, 100}, Case{3, 3, 101, 101}, Case{4, 8, 101, 102}, Case{319, 239, 180, 160},
                        Case{161, 121, 140, 130}})
    EXPECT_EQ(DXReadPixel(f.ai(), c.i, c.j), c.x + 1000 * c.y) << c.i << "," << c.j;
}

TEST(ImageRegion, RefusesMissingOrTooLargeSizesAndStaysInsideTheArray) {
  struct Case { int f1, f2, f3, f4; const char* message; };
  for (const auto& c : {Case{0, 0, 0, 10, "ImageRegion...values not set aborting..."},
                        Case{0, 0, 400, 10, "ImageRegion...region larger than the picture aborting..."},
                        Case{0, 0, 10, 300, "ImageRegion...region larger than the picture aborting..."},
                        Case{0, 0, -5, 10, "ImageRegion...region larger than the picture aborting..."}}) {
    VisionFixture f;
    f.OpenDXWindow();
    f.Keyword().Translation1 = c.f1;
    f.Keyword().Translation2 = c.f2;
    f.Keyword().Translation3 = c.f3;
    f.Keyword().Translation4 = c.f4;
    DXWritePixel(f.ai(), 5, 5, 42);
    ImageRegion(f.ai());
    EXPECT_TRUE(f.Traced(std::string("Notifications:") + c.message)) << c.f3 << "," << c.f4;
    EXPECT_EQ(DXReadPixel(f.ai(), 5, 5), 42);
  }
  // A region reaching past the picture's edge shows the edge pixels.
  VisionFixture f;
  f.OpenDXWindow();
  FillArray(f.ai());
  f.Keyword().Translation1 = 300;
  f.Keyword().Translation2 = 5000;
  f.Keyword().Translation3 = 160;
  f.Keyword().Translation4 = 120;
  ImageRegion(f.ai());
  EXPECT_EQ(DXReadPixel(f.ai(), 200, 10), 320 + 1000 * 240);
}

TEST(ImageInstructions, SamplesWithTheStepAndCountsPixelAndColumnTexts) {
  VisionFixture f;
  f.OpenDXWindow();
  auto& k = f.Keyword();
  Region(k, 10, 20, 10, 10);
  k.Translation12 = "2";
  k.Translation7 = "M";
  k.Translation8 = ".";
  k.Translation10 = "|";
  k.Translation9 = (f.t.home() / "ins.txt").string();
  f.ai().keywords.KeywordF11 = "3";
  f.ai().vision.PixelClassMap.Set(22, 12, 3);
  f.t.ClearStatusLines();
  ImageInstructions(f.ai());
  EXPECT_EQ(f.t.StatusLines().back(), "K:   ISF:   number of instructions: 42");
  const std::string text = FileText(f.t.home() / "ins.txt");
  EXPECT_EQ(text.size(), 42u);
  EXPECT_EQ(text.substr(0, 14), "......|.M....|");
  // The reduced copy sits in the corner of the region: the sample of column 1, row 2 at
  // (x0 + 1, y0 + 2), green for class 3.
  EXPECT_EQ(DXReadPixel(f.ai(), 11, 22), ColourValue({0, 255, 0}));
}

TEST(ImageInstructions, MarksClassesByASubstringTestWithTheirColours) {
  VisionFixture f;
  f.OpenDXWindow();
  auto& k = f.Keyword();
  Region(k, 1, 2, 5, 2);
  k.Translation12 = "1";
  k.Translation9 = (f.t.home() / "ins.txt").string();
  f.ai().keywords.KeywordF11 = "12";
  const int classes[] = {1, 2, 12, 3, 0, 5};
  for (int i = 0; i < 6; ++i) f.ai().vision.PixelClassMap.Set(3, 1 + i, std::uint8_t(classes[i]));
  ImageInstructions(f.ai());
  // Row 3 lies inside the red frame drawn round rows 2..4 and columns 1..6.
  EXPECT_EQ(DXReadPixel(f.ai(), 2, 3), ColourValue({255, 0, 0})) << "class 2: red";
  EXPECT_EQ(DXReadPixel(f.ai(), 3, 3), ColourValue({255, 255, 0})) << "class 12: yellow";
  EXPECT_EQ(DXReadPixel(f.ai(), 4, 3), ColourValue({0, 0, 0})) << "class 3 not asked for";
  EXPECT_EQ(DXReadPixel(f.ai(), 1, 2), ColourValue({255, 0, 0})) << "the frame";
}

TEST(ImageInstructions, ANegativeCornerIsClampedAndAFileErrorStillReports) {
  VisionFixture f;
  f.OpenDXWindow();
  auto& k = f.Keyword();
  Region(k, -50, -50, 3, 3);
  k.Translation9 = (f.t.home() / "ins.txt").string();
  f.t.ClearStatusLines();
  ImageInstructions(f.ai());
  EXPECT_EQ(f.t.StatusLines().back(), "K:   ISF:   number of instructions: 20");
  k.Translation9 = (f.t.home() / "no" / "folder" / "x.txt").string();
  ImageInstructions(f.ai());
  EXPECT_EQ(f.t.StatusLines().back(), "K:   ISF:   number of instructions: 0");
}

// A width of -2,000,000,000 samples nothing and draws only the part of its frame on the screen.
TEST(ImageInstructions, AFarNegativeWidthReturnsAtOnce) {
  VisionFixture f;
  f.OpenDXWindow();
  auto& k = f.Keyword();
  Region(k, 5, 5, -2000000000, 3);
  k.Translation9 = (f.t.home() / "ins.txt").string();
  f.t.ClearStatusLines();
  ImageInstructions(f.ai());
  EXPECT_EQ(f.t.StatusLines().back(), "K:   ISF:   number of instructions: 0");
  // The frame's top and bottom from x 5 leftwards to the screen's edge, and its right side at x 5.
  EXPECT_EQ(DXReadPixel(f.ai(), 0, 5), ColourValue({255, 0, 0}));
  EXPECT_EQ(DXReadPixel(f.ai(), 5, 8), ColourValue({255, 0, 0}));
  EXPECT_EQ(DXReadPixel(f.ai(), 6, 5), 0);
  // Only those points were walked: 6 of the top, 6 of the bottom, 4 of the right side, none of the
  // left side far off the screen.
  EXPECT_EQ(f.ai().vision.DXScreen.linePoints, 16);
}

TEST(ImageMerge, AddsThePictureByTheColourRules) {
  struct Case { int f1, f3; const char* f7; platform::Rgb picture, array, want; bool stored; };
  const Case cases[] = {
      {0, 0, "rgb:0,0,0", {10, 0, 20}, {5, 5, 5}, {15, 0, 25}, true},        // above 0: added where above
      {1, 0, "rgb:100,100,100", {10, 200, 20}, {5, 5, 5}, {15, 200, 25}, true},  // below: added where below
      {0, 0, "", {250, 1, 1}, {10, 1, 1}, {255, 2, 2}, true},               // no rule: all, clamped
      {0, 600, "", {10, 1, 1}, {10, 1, 1}, {0, 0, 0}, false},               // sum below f3: not stored
      {1, 600, "", {10, 1, 1}, {10, 1, 1}, {20, 2, 2}, true},               // f1 1: stored below f3
  };
  for (const auto& c : cases) {
    VisionFixture f;
    f.OpenDXWindow();
    WritePicture(f.t.home() / "image" / "m.png", 4, 4, Solid(c.picture));
    for (int y = 1; y <= 240; ++y)
      for (int x = 1; x <= 320; ++x) f.ai().vision.ImageArray.Set(y, x, ColourValue(c.array));
    f.Keyword().Translation1 = c.f1;
    f.Keyword().Translation3 = c.f3;
    f.Keyword().Translation7 = c.f7;
    f.ai().keywords.KeywordFileParam = "m.png";
    ImageMerge(f.ai());
    const std::int32_t got = f.ai().vision.ImageArray.At(50, 50);
    EXPECT_EQ(got, c.stored ? ColourValue(c.want) : ColourValue(c.array)) << c.f7 << " " << c.f3;
  }
  VisionFixture off;   // the DirectX window off: nothing
  off.ai().vision.ImageArray.Set(50, 50, 3);
  off.ai().keywords.KeywordFileParam = "m.png";
  ImageMerge(off.ai());
  EXPECT_EQ(off.ai().vision.ImageArray.At(50, 50), 3);
}
