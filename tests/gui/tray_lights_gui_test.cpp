// What the main window shows besides its controls, read back from the screen, and its tray icon
// used with the mouse: a click on the icon brings the window back, a right click opens the tray
// menu, and its "Exit" ends the Ai.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "brain/brain_file.h"
#include "core/ai.h"
#include "gui/screen_checks.h"
#include "pipeline/event_stats.h"
#include "pipeline/status_lights.h"
#include "platform/wx/wx_platform.h"
#include "shell/main_window.h"
#include "support/test_ai.h"
#include "vision/image_window.h"

namespace {

using platform::Colour;
using platform::Rect;
using platform::WxPlatform;

// Red text on the grey background: smoothed edges blend the two, so red well above the others.
std::size_t CountReddish(const platform::ScreenPixels& p) {
  std::size_t n = 0;
  for (const Colour& d : p.data) n += d.red > 100 && d.red > 2 * d.green && d.red > 2 * d.blue;
  return n;
}

class WindowLooks : public ::testing::Test {
 protected:
  explicit WindowLooks(bool unattended = true) : wx(platform::WxOptions{.unattended = unattended}) {
    ai.shell.AiName = "Ai";
    ai.shell.AiVersion = "test";
    ai.shell.WinLeft = 200;
    ai.shell.WinTop = 100;
    ai.shell.WinWidth = 630;
    std::filesystem::create_directories(folder.path() / "image");
    std::filesystem::copy_file(SourceDir() / "image/VantrelAiIcon.ico", folder.path() / "image/VantrelAiIcon.ico");
    std::filesystem::create_directories(folder.path() / "data");
    EXPECT_TRUE(brain::OpenBrainFile(ai));
    // Cell 816: a readable font, grey background, green text.
    auto& cell = ai.brain.NNExpandedFields;
    cell = brain::BrainCell{};
    cell.Translation1 = 11;
    cell.Translation2 = 700;
    cell.Translation3 = 30;
    cell.Translation4 = 220;
    cell.Translation12 = "DejaVu Sans";
    EXPECT_TRUE(brain::WriteCell(ai, shell::kFontColoursCell));
    ai.shell.AiIcon = wx.ui().LoadPicture(HomePath(ai, "image\\VantrelAiIcon.ico"));
    ai.shell.TrayIcon = ai.shell.AiIcon;
  }
  ~WindowLooks() override { brain::CloseBrainFile(ai); }

  void Open() {
    shell::OpenMainWindow(ai);
    shell::SetFontsColours(ai);
    if (ai.shell.CheckBox6 != 1) shell::ResizeMainControls(ai);
    wx.PumpFor(300);
  }

  TempFolder folder;
  WxPlatform wx;
  Ai ai{wx, folder.path()};
  platform::Ui& ui = wx.ui();
};

TEST_F(WindowLooks, SmallDisplayLightsFollowTheTimerBlink) {
  ai.shell.CheckBox6 = 1;
  Open();
  const platform::WindowId w = ai.shell.AiWin;
  pipeline::ClearLeds(ai);
  constexpr Colour kDark{41, 57, 41}, kLit{0, 255, 0};
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(w, 233, 5) == kDark; }, 3000)) << "the timer light is dark";
  EXPECT_EQ(wx.PixelAt(w, 230, 2), (Colour{0, 0, 0})) << "its black border";
  ai.shell.TimerBlinkText = "Timer *";
  pipeline::TimerStatusLeds(ai);   // the on phase
  EXPECT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(w, 233, 5) == kLit; }, 3000)) << "the timer light is lit";
  ASSERT_TRUE(wx.SaveScreenshot(w, ArtifactsDir() / "small_display_timer_light.png"));
  pipeline::TimerStatusLeds(ai);   // the off phase
  EXPECT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(w, 233, 5) == kDark; }, 3000)) << "and dark again";
}

