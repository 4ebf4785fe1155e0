// Keyword commands of the shell and the input, run through the dispatcher.
#include <gtest/gtest.h>

#include <fstream>

#include "../vision/vision_fixture.h"
#include "keyword_fixture.h"
#include "keywords/shell_commands.h"
#include "shell/fast_script.h"
#include "shell/running_ai.h"

namespace {

// Runs shell and input commands and checks their effect on timers, input slots, windows, message
// boxes and started programs. The platform is headless: timers are looked up in its event loop,
// and program starts are only recorded. Timer 1 is the main timer, 5 delivers delayed input, and
// 10 and 11 activate a cell later. Most tests check only that a timer is armed; the last one
// starts a whole Ai and lets time pass until timer 5 fires.
class ShellCommandsTest : public KeywordTest {
 protected:
  // Timers belong to the AiWin window, so the same id on another window would not count.
  bool TimerRunning(int id) { return t.platform().headlessLoop().TimerRunning(ai().shell.AiWin, id); }
  // The recorder keeps its requests for the whole test. Checks after a second command therefore
  // count the earlier starts too.
  platform::RecordingProgramStarter& Programs() { return t.platform().recordedPrograms(); }
};

TEST_F(ShellCommandsTest, StopAndStartTheMainTimer) {
  ai().shell.TimerLength = 3000;
  // Set by hand to show that stoptimer releases it. NNEBusy below does the same for starttimer.
  ai().pipeline.InputBusy = 1;
  Run("stoptimer");
  EXPECT_FALSE(TimerRunning(1));
  EXPECT_EQ(ai().shell.MainTimerStopped, 1);
  EXPECT_EQ(ai().pipeline.InputBusy, 0);
  ai().engine.NNEBusy = 1;
  Run("starttimer");
  EXPECT_TRUE(TimerRunning(1));
  EXPECT_EQ(ai().shell.MainTimerStopped, 0);
  EXPECT_EQ(ai().engine.NNEBusy, 0);
}

TEST_F(ShellCommandsTest, Timer10CountsWholeMainTicks) {
  ai().shell.TimerLength = 3000;
  const int n = Run("f7activatef10millisec", {.f7 = "2010", .f10 = "5000"});
  EXPECT_EQ(ai().shell.Timer10Cell, "2010");
  // Timer 10 counts ticks of the main timer and not milliseconds: 5000 at a TimerLength of 3000 is
  // one whole tick, the rest is dropped. The status line still names the 5000 asked for.
  EXPECT_EQ(ai().shell.Timer10Count, 1);
  EXPECT_TRUE(TimerRunning(10));
  EXPECT_TRUE(Shown("TMR: NO: 10 activate cell: 2010, in millisec: 5000"));
  EXPECT_EQ(ai().keywords.CreateAReply, "") << "the command clears";
  (void)n;
}

TEST_F(ShellCommandsTest, TimerCommandsRefuseAMissingOrTooSmallDelay) {
  // 1 is the highest delay that is refused. Nothing may be half set then: the timer is not running
  // and Timer10Cell stays empty.
  const int one = Run("f7activatef10millisec", {.f7 = "2010", .f10 = "1"});
  EXPECT_TRUE(Shown("TIMER:      error... value needs to be higher than 1 in field 10 cell: " + std::to_string(one)));
  EXPECT_FALSE(TimerRunning(10));
  EXPECT_EQ(ai().shell.Timer10Cell, "");

  // A missing delay has a message of its own, and for timer 5 it does not name the cell.
  Run("f8toinputf10millisec", {.f8 = "hello"});
  EXPECT_TRUE(Shown("TIMER:      error... no value in field 10"));
  EXPECT_FALSE(TimerRunning(5));
  EXPECT_EQ(ai().shell.Timer5Text, "");

  const int eleven = Run("f8activatef10millisec", {.f8 = "2011"});
  EXPECT_TRUE(Shown("TIMER:      error... no value in field 10 cell: " + std::to_string(eleven)));
  EXPECT_FALSE(TimerRunning(11));
}

TEST_F(ShellCommandsTest, DelayedInputAndActivationArmTheirTimers) {
  Run("f8toinputf10millisec", {.f8 = "hello", .f10 = "700"});
  EXPECT_EQ(ai().shell.Timer5Text, "hello");
  // Unlike timer 10, this one keeps the delay in milliseconds.
  EXPECT_EQ(ai().shell.Timer5Countdown, 700);
  EXPECT_TRUE(TimerRunning(5));
  EXPECT_TRUE(Shown("TMR: NO: 5  to input: hello, in millisec: 700"));
  Run("f8activatef10millisec", {.f8 = "2345", .f10 = "900"});
  EXPECT_EQ(ai().shell.Timer11Cell, "2345");
  EXPECT_TRUE(TimerRunning(11));
  EXPECT_TRUE(Shown("TMR: NO: 11 activate cell: 2345, in millisec: 900"));
}

TEST_F(ShellCommandsTest, PutInSlotsAndTheInputBox) {
  SetRQ7(3);
  Run("putininput", {.f8 = "first"});
  // Each command has its own slot, f8 in PutInText and f9 in PutInText2, so the second does not
  // overwrite the first.
  Run("put9ininput", {.f9 = "second"});
  EXPECT_EQ(ai().shell.PutInText, "first");
  EXPECT_EQ(ai().shell.PutInText2, "second");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 3);
  Type("typed by the user");
  // Empties both slots and also what the user has typed into the box.
  Run("clearinputs");
  EXPECT_EQ(ai().shell.PutInText, "");
  EXPECT_EQ(ai().shell.PutInText2, "");
  EXPECT_EQ(ui().GetText(ai().shell.AiWin, pipeline::kInputBox), "");
}

