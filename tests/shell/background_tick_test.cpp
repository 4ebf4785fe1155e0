#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pipeline/input_driver.h"
#include "shell/alarms.h"
#include "shell/background_tick.h"
#include "shell/running_ai.h"

namespace {

class BackgroundTickTest : public ::testing::Test {
 protected:
  void SetUp() override { StartAi(t); }
  Ai& ai() { return t.ai(); }
  int Count(const std::string& entry) {
    const auto acts = Activations(t);
    return int(std::count(acts.begin(), acts.end(), entry));
  }
  // Cell 2004, the last cell, is an alarm at the time f7, and the only one listed.
  void ListOneAlarm(const char* f7);
  TestAi t;
};

brain::BrainCell Alarm(const char* f5, const char* f7) {
  brain::BrainCell cell;
  cell.Translation5 = f5;
  cell.Translation7 = f7;
  return cell;
}

void BackgroundTickTest::ListOneAlarm(const char* f7) {
  t.PutCell(2004, Alarm("alarm", f7));
  brain::BrainCell header = t.Cell(1);
  header.NodeToCell[0] = 2004;
  t.PutCell(1, header);
  shell::AlarmListUpdate(ai());
}

}  // namespace

TEST_F(BackgroundTickTest, PeriodicPassEveryNPlusTwoIdleCallsFlushesTheStore) {
  ai().shell.TimerLoopText = "3";
  // The hourly flush is due: a new hour, past minute 7.
  ai().shell.EventCount[175] = 11;
  ai().shell.EventCount[174] = 30;
  ai().brain.LastSaveHour = 10;
  std::vector<int> passes;
  for (int call = 1; call <= 10; ++call) {
    const int before = ai().shell.EventCount[147];
    shell::StuffOnTimer(ai());
    if (ai().shell.EventCount[147] != before) passes.push_back(call);
    if (call == 4) {
      EXPECT_EQ(ai().brain.LastSaveHour, 10) << "no flush before the first pass";
    }
    if (call == 5) {
      EXPECT_EQ(ai().brain.LastSaveHour, 11) << "the first pass flushed the store";
    }
  }
  EXPECT_EQ(passes, (std::vector<int>{5, 10}));
  EXPECT_TRUE(ai().brain.BrainFile.IsOpen()) << "the flush reopens the store";
}

TEST_F(BackgroundTickTest, PeriodicPassShowsAPendingNoticeAndInputHoldsItOff) {
  ai().shell.TimerLoopText = "0";
  ai().shell.PendingNotice = "Finished";
  ai().pipeline.InputSentence = "an input is being processed";
  for (int k = 0; k < 4; ++k) shell::StuffOnTimer(ai());
  EXPECT_EQ(ai().shell.PendingNotice, "Finished") << "no idle work while an input runs";
  EXPECT_EQ(ai().shell.IdleTicks, 0);
  ai().pipeline.InputSentence.clear();
  shell::StuffOnTimer(ai());
  shell::StuffOnTimer(ai());
  EXPECT_EQ(ai().shell.PendingNotice, "");
}

TEST_F(BackgroundTickTest, AlarmFiresOnceAtItsMinuteAndTheLastCellCounts) {
  PrepareStore(t, {});
  ASSERT_TRUE(brain::OpenBrainFile(ai()));
  brain::BrainCell header = t.Cell(1);
  header.NodeToCell[0] = 2004;
  t.PutCell(1, header);
  t.PutCell(2002, Alarm("alarms", "10:01"));   // not an alarm word
  t.PutCell(2003, Alarm("alarm", "10:1"));     // a time that never matches
  t.PutCell(2004, Alarm("AlarmSet", "10:01")); // the last cell of the store
  shell::AlarmListUpdate(ai());
  const brain::BrainCell list = t.Cell(shell::kAlarmListCell);
  EXPECT_EQ(list.NodeToCell[0], 2003);
  EXPECT_EQ(list.NodeToCell[1], 2004);
  EXPECT_EQ(list.NodeToCell[2], 0);

  ai().shell.TimerLoopText = "3";
  t.Advance(57000);   // main ticks up to 10:00:57
  EXPECT_EQ(Count(" 2004 |AlarmCheck...Alarm activated"), 0);
  t.Advance(3000);    // the tick at 10:01:00
  EXPECT_EQ(Count(" 2004 |AlarmCheck...Alarm activated"), 1);
  t.Advance(90000);   // the rest of 10:01 and into 10:02
  EXPECT_EQ(Count(" 2004 |AlarmCheck...Alarm activated"), 1);
  EXPECT_EQ(Count(" 2003 |AlarmCheck...Alarm activated"), 0);
  EXPECT_EQ(Count(" 2002 |AlarmCheck...Alarm activated"), 0);
}

