#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include <thread>

#include "platform/headless/timer_table.h"

using namespace platform;

TEST(Headless, WindowWithNumberedControlsDeliversEvents) {
  HeadlessPlatform p;
  std::vector<Event> seen;
  const WindowId w = p.ui().OpenWindow({"Ai", {10, 20, 630, 240}}, [&](const Event& e) { seen.push_back(e); });
  p.ui().AddControl(w, {1, ControlKind::Edit, {5, 5, 400, 20}, "output"});
  p.ui().AddControl(w, {2, ControlKind::Edit, {5, 30, 400, 20}});

  p.ui().SetText(w, 2, "hello Ai");
  p.ui().SendEvent({EventKind::Control, w, 2, kNotifyEnter});

  EXPECT_EQ(p.ui().GetText(w, 1), "output");
  EXPECT_EQ(p.ui().GetText(w, 2), "hello Ai");
  EXPECT_EQ(p.ui().GetText(w, 3), "") << "a missing control reads empty";
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].control, 2);
  EXPECT_EQ(seen[0].code, kNotifyEnter);
  EXPECT_EQ(p.ui().WindowRect(w), (Rect{10, 20, 630, 240}));
  EXPECT_EQ(p.ui().ClientRect(w).height, 240);

  p.ui().CloseWindow(w);
  EXPECT_FALSE(p.ui().WindowExists(w));
  p.ui().SendEvent({EventKind::Control, w, 2, kNotifyEnter});
  EXPECT_EQ(seen.size(), 1u);
}

// Controls looked up often are remembered; a closed window's controls must be gone with it, also
// for a control looked up just before (a stale one would be written after it was freed).
TEST(Headless, AControlOfAClosedWindowIsGoneEvenRightAfterItWasUsed) {
  HeadlessPlatform p;
  auto& ui = p.ui();
  const WindowId w = ui.OpenWindow({"Ai"}, nullptr);
  ui.AddControl(w, {3, ControlKind::Edit, {5, 5, 400, 20}});
  ui.SetText(w, 3, "a");
  EXPECT_EQ(ui.GetText(w, 3), "a");
  ui.CloseWindow(w);
  ui.SetText(w, 3, "b");
  EXPECT_EQ(ui.GetText(w, 3), "");
  const WindowId other = ui.OpenWindow({"Ai"}, nullptr);
  ui.AddControl(other, {3, ControlKind::Edit, {5, 5, 400, 20}});
  ui.SetText(other, 3, "c");
  EXPECT_EQ(ui.GetText(other, 3), "c");
  EXPECT_EQ(ui.GetText(w, 3), "");
  ui.AddControl(other, {3, ControlKind::Edit, {5, 5, 400, 20}, "again"});   // the same control made again
  EXPECT_EQ(ui.GetText(other, 3), "again");
}

// Controls are found by id: small ids through the window's table, others through a search. Every
// id must find its own control and no other, and a removed one must be gone from both.
TEST(Headless, EveryControlIdFindsItsOwnControl) {
  HeadlessPlatform p;
  auto& ui = p.ui();
  const WindowId w = ui.OpenWindow({"Ai"}, nullptr);
  const WindowId other = ui.OpenWindow({"Ai"}, nullptr);
  const int ids[] = {0, 1, 16, 1023, 1024, 1025, 5000, -1, -70000};
  for (const int id : ids) ui.AddControl(w, {id, ControlKind::Edit, {}, "made " + std::to_string(id)});
  for (const int id : ids) ui.SetText(w, id, "text " + std::to_string(id));
  for (const int id : ids) {
    EXPECT_EQ(ui.GetText(w, id), "text " + std::to_string(id)) << id;
    EXPECT_FALSE(ui.HasControl(other, id)) << id;
  }
  for (const int missing : {2, 1022, 1026, 4999, -2, 70000}) EXPECT_FALSE(ui.HasControl(w, missing)) << missing;
  for (const WindowId never : {0, -1, other + 1, 1 << 30}) {
    EXPECT_FALSE(ui.WindowExists(never)) << never;
    EXPECT_FALSE(ui.HasControl(never, 1)) << never;
  }

  for (const int id : {1, 1024, -1}) ui.RemoveControl(w, id);
  for (const int id : ids) {
    const bool removed = id == 1 || id == 1024 || id == -1;
    EXPECT_EQ(ui.HasControl(w, id), !removed) << id;
    EXPECT_EQ(ui.GetText(w, id), removed ? "" : "text " + std::to_string(id)) << id;
  }
  ui.AddControl(w, {1024, ControlKind::Edit, {}, "again"});
  EXPECT_EQ(ui.GetText(w, 1024), "again");

  ui.CloseWindow(w);
  for (const int id : ids) EXPECT_FALSE(ui.HasControl(w, id)) << id;
  ui.AddControl(other, {16, ControlKind::Edit, {}, "other"});
  EXPECT_EQ(ui.GetText(other, 16), "other") << "a window opened before a closed one stays";
}

