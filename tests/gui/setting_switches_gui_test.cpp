// Settings switched while the Ai runs, through its settings dialog with real clicks: every switch
// that rebuilds or re-shows a window is turned on and off again, and after each change the pointer
// passes over every control of the main window (hints included), each control that a person may
// click is clicked, and a taught sentence is still answered. Also what goes with the switches: the
// tray icon of a start folder without pictures, the dialog's Help, the input box's outline, the
// status box back from the small display and the tray menu.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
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
#include "support/store_file.h"
#include "support/test_ai.h"
#include "support/test_paths.h"

using platform::Rect;
using platform::WxPlatform;
using namespace gui_test;

namespace {

struct Spot {
  int x, y;
};

constexpr int kDialogWidth = 795;   // the settings dialog's client area in its own layout

// A check box of the settings dialog (places in its client area's layout).
struct Switch {
  const char* name;
  Spot box;
};

constexpr Switch kSwitches[] = {
    {"Small display", {21, 46}},   {"Image window", {21, 64}}, {"Direct X window", {21, 82}},
    {"Stats", {21, 100}},          {"Analog inputs", {21, 118}}, {"User window", {21, 154}},
    {"Send to tray", {338, 118}},
};

// Where a person finds the main window's controls in each form (client area of the window).
struct Form {
  Spot input, output, buttonB, buttonS;
  std::vector<Spot> hovered;   // passed over only (the small display's "X" ends the Ai)
  std::vector<Spot> clicked;   // clicked too (the buttons B and S open windows, closed again)
};

Form NormalForm(const Rect& client) {
  const int W = client.width, H = client.height - 20;
  Form f;
  f.input = {60, H - 20};
  f.output = {60, H - 125 + 40};
  f.buttonB = {13, H - 66 + 11};
  f.buttonS = {13, H - 44 + 11};
  f.clicked = {{60, 60}, {60, H - 100}, {13, H - 66 + 11}, {13, H - 44 + 11}, {13, H - 22 + 11}, {W / 2, H + 10},
               {60, H - 20}};
  f.hovered = f.clicked;
  return f;
}

Form SmallForm() {
  Form f;
  f.input = {60, 125};
  f.output = {180, 60};
  f.buttonB = {21, 107};
  f.buttonS = {53, 107};
  // The top strip's hints, the graph, the output, the buttons B, S and OK, the picture button.
  f.clicked = {{180, 60}, {21, 107}, {53, 107}, {85, 107}, {264, 125}, {60, 125}};
  f.hovered = {{12, 5}, {50, 5}, {95, 5}, {135, 5}, {235, 5}, {30, 35}, {30, 60}, {249, 6}, {268, 6}};
  f.hovered.insert(f.hovered.end(), f.clicked.begin(), f.clicked.end());
  return f;
}

class SettingSwitches : public ProgramOnDisplay {
 protected:
  // A new Ai's settings file (the default weights) with the icon beside it, as run.sh makes it.
  SettingSwitches() : home(folder.path() / "ai") {
    std::filesystem::create_directories(home / "image");
    std::filesystem::copy_file(SourceDir() / "image/VantrelAiIcon.ico", home / "image/VantrelAiIcon.ico");
    platform::HeadlessPlatform headless;
    Ai ai{headless, home};
    shell::LoadSettings(ai);
  }

  void SetValue(int record, int value) {
    if (auto file = core::SettingsFile::OpenForWriting(home / "data/AiSettings.dat")) WriteSettingsValue(*file, record, value);
  }
  void SetText(int record, const std::string& text) {
    if (auto file = core::SettingsFile::OpenForWriting(home / "data/AiSettings.dat")) WriteSettingsText(*file, record, text);
  }

  // A keyword cell "f8toinputf10millisec": typing its word puts `input` in after `ms`. The store is
  // made by a first run of the program on the terminal; the cell is appended as its last.
  void AddCountdownCell(const std::string& word, const std::string& input, int ms) {
    const std::string run = "env -u DISPLAY -u WAYLAND_DISPLAY AI_HOME='" + home.string() + "' timeout 60 '" +
                            TestProgramFile() + "' < /dev/null > /dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    brain::BrainCell cell;
    cell.Translation6 = word;
    cell.Translation4 = 9;
    cell.Translation5 = "f8toinputf10millisec";
    cell.Translation8 = input;
    cell.Translation10 = std::to_string(ms);
    ASSERT_NE(AppendCellToStore(home / "data/BrainDatabase.dat", cell), 0);
  }

