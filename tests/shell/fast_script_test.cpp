/*
 * Plays short script files on the test platform's virtual clock and checks what they leave in the
 * status line, on the board's outputs and in the timers. StartScript hands the file name to
 * FastScriptKeyword, and advancing the clock then fires the script timer, whose handler in
 * ScriptRun calls FastScript for one line and stores a snapshot of the result. ScriptRun has to
 * exist before StartScript, because it opens the window that owns the timers. The delay test works
 * without that window: it fills the line table itself and calls FastScript once.
 */
#include "shell/fast_script.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_ai.h"

using shell::FastScript;
using shell::FastScriptKeyword;

namespace {

// A main window whose timers do what the main window handler does with them: timer 4 stops
// itself and plays the next script line; a tick of timer 1 is recorded.
struct ScriptRun {
  // A snapshot by value, taken right after FastScript returns. The next line overwrites the shell
  // and keyword fields, so reading them after the run would show only the last line's state.
  struct Tick {
    std::int64_t at;
    int line;
    std::string status;
    int keywordCell;
    std::string command;
  };

  // The window's callback keeps this pointer, so the object must stay alive and in place while the
  // clock is advanced.
  explicit ScriptRun(TestAi& t) : t(t) {
    auto& ai = t.ai();
    ai.shell.AiWin = t.platform().ui().OpenWindow({"Ai"}, [this](const platform::Event& e) {
      auto& a = this->t.ai();
      auto& loop = a.platform.loop();
      if (e.kind != platform::EventKind::Timer) return;
      if (e.control == shell::kFastScriptTimer) {
        // Stopped before FastScript runs, since the timer for the next line is armed during that
        // call. Killing it afterwards would end the script after one line.
        loop.KillTimer(a.shell.AiWin, shell::kFastScriptTimer);
        FastScript(a);
        ticks.push_back({Now(), a.shell.FastScriptLine, a.shell.ScroleWords, a.keywords.KeywordCellNumber,
                         a.keywords.CreateAReply});
      } else if (e.control == 1) {
        // Not armed again here, so mainTicks gets one entry for each time the code under test
        // starts the main timer.
        loop.KillTimer(a.shell.AiWin, 1);
        mainTicks.push_back(Now());
      }
    });
  }

  std::int64_t Now() const { return t.platform().virtualClock().TickMs(); }
  bool TimerRunning(int id) const { return t.ai().platform.loop().TimerRunning(t.ai().shell.AiWin, id); }

  TestAi& t;
  std::vector<Tick> ticks;
  std::vector<std::int64_t> mainTicks;
};

// Binary mode writes the line ends as given; in text mode Windows would turn "\r\n" into "\r\r\n".
void WriteScript(TestAi& t, const std::string& name, const std::vector<std::string>& lines) {
  std::filesystem::create_directories(t.home() / "scripts");
  std::ofstream out(t.home() / "scripts" / name, std::ios::binary);
  for (const auto& line : lines) out << line << "\r\n";
}

// f5 is the text that shows up in CreateAReply once the cell is found: "lamp" for cell 2000, empty
// for cell 2001.
void PutWordCell(TestAi& t, int n, const std::string& word, int f2, const std::string& f5 = "") {
  brain::BrainCell c;
  c.Translation6 = word;
  c.Translation2 = f2;
  c.Translation5 = f5;
  t.PutCell(n, c);
}

// A store whose header names 2001 as the last cell: "lamp on" switches output 1 on, "lamp off" off.
void LampStore(TestAi& t) {
  t.OpenStore();
  brain::BrainCell header;
  header.NodeToCell[0] = 2001;
  t.PutCell(1, header);
  PutWordCell(t, 2000, "lamp on", 11, "lamp");
  PutWordCell(t, 2001, "lamp off", 21);
  auto& board = t.platform().simulatedBoard();
  board.SetPresent(true);
  board.OpenDevice(0);
}

void StartScript(TestAi& t, const std::string& f8) {
  // Cleared because this field wins over KeywordF8 when both name a file.
  t.ai().keywords.KeywordFileParam.clear();
  t.ai().keywords.KeywordF8 = f8;
  FastScriptKeyword(t.ai());
}

}  // namespace