TEST_F(ShellCommandsTest, ReplyAndStatusLineCommands) {
  ai().pipeline.ToPrint = "said aloud";
  Run("scroll");
  EXPECT_EQ(LastStatus(), "KEY:        said aloud");
  Run("cleartoprint");
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  ai().pipeline.PassCount = 12;
  Run("passreset");
  EXPECT_EQ(ai().pipeline.PassCount, 0);
  SetRQ7(4);
  Run("aiwindowhide");
  EXPECT_EQ(ai().shell.WindowHidden, 1);
  EXPECT_FALSE(ui().IsVisible(ai().shell.AiWin));
  // Twice the 4 set by SetRQ7, while putininput gives the value unchanged (3 stays 3).
  EXPECT_EQ(ai().pipeline.ReplyQuality, 8);
  Run("aiwindowshow");
  EXPECT_EQ(ai().shell.WindowHidden, 0);
  EXPECT_TRUE(ui().IsVisible(ai().shell.AiWin));
  Run("showstatson");
  EXPECT_EQ(ai().shell.ShowStatsOn, 1);
  // The statistics and the image window exclude each other, so each of the two commands changes
  // both flags.
  EXPECT_EQ(ai().shell.ImageWindowShown, 0);
  Run("showstatsoff");
  EXPECT_EQ(ai().shell.ShowStatsOn, 0);
  EXPECT_EQ(ai().shell.ImageWindowShown, 1);
}

// The statistics graph is drawn on a cleared image window.
TEST_F(ShellCommandsTest, ShowStatsOnClearsTheImageWindowFirst) {
  // The unusual size of 3 by 2 identifies the picture: finding it in BackgroundPicture shows that
  // cls.jpg was loaded.
  vision_test::WritePicture(t.home() / "image" / "cls.jpg", 3, 2, vision_test::Solid({255, 255, 255}));
  ai().shell.CheckBox6 = 0;
  Run("showstatson");
  EXPECT_EQ(ai().vision.BackgroundPicture.width(), 3);
  EXPECT_EQ(ai().vision.BackgroundPicture.height(), 2);
}

TEST_F(ShellCommandsTest, MessageBoxYesNoShowsTheAnswerCodeInASecondBox) {
  ai().shell.UseMessageBoxes = 1;
  // The answer has to be waiting before Run, because the command asks and goes on within the same
  // call.
  ui().ScriptMessageBoxAnswer(platform::kIdNo);
  Run("messageboxyesno", {.f8 = "Go on?", .f11 = "Question"});
  const auto& boxes = ui().MessageBoxes();
  // Guards the index below: with fewer than two boxes the unsigned size() - 2 would wrap around.
  // Counting from the end keeps earlier boxes out of the check.
  ASSERT_GE(boxes.size(), 2u);
  const auto& asked = boxes[boxes.size() - 2];
  EXPECT_EQ(asked.text, "Go on?");
  EXPECT_EQ(asked.title, "Question");
  EXPECT_EQ(asked.buttons, platform::kMbYesNoCancel);
  // The code of the No button is 7, printed with a leading blank.
  EXPECT_EQ(boxes.back().text, " 7");
  EXPECT_EQ(boxes.back().title, "Stop...");
  EXPECT_EQ(boxes.back().buttons, platform::kMbOk | platform::kMbIconWarning) << "an OK box with a warning icon";
  EXPECT_EQ(ai().keywords.CreateAReply, "");
}

TEST_F(ShellCommandsTest, FastScriptLoadsAtMost98LinesFromTheScriptsFolder) {
  std::filesystem::create_directories(t.home() / "scripts");
  {
    // The stream lives in a block of its own, so the file is flushed and closed before fastscript
    // reads it.
    std::ofstream f(t.home() / "scripts" / "long.txt", std::ios::binary);
    for (int i = 1; i <= 150; ++i) f << "line " << i << "\r\n";
  }
  Run("fastscript", {.f8 = "long.txt"});
  const auto& lines = ai().shell.FastScriptLines;
  EXPECT_EQ(lines[1], "line 1");
  EXPECT_EQ(lines[98], "line 98");
  EXPECT_EQ(lines[99], "");
  // The main timer rests while the script has its own timer.
  EXPECT_EQ(ai().shell.MainTimerStopped, 1);
  EXPECT_TRUE(TimerRunning(shell::kFastScriptTimer));
}

