// The main window through the GUI backend on a virtual display: typing into the input box, the
// two forms, the layout switch, fonts and colours, the tray and the hint window. Screenshots are
// kept in the build folder's artifacts folder.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "brain/brain_file.h"
#include "gui/screen_checks.h"
#include "platform/canvas.h"
#include "platform/wx/wx_platform.h"
#include "core/ai.h"
#include "support/test_ai.h"

using namespace shell;
using platform::Colour;
using platform::Rect;

namespace {

std::size_t CountColour(const platform::ScreenPixels& p, Colour c) {
  std::size_t n = 0;
  for (const Colour& d : p.data) n += d == c;
  return n;
}

class MainWindowGui : public ::testing::Test {
 protected:
  MainWindowGui() {
    ai.shell.AiName = "Ai";
    ai.shell.AiVersion = "test";
    ai.shell.WinLeft = 10;
    ai.shell.WinTop = 10;
    ai.shell.WinWidth = 900;
    // A fresh start folder with our icon in it, and cell 816 with readable colours.
    std::filesystem::create_directories(folder.path() / "image");
    std::filesystem::copy_file(SourceDir() / "image/VantrelAiIcon.ico", folder.path() / "image/VantrelAiIcon.ico");
    std::filesystem::create_directories(folder.path() / "data");
    EXPECT_TRUE(brain::OpenBrainFile(ai));
    auto& cell = ai.brain.NNExpandedFields;
    cell = brain::BrainCell{};
    cell.Translation1 = 11;
    cell.Translation2 = 400;
    cell.Translation3 = 30;
    cell.Translation4 = 220;
    cell.Translation12 = "DejaVu Sans";
    EXPECT_TRUE(brain::WriteCell(ai, kFontColoursCell));
    ai.shell.AiIcon = wx.ui().LoadPicture(HomePath(ai, "image\\VantrelAiIcon.ico"));
    ai.shell.TrayIcon = wx.ui().LoadPicture(HomePath(ai, "image\\VantrelAiIcon.ico"));
  }
  ~MainWindowGui() override { brain::CloseBrainFile(ai); }

  void Open() {
    OpenMainWindow(ai);
    SetFontsColours(ai);
    if (ai.shell.CheckBox6 != 1) ResizeMainControls(ai);
    wx.PumpFor(300);
  }