TEST(Headless, AControlThatKeepsNoTextStillPassesItsTextsOn) {
  HeadlessPlatform p;
  auto& ui = p.headlessUi();
  std::vector<std::pair<int, std::string>> seen;
  ui.onSetText = [&](WindowId, int control, std::string_view text) { seen.emplace_back(control, std::string(text)); };
  const WindowId w = ui.OpenWindow({"Ai"}, nullptr);
  ui.AddControl(w, {10, ControlKind::StatusBar, {}, "Status..."});
  ui.AddControl(w, {2000, ControlKind::Edit, {}, "far"});
  ui.AddControl(w, {1, ControlKind::Edit, {}, "out"});
  ui.KeepNoText(w, 10);
  ui.KeepNoText(w, 2000);
  ui.KeepNoText(w, 7);   // no such control: nothing happens
  EXPECT_EQ(ui.GetText(w, 10), "");
  for (const int control : {10, 2000, 1}) ui.SetText(w, control, "shown " + std::to_string(control));
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{10, "shown 10"}, {2000, "shown 2000"}, {1, "shown 1"}}));
  EXPECT_EQ(ui.GetText(w, 10), "");
  EXPECT_EQ(ui.GetText(w, 2000), "");
  EXPECT_EQ(ui.GetText(w, 1), "shown 1") << "other controls keep their texts";
  EXPECT_FALSE(ui.HasControl(w, 7));

  ui.AddControl(w, {10, ControlKind::StatusBar, {}, "Status..."});   // changed in place: still keeps none
  EXPECT_EQ(ui.GetText(w, 10), "");
  ui.RemoveControl(w, 10);
  ui.AddControl(w, {10, ControlKind::StatusBar, {}, "Status..."});   // a new control keeps its texts
  ui.SetText(w, 10, "kept");
  EXPECT_EQ(ui.GetText(w, 10), "kept");
}

