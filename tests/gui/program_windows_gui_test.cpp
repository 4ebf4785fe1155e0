// What a new user meets of the program's windows, used with the mouse and keyboard through the
// display server and read back from the screen: the main window brought back from the tray (its
// buttons labelled, the keyboard in its input box), the main window opening where it was closed,
// and the settings dialog inside the screen with each weight's number over its slider.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/ai.h"
#include "core/settings_records.h"
#include "gui/running_program.h"
#include "gui/screen_checks.h"
#include "platform/headless/headless_platform.h"
#include "platform/wx/wx_platform.h"
#include "shell/settings_file.h"
#include "support/test_ai.h"

using platform::Colour;
using platform::Rect;
using platform::WxPlatform;
using namespace gui_test;

namespace {

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

std::string Show(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

class ProgramWindows : public ProgramOnDisplay {
 protected:
  ProgramWindows() : home(folder.path() / "ai") {
    // A new Ai's settings file (the default weights) with the icon beside it, as run.sh makes it.
    std::filesystem::create_directories(home / "image");
    std::filesystem::copy_file(SourceDir() / "image/VantrelAiIcon.ico", home / "image/VantrelAiIcon.ico");
    platform::HeadlessPlatform headless;
    Ai ai{headless, home};
    shell::LoadSettings(ai);
  }

  std::optional<core::SettingsFile> Settings() {
    return core::SettingsFile::OpenForWriting(home / "data/AiSettings.dat");
  }
  void SetText(int record, const std::string& text) {
    if (auto file = Settings()) WriteSettingsText(*file, record, text);
  }
  void SetValue(int record, int value) {
    if (auto file = Settings()) WriteSettingsValue(*file, record, value);
  }
  std::string Text(int record) {
    auto file = Settings();
    return file ? file->Read(record).text() : std::string();
  }

  // The main window as the window manager has it now.
  std::optional<WxPlatform::ScreenWindow> Current(pid_t pid, unsigned long id) {
    for (const auto& w : wx.WindowsOfProcess(pid))
      if (w.id == id) return w;
    return std::nullopt;
  }

  // True once the three buttons of the left column show their dark captions on the screen.
  bool ButtonsShowCaptions(const Rect& w) {
    const int bottom = w.top + w.height - 20;
    for (const int fromBottom : {66, 44, 22}) {
      const platform::ScreenPixels p = wx.GrabScreen({w.left + 4, bottom - fromBottom + 4, 17, 14});
      std::size_t dark = 0;
      for (const Colour& c : p.data) dark += c.red + c.green + c.blue < 3 * 110;
      if (dark <= 8) return false;
    }
    return true;
  }

  std::optional<Rect> TrayIconPlace() { return FindTrayIcon(wx, 30000); }

  // The keyboard is in the input box when a line typed without a click first is answered: the
  // sentence is taught, then asked for.
  void TypedLinesAreAnswered(pid_t pid, const WxPlatform::ScreenWindow& main, const std::string& word,
                             const std::string& shot) {
    const Rect w = main.place;
    const Rect inputBox{w.left + 30, w.top + w.height - 20 - 41 + 4, w.width - 60, 34};
    const platform::ScreenPixels emptyBox = wx.GrabScreen(inputBox);
    wx.TypeOnScreen(word + " is a noun", false);
    EXPECT_TRUE(wx.PumpUntil([&] { return DifferentPixels(wx.GrabScreen(inputBox), emptyBox) > 150; }, 5000))
        << "the typed line shows in the input box";
    ASSERT_TRUE(wx.SaveScreenArea(main.frame, ArtifactsDir() / shot));
    wx.TypeOnScreen("", true);
    EXPECT_TRUE(wx.PumpUntil([&] { return DifferentPixels(wx.GrabScreen(inputBox), emptyBox) < 60; }, 10000))
        << "the Ai takes the line";
    wx.TypeOnScreen("what is " + word, true);
    std::string answer;
    std::string expected = word + " is a noun.";
    expected[0] = char(std::toupper((unsigned char)expected[0]));
    wx.PumpUntil([&] {
      answer = CopyText(w.left + 60, w.top + w.height - 20 - 125 + 40);
      return answer.find(expected) != std::string::npos;
    }, 15000);
    EXPECT_EQ(answer, expected) << "pid " << pid;
    wx.ClickOnScreen(inputBox.left + 10, inputBox.top + 10);   // back into the input box
  }

  TempFolder folder;
  std::filesystem::path home;
};

// Started with "Send to tray" on, the Ai waits in the tray; a single click on its icon leaves it
// there. A double click made as a person makes it (a moment between the clicks), and later the
// tray menu's "Restore", bring the main window back whole and ready for typing.
TEST_F(ProgramWindows, RestoredFromTheTrayItShowsItsButtonsAndTakesTheKeyboard) {
  SetValue(8, 1);   // "Send to tray"
  RunningProgram program(home);
  ASSERT_GT(program.pid(), 0);
  std::optional<Rect> icon = TrayIconPlace();
  ASSERT_TRUE(icon) << "the Ai starts in the tray\n" << program.Log();
  EXPECT_TRUE(wx.PumpUntil([&] { return wx.WindowsOfProcess(program.pid()).empty(); }, 30000))
      << "no window of it is shown while it starts into the tray";

  const int iconX = icon->left + icon->width / 2, iconY = icon->top + icon->height / 2;
  wx.ClickOnScreen(iconX, iconY);
  wx.PumpFor(1000);
  EXPECT_TRUE(wx.WindowsOfProcess(program.pid()).empty()) << "a single click leaves the Ai in the tray";
  // Should the load stretch the moment between the clicks beyond a double click's, again.
  bool back = false;
  for (int attempt = 0; attempt < 3 && !back; ++attempt) {
    wx.DoubleClickOnScreen(iconX, iconY, 150);
    back = wx.PumpUntil([&] { return !wx.WindowsOfProcess(program.pid()).empty(); }, 5000);
  }
  ASSERT_TRUE(back) << "a double click on the icon brings the main window back\n" << program.Log();
  auto main = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(main) << "a double click on the icon brings the main window back\n" << program.Log();
  EXPECT_TRUE(wx.PumpUntil([&] {
    if (auto now = Current(program.pid(), main->id)) main = now;
    return ButtonsShowCaptions(main->place);
  }, 10000)) << "B, S and OK show their captions";
  TypedLinesAreAnswered(program.pid(), *main, "dog", "restored_by_double_click.png");

  // The close box puts it back into the tray; the tray menu's "Restore" brings it back.
  ASSERT_TRUE(wx.AskToClose(main->id));
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.WindowsOfProcess(program.pid()).empty(); }, 10000))
      << "the close box hides the window in the tray";
  icon = TrayIconPlace();
  ASSERT_TRUE(icon);
  bool restored = false;
  // The menu belongs to the other program: a right click opens it, and keys pick "Restore", the
  // fourth entry from the bottom. Should the click come before the icon takes clicks, again.
  for (int attempt = 0; attempt < 3 && !restored; ++attempt) {
    wx.RightClickOnScreen(icon->left + icon->width / 2, icon->top + icon->height / 2);
    wx.PumpFor(1000);
    WxPlatform::PressKeysOnScreen({"Up", "Up", "Up", "Up", "Return"});
    restored = wx.PumpUntil([&] { return !wx.WindowsOfProcess(program.pid()).empty(); }, 5000);
  }
  ASSERT_TRUE(restored) << "Restore in the tray menu brings the window back\n" << program.Log();
  main = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(main);
  EXPECT_TRUE(wx.PumpUntil([&] {
    if (auto now = Current(program.pid(), main->id)) main = now;
    return ButtonsShowCaptions(main->place);
  }, 10000)) << "B, S and OK show their captions";
  TypedLinesAreAnswered(program.pid(), *main, "cat", "restored_by_tray_menu.png");

  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  ASSERT_TRUE(program.WaitForExit(30000)) << program.Log();
}

