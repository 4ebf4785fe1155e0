// The talking face: its geometry from the gaze and mouth codes, where it is drawn, and the mouth
// moving once per word of a reply on timer 8.
#include <gtest/gtest.h>

#include <vector>

#include "keywords/user_window_commands.h"
#include "pipeline/say_print.h"
#include "vision/image_window.h"
#include "vision/talking_face.h"
#include "vision/user_window_fixture.h"

using vision::FaceGeometry;
using vision::FaceLine;
using vision::FacePoint;

namespace {

TEST(FaceGeometry, GazePositionsPickThePupilOffsetsWithFourWinning) {
  struct Case {
    const char* gaze;
    int dx, dy;
  };
  const Case cases[] = {
      {"", 5, 5},          {"000000000", 5, 5}, {"100000000", 10, 10}, {"001000000", 0, 10},
      {"000000001", 0, 0}, {"000100001", 10, 5}, {"100010000", 5, 5},  {"000001001", 0, 5},
      {"111111111", 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gaze);
    const vision::FaceLooks f = FaceGeometry(c.gaze, "000000000", 110, 110);
    EXPECT_EQ(f.leftPupil, (FacePoint{95 + c.dx, 95 + c.dy}));
    EXPECT_EQ(f.rightPupil, (FacePoint{147 + c.dx, 95 + c.dy}));
  }
}

TEST(FaceGeometry, MouthCodesLiftAndDropTheLipLines) {
  const int x = 110, y = 110, Y = y + 25;
  struct Case {
    const char* mouth;
    std::array<FaceLine, 4> lines;
  };
  const FaceLine closedLeft{x - 20, Y, x + 5, Y}, closedRight{x + 5, Y, x + 30, Y};
  const Case cases[] = {
      {"000000000", {closedLeft, closedRight, closedLeft, closedRight}},
      {"001000001", {closedLeft, closedRight, closedLeft, closedRight}},   // 3 and 9 are not used
      {"110000000", {FaceLine{x - 20, Y - 5, x + 5, Y - 5}, FaceLine{x + 5, Y - 5, x + 30, Y}, closedLeft, closedRight}},
      // Position 6 alone moves the whole middle of the lower lip: both lower lines take it.
      {"000001000", {closedLeft, closedRight, FaceLine{x - 20, Y, x + 5, Y + 5}, FaceLine{x + 5, Y + 5, x + 30, Y}}},
      {"000110010", {FaceLine{x - 20, Y, x + 5, Y}, FaceLine{x + 5, Y, x + 30, Y - 5},
                     FaceLine{x - 20, Y + 5, x + 5, Y}, FaceLine{x + 5, Y, x + 30, Y + 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mouth);
    EXPECT_EQ(FaceGeometry("", c.mouth, x, y).mouth, c.lines);
  }
}

class TalkingFaceTest : public UserWindowTest {
 protected:
  void SetUp() override {
    UserWindowTest::SetUp();
    ai().shell.ImageWindowOn = 1;
    Build();
    ASSERT_NE(ai().vision.ImageWin, 0);
  }
  platform::Canvas& ImageCanvas() { return *ui().WindowCanvas(ai().vision.ImageWin); }
};

TEST_F(TalkingFaceTest, WithoutAFaceCellTheFaceIsBlackAndWhiteInTheImageWindow) {
  EXPECT_EQ(ai().vision.FaceCell, 0);
  brain::BrainCell cell;
  cell.OutputCode = "000000001";   // gaze top left, mouth with no lifted position
  t.PutCell(2001, cell);
  brain::ReadCell(ai(), 2001);
  vision::DrawFace(ai(), "", vision::kFaceX, vision::kFaceY);
  platform::Canvas& c = ImageCanvas();
  const platform::Rgb black{}, white{255, 255, 255};
  EXPECT_EQ(c.Pixel(110, 60), black);      // the head's outline
  EXPECT_EQ(c.Pixel(110, 70), white);      // its fill
  EXPECT_EQ(c.Pixel(100, 85), black);      // the left eye's outline
  EXPECT_EQ(c.Pixel(95, 95), black);       // the left pupil, offsets (0, 0)
  EXPECT_EQ(c.Pixel(147, 95), black);      // the right pupil
  EXPECT_EQ(c.Pixel(110, 135), black);     // the closed mouth
  EXPECT_EQ(c.Pixel(110, 140), white);
}

TEST_F(TalkingFaceTest, TheUwfaceCellPlacesAndColoursTheFaceInTheUserWindow) {
  brain::BrainCell face = ControlCell("<uwface>", 200, 150);
  face.Translation8 = "head:255,255,0";   // a yellow head
  t.PutCell(2001, face);
  Build();
  EXPECT_EQ(ai().vision.FaceCell, 2001);
  platform::Canvas& c = *ui().WindowCanvas(Win());
  EXPECT_EQ(c.Pixel(200, 100), (platform::Rgb{0, 0, 255}));   // outline blue by default
  EXPECT_EQ(c.Pixel(200, 115), (platform::Rgb{255, 255, 0}));
  EXPECT_EQ(c.Pixel(190, 140), (platform::Rgb{0, 0, 0}));     // a pupil on the red eye
  EXPECT_EQ(c.Pixel(180, 140), (platform::Rgb{255, 0, 0}));
  // Later faces go to the same place, whatever place the caller names.
  vision::DrawFace(ai(), "111111111", vision::kFaceX, vision::kFaceY);
  EXPECT_EQ(c.Pixel(200, 170), (platform::Rgb{0, 0, 255}));   // the lifted upper lip
}

TEST_F(TalkingFaceTest, OneMovementPerWordWhateverTheBlanks) {
  struct Case {
    const char* said;
    int movements;
  };
  const Case cases[] = {{"a  b", 2}, {"hello there ", 2}, {" one ", 1}, {"", 0}};
  for (const Case& c : cases) {
    ai().devices.UDPOut = c.said;
    vision::TalkFaceStart(ai());
    EXPECT_EQ(ai().vision.TalkFaceCount, c.movements) << '"' << c.said << '"';
  }
}

TEST_F(TalkingFaceTest, AFourWordReplyMovesTheMouthFourTimes260MsApartThenClosesIt) {
  ai().vision.FaceOn = 1;
  std::vector<std::int64_t> ticks;
  platform::WindowSpec spec;
  spec.title = "Main";
  ai().shell.AiWin = ui().OpenWindow(spec, [&](const platform::Event& e) {
    if (e.kind != platform::EventKind::Timer || e.control != vision::kTalkFaceTimer) return;
    ai().platform.loop().KillTimer(ai().shell.AiWin, vision::kTalkFaceTimer);
    ticks.push_back(ai().platform.clock().TickMs());
    vision::TalkFaceTick(ai());
  });
  const std::int64_t start = ai().platform.clock().TickMs();
  pipeline::SayPrint(ai(), "one two three four", "Test");
  EXPECT_EQ(ai().vision.TalkFaceCount, 4);
  t.Advance(2000);
  ASSERT_EQ(ticks.size(), 5u);   // four mouths, then the closed one
  for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - start, 260 * std::int64_t(i + 1));
  EXPECT_EQ(ai().vision.TalkFaceCount, 0);
  EXPECT_FALSE(ai().platform.loop().TimerRunning(ai().shell.AiWin, vision::kTalkFaceTimer));
  EXPECT_EQ(ImageCanvas().Pixel(110, 135), (platform::Rgb{}));   // the mouth closed at the end

  // After "faceoff" replies leave the face alone; "face" still draws it once.
  keywords::KwFaceOff(ai());
  pipeline::SayPrint(ai(), "two words", "Test");
  EXPECT_FALSE(ai().platform.loop().TimerRunning(ai().shell.AiWin, vision::kTalkFaceTimer));
  ImageCanvas().FillRect({0, 0, 310, 230}, platform::Rgb{9, 9, 9});
  ai().keywords.KeywordCellNumber = 2001;
  keywords::KwFace(ai());
  EXPECT_EQ(ImageCanvas().Pixel(110, 60), (platform::Rgb{}));
  keywords::KwFaceOn(ai());
  EXPECT_EQ(ai().vision.FaceOn, 1);
}

}  // namespace