  // The main window, found by its title, once shown.
  std::optional<WxPlatform::ScreenWindow> Main(pid_t pid, int ms = 15000) {
    std::optional<WxPlatform::ScreenWindow> found;
    wx.PumpUntil([&] {
      found.reset();
      for (const auto& w : wx.WindowsOfProcess(pid))
        if (w.title == title) found = w;
      return found.has_value();
    }, ms);
    return found;
  }

  // Waits until the program's shown windows (their titles, places and frames) have stayed the same
  // over three looks 200 ms apart: a window just opened, rebuilt or hidden has been placed by the
  // window manager. False when they still change after `ms`.
  bool Settled(pid_t pid, int ms = 15000) {
    const auto look = [&] {
      std::string seen;
      for (const auto& w : wx.WindowsOfProcess(pid))
        seen += std::to_string(w.id) + " " + w.title + " " + std::to_string(w.place.left) + "," +
                std::to_string(w.place.top) + "," + std::to_string(w.place.width) + "," + std::to_string(w.place.height) +
                " " + std::to_string(w.frame.left) + "," + std::to_string(w.frame.top) + "," +
                std::to_string(w.frame.width) + "," + std::to_string(w.frame.height) + "\n";
      return seen;
    };
    std::string last = look();
    int same = 0;
    return wx.PumpUntil([&] {
      wx.PumpFor(200);
      const std::string now = look();
      same = now == last ? same + 1 : 0;
      last = now;
      return same >= 2;
    }, ms);
  }

  bool SettingsShown(pid_t pid) {
    for (const auto& w : wx.WindowsOfProcess(pid))
      if (EndsWith(w.title, " - Settings")) return true;
    return false;
  }

  // Closes the settings dialog by its "OK" (which saves it), and waits until it has gone.
  bool PressSettingsOk(pid_t pid, const WxPlatform::ScreenWindow& d) {
    wx.ClickOnScreen(d.place.left + d.place.width - 88 + 39, d.place.top + d.place.height - 34 + 12);
    return wx.PumpUntil([&] { return !SettingsShown(pid); }, 10000);
  }

  // "S" of the main window, then the switch's check box and "OK".
  bool Toggle(pid_t pid, const Rect& client, bool small, const Switch& s) {
    const Form form = small ? SmallForm() : NormalForm(client);
    std::optional<WxPlatform::ScreenWindow> d;
    for (int attempt = 0; attempt < 3 && !d; ++attempt) {
      wx.ClickOnScreen(client.left + form.buttonS.x, client.top + form.buttonS.y);
      d = WindowTitled(pid, " - Settings");
    }
    if (!d) return false;
    // Clicked where the window manager has put it.
    Settled(pid);
    d = WindowTitled(pid, " - Settings");
    if (!d) return false;
    // The dialog's font may widen it: places across it grow with it.
    wx.ClickOnScreen(d->place.left + s.box.x * d->place.width / kDialogWidth, d->place.top + s.box.y);
    wx.PumpFor(200);
    wx.SaveScreenArea(d->place, ArtifactsDir() / (std::string("settings_") + s.name + ".png"));
    return PressSettingsOk(pid, *d);
  }

  // The pointer passes over every control, and the clickable ones are clicked; whatever a click
  // opened (the settings dialog, the cell editor) is closed again.
  void Sweep(pid_t pid, const Rect& client, bool small) {
    const Form form = small ? SmallForm() : NormalForm(client);
    for (const Spot& s : form.hovered) wx.MovePointer(client.left + s.x, client.top + s.y);
    for (const Spot& s : form.clicked) {
      // B and S of a shown window open the cell editor and the settings dialog: the sweep goes on
      // once that is shown (or has not come in 5 s), not with it opening under the next clicks.
      const bool shown = Main(pid, 0).has_value();
      const auto at = [&](const Spot& b) { return s.x == b.x && s.y == b.y; };
      const char* opens = !shown ? nullptr : at(form.buttonB) ? " - Brain" : at(form.buttonS) ? " - Settings" : nullptr;
      wx.ClickOnScreen(client.left + s.x, client.top + s.y);
      if (opens) {
        wx.PumpUntil([&] {
          for (const auto& w : wx.WindowsOfProcess(pid))
            if (EndsWith(w.title, opens)) return true;
          return false;
        }, 5000);
      }
      for (const auto& w : wx.WindowsOfProcess(pid)) {
        if (EndsWith(w.title, " - Settings")) {
          // "OK" is pressed where the window manager has put the dialog: pressed where it was
          // first seen, on a busy machine it may miss, and the dialog stays open.
          Settled(pid);
          if (const auto d = WindowTitled(pid, " - Settings")) PressSettingsOk(pid, *d);
        } else if (EndsWith(w.title, " - Brain")) {
          wx.AskToClose(w.id);
          wx.PumpUntil([&] {
            for (const auto& o : wx.WindowsOfProcess(pid))
              if (o.id == w.id) return false;
            return true;
          }, 5000);
        }
      }
    }
  }

