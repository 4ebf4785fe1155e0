// The real program on a (virtual) display, used as a person uses it: it starts in a fresh start
// folder, the sentences are typed into its input box with the keyboard, the answer is copied from
// its output line with Ctrl+A and Ctrl+C, and the window's close box ends it. A screenshot of the
// main window is kept in the build folder's artifacts folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <vector>

#include "gui/running_program.h"
#include "gui/screen_checks.h"
#include "platform/wx/wx_platform.h"
#include "support/test_ai.h"
#include "support/test_paths.h"

using platform::Rect;
using platform::WxPlatform;
using namespace gui_test;

namespace {

TEST_F(ProgramOnDisplay, AnswersTypedSentencesInItsWindowAndEndsByItsCloseBox) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  RunningProgram program(home);
  ASSERT_GT(program.pid(), 0) << "the program " << TestProgramFile() << " starts";

  const auto main = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(main) << "the main window opens and start-up ends\n" << program.Log();
  const Rect w = main->place;
  // The normal form is 600 high with the frame the window manager puts round it.
  ASSERT_GT(w.height, 500) << "the normal form";
  ASSERT_LE(w.height, 600) << "the normal form";
  // The input box and the output line run across the window above the status bar (20 high):
  // the input box in the bottom 41 pixels above it, the output line in the 84 above that.
  const int inputX = w.left + 60, inputY = w.top + w.height - 20 - 41 + 20;
  const int outputX = w.left + 60, outputY = w.top + w.height - 20 - 125 + 40;
  const Rect inputBox{w.left + 30, w.top + w.height - 20 - 41 + 4, w.width - 60, 34};

  wx.ClickOnScreen(inputX, inputY);
  wx.PumpFor(200);
  const platform::ScreenPixels emptyBox = wx.GrabScreen(inputBox);
  wx.TypeOnScreen("dog is a noun", false);
  // The box shows what was typed; a blinking caret alone changes only a few pixels.
  EXPECT_TRUE(wx.PumpUntil([&] { return DifferentPixels(wx.GrabScreen(inputBox), emptyBox) > 150; }, 5000))
      << "the typed sentence shows in the input box";
  wx.TypeOnScreen("", true);
  // A person waits until the Ai has taken the sentence out of the box before typing the next.
  EXPECT_TRUE(wx.PumpUntil([&] { return DifferentPixels(wx.GrabScreen(inputBox), emptyBox) < 60; }, 10000))
      << "the Ai takes the sentence\n" << program.Log();
  wx.TypeOnScreen("what is dog", true);

  std::string answer;
  wx.PumpUntil([&] {
    answer = CopyText(outputX, outputY);
    return answer.find("Dog is a noun.") != std::string::npos;
  }, 15000);
  EXPECT_EQ(answer, "Dog is a noun.") << program.Log();

  const auto shot = ArtifactsDir() / "program_main_window.png";
  ASSERT_TRUE(wx.SaveScreenArea(w, shot));
  const platform::ScreenPixels pixels = WxPlatform::LoadPng(shot);
  ASSERT_EQ(pixels.width, w.width);
  EXPECT_GT(DistinctColours(pixels), 10u) << "the screenshot is not blank";

  // The close box ends the Ai: it shuts down in order and the process is gone.
  ASSERT_TRUE(wx.AskToClose(main->id));
  const std::optional<int> status = program.WaitForExit(30000);
  ASSERT_TRUE(status) << "the program ends after its window is closed\n" << program.Log();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n" << program.Log();
  EXPECT_EQ(::kill(program.pid(), 0), -1);
  EXPECT_EQ(errno, ESRCH) << "no process is left behind";
  EXPECT_TRUE(std::filesystem::exists(home / "data/AiSettings.dat")) << "the shutdown saved the settings";
  EXPECT_EQ(program.FullLog().find("Gtk-CRITICAL"), std::string::npos) << program.FullLog();
  EXPECT_EQ(program.FullLog().find("Invalid rectangle"), std::string::npos) << program.FullLog();
}

