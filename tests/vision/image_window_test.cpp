/*
 * Each test builds its own VisionFixture, opens the windows it needs and then runs the image
 * window and picture commands against them, so no state passes between tests. For loading, a small
 * picture is written under the fixture's home folder, its name goes into KeywordFileParam and
 * ImageLoadCommand runs. The outcome is read back from the window canvas, the DirectX screen and
 * BackgroundPicture, the current picture that later redraws use. Solid colours make a single pixel
 * enough to tell which picture was drawn.
 */
#include "vision/image_window.h"

#include <gtest/gtest.h>

#include "vision_fixture.h"

using namespace vision;
using vision_test::Solid;
using vision_test::VisionFixture;
using vision_test::WritePicture;

namespace {
constexpr platform::Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 200, 0};
}

TEST(ImageWindow, ShowsAtTheCellPlaceAndHidesWhenItsSettingIsOff) {
  VisionFixture f;
  brain::BrainCell place;
  place.Translation1 = 40;
  place.Translation2 = 50;
  // The cell is stored before the window opens, so f1 40 and f2 50 are there to become its left
  // and top; the size stays 310 x 230.
  f.t.PutCell(kImageWindowCell, place);
  f.OpenImageWindow();
  const auto win = f.ai().vision.ImageWin;
  ASSERT_NE(win, 0);
  EXPECT_TRUE(f.ui().IsVisible(win));
  EXPECT_EQ(f.ui().WindowRect(win), (platform::Rect{40, 50, 310, 230}));
  // The close box only hides it; showing it again reuses it.
  f.ui().SendEvent({platform::EventKind::Close, win});
  EXPECT_FALSE(f.ui().IsVisible(win));
  vision::ShowImageWindow(f.ai());
  EXPECT_TRUE(f.ui().IsVisible(win));
  EXPECT_EQ(f.ai().vision.ImageWin, win);
  // The same call that shows the window also hides it once the setting is 0.
  f.ai().shell.ImageWindowOn = 0;
  vision::ShowImageWindow(f.ai());
  EXPECT_FALSE(f.ui().IsVisible(win));
}

TEST(ImageLoad, LoadsFromTheImageFolderAndDrawsScaledIntoTheImageWindow) {
  VisionFixture f;
  f.OpenImageWindow();
  // Left half red, right half blue: scaled to 310 wide the halves meet at 155.
  WritePicture(f.t.home() / "image" / "pic.png", 20, 10,
               [](int x, int) { return x < 10 ? kRed : kBlue; });
  f.ai().keywords.KeywordFileParam = "pic.png";
  ImageLoadCommand(f.ai());
  EXPECT_EQ(f.ai().keywords.KeywordFileParam, (f.t.home() / "image" / "pic.png").string())
      << "the register keeps the completed name";
  // x 10 and x 300 lie far from the seam at 155, so blending from the scaling can't change these
  // colours.
  EXPECT_EQ(f.ImageWindowPixel(10, 100), kRed);
  EXPECT_EQ(f.ImageWindowPixel(300, 200), kBlue);
  // The current picture keeps the file's own width of 20, not the scaled 310.
  EXPECT_EQ(f.ai().vision.BackgroundPicture.width(), 20);
  // A later redraw shows the same picture.
  f.ui().WindowCanvas(f.ai().vision.ImageWin)->FillRect({0, 0, 310, 230}, {});
  // The canvas was just painted over, so blue at (300, 200) can only come from this redraw.
  RedrawImageWindow(f.ai());
  EXPECT_EQ(f.ImageWindowPixel(300, 200), kBlue);
}

TEST(ImageLoad, TakesTheNameUnchangedWithF3OneOrAnAbsoluteNameAndNothingWhenEmpty) {
  VisionFixture f;
  f.OpenImageWindow();
  WritePicture(f.t.home() / "elsewhere" / "g.png", 4, 4, Solid(kGreen));
  f.ai().keywords.KeywordFileParam = "";
  ImageLoadCommand(f.ai());
  EXPECT_EQ(f.ai().vision.BackgroundPicture.width(), 0) << "empty f9 changes nothing";

  f.ai().keywords.KeywordFileParam = "elsewhere/g.png";
  // No such file exists below the image folder, so green shows that f3 1 stops the folder from
  // being put in front.
  f.Keyword().Translation3 = 1;
  ImageLoadCommand(f.ai());
  EXPECT_EQ(f.ImageWindowPixel(5, 5), kGreen);

  WritePicture(f.t.home() / "abs.png", 4, 4, Solid(kRed));
  // With f3 back at 0, only the absolute name keeps the folder off. Red differs from the green
  // already shown, so a failed load would be noticed.
  f.Keyword().Translation3 = 0;
  f.ai().keywords.KeywordFileParam = (f.t.home() / "abs.png").string();
  ImageLoadCommand(f.ai());
  EXPECT_EQ(f.ImageWindowPixel(5, 5), kRed);
}