// Closed by its close box and started again, the main window opens where it was: the settings
// keep the frame's outer corner, as the window manager reports it, over three restarts, and a
// window moved by its title bar comes back where it was left.
TEST_F(ProgramWindows, TheMainWindowOpensWhereItWasClosed) {
  SetText(38, " 300");
  SetText(39, " 60");
  int left = 300, top = 60;
  for (int run = 1; run <= 3; ++run) {
    RunningProgram program(home);
    ASSERT_GT(program.pid(), 0);
    auto main = MainWindowWhenStarted(program.pid());
    ASSERT_TRUE(main) << program.Log();
    // Where the window manager has put the frame once it has settled.
    wx.PumpUntil([&] {
      if (auto now = Current(program.pid(), main->id)) main = now;
      return main->frame.left == left && main->frame.top == top;
    }, 5000);
    EXPECT_EQ(main->frame.left, left) << "run " << run << ": frame " << Show(main->frame);
    EXPECT_EQ(main->frame.top, top) << "run " << run << ": frame " << Show(main->frame);
    if (run == 2) {
      // Moved by its title bar, 40 right and 30 down (again, should it have been dragged while
      // the window was still being placed).
      bool moved = false;
      for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
        const Rect before = main->frame;
        const int grabX = before.left + before.width / 2, grabY = before.top + (main->place.top - before.top) / 2;
        wx.DragOnScreen(grabX, grabY, grabX + 40, grabY + 30);
        moved = wx.PumpUntil([&] {
          if (auto now = Current(program.pid(), main->id)) main = now;
          return main->frame.left == before.left + 40 && main->frame.top == before.top + 30;
        }, 2000);
        wx.PumpFor(300);   // it stays where it was put
        if (auto now = Current(program.pid(), main->id)) main = now;
        moved = moved && main->frame.left == before.left + 40 && main->frame.top == before.top + 30;
      }
      ASSERT_TRUE(moved) << "the drag moved the window: " << Show(main->frame);
      left = main->frame.left, top = main->frame.top;
    }
    ASSERT_TRUE(wx.AskToClose(main->id));
    ASSERT_TRUE(program.WaitForExit(30000)) << program.Log();
    EXPECT_EQ(Text(38), " " + std::to_string(left)) << "run " << run;
    EXPECT_EQ(Text(39), " " + std::to_string(top)) << "run " << run;
  }
}