// Controls whose texts go nowhere: SetText neither keeps the text nor passes it on, whether the
// control is found by index or in the map, while the other controls of the window keep theirs and
// pass them on. A control changed in place still drops its texts; one made anew keeps them.
TEST(Headless, AControlWhoseTextsAreDroppedNeitherKeepsNorPassesThemOn) {
  HeadlessPlatform p;
  auto& ui = p.headlessUi();
  std::vector<std::pair<int, std::string>> seen;
  ui.onSetText = [&](WindowId, int control, std::string_view text) { seen.emplace_back(control, std::string(text)); };
  const WindowId w = ui.OpenWindow({"Ai"}, nullptr);
  struct Row {
    int control;
    bool dropped, keepNoText;
  };
  const Row rows[] = {{10, true, false}, {2000, true, false}, {16, false, true}, {1, false, false}};
  for (const Row& row : rows) ui.AddControl(w, {row.control, ControlKind::Edit, {}, "made"});
  for (const Row& row : rows) {
    if (row.dropped) ui.DropTexts(w, row.control);
    if (row.keepNoText) ui.KeepNoText(w, row.control);
  }
  ui.DropTexts(w, 7);   // no such control: nothing happens
  EXPECT_FALSE(ui.HasControl(w, 7));
  EXPECT_FALSE(ui.TakesText(w, 7));
  for (const Row& row : rows) EXPECT_EQ(ui.TakesText(w, row.control), !row.dropped) << row.control;
  for (const Row& row : rows) ui.SetText(w, row.control, "shown " + std::to_string(row.control));
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{16, "shown 16"}, {1, "shown 1"}}));
  for (const Row& row : rows)
    EXPECT_EQ(ui.GetText(w, row.control), row.dropped || row.keepNoText ? "" : "shown " + std::to_string(row.control))
        << row.control;

  seen.clear();
  ui.AddControl(w, {10, ControlKind::StatusBar, {}, "Status..."});   // changed in place: still drops them
  ui.SetText(w, 10, "again");
  EXPECT_EQ(ui.GetText(w, 10), "");
  EXPECT_TRUE(seen.empty());
  ui.RemoveControl(w, 10);
  ui.AddControl(w, {10, ControlKind::StatusBar, {}, "Status..."});   // a new control keeps and passes on
  ui.SetText(w, 10, "kept");
  EXPECT_EQ(ui.GetText(w, 10), "kept");
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{10, "kept"}}));
}

// What TakesText said, kept by a TakerSeen, holds only until the Ui's takers change: after every
// change that turns a control's answer, the kept answer of each control asked of before (one
// kept answer for each) is TakesText's own, and so is that of one kept answer asked of them all.
TEST(Headless, AKeptAnswerOfTakesTextFollowsEveryChangeOfTheControls) {
  HeadlessPlatform p;
  auto& ui = p.headlessUi();
  const WindowId w = ui.OpenWindow({"Ai"}, nullptr);
  ui.AddControl(w, {10, ControlKind::StatusBar});
  ui.AddControl(w, {16, ControlKind::Edit});
  TakerSeen seenOf[2][3], seen, drawingsOf[2];
  WindowId other = 0;
  struct Step {
    const char* change;
    std::function<void()> make;
  };
  const Step steps[] = {
      {"nothing yet", [] {}},
      {"texts dropped", [&] { ui.DropTexts(w, 10); }},
      {"made anew", [&] { ui.RemoveControl(w, 10); ui.AddControl(w, {10, ControlKind::StatusBar}); }},
      {"removed", [&] { ui.RemoveControl(w, 10); }},
      {"added", [&] { ui.AddControl(w, {10, ControlKind::StatusBar}); }},
      {"texts kept nowhere but passed on", [&] { ui.KeepNoText(w, 10); }},
      {"texts dropped again", [&] { ui.DropTexts(w, 10); }},
      {"drawings let go", [&] { ui.KeepNoDrawings(w); }},
      {"window closed", [&] { ui.CloseWindow(w); }},
      {"another window", [&] { other = ui.OpenWindow({"Ai"}, nullptr); ui.AddControl(other, {10, ControlKind::StatusBar}); }},
      {"its drawings let go", [&] { ui.KeepNoDrawings(other); }},
  };
  const int controls[] = {10, 16, 7};
  for (const Step& step : steps) {
    step.make();
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 3; ++k) {
        const WindowId window = i == 0 ? w : other;
        const bool takes = ui.TakesText(window, controls[k]);
        EXPECT_EQ(seenOf[i][k].Takes(ui, window, controls[k]), takes) << step.change << ", " << i << ", " << controls[k];
        EXPECT_EQ(seen.Takes(ui, window, controls[k]), takes) << step.change << ", " << i << ", " << controls[k];
      }
    for (int i = 0; i < 2; ++i) {
      const WindowId window = i == 0 ? w : other;
      EXPECT_EQ(drawingsOf[i].TakesDrawings(ui, window), ui.TakesDrawings(window)) << step.change << ", " << i;
    }
  }
}