TEST_F(ShellCommandsTest, SystemStartsTheCellsProgramWithAnArgumentListOnlyWithTheFirewallOff) {
  const auto program = t.home() / "tool.sh";
  std::ofstream(program) << "#!/bin/sh\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);

  ai().shell.Firewall = 1;
  // f9 is a name relative to the home folder, and the refusal names the full path it stands for.
  Run("system", {.f9 = "tool.sh", .f10 = "a \"b c\" ;rm"});
  EXPECT_TRUE(Programs().requests.empty());
  EXPECT_EQ(LastStatus(), "KEY:        firewall on, program not started: " + program.string());

  ai().shell.Firewall = 0;
  Run("system", {.f9 = "tool.sh", .f10 = "a \"b c\" ;rm"});
  ASSERT_EQ(Programs().requests.size(), 1u);
  EXPECT_EQ(Programs().requests[0].path, program);
  EXPECT_FALSE(Programs().requests[0].open);
  // Quotes group "b c" into one argument and are removed. The ";" is ordinary text, as the
  // arguments are passed as a list and not as one command line.
  EXPECT_EQ(Programs().requests[0].args, (std::vector<std::string>{"a", "b c", ";rm"}));

  // A document, given by its full path, is opened with its program.
  const auto doc = t.home() / "notes.txt";
  std::ofstream(doc) << "x";
  Run("system", {.f9 = doc.string()});
  ASSERT_EQ(Programs().requests.size(), 2u);
  EXPECT_EQ(Programs().requests[1].path, doc);
  // `open` tells the two ways apart: a program is started itself, a document is handed to the
  // program that belongs to it.
  EXPECT_TRUE(Programs().requests[1].open);
}

TEST_F(ShellCommandsTest, AutoItOpensAScriptOfTheScriptsFolderOrSaysItIsMissing) {
  std::filesystem::create_directories(t.home() / "scripts");
  std::ofstream(t.home() / "scripts" / "run.aut") << "x";
  Run("autoit", {.f7 = "started", .f8 = "run.aut"});
  // f7 is the reply for a script that was found. Otherwise the message about the missing file
  // replaces it, and event 76 is counted instead of 75.
  EXPECT_EQ(ai().pipeline.ToPrint, "started");
  ASSERT_EQ(Programs().requests.size(), 1u);
  EXPECT_TRUE(Programs().requests[0].open);
  EXPECT_EQ(ai().shell.EventCount[75], 1);

  Run("autoit", {.f7 = "started", .f8 = "gone.aut"});
  EXPECT_EQ(ai().pipeline.ToPrint, "Unable to find script, gone.aut");
  EXPECT_EQ(ai().shell.LogFields[3], "Unable to find script, gone.aut");
  EXPECT_EQ(ai().shell.EventCount[76], 1);

  ai().shell.Firewall = 1;
  // ToPrint still holds the message from the missing script. It is emptied to show that with the
  // firewall on the command neither opens nor says anything.
  ai().pipeline.ToPrint.clear();
  Run("autoit", {.f7 = "started", .f8 = "run.aut"});
  EXPECT_EQ(Programs().requests.size(), 1u);
  EXPECT_EQ(ai().pipeline.ToPrint, "");
}

TEST(SplitArguments, BlanksSeparateAndQuotesHoldTogether) {
  using V = std::vector<std::string>;
  EXPECT_EQ(keywords::SplitArguments(""), V{});
  EXPECT_EQ(keywords::SplitArguments("  a   b "), (V{"a", "b"}));
  EXPECT_EQ(keywords::SplitArguments("\"one two\" three"), (V{"one two", "three"}));
  // An empty pair of quotes gives one empty argument, while an empty text gives none.
  EXPECT_EQ(keywords::SplitArguments("\"\""), V{""});
  EXPECT_EQ(keywords::SplitArguments("$(x) `y` |z"), (V{"$(x)", "`y`", "|z"}));
}

// Timer 5 of the running Ai puts the text in as input when it fires.
TEST(ShellCommandsRunning, DelayedInputArrivesWhenTimerFiveFires) {
  TestAi t;
  StartAi(t);
  Ai& ai = t.ai();
  // There is no fixture and no cell here. The test fills the keyword fields itself and calls the
  // dispatcher directly.
  ai.keywords.CreateAReply = "f8toinputf10millisec";
  ai.keywords.KeywordF8 = "hello there";
  ai.keywords.KeywordF10 = "400";
  ai.keywords.KeywordCellNumber = 2;
  keywords::Keywords(ai);
  EXPECT_EQ(ai.shell.PutInText, "");
  // 50 ms more than the delay of 400, so timer 5 has fired once.
  t.Advance(450);
  // By now the running Ai may already have taken the text from PutInText as its input sentence, so
  // either place counts as arrived.
  EXPECT_TRUE(ai.shell.PutInText == "hello there" || ai.pipeline.InputSentence == "hello there")
      << ai.shell.PutInText;
}

}  // namespace