// With the main window on the right of the screen, "S" opens the settings dialog inside the
// screen's work area, where its "OK" can be pressed; each weight's number stands over its slider.
TEST_F(ProgramWindows, TheSettingsDialogOpensInsideTheScreenWithEachNumberOverItsSlider) {
  const Rect work = wx.WorkArea();
  SetText(44, " 300");
  SetText(38, " " + std::to_string(work.left + work.width - 320));
  SetText(39, " 40");
  for (int n = 1; n <= 28; ++n) SetValue(100 + n, (n - 1) % 10);   // weights 0 1 2 ... 9 0 1 ...
  RunningProgram program(home);
  ASSERT_GT(program.pid(), 0);
  auto main = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(main) << program.Log();
  wx.PumpUntil([&] {
    if (auto now = Current(program.pid(), main->id)) main = now;
    return ButtonsShowCaptions(main->place);
  }, 10000);
  ASSERT_GT(main->frame.left + main->frame.width / 2, work.left + work.width / 2) << "on the right half";
  const Rect w = main->place;
  wx.ClickOnScreen(w.left + 13, w.top + w.height - 20 - 44 + 11);   // "S"
  auto settings = WindowTitled(program.pid(), " - Settings");
  ASSERT_TRUE(settings) << program.Log();
  // Once the window manager has placed and sized it.
  wx.PumpUntil([&] {
    if (auto now = Current(program.pid(), settings->id)) settings = now;
    return Inside(settings->frame, work);
  }, 5000);
  wx.PumpFor(500);
  if (auto now = Current(program.pid(), settings->id)) settings = now;
  EXPECT_TRUE(Inside(settings->frame, work)) << "dialog " << Show(settings->frame) << " in " << Show(work);
  ASSERT_TRUE(wx.SaveScreenArea(settings->place, ArtifactsDir() / "settings_dialog_on_the_right.png"))
      << "the whole dialog is on the screen";

  // The sliders stand in one row, 12 wide every 15 in the dialog's layout: their columns are found
  // on the screen as the runs of pixels across the row that differ from the dialog's ground (the
  // group's frame lines are narrower than a slider).
  const Rect d = settings->place;
  const platform::ScreenPixels shot = WxPlatform::LoadPng(ArtifactsDir() / "settings_dialog_on_the_right.png");
  ASSERT_EQ(shot.width, d.width);
  const Colour ground = shot.At(d.width - 5, d.height / 2);
  const auto runs = [&](int y0, int y1, int narrowest, auto&& marked) {
    std::vector<std::pair<int, int>> found;
    int start = -1;
    for (int x = 0; x <= shot.width; ++x) {
      bool any = false;
      for (int y = y0; y < y1 && x < shot.width && !any; ++y) any = marked(shot.At(x, y));
      if (any && start < 0) start = x;
      if (!any && start >= 0) {
        if (x - start >= narrowest) found.push_back({start, x - 1});
        start = -1;
      }
    }
    return found;
  };
  const auto notGround = [&](const Colour& c) { return !(c == ground); };
  std::vector<std::pair<int, int>> sliders;
  int middle = 0;
  for (int y = d.height - 90; y > d.height / 2 && sliders.size() < 28; --y) {
    sliders = runs(y, y + 1, 6, notGround);
    middle = y;
  }
  ASSERT_GE(sliders.size(), 28u) << "the 28 sliders are seen";
  // The numbers stand in the row just above the sliders' tops: dark text on the ground.
  int sliderTop = middle;
  while (sliderTop > 0 && notGround(shot.At((sliders[0].first + sliders[0].second) / 2, sliderTop - 1))) --sliderTop;
  const auto numbers = runs(sliderTop - 18, sliderTop, 1, [](const Colour& c) { return c.red + c.green + c.blue < 3 * 110; });
  ASSERT_EQ(numbers.size(), 28u) << "28 numbers stand above the sliders";
  for (std::size_t k = 0; k < 28; ++k) {
    const int centre = (numbers[k].first + numbers[k].second) / 2;
    EXPECT_TRUE(centre >= sliders[k].first && centre <= sliders[k].second)
        << "weight " << k + 1 << ": number at " << numbers[k].first << ".." << numbers[k].second << ", slider at "
        << sliders[k].first << ".." << sliders[k].second;
  }

  // Its "OK" (at 707,426, 78 x 25, in the bottom right corner) is on the screen: a click closes it.
  wx.ClickOnScreen(d.left + d.width - 88 + 39, d.top + d.height - 34 + 12);
  EXPECT_TRUE(wx.PumpUntil([&] {
    for (const auto& win : wx.WindowsOfProcess(program.pid()))
      if (EndsWith(win.title, " - Settings")) return false;
    return true;
  }, 10000))
      << "OK closes the dialog";

  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  ASSERT_TRUE(program.WaitForExit(30000)) << program.Log();
}

}  // namespace