// A window that keeps no drawings lets every text and picture drawn on it go, and lets go of what
// it held; other windows, and a window opened anew, keep theirs.
TEST(Headless, AWindowThatKeepsNoDrawingsLetsThemGo) {
  HeadlessPlatform p;
  auto& ui = p.headlessUi();
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "headless_drawings.bmp";
  std::ofstream(file) << "BM";
  const PictureId picture = ui.LoadPicture(file);
  ASSERT_NE(picture, 0);
  const WindowId w = ui.OpenWindow({"Ai"}, nullptr);
  const WindowId other = ui.OpenWindow({"Other"}, nullptr);
  const auto drawOn = [&](WindowId window) {
    ui.DrawText(window, 70, 0, " Pass: 1");
    ui.DrawText(window, 0, 20, "elsewhere");
    ui.DrawPicture(window, picture, 5, 32);
  };
  drawOn(w);
  ASSERT_EQ(ui.Window(w)->drawings.size(), 3u);
  ui.KeepNoDrawings(w);
  EXPECT_TRUE(ui.Window(w)->drawings.empty()) << "what it held goes";
  drawOn(w);
  drawOn(other);
  EXPECT_TRUE(ui.Window(w)->drawings.empty());
  EXPECT_EQ(ui.Window(other)->drawings.size(), 3u);
  ui.CloseWindow(w);
  const WindowId again = ui.OpenWindow({"Ai"}, nullptr);
  drawOn(again);
  EXPECT_EQ(ui.Window(again)->drawings.size(), 3u);
  std::filesystem::remove(file);
}

TEST(Headless, TimersFireAsVirtualTimeAdvances) {
  HeadlessPlatform p;
  std::vector<std::pair<int, std::int64_t>> fired;
  const WindowId w = p.ui().OpenWindow({"Ai"}, [&](const Event& e) {
    if (e.kind == EventKind::Timer) fired.emplace_back(e.control, p.clock().TickMs());
  });
  p.loop().SetTimer(w, 1, 3000);
  p.loop().SetTimer(w, 4, 1000);

  p.headlessLoop().Advance(2999);
  EXPECT_EQ(fired.size(), 2u);   // timer 4 at 1000 and 2000
  p.headlessLoop().Advance(1);
  ASSERT_EQ(fired.size(), 4u);   // timer 4 and timer 1 fall due together at 3000
  EXPECT_EQ(fired[2].second, 3000);
  EXPECT_EQ(fired[3].second, 3000);

  p.loop().KillTimer(w, 4);
  p.headlessLoop().Advance(3000);
  ASSERT_EQ(fired.size(), 5u);
  EXPECT_EQ(fired.back(), (std::pair<int, std::int64_t>{1, 6000}));
  EXPECT_TRUE(p.loop().TimerRunning(w, 1));
  EXPECT_FALSE(p.loop().TimerRunning(w, 4));
}

// A timer tells its period and the time left; resumed elsewhere with that time, it fires then and
// goes on with its own period.
TEST(Headless, ATimerTellsItsTimeLeftAndResumesWithIt) {
  HeadlessPlatform p;
  std::vector<std::pair<int, std::int64_t>> fired;
  const auto record = [&](const Event& e) {
    if (e.kind == EventKind::Timer) fired.emplace_back(e.control, p.clock().TickMs());
  };
  const WindowId w = p.ui().OpenWindow({"Ai"}, record), other = p.ui().OpenWindow({"Ai again"}, record);
  EXPECT_FALSE(p.loop().TimeLeft(w, 5));
  p.loop().SetTimer(w, 5, 1000);
  p.headlessLoop().Advance(700);
  const auto left = p.loop().TimeLeft(w, 5);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->periodMs, 1000);
  EXPECT_EQ(left->leftMs, 300);
  p.loop().KillTimer(w, 5);
  p.loop().ResumeTimer(other, 5, left->periodMs, left->leftMs);
  p.headlessLoop().Advance(1300);
  EXPECT_EQ(fired, (std::vector<std::pair<int, std::int64_t>>{{5, 1000}, {5, 2000}}));
  EXPECT_EQ(p.loop().TimeLeft(other, 5)->leftMs, 1000);
}