TEST(ImageLoad, F1SelectsTheTargetsEachOnlyWithItsSettingOn) {
  struct Case { int f1; bool imageWindowOn; bool window, screen; };
  // f1 0 draws to both targets, 1 to the screen only and 2 to the window only. In the last case f1
  // 0 asks for both, but the window's setting is off, leaving the screen.
  for (const auto& c : {Case{0, true, true, true}, Case{1, true, false, true}, Case{2, true, true, false},
                        Case{0, false, false, true}}) {
    VisionFixture f;
    f.OpenImageWindow();
    f.OpenDXWindow();
    // The setting changes after the window is open, so its canvas can still be read when nothing
    // should be drawn there.
    f.ai().shell.ImageWindowOn = c.imageWindowOn ? 1 : 0;
    WritePicture(f.t.home() / "image" / "p.png", 8, 8, Solid(kBlue));
    f.ai().keywords.KeywordFileParam = "p.png";
    f.Keyword().Translation1 = c.f1;
    ImageLoadCommand(f.ai());
    // Comparing the match with a bool also checks that an unselected target was left alone.
    EXPECT_EQ(f.ImageWindowPixel(100, 100) == kBlue, c.window) << c.f1 << c.imageWindowOn;
    EXPECT_EQ(DXReadPixel(f.ai(), 100, 100) == ColourValue(kBlue), c.screen) << c.f1 << c.imageWindowOn;
    EXPECT_EQ(f.ai().vision.BackgroundPicture.width(), 8) << "the current picture is replaced either way";
  }
}

TEST(ImageLoad, APictureThatFailsKeepsTheCurrentOneAndSaysWhyOnTheStatusLine) {
  VisionFixture f;
  f.OpenImageWindow();
  WritePicture(f.t.home() / "image" / "good.png", 4, 4, Solid(kRed));
  f.ai().keywords.KeywordFileParam = "good.png";
  ImageLoadCommand(f.ai());
  {
    // The inner block closes the stream, so the text is in the file before the load reads it.
    std::ofstream bad(f.t.home() / "image" / "bad.jpg");
    bad << "not a picture at all";
  }
  // A folder with a picture's name exists on disk, yet is reported like a missing file.
  std::filesystem::create_directories(f.t.home() / "image" / "folder.jpg");
  const struct {
    const char* name;
    const char* why;
  } cases[] = {{"bad.jpg", "not a picture"}, {"missing.jpg", "can't open file"}, {"folder.jpg", "can't open file"}};
  for (const auto& c : cases) {
    const char* name = c.name;
    f.ClearTrace();
    f.ai().keywords.KeywordFileParam = name;
    ImageLoadCommand(f.ai());
    EXPECT_TRUE(f.Traced(std::string("Notifications:Can't load picture ") + name)) << name;
    // On the terminal too: a status line says which picture and why.
    const auto lines = f.t.StatusLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string("K:   IMG:   Can't load picture ") + name + ": " + c.why);
    // Both the stored picture and the window must still be the red one loaded first.
    EXPECT_EQ(f.ai().vision.BackgroundPicture.Pixel(1, 1), kRed) << name;
    EXPECT_EQ(f.ImageWindowPixel(5, 5), kRed) << name;
  }
}

TEST(ImageWindow, ALeftClickReportsThePixelColour) {
  VisionFixture f;
  f.OpenImageWindow();
  WritePicture(f.t.home() / "image" / "c.png", 2, 1,
               [](int x, int) { return x == 0 ? platform::Rgb{12, 200, 7} : platform::Rgb{255, 255, 255}; });
  f.ai().keywords.KeywordFileParam = "c.png";
  ImageLoadCommand(f.ai());
  const auto win = f.ai().vision.ImageWin;
  // The report comes on releasing the left button. Two pixels stretched over 310 put x 20 in the
  // first and x 300 in the second; three different channel values would expose a swapped order.
  f.ui().SendEvent({platform::EventKind::Mouse, win, 0, platform::kLeftUp, 20, 20});
  EXPECT_TRUE(f.Traced("Notifications:Red 12 Green 200 Blue 7"));
  f.ui().SendEvent({platform::EventKind::Mouse, win, 0, platform::kLeftUp, 300, 20});
  EXPECT_TRUE(f.Traced("Notifications:Red 255 Green 255 Blue 255"));
}

TEST(ClearImageWindow, ShowsClsInTheWindowOrOnTheScreenAndNothingInTheSmallDisplay) {
  VisionFixture f;
  f.OpenImageWindow();
  f.OpenDXWindow();
  WritePicture(f.t.home() / "image" / "cls.jpg", 4, 4, Solid({255, 255, 255}));
  // This case runs first, while the current picture is still empty, so width 0 proves that nothing
  // was loaded.
  f.ai().shell.CheckBox6 = 1;
  ClearImageWindow(f.ai(), 0);
  EXPECT_EQ(f.ai().vision.BackgroundPicture.width(), 0) << "small display: nothing at all";
  f.ai().shell.CheckBox6 = 0;
  ClearImageWindow(f.ai(), 0);
  EXPECT_EQ(f.ImageWindowPixel(50, 50), (platform::Rgb{255, 255, 255}));
  EXPECT_EQ(f.ai().vision.BackgroundPicture.width(), 4);
  // The second argument picks the target: 0 was the image window, 1 is the DirectX screen.
  ClearImageWindow(f.ai(), 1);
  EXPECT_EQ(DXReadPixel(f.ai(), 50, 50), ColourValue({255, 255, 255}));
}