  TempFolder folder;
  platform::WxPlatform wx{platform::WxOptions{.unattended = true}};
  Ai ai{wx, folder.path()};
  platform::Ui& ui = wx.ui();
};

TEST_F(MainWindowGui, TypingIntoTheInputBoxReachesTheHandlerAndTheScreen) {
  Open();
  ASSERT_NE(ai.shell.AiIcon, 0) << "our icon loads";
  const Rect place = ui.WindowRect(ai.shell.AiWin);
  // 630 by 600 with the frame the window manager puts round it (its own borders may differ from the
  // toolkit's guess by a few pixels).
  EXPECT_NEAR(place.width, 630, 8);
  EXPECT_NEAR(place.height, 600, 8);

  wx.TypeInto(ai.shell.AiWin, kInputBox, "dog is a noun", false);
  EXPECT_EQ(ui.GetText(ai.shell.AiWin, kInputBox), "dog is a noun");

  const auto shot = ArtifactsDir() / "main_window.png";
  ASSERT_TRUE(wx.SaveScreenshot(ai.shell.AiWin, shot));
  const platform::ScreenPixels pixels = platform::WxPlatform::LoadPng(shot);
  ASSERT_FALSE(pixels.empty());
  EXPECT_GT(DistinctColours(pixels), 10u) << "the screenshot is not blank";
  // The window is cleared to the grey of cell 816, and the boxes show green text on it.
  EXPECT_EQ(pixels.At(5, 5), (Colour{30, 30, 30}));
  const Rect input = wx.ControlPlace(ai.shell.AiWin, kInputBox);
  std::size_t green = 0;
  for (int y = input.top; y < input.top + input.height; ++y)
    for (int x = input.left; x < input.left + input.width; ++x) {
      const Colour c = pixels.At(x, y);
      green += c.green > 120 && c.red < 80 && c.blue < 80;
    }
  EXPECT_GT(green, 20u) << "the typed text is drawn in green";

  // Enter hands the text to the Ai, which takes it out of the box.
  wx.TypeInto(ai.shell.AiWin, kInputBox, "", true);
  EXPECT_EQ(ai.shell.EventControlId, kInputBox);
  EXPECT_EQ(ai.shell.EventNotifyCode, platform::kNotifyEnter);
  EXPECT_EQ(ui.GetText(ai.shell.AiWin, kInputBox), "");
}

TEST_F(MainWindowGui, LayoutFollowsTheClientHeight) {
  Open();
  const Rect tall = wx.ControlPlace(ai.shell.AiWin, kOutputLine);
  const Rect client = ui.ClientRect(ai.shell.AiWin);
  EXPECT_EQ(tall, (Rect{26, client.height - 20 - 125, client.width - 26, 84}));
  ui.SetText(ai.shell.AiWin, kInputBox, "still typing");
  // Shrinking the window makes the handler lay the controls out in the low column.
  // The window manager's frame takes its share of the outer size: the layout follows the client
  // area that is left.
  ui.MoveWindow(ai.shell.AiWin, {10, 10, 400, 250});
  Rect low;
  wx.PumpUntil([&] {
    low = ui.ClientRect(ai.shell.AiWin);
    return low.height <= 250 && wx.ControlPlace(ai.shell.AiWin, kOutputLine).top == low.height - 20 - 83;
  }, 3000);
  ASSERT_LE(low.height - 20, 230) << "the low column";
  const int H = low.height - 20;
  EXPECT_EQ(wx.ControlPlace(ai.shell.AiWin, kOutputLine), (Rect{26, H - 83, low.width - 26, 42}));
  EXPECT_EQ(wx.ControlPlace(ai.shell.AiWin, kScrollBox), (Rect{26, 20, low.width - 26, H - 103}));
  EXPECT_EQ(ui.GetText(ai.shell.AiWin, kInputBox), "still typing");
  const Rect status = wx.ControlPlace(ai.shell.AiWin, kStatusBar);
  EXPECT_EQ(status.top + status.height, low.height) << "the status bar sits at the bottom edge";
}

TEST_F(MainWindowGui, SmallDisplayOpens280By140WithItsFont) {
  ai.shell.CheckBox6 = 1;
  Open();
  const Rect place = ui.WindowRect(ai.shell.AiWin);
  EXPECT_EQ(place.width, 280);
  EXPECT_EQ(place.height, 140);
  EXPECT_EQ(wx.ControlPlace(ai.shell.AiWin, kInputBox), (Rect{7, 115, 245, 21}));
  EXPECT_EQ(wx.ControlFont(ai.shell.AiWin, kInputBox).points, 8);
  ASSERT_TRUE(wx.SaveScreenshot(ai.shell.AiWin, ArtifactsDir() / "small_display.png"));
  wx.PumpUntil([&] { return wx.PixelAt(ai.shell.AiWin, 50, 50) == Colour{0, 0, 0}; }, 3000);
  EXPECT_EQ(wx.PixelAt(ai.shell.AiWin, 50, 50), (Colour{0, 0, 0})) << "black background by default";
}

TEST_F(MainWindowGui, WindowHidesIntoTheTrayAndComesBack) {
  Open();
  // The tray host starts alongside the display; give it a moment.
  for (int i = 0; i < 60 && !wx.TrayAvailable(); ++i) wx.PumpFor(50);
  ASSERT_TRUE(wx.TrayAvailable()) << "a tray host runs on the test display";
  ai.shell.SendToTrayOn = 1;
  SendToTray(ai);
  wx.PumpFor(500);
  EXPECT_FALSE(ui.IsVisible(ai.shell.AiWin));
  EXPECT_TRUE(ui.HasTrayIcon(ai.shell.AiWin));
  // The tray sits at the bottom edge of the screen: our icon's ring green shows there.
  const Rect screen = wx.ScreenSize();
  EXPECT_TRUE(wx.PumpUntil([&] {
    return CountColour(wx.GrabScreen({0, screen.height - 40, screen.width, 40}), Colour{60, 220, 40}) > 0;
  }, 3000)) << "the icon is drawn in the tray";
  // A double click on the icon brings the window back.
  ui.SendEvent({platform::EventKind::Tray, ai.shell.AiWin, 1, platform::kLeftDoubleClick});
  wx.PumpFor(300);
  EXPECT_TRUE(ui.IsVisible(ai.shell.AiWin));
  EXPECT_FALSE(ui.HasTrayIcon(ai.shell.AiWin));
  EXPECT_EQ(ai.shell.WindowHidden, 0);
}

TEST_F(MainWindowGui, HintWindowShowsItsText) {
  Open();
  CreateTooltips(ai);
  SetFontsColours(ai);
  wx.PumpFor(100);
  EXPECT_FALSE(ui.IsVisible(ai.shell.TooltipsWin));
  ui.MoveWindow(ai.shell.TooltipsWin, {200, 200, 6 * 16, 19});
  ui.DrawText(ai.shell.TooltipsWin, 2, 0, "Auto Ai output  ");
  ui.ShowWindow(ai.shell.TooltipsWin, true);
  wx.PumpUntil([&] { return CountColour(wx.GrabWindow(ai.shell.TooltipsWin), Colour{255, 255, 225}) > 50; }, 3000);
  ASSERT_TRUE(wx.SaveScreenshot(ai.shell.TooltipsWin, ArtifactsDir() / "hint_window.png"));
  const auto pixels = wx.GrabWindow(ai.shell.TooltipsWin);
  ASSERT_FALSE(pixels.empty());
  EXPECT_GT(CountColour(pixels, Colour{255, 255, 225}), 50u) << "light yellow background";
  std::size_t dark = 0;
  for (const Colour& c : pixels.data) dark += c.red < 100 && c.green < 100 && c.blue < 100;
  EXPECT_GT(dark, 10u) << "the hint text is drawn in black";
}

}  // namespace

