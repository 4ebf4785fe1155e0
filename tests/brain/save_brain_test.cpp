/*
 * Drives SaveBrain at chosen clock times and checks the effects it leaves in the store and in the
 * shared state of the Ai object. Each case opens a store in a fresh TestAi, sets its inputs, puts
 * the time in place with At, calls SaveBrain and reads the results back. Only the first test looks
 * at the hourly limit, through Flushed.
 */
#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "support/test_ai.h"

using namespace brain;

namespace {

void At(TestAi& t, int hour, int minute) {
  t.ai().shell.EventCount[175] = hour;
  t.ai().shell.EventCount[174] = minute;
}

// A flush is seen by the hour it records and the log message it leaves.
bool Flushed(TestAi& t) {
  const bool flushed = !t.ai().shell.LogFields[4].empty();
  // Reading also resets: without this, the message from 10:08 would still count as a flush at
  // 10:20.
  t.ai().shell.LogFields[4].clear();
  return flushed;
}

}  // namespace

TEST(SaveBrain, FlushesAtMostOnceAnHourFromMinuteEight) {
  TestAi t;
  t.OpenStore();
  t.ai().brain.LastSaveHour = 9;   // flushed at 9:30

  // The hour differs from 9, but minute 5 is too early, so LastSaveHour must stay 9.
  At(t, 10, 5);
  SaveBrain(t.ai());
  EXPECT_FALSE(Flushed(t));
  EXPECT_EQ(t.ai().brain.LastSaveHour, 9);

  At(t, 10, 8);
  SaveBrain(t.ai());
  EXPECT_TRUE(Flushed(t));
  EXPECT_EQ(t.ai().brain.LastSaveHour, 10);

  At(t, 10, 20);
  SaveBrain(t.ai());
  EXPECT_FALSE(Flushed(t));
}

TEST(SaveBrain, StoreStaysUsableAfterTheReopen) {
  TestAi t;
  t.OpenStore();
  BrainCell c;
  c.Translation6 = "before";
  t.PutCell(2000, c);
  At(t, 11, 30);
  SaveBrain(t.ai());
  EXPECT_EQ(t.Cell(2000).Translation6.str(), "before");
  c.Translation6 = "after";
  t.PutCell(2001, c);
  EXPECT_EQ(t.Cell(2001).Translation6.str(), "after");
}

TEST(SaveBrain, UserWindowPlaceGoesIntoCell933UnlessNegative) {
  struct Case { int left, top; bool written; };
  // One negative coordinate is enough to keep both out: {40, -1} leaves Translation1 at 0 too.
  for (const auto& [left, top, written] : {Case{40, 50, true}, Case{-10, 50, false}, Case{40, -1, false}}) {
    TestAi t;
    t.OpenStore();
    auto& ui = t.platform().ui();
    t.ai().vision.UserWin = ui.OpenWindow({"User", {left, top, 300, 200}}, nullptr);
    At(t, 14, 9);
    SaveBrain(t.ai());
    const BrainCell cell = t.Cell(933);
    EXPECT_EQ(cell.Translation1, written ? left : 0) << left << "," << top;
    EXPECT_EQ(cell.Translation2, written ? top : 0) << left << "," << top;
  }
}

TEST(SaveBrain, MainWindowPlaceIsCleanedUp) {
  TestAi t;
  t.OpenStore();
  // Left -20 and top -5 become 0, width -1 becomes 630, height -7 becomes 0.
  t.ai().shell.AiWin = t.platform().ui().OpenWindow({"Ai", {-20, -5, -1, -7}}, nullptr);
  At(t, 14, 9);
  SaveBrain(t.ai());
  EXPECT_EQ(t.ai().shell.ScreenLeft, 0);
  EXPECT_EQ(t.ai().shell.ScreenTop, 0);
  EXPECT_EQ(t.ai().shell.WinWidth, 630);
  EXPECT_EQ(t.ai().shell.WinHeight, 0);
}

TEST(SaveBrain, RepairsAStuckTimer10Activation) {
  struct Case { const char* cell; bool fires; };
  for (const auto& [cellText, fires] : {Case{"", false}, Case{"1", false}, Case{"2005", true}}) {
    TestAi t;
    t.OpenStore();
    t.ai().shell.Timer10Cell = cellText;
    t.ai().shell.Timer10Count = 4;
    At(t, 15, 10);
    SaveBrain(t.ai());
    EXPECT_EQ(t.ai().shell.Timer10Cell, fires ? "" : cellText);
    EXPECT_EQ(t.ai().shell.Timer10Count, fires ? 0 : 4);
    // Comparing with fires also requires that the message is absent for "" and "1".
    EXPECT_EQ(t.ai().shell.LastScroleWords == "TMR: NO: 10 at 0, SaveBrain fix activating cell:  2005", fires)
        << cellText;
  }
}