  // A sentence taught in the input box is answered on the output line.
  std::string Answer(const Rect& client, bool small, const std::string& word) {
    const Form form = small ? SmallForm() : NormalForm(client);
    const std::string before = CopyText(client.left + form.output.x, client.top + form.output.y);
    wx.ClickOnScreen(client.left + form.input.x, client.top + form.input.y);
    wx.PumpFor(200);
    wx.TypeOnScreen(word + " is a noun", true);
    // The question is typed once the taught sentence has had its reply: typed while the Ai still
    // takes the sentence, it would join the sentence in the input box.
    wx.PumpUntil([&] {
      const std::string reply = CopyText(client.left + form.output.x, client.top + form.output.y);
      return !reply.empty() && reply != before;
    }, 10000);
    wx.ClickOnScreen(client.left + form.input.x, client.top + form.input.y);
    wx.TypeOnScreen("what is " + word, true);
    std::string expected = word + " is a noun.";
    expected[0] = char(std::toupper((unsigned char)expected[0]));
    std::string answer;
    wx.PumpUntil([&] {
      answer = CopyText(client.left + form.output.x, client.top + form.output.y);
      return answer.find(expected) != std::string::npos;
    }, 15000);
    return answer;
  }

  // Brings the Ai back from the tray by a double click on its icon.
  bool RestoreFromTray(pid_t pid) {
    const std::optional<Rect> icon = FindTrayIcon(wx, 20000);
    if (!icon) return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
      wx.DoubleClickOnScreen(icon->left + icon->width / 2, icon->top + icon->height / 2, 150);
      if (Main(pid, 5000)) return Settled(pid);
    }
    return false;
  }

  void TurnedOnAndOffWhileRunning(std::size_t which);

  TempFolder folder;
  std::filesystem::path home;
  std::string title;
};

// The switch kSwitches[which] turned on and off again while the program runs, each time followed
// by the sweep over the controls and a taught sentence, then the program ended by SIGTERM. Each
// switch has a test of its own below, with a program of its own, so that each test stays short.
void SettingSwitches::TurnedOnAndOffWhileRunning(std::size_t which) {
  RunningProgram program(home);
  ASSERT_GT(program.pid(), 0);
  const auto first = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(first) << program.Log();
  title = first->title;
  ASSERT_TRUE(Settled(program.pid())) << program.Log();
  const char* words[] = {"dog", "cat", "cow", "pig", "hen", "ant", "bee"};
  int next = int(2 * which);
  for (const Switch& s : {kSwitches[which]}) {
    for (const bool on : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (on ? " on" : " off"));
      auto main = Main(program.pid());
      ASSERT_TRUE(main) << program.Log();
      const bool small = main->place.height < 300;
      ASSERT_TRUE(Toggle(program.pid(), main->place, small, s)) << "S, the switch and OK\n" << program.Log();
      // The windows the switch rebuilds, shows or hides are in place.
      ASSERT_TRUE(Settled(program.pid())) << program.Log();
      ASSERT_FALSE(program.WaitForExit(0)) << "the Ai runs on\n" << program.Log();
      if (std::string(s.name) == "Send to tray" && on) {
        ASSERT_TRUE(wx.PumpUntil([&] { return !Main(program.pid(), 0); }, 10000)) << "the window goes into the tray";
        ASSERT_TRUE(RestoreFromTray(program.pid())) << program.Log();
      }
      main = Main(program.pid());
      ASSERT_TRUE(main) << program.Log();
      const bool nowSmall = main->place.height < 300;
      if (std::string(s.name) == "Small display") {
        EXPECT_EQ(nowSmall, on);
      }
      Sweep(program.pid(), main->place, nowSmall);
      ASSERT_FALSE(program.WaitForExit(0)) << "the Ai runs on after the sweep\n" << program.Log();
      // The settings saved by the sweep's "S" and "OK" send the window into the tray again.
      if (std::string(s.name) == "Send to tray" && on &&
          wx.PumpUntil([&] { return !Main(program.pid(), 0); }, 3000)) {
        ASSERT_TRUE(RestoreFromTray(program.pid())) << program.Log();
      }
      main = Main(program.pid());
      ASSERT_TRUE(main) << program.Log();
      const std::string word = words[next++ % 7];
      std::string expected = word + " is a noun.";
      expected[0] = char(std::toupper((unsigned char)expected[0]));
      EXPECT_EQ(Answer(main->place, nowSmall, word), expected) << program.Log();
      ASSERT_TRUE(wx.SaveScreenArea(main->frame, ArtifactsDir() / ("switch_" + std::to_string(next) + ".png")));
    }
  }
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  const std::optional<int> status = program.WaitForExit(30000);
  ASSERT_TRUE(status) << program.Log();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n" << program.Log();
}