// A first start as a new user meets it: the main window's buttons labelled at once, "S" and one press of "B" opening the settings dialog and the
// cell editor (screenshots of all three are kept) beside the main window, so a second press of "B"
// hides it again, no toolkit complaints, and the end asked for by the system (SIGTERM) taken as an
// orderly shutdown.
TEST_F(ProgramOnDisplay, FirstStartShowsItsWindowsWholeAndEndsInOrderOnSigterm) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  RunningProgram program(home);
  ASSERT_GT(program.pid(), 0);
  const auto main = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(main) << program.Log();

  Rect w = main->place;
  int bottom = w.top + w.height - 20;
  // The three buttons stand in the left column above the status bar (20 high), 22 high each.
  const auto buttonShowsCaption = [&](int fromBottom) {
    const platform::ScreenPixels p = wx.GrabScreen({w.left + 4, bottom - fromBottom + 4, 17, 14});
    std::size_t dark = 0;
    for (const platform::Colour& c : p.data) dark += c.red + c.green + c.blue < 3 * 110;
    return dark > 8;
  };
  // A person looks where the window stands once it is drawn: on a busy machine the first paint
  // and the window manager's placing take a while.
  wx.PumpUntil([&] {
    for (const auto& win : wx.WindowsOfProcess(program.pid()))
      if (win.id == main->id) w = win.place;
    bottom = w.top + w.height - 20;
    return buttonShowsCaption(66) && buttonShowsCaption(44) && buttonShowsCaption(22);
  }, 10000);
  ASSERT_TRUE(wx.SaveScreenArea(w, ArtifactsDir() / "first_start_main_window.png"));
  EXPECT_TRUE(buttonShowsCaption(66)) << "B";
  EXPECT_TRUE(buttonShowsCaption(44)) << "S";
  EXPECT_TRUE(buttonShowsCaption(22)) << "OK";

  wx.ClickOnScreen(w.left + 13, bottom - 44 + 11);   // "S"
  const auto settings = WindowTitled(program.pid(), " - Settings");
  ASSERT_TRUE(settings) << "S opens the settings dialog\n" << program.Log();
  wx.PumpFor(500);
  ASSERT_TRUE(wx.SaveScreenArea(settings->place, ArtifactsDir() / "first_start_settings_dialog.png"));
  ASSERT_TRUE(wx.AskToClose(settings->id));
  wx.PumpUntil([&] {
    for (const auto& win : wx.WindowsOfProcess(program.pid()))
      if (EndsWith(win.title, " - Settings")) return false;
    return true;
  }, 5000);

  wx.ClickOnScreen(w.left + 13, bottom - 66 + 11);   // "B", once
  const auto editor = WindowTitled(program.pid(), " - Brain");
  ASSERT_TRUE(editor) << "one press of B shows the cell editor\n" << program.Log();
  // On a busy machine the editor is found before the window manager has sized and placed it.
  platform::Rect editorPlace = editor->place;
  wx.PumpUntil([&] {
    for (const auto& win : wx.WindowsOfProcess(program.pid()))
      if (win.id == editor->id) editorPlace = win.place;
    return !wx.GrabScreen(editorPlace).empty();
  }, 5000);
  wx.PumpFor(500);
  ASSERT_TRUE(wx.SaveScreenArea(editorPlace, ArtifactsDir() / "first_start_cell_editor.png"));
  EXPECT_GT(DistinctColours(WxPlatform::LoadPng(ArtifactsDir() / "first_start_cell_editor.png")), 10u);
  // The editor leaves the main window's buttons free: B, pressed again where it was, hides it.
  wx.ClickOnScreen(w.left + 13, bottom - 66 + 11);
  EXPECT_TRUE(wx.PumpUntil([&] {
    for (const auto& win : wx.WindowsOfProcess(program.pid()))
      if (EndsWith(win.title, " - Brain")) return false;
    return true;
  }, 5000)) << "a second press of B hides the cell editor (it stands over B)";

  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  const std::optional<int> status = program.WaitForExit(30000);
  ASSERT_TRUE(status) << "the program ends on SIGTERM\n" << program.Log();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n" << program.Log();
  EXPECT_TRUE(std::filesystem::exists(home / "data/AiSettings.dat")) << "the shutdown saved the settings";
  const std::string log = program.FullLog();
  EXPECT_EQ(log.find("Gtk-CRITICAL"), std::string::npos) << log;
  EXPECT_EQ(log.find("Theme parsing error"), std::string::npos) << log;
  // Nothing drawn with a negative size (the drawing library reports it as a bug of its caller).
  EXPECT_EQ(log.find("Invalid rectangle"), std::string::npos) << log;
}