TEST(Headless, VirtualClockGivesLocalCalendarTime) {
  HeadlessPlatform p;
  p.virtualClock().Set(2026, 12, 31, 23, 59, 58);
  p.headlessLoop().Advance(2500);
  const LocalTime t = p.clock().Now();
  EXPECT_EQ(t.year, 2027);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.millisecond, 500);
  EXPECT_EQ(t.weekday, 5);   // a Friday
}

TEST(Headless, PumpPendingRunsClosuresPostedFromAnotherThread) {
  HeadlessPlatform p;
  int ran = 0;
  std::thread worker([&] { p.loop().Post([&] { ++ran; }); });
  worker.join();
  EXPECT_EQ(ran, 0) << "posted work waits for the GUI thread";
  p.loop().PumpPending();
  EXPECT_EQ(ran, 1);
  p.loop().PumpPending();
  EXPECT_EQ(ran, 1);
}

TEST(Headless, WaitEventJumpsToTheNextTimerAndStopsOnQuit) {
  HeadlessPlatform p;
  int ticks = 0;
  WindowId w = 0;
  w = p.ui().OpenWindow({"Ai"}, [&](const Event& e) {
    if (e.kind == EventKind::Timer && ++ticks == 3) p.loop().Quit();
  });
  p.loop().SetTimer(w, 1, 500);
  while (p.loop().WaitEvent()) {}
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(p.clock().TickMs(), 1500);

  HeadlessPlatform idle;
  EXPECT_FALSE(idle.loop().WaitEvent()) << "nothing can ever arrive";
}

// The next due time is kept between changes: every way a timer's due time changes (set, killed,
// fired, set or killed by the handler of the timer fired, dropped with its window) must show.
TEST(Headless, TheNextDueTimeFollowsEveryChangeOfTheTimers) {
  HeadlessUi ui;
  VirtualClock clock;
  TimerTable timers;
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  WindowId w = 0;
  w = ui.OpenWindow({"Ai"}, [&](const Event& e) {
    if (e.control == 1) timers.Set(w, 3, 50, clock.TickMs());   // timer 1 starts a sooner one
    if (e.control == 3) timers.Kill(w, 2);                       // timer 3 stops timer 2
  });
  EXPECT_EQ(timers.NextDue(), kNone);
  timers.Set(w, 2, 1000, clock.TickMs());
  EXPECT_EQ(timers.NextDue(), 1000);
  timers.Set(w, 1, 300, clock.TickMs());
  EXPECT_EQ(timers.NextDue(), 300);
  timers.Set(w, 1, 2000, clock.TickMs());   // set again: later
  EXPECT_EQ(timers.NextDue(), 1000);
  timers.Kill(w, 2);
  EXPECT_EQ(timers.NextDue(), 2000);
  timers.Set(w, 2, 1000, clock.TickMs());

  clock.AddMs(1000);
  EXPECT_TRUE(timers.FireEarliestDue(ui, clock));   // timer 2 fires and is due again at 2000
  EXPECT_EQ(timers.NextDue(), 2000);
  clock.AddMs(1000);
  timers.FireAllDue(ui, clock);   // both fire; timer 1 starts timer 3 for 2050
  EXPECT_EQ(timers.NextDue(), 2050);
  clock.AddMs(50);
  EXPECT_TRUE(timers.FireEarliestDue(ui, clock));   // timer 3 kills timer 2 (was due at 3000)
  EXPECT_EQ(timers.NextDue(), 2100);
  EXPECT_FALSE(timers.Running(w, 2));

  ui.CloseWindow(w);
  clock.AddMs(50);
  EXPECT_TRUE(timers.FireEarliestDue(ui, clock));   // timer 3 of the closed window is dropped
  EXPECT_EQ(timers.NextDue(), 4000);
  timers.Kill(w, 1);
  EXPECT_EQ(timers.NextDue(), kNone);
}

