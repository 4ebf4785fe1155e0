// The image window through the GUI backend on a virtual display: a picture loaded with "imageload"
// shows scaled in the window, and a real click reports the colour under the pointer.
#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "gui/screen_checks.h"
#include "platform/wx/wx_platform.h"
#include "support/test_ai.h"
#include "vision/image_window.h"
#include "vision/vision_fixture.h"

using platform::Colour;

TEST(ImageWindowGui, ALoadedPictureShowsScaledAndAClickReportsItsColour) {
  TempFolder folder;
  platform::WxPlatform wx{platform::WxOptions{.unattended = true}};
  Ai ai{wx, folder.path()};
  ai.shell.AiName = "Ai";
  ai.shell.DebugMode = 1;
  std::filesystem::create_directories(folder.path() / "data");
  ASSERT_TRUE(brain::OpenBrainFile(ai));
  // WriteCell stores the current NNExpandedFields, so they are reset before the two values are
  // set, and nothing left over gets into the cell.
  ai.brain.NNExpandedFields = brain::BrainCell{};
  ai.brain.NNExpandedFields.Translation1 = 30;
  ai.brain.NNExpandedFields.Translation2 = 40;
  ASSERT_TRUE(brain::WriteCell(ai, vision::kImageWindowCell));
  // Left half red, right half blue.
  vision_test::WritePicture(folder.path() / "image" / "halves.png", 40, 30, [](int x, int) {
    // The picture is 40 wide, so the colour changes at its middle, x = 20.
    return x < 20 ? platform::Rgb{255, 0, 0} : platform::Rgb{0, 0, 255};
  });

  ai.shell.ImageWindowOn = 1;
  vision::ShowImageWindow(ai);
  // Cleared again, so that the load command starts from an empty cell and not from the 30 and 40
  // written for the window.
  ai.brain.NNExpandedFields = brain::BrainCell{};
  // The bare name is enough, though the picture lies in the image folder.
  ai.keywords.KeywordFileParam = "halves.png";
  vision::ImageLoadCommand(ai);
  const auto win = ai.vision.ImageWin;
  // Drawing takes a moment, so the test pumps events until the red shows or the time is up.
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, 50, 100) == Colour{255, 0, 0}; }, 3000));
  ASSERT_TRUE(wx.SaveScreenshot(win, ArtifactsDir() / "image_window.png"));
  const platform::ScreenPixels shot = wx.GrabWindow(win);
  EXPECT_EQ(shot.width, 310);
  EXPECT_EQ(shot.height, 230);
  EXPECT_GE(DistinctColours(shot), 2u) << "not blank";
  EXPECT_EQ(wx.PixelAt(win, 50, 100), (Colour{255, 0, 0}));
  // This point is 200 pixels to the right of the red one. The unscaled picture, 40 wide, could not
  // cover both, so the two colours together show the scaling.
  EXPECT_EQ(wx.PixelAt(win, 250, 100), (Colour{0, 0, 255}));

  wx.ClickAt(win, 250, 100, false);
  // The handler reports the window's own coordinates, 250 and 100, not those of a pixel in the
  // small picture.
  EXPECT_TRUE(wx.PumpUntil([&] { return ai.shell.EventMouseX == 250 && ai.shell.EventMouseY == 100; }, 3000))
      << "the click reached the image window's handler";
  brain::CloseBrainFile(ai);
}