namespace {

TEST_F(MainWindowGui, CanvasDrawingShowsOverTheWindowWithoutHidingIt) {
  ai.shell.CheckBox6 = 1;
  Open();   // black background on the small display
  ui.DrawPicture(ai.shell.AiWin, ai.shell.AiIcon, 20, 40);   // clear of the controls
  platform::Canvas* canvas = ui.WindowCanvas(ai.shell.AiWin);
  ASSERT_NE(canvas, nullptr);
  canvas->Rectangle({150, 2, 8, 8}, {0, 0, 0}, {0, 255, 0});   // a status light
  ui.CanvasChanged(ai.shell.AiWin);
  wx.PumpUntil([&] { return wx.PixelAt(ai.shell.AiWin, 153, 5) == Colour{0, 255, 0}; }, 3000);
  EXPECT_EQ(wx.PixelAt(ai.shell.AiWin, 153, 5), (Colour{0, 255, 0}));
  EXPECT_EQ(wx.PixelAt(ai.shell.AiWin, 150, 2), (Colour{0, 0, 0}));
  EXPECT_EQ(wx.PixelAt(ai.shell.AiWin, 180, 50), (Colour{0, 0, 0})) << "the background stays";
  EXPECT_EQ(wx.PixelAt(ai.shell.AiWin, 47, 56), (Colour{60, 220, 40})) << "the picture stays";
  ASSERT_TRUE(wx.SaveScreenshot(ai.shell.AiWin, ArtifactsDir() / "small_display_lights.png"));
}

}  // namespace

namespace {

TEST_F(MainWindowGui, PointerOverTheTopStripShowsItsHint) {
  ai.shell.CheckBox6 = 1;
  ai.shell.WinTop = 100;   // room above the window for the hint
  Open();
  CreateTooltips(ai);
  SetFontsColours(ai);
  wx.PumpFor(100);
  const Rect place = ui.WindowRect(ai.shell.AiWin);
  // The pointer rests on a spot of the top strip, trembling by a pixel as a hand does (the toolkit
  // may hold back the last of a few motions until the next one comes).
  const auto pointAt = [&](int x, int y) {
    int tremble = 0;
    return wx.PumpUntil([&] {
      wx.MovePointer(place.left + x + tremble++ % 2, place.top + y);
      return ai.shell.EventMouseX >= x && ai.shell.EventMouseX <= x + 1 && ai.shell.EventMouseY == y;
    }, 3000);
  };
  ASSERT_TRUE(pointAt(155, 5)) << "the window sees the pointer";
  ASSERT_TRUE(ui.IsVisible(ai.shell.TooltipsWin)) << "the pointer shows a hint";
  EXPECT_EQ(ai.shell.TooltipText, "Auto Ai output ");
  // Just right of and above the pointer, 6 pixels a character wide.
  // The window manager places the hint a moment after it is shown.
  wx.PumpUntil([&] { return ui.WindowRect(ai.shell.TooltipsWin).left == place.left + ai.shell.EventMouseX + 3; }, 10000);
  const Rect hint = ui.WindowRect(ai.shell.TooltipsWin);
  EXPECT_EQ(hint.left, place.left + ai.shell.EventMouseX + 3);
  EXPECT_EQ(hint, (Rect{hint.left, place.top - 18, 6 * 15, 19}));
  wx.PumpUntil([&] { return CountColour(wx.GrabWindow(ai.shell.TooltipsWin), kHintBackground) > 50; }, 3000);
  ASSERT_TRUE(wx.SaveScreenshot(ai.shell.TooltipsWin, ArtifactsDir() / "hint_under_pointer.png"));
  const auto pixels = wx.GrabWindow(ai.shell.TooltipsWin);
  ASSERT_FALSE(pixels.empty());
  EXPECT_GT(CountColour(pixels, kHintBackground), 50u) << "light yellow background";
  std::size_t dark = 0;
  for (const Colour& c : pixels.data) dark += c.red < 100 && c.green < 100 && c.blue < 100;
  EXPECT_GT(dark, 10u) << "the hint's text is drawn";
  // Off every spot of the strip the hint goes away.
  ASSERT_TRUE(pointAt(85, 5));
  EXPECT_FALSE(ui.IsVisible(ai.shell.TooltipsWin));
}

}  // namespace