TEST(Headless, MessageBoxesAnswerFromTheScriptAndAreRecorded) {
  HeadlessPlatform p;
  p.headlessUi().ScriptMessageBoxAnswer(kIdNo);
  EXPECT_EQ(p.ui().MessageBox("Delete the cell?", "Brain", kMbYesNo), kIdNo);
  EXPECT_EQ(p.ui().MessageBox("Saved", "Brain", kMbOk), kIdOk) << "unscripted boxes take the default";
  ASSERT_EQ(p.headlessUi().MessageBoxes().size(), 2u);
  EXPECT_EQ(p.headlessUi().MessageBoxes()[0].text, "Delete the cell?");
  EXPECT_EQ(p.headlessUi().MessageBoxes()[0].answer, kIdNo);
}

// A window redrawn in place for a long run keeps what it shows, not every drawing ever made.
TEST(Headless, DrawingOverTheSamePlaceReplacesWhatItHides) {
  HeadlessPlatform p;
  const WindowId w = p.ui().OpenWindow({"Ai"}, [](const Event&) {});
  for (int pass = 1; pass <= 10'000; ++pass) p.ui().DrawText(w, 70, 0, " Pass: " + std::to_string(pass));
  const auto& drawn = p.headlessUi().Window(w)->drawings;
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, " Pass: 10000");

  p.ui().DrawText(w, 70, 0, "ab");           // shorter: the end of the longer text still shows
  p.ui().SetTextOpaque(w, false);
  p.ui().DrawText(w, 70, 0, " Pass: 99999");   // transparent: drawn over, hides nothing
  p.ui().SetTextOpaque(w, true);
  p.ui().DrawText(w, 0, 20, "elsewhere");
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].text, " Pass: 10000");
  EXPECT_EQ(drawn[3].text, "elsewhere");

  // A longer opaque text hides all three at its place and goes on top, the others keep their order.
  p.ui().DrawText(w, 0, 40, "below");
  p.ui().DrawText(w, 70, 0, " Pass: 100000");
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].text, "elsewhere");
  EXPECT_EQ(drawn[1].text, "below");
  EXPECT_EQ(drawn[2].text, " Pass: 100000");
  EXPECT_TRUE(drawn[2].opaque);
}

// A text redrawn as long as the newest one at its place: it takes that place with the looks of
// its own drawing, and also hides an older shorter text that a transparent newest one left.
TEST(Headless, RedrawingATextAsLongTakesTheNewLooksAndHidesWhatItCovers) {
  HeadlessPlatform p;
  const WindowId w = p.ui().OpenWindow({"Ai"}, [](const Event&) {});
  const auto& drawn = p.headlessUi().Window(w)->drawings;
  p.ui().DrawText(w, 70, 0, "ab");
  p.ui().SetTextOpaque(w, false);
  p.ui().DrawText(w, 70, 0, "xyz");
  ASSERT_EQ(drawn.size(), 2u) << "a transparent text hides nothing";
  p.ui().SetTextOpaque(w, true);
  p.ui().DrawText(w, 70, 0, "123");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "123");
  EXPECT_TRUE(drawn[0].opaque);

  const Colour red{255, 0, 0}, blue{0, 0, 255};
  const Font font{"Courier", 12, 700, 0};
  p.ui().SetColours(w, 0, red, blue);
  p.ui().SetFont(w, 0, font);
  p.ui().DrawText(w, 70, 0, "456");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "456");
  EXPECT_EQ(drawn[0].textColour, red);
  EXPECT_EQ(drawn[0].backColour, blue);
  EXPECT_EQ(drawn[0].font, font);

  // Elsewhere, then back: the newest drawing is no longer the one at the place, which moves on top.
  p.ui().DrawText(w, 0, 20, "elsewhere");
  p.ui().DrawText(w, 70, 0, "789");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "elsewhere");
  EXPECT_EQ(drawn[1].text, "789");
}