TEST_F(SettingSwitches, SmallDisplayTurnedOnAndOffWhileRunningLeavesEveryControlWorking) { TurnedOnAndOffWhileRunning(0); }
TEST_F(SettingSwitches, ImageWindowTurnedOnAndOffWhileRunningLeavesEveryControlWorking) { TurnedOnAndOffWhileRunning(1); }
TEST_F(SettingSwitches, DirectXWindowTurnedOnAndOffWhileRunningLeavesEveryControlWorking) { TurnedOnAndOffWhileRunning(2); }
TEST_F(SettingSwitches, StatsTurnedOnAndOffWhileRunningLeavesEveryControlWorking) { TurnedOnAndOffWhileRunning(3); }
TEST_F(SettingSwitches, AnalogInputsTurnedOnAndOffWhileRunningLeavesEveryControlWorking) { TurnedOnAndOffWhileRunning(4); }
TEST_F(SettingSwitches, UserWindowTurnedOnAndOffWhileRunningLeavesEveryControlWorking) { TurnedOnAndOffWhileRunning(5); }
TEST_F(SettingSwitches, SendToTrayTurnedOnAndOffWhileRunningLeavesEveryControlWorking) { TurnedOnAndOffWhileRunning(6); }

// A start folder holding the programs alone (no image folder) with "Send to tray" on: the Ai's
// icon is in the tray, and a double click on it brings the window back.
TEST_F(SettingSwitches, AStartFolderWithoutPicturesStillHasItsTrayIcon) {
  std::filesystem::remove_all(home / "image");
  SetValue(8, 1);   // "Send to tray"
  RunningProgram program(home);
  ASSERT_GT(program.pid(), 0);
  ASSERT_TRUE(FindTrayIcon(wx, 30000)) << "the Ai's icon shows in the tray\n" << program.Log();
  EXPECT_TRUE(std::filesystem::exists(home / "image/VantrelAiIcon.ico"));
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.WindowsOfProcess(program.pid()).empty(); }, 30000));
  title.clear();
  bool back = false;
  const std::optional<Rect> icon = FindTrayIcon(wx, 5000);
  ASSERT_TRUE(icon);
  for (int attempt = 0; attempt < 3 && !back; ++attempt) {
    wx.DoubleClickOnScreen(icon->left + icon->width / 2, icon->top + icon->height / 2, 150);
    back = wx.PumpUntil([&] { return !wx.WindowsOfProcess(program.pid()).empty(); }, 5000);
  }
  EXPECT_TRUE(back) << "a double click on the icon brings the window back\n" << program.Log();
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  ASSERT_TRUE(program.WaitForExit(30000)) << program.Log();
}

// The settings dialog's Help asks the desktop's opener for the help page at once, as the typed
// words do, also when the main timer ticks only once a minute (a recording xdg-open earlier on
// the program's search path notes what it was asked to open).
TEST_F(SettingSwitches, TheSettingsHelpButtonOpensThePageWithoutWaitingForTheTimer) {
  SetText(34, " 60000");   // "Timer MilliSec"
  const auto bin = folder.path() / "bin";
  const auto opened = folder.path() / "opened.txt";
  WriteRecordingOpener(bin, opened);
  RunningProgram program(home, bin);
  ASSERT_GT(program.pid(), 0);
  const auto first = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(first) << program.Log();
  title = first->title;
  wx.PumpFor(1000);
  const auto main = Main(program.pid());
  ASSERT_TRUE(main);
  const Form form = NormalForm(main->place);
  wx.ClickOnScreen(main->place.left + form.buttonS.x, main->place.top + form.buttonS.y);
  const auto settings = WindowTitled(program.pid(), " - Settings");
  ASSERT_TRUE(settings) << program.Log();
  wx.PumpFor(500);
  // "Help" stands at 707,371 (78 x 25) in the dialog's 795 x 460 client area, at its right edge.
  const Rect d = settings->place;
  wx.ClickOnScreen(d.left + d.width - 88 + 39, d.top + 371 + 12);
  // A guard against a hang only: the next tick of the main timer is a minute away.
  EXPECT_TRUE(wx.PumpUntil([&] { return ReadAll(opened).find("AiHelp.html") != std::string::npos; }, 20000))
      << program.Log();
  EXPECT_EQ(ReadAll(opened), (home / "help/AiHelp.html").string() + "\n");
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  ASSERT_TRUE(program.WaitForExit(30000)) << program.Log();
}