TEST(FastScript, ThreeLinesPlayOverFourTicksWithTheirDelays) {
  TestAi t;
  LampStore(t);
  ScriptRun run(t);
  WriteScript(t, "lights.txt", {"lamp on", "timer:750", "lamp off"});
  auto& ai = t.ai();
  // Armed by hand, so that the check below proves the keyword stopped it and not that it never
  // ran.
  ai.platform.loop().SetTimer(ai.shell.AiWin, 1, ai.shell.TimerLength);

  StartScript(t, "lights.txt");
  EXPECT_EQ(ai.shell.MainTimerStopped, 1);
  EXPECT_FALSE(run.TimerRunning(1));

  t.Advance(100);
  ASSERT_EQ(run.ticks.size(), 1u);
  EXPECT_EQ(run.ticks[0].status, "FS:         line: 1, text: lamp on, RQ after CreateAReply: 0");
  EXPECT_EQ(t.platform().simulatedBoard().DigitalOutputs(), 0b1);
  EXPECT_EQ(ai.keywords.KeywordCellNumber, 2000);
  EXPECT_EQ(ai.keywords.CreateAReply, "lamp");

  // The ticks fall at 100, 100 + 500 = 600, 600 + 750 = 1350 and 1350 + 750 = 2100. The fourth
  // reads an empty line, which is what ends the script, so three lines need four ticks.
  t.Advance(3000);
  ASSERT_EQ(run.ticks.size(), 4u);
  // Line 2 comes after the default 500 ms; it sets 750 ms for the lines after it.
  EXPECT_EQ(run.ticks[1].at, 600);
  EXPECT_EQ(run.ticks[1].status, "FS:         line: 2, text: timer:750, NOT found in TF, ");
  EXPECT_EQ(run.ticks[2].at, 1350);
  EXPECT_EQ(run.ticks[2].status, "FS:         line: 3, text: lamp off, RQ after CreateAReply: 0");
  EXPECT_EQ(t.platform().simulatedBoard().DigitalOutputs(), 0);
  EXPECT_EQ(run.ticks[2].keywordCell, 2001);
  EXPECT_EQ(run.ticks[2].command, "");
  EXPECT_EQ(run.ticks[3].at, 2100);
  EXPECT_EQ(run.ticks[3].status, "FS:         line: 4, text: , NOT found in TF, ");
  EXPECT_EQ(run.ticks[3].keywordCell, 0);

  // The end gives the main timer back and stops the script timer.
  EXPECT_EQ(ai.shell.MainTimerStopped, 0);
  EXPECT_FALSE(run.TimerRunning(shell::kFastScriptTimer));
  EXPECT_TRUE(run.TimerRunning(1));
  EXPECT_EQ(ai.shell.FastScriptLines[1], "");
  // The clock goes from 3100 to 6100. The main timer was started again at 2100 with 3000 ms, so
  // its one tick comes at 5100.
  t.Advance(3000);
  ASSERT_EQ(run.mainTicks.size(), 1u);
  EXPECT_EQ(run.mainTicks[0], 2100 + 3000);
  EXPECT_EQ(run.ticks.size(), 4u);
  EXPECT_EQ(ai.shell.FastScriptDelay, 750) << "the delay carries over to the next script";
}

// Lines after 98 are not played: tick 99 finds an empty line and ends the script at 100 + 98 * 500
// = 49100. The clock runs on to 60100, which leaves time for the one main tick at 52100.
TEST(FastScript, LongScriptStopsAfterLine98) {
  TestAi t;
  LampStore(t);
  ScriptRun run(t);
  std::vector<std::string> lines;
  for (int i = 1; i <= 120; ++i) lines.push_back("step" + std::to_string(i));
  WriteScript(t, "long.txt", lines);

  StartScript(t, "long.txt");
  t.Advance(100 + 120 * 500);
  ASSERT_EQ(run.ticks.size(), 99u);
  EXPECT_EQ(run.ticks[97].status, "FS:         line: 98, text: step98, NOT found in TF, ");
  EXPECT_EQ(run.ticks[98].status, "FS:         line: 99, text: , NOT found in TF, ");
  EXPECT_EQ(run.ticks[98].at, 100 + 98 * 500);
  EXPECT_EQ(t.ai().shell.MainTimerStopped, 0);
  EXPECT_FALSE(run.TimerRunning(shell::kFastScriptTimer));
  EXPECT_EQ(run.mainTicks.size(), 1u);
}