TEST_F(BackgroundTickTest, BoardCounterActivatesItsCellAndTheAnalogSweep) {
  auto& board = t.platform().simulatedBoard();
  board.SetPresent(true);
  board.OpenDevice(0);
  ai().shell.UseK8055 = 1;
  ai().shell.TimerLoopText = "3";
  ai().keywords.DInActivateOn = 1;
  board.PulseCounter(1, 4);
  std::vector<int> sweep;
  shell::StuffOnTimer(ai());
  sweep.push_back(board.AnalogOutput(1));
  EXPECT_EQ(ai().shell.EventCount[154], 4);
  EXPECT_EQ(board.ReadCounter(1), 0) << "the counter was reset";
  EXPECT_EQ(Count(" 1154 |StuffOnTimer"), 1);
  shell::StuffOnTimer(ai());
  sweep.push_back(board.AnalogOutput(1));
  EXPECT_EQ(ai().shell.EventCount[154], 4) << "kept until the next periodic pass";

  for (int k = 0; k < 11; ++k) {
    shell::StuffOnTimer(ai());
    sweep.push_back(board.AnalogOutput(1));
    EXPECT_EQ(board.AnalogOutput(2), board.AnalogOutput(1));
  }
  EXPECT_EQ(sweep, (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 0}));
}

TEST_F(BackgroundTickTest, Timer10CountdownAndTheTimerOutput) {
  ai().shell.Timer10Cell = "2000";
  ai().shell.Timer10Count = 0;
  shell::StuffOnTimer(ai());
  EXPECT_EQ(Count(" 2000 |StuffOnTimer...NNEOnTimer"), 0);
  shell::StuffOnTimer(ai());
  EXPECT_EQ(Count(" 2000 |StuffOnTimer...NNEOnTimer"), 1);
  EXPECT_EQ(ai().shell.Timer10Cell, "");

  // A text left in ToPrint is kept for the later stages and not said.
  ai().pipeline.ToPrint = "I am bored";
  shell::StuffOnTimer(ai());
  EXPECT_EQ(ai().analysis.StageOutputs[2], "I am bored");
  EXPECT_EQ(ai().pipeline.ToPrint, "");
}

TEST_F(BackgroundTickTest, TrackEndsWhenNoTimeIsLeft) {
  ai().devices.PlayState = 1;
  ai().devices.SongPosition = -20;   // a tick that came after the end of the track
  shell::StuffOnTimer(ai());
  EXPECT_EQ(ai().devices.PlayState, 0);
  EXPECT_EQ(ai().shell.PlayListKick, 1);
}

// While a file is read into the input, the tick's interval is multiplied by the pace of the
// reading; the product stays within what a timer takes and never below the 500 ms floor.
TEST_F(BackgroundTickTest, TheReadingPaceKeepsTheTimerWithinItsRange) {
  struct Case {
    int length, count, expected;
  };
  const Case cases[] = {
      {3000, 2, 6000},
      {3000, 1000000, 2147483647},     // past 32 bits: the longest interval
      {3000, -2, 500},                 // negative: the floor
      {500, -2147483647 - 1, 500},
      {3000, 0, 3000},                 // no pace: the interval as it is
  };
  const std::filesystem::path file = t.home() / "lines.txt";
  std::ofstream(file, std::ios::binary) << "one\r\ntwo\r\nthree\r\nfour\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " x " + std::to_string(c.count));
    auto& an = ai().analysis;
    an.FileToInputName = file.string();
    an.FileToInput = 1;
    an.FileReadCount = c.count;
    ai().pipeline.InputSentence.clear();
    ai().platform.ui().SetText(ai().shell.AiWin, pipeline::kInputBox, "");
    ai().shell.TimerLength = c.length;
    shell::StuffOnTimer(ai());
    EXPECT_EQ(ai().shell.TimerLength, c.expected);
  }
}

TEST_F(BackgroundTickTest, TheStartUpMinutesAlarmFiresAndNoneWithoutATimerLoop) {
  struct Case {
    const char *f7, *timerLoop;
    int advanceMs, fired;   // activations of cell 2004 so far
  };
  // The Ai started at 10:00:00: the first check of that minute sees a minute not yet checked.
  // A timer loop of 0 makes no alarm checks at all.
  const Case cases[] = {{"10:00", "3", 30000, 1}, {"10:01", "", 120000, 1}};
  for (const Case& c : cases) {
    ListOneAlarm(c.f7);
    ai().shell.TimerLoopText = c.timerLoop;
    t.Advance(c.advanceMs);
    EXPECT_EQ(Count(" 2004 |AlarmCheck...Alarm activated"), c.fired) << c.f7;
  }
}

TEST_F(BackgroundTickTest, TheSmallDisplayShowsTheTimePlayed) {
  struct Case {
    int smallDisplay;
    bool drawn;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {   // off first: drawings stay
    ai().shell.CheckBox6 = c.smallDisplay;
    ai().devices.PlayState = 1;
    ai().devices.SongPosition = 200000;
    shell::StuffOnTimer(ai());
    const auto* win = t.platform().headlessUi().Window(ai().shell.AiWin);
    ASSERT_NE(win, nullptr);
    const bool drawn = std::any_of(win->drawings.begin(), win->drawings.end(), [](const platform::Drawing& d) {
      return d.x == 9 && d.y == 14 && d.text == "0:00 ";
    });
    EXPECT_EQ(drawn, c.drawn) << "small display " << c.smallDisplay;
  }
}