// How many pixels of a strip differ from a colour by more than a trace.
std::size_t Unlike(const platform::ScreenPixels& p, platform::Colour c) {
  std::size_t n = 0;
  for (const platform::Colour& x : p.data)
    n += std::abs(x.red - c.red) + std::abs(x.green - c.green) + std::abs(x.blue - c.blue) > 60;
  return n;
}

// On the default colours (black boxes on a black window) the input box has an outline: the
// pixels along its edges stand out from its inside. Back from the small display, the status box
// shows the status lines it showed before, not the caption it was made with, and a countdown set
// before the switch ("countdown" puts in "what is dog" after 12 s) still comes.
TEST_F(SettingSwitches, TheInputBoxHasAnOutlineAndTheStatusBoxAndACountdownOutlastTheSmallDisplay) {
  AddCountdownCell("countdown", "what is dog", 12000);
  RunningProgram program(home);
  ASSERT_GT(program.pid(), 0);
  const auto first = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(first) << program.Log();
  title = first->title;
  wx.PumpFor(1500);
  auto main = Main(program.pid());
  ASSERT_TRUE(main);
  Rect w = main->place;
  const int H = w.height - 20;
  // The input box fills the client area's bottom 41 rows above the status bar from x = 26.
  const Rect box{w.left + 26, w.top + H - 41, w.width - 26, 41};
  ASSERT_TRUE(wx.SaveScreenArea(main->frame, ArtifactsDir() / "input_box_outline.png"));
  const platform::ScreenPixels inside = wx.GrabScreen({box.left + box.width - 40, box.top + 12, 20, 16});
  const platform::Colour ground = inside.At(10, 8);
  const platform::ScreenPixels top = wx.GrabScreen({box.left + 40, box.top, box.width - 80, 1});
  const platform::ScreenPixels left = wx.GrabScreen({box.left, box.top + 10, 1, 20});
  EXPECT_GT(Unlike(top, ground), std::size_t(top.width * 8 / 10)) << "the top edge shows";
  EXPECT_GT(Unlike(left, ground), std::size_t(left.height * 8 / 10)) << "the left edge shows";

  // A countdown: "countdown" puts "what is dog" in after 12 s.
  const Form normal = NormalForm(w);
  wx.ClickOnScreen(w.left + normal.input.x, w.top + normal.input.y);
  wx.TypeOnScreen("dog is a noun", true);
  wx.PumpFor(1500);
  wx.ClickOnScreen(w.left + normal.input.x, w.top + normal.input.y);
  wx.TypeOnScreen("countdown", true);
  const auto armed = std::chrono::steady_clock::now();
  wx.PumpFor(500);
  // The status box's text before the switch (it ends with the latest status line).
  const std::string armedLine = "TMR: NO: 5  to input: what is dog, in millisec: 12000";
  const Rect statusBox{w.left + 26, w.top + 20, w.width - 26, H - 145};
  const std::string before = CopyText(statusBox.left + 60, statusBox.top + statusBox.height / 2);
  ASSERT_NE(before.find(armedLine), std::string::npos) << before;
  const Switch small = kSwitches[0];
  ASSERT_TRUE(Toggle(program.pid(), w, false, small)) << program.Log();
  // The window is rebuilt: on a busy machine (or in the sanitizer build) that takes a while.
  wx.PumpUntil([&] {
    main = Main(program.pid());
    return main && main->place.height < 300;
  }, 15000);
  ASSERT_TRUE(main);
  ASSERT_LT(main->place.height, 300) << "the small display";
  ASSERT_TRUE(Toggle(program.pid(), main->place, true, small)) << program.Log();
  wx.PumpUntil([&] {
    main = Main(program.pid());
    return main && main->place.height > 300;
  }, 15000);
  wx.PumpFor(500);
  main = Main(program.pid());
  ASSERT_TRUE(main);
  w = main->place;
  ASSERT_GT(w.height, 300) << "the normal form again";
  const std::string after = CopyText(w.left + 26 + 60, w.top + 20 + (w.height - 20 - 145) / 2);
  EXPECT_EQ(after.find("output box"), std::string::npos) << after;
  EXPECT_NE(after.find(armedLine), std::string::npos) << "the lines shown before\n" << after;
  // The countdown was still running when the window was rebuilt; it comes when it was due.
  std::string answer = CopyText(w.left + 60, w.top + w.height - 20 - 125 + 40);
  ASSERT_LT(std::chrono::steady_clock::now() - armed, std::chrono::seconds(12)) << "switched too slowly to tell";
  EXPECT_EQ(answer.find("Dog is a noun."), std::string::npos) << answer;
  // It comes from the countdown's own timer, which says so in the status box (the main tick's
  // stand-in for a lost timer says nothing); the answer follows on the output line.
  bool timerSaid = false;
  wx.PumpUntil([&] {
    const std::string lines = CopyText(w.left + 26 + 60, w.top + 20 + (w.height - 20 - 145) / 2);
    timerSaid = timerSaid || lines.find("TMR: NO: 5  at 0, to input: what is dog") != std::string::npos;
    answer = CopyText(w.left + 60, w.top + w.height - 20 - 125 + 40);
    return timerSaid && answer == "Dog is a noun.";
  }, 20000);
  EXPECT_TRUE(timerSaid) << program.Log();
  EXPECT_EQ(answer, "Dog is a noun.") << program.Log();
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  ASSERT_TRUE(program.WaitForExit(30000)) << program.Log();
}