// Help in the settings dialog opens the Ai's own help page with the desktop's opener: a recording
// xdg-open earlier on the program's search path notes what it was asked to open.
TEST_F(ProgramOnDisplay, TheSettingsHelpButtonOpensTheAisOwnHelpPage) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  const auto bin = folder.path() / "bin";
  const auto opened = folder.path() / "opened.txt";
  WriteRecordingOpener(bin, opened);
  RunningProgram program(home, bin);
  ASSERT_GT(program.pid(), 0);
  const auto main = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(main) << program.Log();
  const std::filesystem::path page = home / "help/AiHelp.html";
  EXPECT_TRUE(std::filesystem::exists(page)) << "a fresh start folder has the help page";

  Rect w = main->place;
  wx.PumpFor(1000);
  for (const auto& win : wx.WindowsOfProcess(program.pid()))
    if (win.id == main->id) w = win.place;
  wx.ClickOnScreen(w.left + 13, w.top + w.height - 20 - 44 + 11);   // "S"
  const auto settings = WindowTitled(program.pid(), " - Settings");
  ASSERT_TRUE(settings) << program.Log();
  wx.PumpFor(500);
  // "Help" stands at 707,371 (78 x 25) in the dialog's 795 x 460 client area, at its right edge.
  const Rect d = settings->place;
  wx.ClickOnScreen(d.left + d.width - 88 + 39, d.top + 371 + 12);
  EXPECT_TRUE(wx.PumpUntil([&] { return ReadAll(opened).find("AiHelp.html") != std::string::npos; }, 15000))
      << program.Log();
  ASSERT_TRUE(wx.SaveScreenArea(d, ArtifactsDir() / "settings_help_pressed.png"));
  EXPECT_EQ(ReadAll(opened), page.string() + "\n");

  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  ASSERT_TRUE(program.WaitForExit(30000)) << program.Log();
}

// The start-up window stands in the middle of the screen, where the program asks for it, also when
// a window manager would place it by its own rules.
TEST_F(ProgramOnDisplay, TheStartUpWindowStandsInTheMiddleOfTheScreen) {
  TempFolder folder;
  RunningProgram program(folder.path() / "ai");
  ASSERT_GT(program.pid(), 0);
  std::vector<Rect> seen;
  wx.PumpUntil([&] {
    bool starting = false, main = false;
    for (const auto& w : wx.WindowsOfProcess(program.pid())) {
      if (w.title == "Ai") {
        starting = true;
        seen.push_back(w.place);
      } else if (w.title.find(" - ") != std::string::npos) {
        main = true;
      }
    }
    return main && !starting;
  }, 30000);
  ASSERT_FALSE(seen.empty()) << "the start-up window is seen\n" << program.Log();
  const Rect screen = wx.ScreenSize();
  // Where it stays: the last place seen (a window manager may show it elsewhere for a moment).
  const Rect place = seen.back();
  EXPECT_NEAR(place.left + place.width / 2, screen.width / 2, 30) << place.left << "," << place.top;
  EXPECT_NEAR(place.top + place.height / 2, screen.height / 2, 30) << place.left << "," << place.top;
  // However long a busy window manager takes to place it, once in the middle it stays there.
  const auto centred = [&](const Rect& r) { return std::abs(r.left + r.width / 2 - screen.width / 2) <= 30; };
  const auto first = std::find_if(seen.begin(), seen.end(), centred);
  ASSERT_NE(first, seen.end());
  EXPECT_TRUE(std::all_of(first, seen.end(), centred)) << "it never leaves the middle once there";

  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  ASSERT_TRUE(program.WaitForExit(30000)) << program.Log();
}

}  // namespace