TEST_F(WindowLooks, TimerTextTakesTheMoodColourAndThePassTheWindowColour) {
  Open();
  const platform::WindowId w = ai.shell.AiWin;
  // The top strip from x0 to x1: the timer text stands left of x 70, the pass number right of it.
  const auto topStrip = [&](int x0, int x1) {
    const platform::ScreenPixels all = wx.GrabWindow(w);
    platform::ScreenPixels strip;
    strip.width = std::max(0, std::min(all.width, x1) - x0);
    strip.height = 18;
    for (int y = 0; y < strip.height; ++y)
      for (int x = x0; x < x0 + strip.width; ++x) strip.data.push_back(all.At(x, y));
    return strip;
  };
  ai.shell.TimerBlinkText = "Timer *";
  ai.shell.MoodColour = 0x0000FF;   // red, in the low byte
  pipeline::TimerStatusLeds(ai);
  EXPECT_TRUE(wx.PumpUntil([&] { return CountReddish(topStrip(0, 70)) > 30; }, 3000))
      << "the timer text is drawn in the mood's red";
  EXPECT_EQ(CountReddish(topStrip(70, 200)), 0u) << "the pass number in the window's own text colour";
  ASSERT_TRUE(wx.SaveScreenshot(w, ArtifactsDir() / "mood_colour.png"));
  ai.shell.MoodColour = 0;
  ai.shell.TimerBlinkText = "Timer *";
  pipeline::TimerStatusLeds(ai);
  EXPECT_TRUE(wx.PumpUntil([&] { return CountReddish(topStrip(0, 200)) == 0; }, 3000))
      << "without a mood the window's own text colour is used";
}

TEST_F(WindowLooks, StatisticsGraphIsDrawnInTheImageWindow) {
  Open();
  ai.shell.ImageWindowOn = 1;
  vision::ShowImageWindow(ai);
  ASSERT_EQ(ai.shell.ImageWindowShown, 1);
  const platform::WindowId win = ai.vision.ImageWin;
  ai.shell.EventCount[10] = 40;
  pipeline::ShowStats(ai);
  const int h = ui.ClientRect(win).height;
  EXPECT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, 10, h - 20) == Colour{0, 255, 0}; }, 3000))
      << "counter 10 stands as a green bar";
  EXPECT_EQ(wx.PixelAt(win, 100, h - 1), (Colour{255, 0, 0})) << "on the red base line";
  ASSERT_TRUE(wx.SaveScreenshot(win, ArtifactsDir() / "statistics_graph.png"));
}

// The tray test answers the real tray menu, so its pop-up menus are shown.
class TrayIcon : public WindowLooks {
 protected:
  TrayIcon() : WindowLooks(false) {}

  std::optional<platform::Rect> FindIcon() { return FindTrayIcon(wx, 5000); }

  void IntoTray() {
    ai.shell.SendToTrayOn = 1;
    shell::SendToTray(ai);
    wx.PumpFor(300);
  }
};

TEST_F(TrayIcon, ADoubleClickRestoresTheWindowAndTheMenuEndsTheAi) {
  Open();
  for (int i = 0; i < 60 && !wx.TrayAvailable(); ++i) wx.PumpFor(50);
  ASSERT_TRUE(wx.TrayAvailable()) << "a tray host runs on the test display";
  IntoTray();
  ASSERT_FALSE(ui.IsVisible(ai.shell.AiWin));
  std::optional<Rect> icon = FindIcon();
  ASSERT_TRUE(icon) << "the icon is drawn in the tray";
  wx.ClickOnScreen(icon->left + icon->width / 2, icon->top + icon->height / 2);
  wx.PumpFor(700);
  EXPECT_FALSE(ui.IsVisible(ai.shell.AiWin)) << "a single click leaves the window in the tray";
  wx.DoubleClickOnScreen(icon->left + icon->width / 2, icon->top + icon->height / 2, 150);
  EXPECT_TRUE(wx.PumpUntil([&] { return ui.IsVisible(ai.shell.AiWin); }, 3000))
      << "a double click brings the window back";
  EXPECT_EQ(ai.shell.WindowHidden, 0);
  EXPECT_FALSE(ui.HasTrayIcon(ai.shell.AiWin));

  IntoTray();
  icon = FindIcon();
  ASSERT_TRUE(icon);
  ai.shell.Run = 1;
  // The menu holds the GUI thread in its own loop while it is open: the keys come from another
  // thread, as from the keyboard. Up from no entry picks the last one, "Exit".
  std::thread keys([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    WxPlatform::PressKeysOnScreen({"Up", "Return"});
  });
  wx.RightClickOnScreen(icon->left + icon->width / 2, icon->top + icon->height / 2);
  wx.PumpUntil([&] { return ai.shell.Run == 0; }, 5000);
  keys.join();
  ASSERT_FALSE(wx.Menus().empty()) << "the right click opened the tray menu";
  EXPECT_EQ(wx.Menus().back().items.back().text, "Exit");
  EXPECT_EQ(wx.Menus().back().picked, 310);
  EXPECT_EQ(ai.shell.Run, 0) << "Exit ends the Ai";
}

}  // namespace