// The tray menu lists its entries under its title without empty rows between: the gaps between
// the rows of text are all about one row high (two where a separator stands between).
TEST_F(SettingSwitches, TheTrayMenuHasNoEmptyBandUnderItsTitle) {
  SetValue(8, 1);   // "Send to tray"
  RunningProgram program(home);
  ASSERT_GT(program.pid(), 0);
  const std::optional<Rect> icon = FindTrayIcon(wx, 30000);
  ASSERT_TRUE(icon) << program.Log();
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.WindowsOfProcess(program.pid()).empty(); }, 30000));
  wx.PumpFor(1000);
  const Rect screen = wx.ScreenSize();
  const platform::ScreenPixels quiet = wx.GrabScreen(screen);
  platform::ScreenPixels shown;
  int left = screen.width, right = -1, topRow = screen.height, bottom = -1;
  for (int attempt = 0; attempt < 3 && right < 0; ++attempt) {
    wx.RightClickOnScreen(icon->left + icon->width / 2, icon->top + icon->height / 2);
    wx.PumpFor(1500);
    shown = wx.GrabScreen(screen);
    // The menu is where the screen changed, above the tray.
    for (int y = 0; y < screen.height - 40; ++y)
      for (int x = 0; x < screen.width; ++x)
        if (!(shown.At(x, y) == quiet.At(x, y))) {
          left = std::min(left, x), right = std::max(right, x);
          topRow = std::min(topRow, y), bottom = std::max(bottom, y);
        }
  }
  ASSERT_GE(right, 0) << "a right click on the icon opens the menu\n" << program.Log();
  ASSERT_TRUE(wx.SaveScreenArea({left, topRow, right - left + 1, bottom - topRow + 1}, ArtifactsDir() / "tray_menu.png"));
  // The rows holding dark text, grouped into lines of text.
  std::vector<int> lines;
  int last = -10;
  for (int y = topRow; y <= bottom; ++y) {
    int dark = 0;
    for (int x = left + 4; x <= right - 4; ++x) {
      const platform::Colour& c = shown.At(x, y);
      dark += c.red + c.green + c.blue < 3 * 100;
    }
    if (dark >= 2) {
      if (y - last > 5) lines.push_back(y);   // a new line of text, not a letter's dot
      last = y;
    }
  }
  WxPlatform::PressKeysOnScreen({"Escape"});
  ASSERT_GE(lines.size(), 6u) << "the title and the entries";
  int smallest = 1000, largest = 0;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    smallest = std::min(smallest, lines[k] - lines[k - 1]);
    largest = std::max(largest, lines[k] - lines[k - 1]);
  }
  EXPECT_LT(largest, 2 * smallest) << "rows " << smallest << " apart, but a gap of " << largest;
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  ASSERT_TRUE(program.WaitForExit(30000)) << program.Log();
}

}  // namespace