TEST(FastScript, TimerLinesSetTheDelay) {
  struct Case {
    std::string line;
    int before, after;
  };
  // A fraction is rounded (12.6 gives 13), and an empty, zero, negative or unreadable number gives
  // 500. A plain line keeps the delay unless it is 0. The number counts only when "timer:" begins
  // the line; further in, as in "say timer:300", it still resets 800 to 500.
  const Case cases[] = {
      {"timer:250", 500, 250}, {"timer:", 800, 500},     {"timer:0", 800, 500},
      {"timer:-5", 800, 500},  {"timer:abc", 800, 500},  {"timer:12.6", 500, 13},
      {"lamp on", 800, 800},   {"lamp on", 0, 500},      {"say timer:300", 800, 500},
  };
  for (const auto& c : cases) {
    // A new Ai for each case, so the line counter and delay of the case before cannot leak in.
    TestAi t;
    LampStore(t);
    auto& sh = t.ai().shell;
    sh.FastScriptLines[1] = c.line;
    sh.FastScriptLines[2] = "next";
    sh.FastScriptDelay = c.before;
    FastScript(t.ai());
    EXPECT_EQ(sh.FastScriptDelay, c.after) << c.line;
  }
}

TEST(FastScript, TextPutInMeanwhileIsPlayedNextAndKeptAsInput) {
  TestAi t;
  LampStore(t);
  ScriptRun run(t);
  WriteScript(t, "two.txt", {"lamp on", "lamp off"});
  StartScript(t, "two.txt");
  t.Advance(100);
  t.ai().shell.PutInText = "lamp on";
  t.Advance(500);
  ASSERT_EQ(run.ticks.size(), 2u);
  EXPECT_EQ(run.ticks[1].status, "FS:         line: 2, text: lamp off, RQ after CreateAReply: 0");
  EXPECT_EQ(t.ai().shell.PutInText, "");
  EXPECT_EQ(t.ai().shell.PutInText2, "lamp on");

  t.Advance(2000);
  ASSERT_EQ(run.ticks.size(), 4u);
  EXPECT_EQ(run.ticks[2].status, "FS:         line: 2, text: lamp on, RQ after CreateAReply: 0");
  EXPECT_EQ(t.platform().simulatedBoard().DigitalOutputs(), 0b1);
  EXPECT_EQ(run.ticks[3].status, "FS:         line: 3, text: , NOT found in TF, ");
  EXPECT_EQ(t.ai().shell.MainTimerStopped, 0);
  EXPECT_EQ(t.ai().shell.PutInText2, "lamp on");
}

TEST(FastScript, MissingFileEndsAtTheFirstTick) {
  TestAi t;
  LampStore(t);
  ScriptRun run(t);
  StartScript(t, "nothing.txt");
  const std::string status =
      "FS:         problem opening Fast Script file: " + (t.home() / "scripts" / "nothing.txt").string();
  EXPECT_EQ(t.StatusLines().back(), status);
  EXPECT_EQ(t.ai().shell.LogFields[3], status) << "the daily log names the error";
  t.Advance(100);
  ASSERT_EQ(run.ticks.size(), 1u);
  EXPECT_EQ(run.ticks[0].status, "FS:         line: 1, text: , NOT found in TF, ");
  EXPECT_EQ(t.ai().shell.MainTimerStopped, 0);
  EXPECT_TRUE(run.TimerRunning(1));
}

TEST(FastScript, Field9NamesTheFileBeforeField8) {
  TestAi t;
  LampStore(t);
  ScriptRun run(t);
  WriteScript(t, "a.txt", {"lamp on"});
  WriteScript(t, "b.txt", {"lamp off"});
  // This name is relative to the home folder, while field 8 names a file inside "scripts". The two
  // files hold different words, so the status shows which one was read.
  t.ai().keywords.KeywordFileParam = "scripts/b.txt";
  t.ai().keywords.KeywordF8 = "a.txt";
  FastScriptKeyword(t.ai());
  t.Advance(100);
  ASSERT_EQ(run.ticks.size(), 1u);
  EXPECT_EQ(run.ticks[0].status, "FS:         line: 1, text: lamp off, RQ after CreateAReply: 0");
}
