/*
 * Sends timer, menu, button, tray, character and mouse events to the main window of a started Ai
 * and checks the state they leave behind. Time moves only through t.Advance, so a timer can be
 * checked to the millisecond and the main tick runs only when a test lets enough time pass. Cell
 * activations are read back from a list of entries naming the cell and the timer that started it.
 * Windows, menus and drawings are read from the headless user interface.
 */
#include <gtest/gtest.h>

#include "shell/main_window.h"
#include "shell/main_window_handler.h"
#include "shell/running_ai.h"

using platform::Event;
using platform::EventKind;

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { StartAi(t); }
  Ai& ai() { return t.ai(); }
  platform::WindowId win() { return t.ai().shell.AiWin; }
  platform::EventLoop& loop() { return t.platform().loop(); }
  void Send(const Event& e) { t.platform().ui().SendEvent(e); }
  // True for exactly one matching entry, so a cell activated twice fails the check just like one
  // not activated.
  bool Activated(const std::string& entry) {
    const auto acts = Activations(t);
    return std::count(acts.begin(), acts.end(), entry) == 1;
  }
  TestAi t;
};

}  // namespace

TEST_F(MainWindowTest, Timer5ActivatesACellOrPutsTheTextInAfterItsDelay) {
  ai().shell.Timer5Text = "25";
  // Far longer than this test runs, so the countdown of the main tick cannot act before timer 5
  // does.
  ai().shell.Timer5Countdown = 100000;
  loop().SetTimer(win(), 5, 1000);
  t.Advance(999);
  EXPECT_FALSE(Activated(" 25 |timer 5"));
  t.Advance(1);
  EXPECT_TRUE(Activated(" 25 |timer 5"));
  EXPECT_EQ(ai().shell.Timer5Text, "");
  EXPECT_FALSE(loop().TimerRunning(win(), 5));
  EXPECT_EQ(t.StatusLines().back(), "TMR: NO: 5  at 0, activating cell: 25");

  // Text that is no cell number goes to the input slot. It stays there to be checked, because the
  // clock is only at 1500 ms and the first main tick comes at 3000.
  ai().shell.Timer5Text = "good night";
  loop().SetTimer(win(), 5, 500);
  t.Advance(500);
  EXPECT_EQ(ai().shell.PutInText, "good night");
  EXPECT_EQ(ai().shell.Timer5Text, "");
  EXPECT_EQ(t.StatusLines().back(), "TMR: NO: 5  at 0, to input: good night");
}

TEST_F(MainWindowTest, Timer5CountdownOfTheMainTickActsWhenItComesFirst) {
  ai().shell.Timer5Text = "25";
  ai().shell.Timer5Countdown = 5000;   // two main ticks of 3000 ms
  loop().SetTimer(win(), 5, 60000);
  t.Advance(3000);
  EXPECT_FALSE(Activated(" 25 |timer 5"));
  t.Advance(3000);
  EXPECT_TRUE(Activated(" 25 |timer 5"));
  EXPECT_EQ(ai().shell.Timer5Text, "");
  t.Advance(60000);   // timer 5 fires later and finds nothing to do
  // Still exactly one entry: the countdown emptied Timer5Text when it acted, so the late timer did
  // not activate cell 25 again.
  EXPECT_TRUE(Activated(" 25 |timer 5"));
}

TEST_F(MainWindowTest, Timers10And11ActivateTheirCellOnce) {
  ai().shell.Timer10Cell = "2000";
  ai().shell.Timer10Count = 50;
  ai().shell.Timer11Cell = "2001";
  loop().SetTimer(win(), 10, 700);
  loop().SetTimer(win(), 11, 900);
  t.Advance(699);
  EXPECT_TRUE(Activations(t).empty());
  t.Advance(1);
  EXPECT_TRUE(Activated(" 2000 |timer 10"));
  EXPECT_EQ(ai().shell.Timer10Cell, "");
  EXPECT_EQ(ai().shell.Timer10Count, 0);
  EXPECT_FALSE(loop().TimerRunning(win(), 10));
  // 699 + 1 + 200 = 900 ms, the moment timer 11 is due. The whole test stays below the first main
  // tick at 3000 ms.
  t.Advance(200);
  EXPECT_TRUE(Activated(" 2001 |timer 11"));
  EXPECT_EQ(ai().shell.Timer11Cell, "");
  EXPECT_FALSE(loop().TimerRunning(win(), 11));
}

TEST_F(MainWindowTest, CellTimerWithoutACellNumberOnlyShowsItsStatus) {
  // "1" is a number and still activates nothing. In both cases the text is left as it was, whereas
  // a cell that is activated has its field emptied.
  for (const char* text : {"1", ""}) {
    ai().shell.Timer10Cell = text;
    loop().SetTimer(win(), 10, 100);
    t.Advance(100);
    EXPECT_EQ(t.StatusLines().back(), std::string("TMR: NO: 10 at 0, activating cell: ") + text);
    EXPECT_EQ(ai().shell.Timer10Cell, text);
    EXPECT_FALSE(loop().TimerRunning(win(), 10));
  }
  EXPECT_TRUE(Activations(t).empty());
}

TEST_F(MainWindowTest, MainTickReArmsTimer1UnlessAKeywordStoppedIt) {
  t.Advance(3000);
  EXPECT_TRUE(loop().TimerRunning(win(), shell::kMainTimer));
  EXPECT_EQ(ai().shell.LastInputTime, "10:00:03");
  EXPECT_EQ(ai().shell.PreviousInputTime, "10:00:00");

  // A changed interval is taken from its setting at the next tick.
  ai().shell.TimerLengthText = "1000";
  // The tick at 10:00:06 was armed with the old 3000 ms; it reads "1000" and arms the next one
  // with that, which gives 10:00:07.
  t.Advance(3000);
  t.Advance(1000);
  EXPECT_EQ(ai().shell.LastInputTime, "10:00:07");

  // The timer is already armed, so one more tick runs at 10:00:08. That tick sees the flag and
  // does not arm the timer again, and it leaves the flag at 1.
  ai().shell.MainTimerStopped = 1;
  t.Advance(1000);
  EXPECT_FALSE(loop().TimerRunning(win(), shell::kMainTimer));
  EXPECT_EQ(ai().shell.MainTimerStopped, 1);
  t.Advance(10000);
  EXPECT_EQ(ai().shell.LastInputTime, "10:00:08") << "no tick runs while the timer is stopped";
}

// Each tick takes the interval as its setting says, also below 500 ms (the floor of 500 is the
// start's alone); no number, 0 or a negative one, which no timer takes, gives 3000 ms.
TEST_F(MainWindowTest, MainTickTakesTheIntervalAsWrittenAndOnlyOneBelowOneMsFallsBack) {
  const std::pair<const char*, int> cases[] = {{"0", 3000}, {"-5", 3000}, {"abc", 3000}, {"100", 100},
                                               {"1", 1},    {"499", 499}, {"500", 500}, {"4000", 4000}};
  for (const auto& [text, want] : cases) {
    ai().shell.TimerLengthText = text;
    // Called directly, so reading the setting and arming the timer are checked without waiting for
    // each interval.
    shell::MainTick(ai());
    EXPECT_EQ(ai().shell.TimerLength, want) << text;
    EXPECT_TRUE(loop().TimerRunning(win(), shell::kMainTimer)) << text;
  }
}

TEST_F(MainWindowTest, AutoInputOffTickRunsOnlyTheLightsAndBackgroundWork) {
  ai().shell.AutoInputOff = 1;
  ai().shell.TimerLoopText = "5";
  t.platform().ui().SetText(win(), 2, "typed but not taken");
  const std::string blink = ai().shell.TimerBlinkText;
  t.Advance(3000);
  t.Advance(3000);
  EXPECT_NE(ai().shell.TimerBlinkText, blink);
  EXPECT_EQ(ai().pipeline.InputSentence, "");
  EXPECT_EQ(t.platform().ui().GetText(win(), 2), "typed but not taken");
  EXPECT_EQ(ai().shell.IdleTicks, 2);

  // "autoinputon" put in switches it on again at the next tick.
  ai().shell.PutInText = "autoinputon";
  // A tick with automatic input off must still look at the put-in text for this word, or it could
  // not be switched on again this way.
  t.Advance(3000);
  EXPECT_EQ(ai().shell.AutoInputOff, 0);
}

TEST_F(MainWindowTest, MenuEntriesAndButtons) {
  brain::BrainCell tray1, image;
  tray1.Translation6 = "tell me a story";
  image.Translation8 = "look at this";
  t.PutCell(905, tray1);
  t.PutCell(26, image);

  // Menu entry 303 puts in field 6 of cell 905, and button 9 puts in field 8 of cell 26. No tick
  // runs between the two, so the first slot is still full and the second text lands in PutInText2.
  Send({EventKind::Menu, win(), 303});
  EXPECT_EQ(ai().shell.PutInText, "tell me a story");
  Send({EventKind::Control, win(), 9});
  EXPECT_EQ(ai().shell.PutInText2, "look at this");

  // "B" and menu 307 toggle the cell editor. It starts hidden and counted as hidden, so the first
  // press of "B" shows it.
  const auto editorShown = [&] { return t.platform().headlessUi().IsVisible(ai().brain.BrainDialog); };
  // Without this check a dialog that was not created could pass as a hidden one.
  ASSERT_NE(ai().brain.BrainDialog, 0);
  EXPECT_EQ(ai().shell.BrainDialogShown, 0);
  EXPECT_FALSE(editorShown());
  Send({EventKind::Control, win(), 3, platform::kNotifyClick});
  EXPECT_EQ(ai().shell.BrainDialogShown, 1);
  EXPECT_TRUE(editorShown());
  Send({EventKind::Menu, win(), 307});
  EXPECT_EQ(ai().shell.BrainDialogShown, 0);
  EXPECT_FALSE(editorShown());

  // "-" minimises.
  Send({EventKind::Control, win(), 8});
  EXPECT_TRUE(t.platform().headlessUi().Window(win())->minimised);

  // Unknown ids do nothing.
  Send({EventKind::Menu, win(), 999});
  Send({EventKind::Control, win(), 7});
  Send({EventKind::Timer, win(), 9});
  // The ids above must leave the Ai running.
  EXPECT_EQ(ai().shell.Run, 1);
}

TEST_F(MainWindowTest, CloseGoesToTheTrayWhenAskedElseEnds) {
  ai().shell.CloseToTray = 1;
  Send({EventKind::Close, win()});
  EXPECT_EQ(ai().shell.Run, 1);
  EXPECT_EQ(ai().shell.WindowHidden, 1);
  EXPECT_FALSE(t.platform().ui().IsVisible(win()));

  // The tray menu opens on a right click while in the tray; a double click restores.
  Send({EventKind::Tray, win(), 0, platform::kRightUp});
  ASSERT_EQ(t.platform().headlessUi().Menus().size(), 1u);
  const auto& menu = t.platform().headlessUi().Menus().back().items;
  // The entries of cells 905 and 906 have no captions: they leave no empty rows under the title.
  ASSERT_EQ(menu.size(), 10u);
  EXPECT_EQ(menu[0].text, "VaZ021o - ");
  EXPECT_EQ(menu[1].id, 0);
  EXPECT_EQ(menu[2].text, "Settings");
  EXPECT_EQ(menu[9].id, 310);
  EXPECT_EQ(menu[9].text, "Exit");
  // The menu is built from the captions at each right click. One caption adds two rows, its own
  // entry and the id 0 row after it, so 10 rows become 12.
  ai().shell.TrayMenuText2 = "Lights on";
  Send({EventKind::Tray, win(), 0, platform::kRightUp});
  const auto& captioned = t.platform().headlessUi().Menus().back().items;
  ASSERT_EQ(captioned.size(), 12u);
  EXPECT_EQ(captioned[2].id, 304);
  EXPECT_EQ(captioned[2].text, "Lights on");
  EXPECT_EQ(captioned[3].id, 0);
  Send({EventKind::Tray, win(), 0, platform::kLeftDoubleClick});
  EXPECT_EQ(ai().shell.WindowHidden, 0);
  EXPECT_TRUE(t.platform().ui().IsVisible(win()));

  // With the tray option off, the same window ends the program: Run drops to 0 and WSBStop is
  // raised.
  ai().shell.CloseToTray = 0;
  Send({EventKind::Control, win(), 6});
  EXPECT_EQ(ai().shell.Run, 0);
  EXPECT_EQ(ai().shell.WSBStop, 1);
}

TEST_F(MainWindowTest, OkFirstStopsTheAssociationSearchThenPutsIn) {
  t.platform().ui().SetText(win(), 2, "hello");
  // The first click only sets NNE6PDone and leaves the text alone; the second finds it set and
  // takes the input. No time passes in between, so a main tick cannot be what took it.
  Send({EventKind::Control, win(), 5, platform::kNotifyClick});
  EXPECT_EQ(ai().replies.NNE6PDone, 1);
  EXPECT_EQ(t.platform().ui().GetText(win(), 2), "hello") << "nothing was put in";
  Send({EventKind::Control, win(), 5, platform::kNotifyClick});
  EXPECT_EQ(t.platform().ui().GetText(win(), 2), "") << "the input was taken";
}

TEST_F(MainWindowTest, CharacterChannelKeepsTwoHundredCharacters) {
  // The character travels in the last field of the event, and the channel number stands where
  // other events carry their notification code.
  const auto sendChar = [&](std::intptr_t c) { Send({EventKind::Custom, win(), 0, shell::kCharacterChannel, 0, 0, c}); };
  sendChar('x');
  EXPECT_EQ(ai().shell.incoming_message, "") << "ignored unless the switch is on";
  ai().shell.Switches[7] = 1;
  sendChar(shell::kCharacterStart);
  // 50 characters more than the buffer keeps. The text still begins with "abc", so it is the late
  // ones that are dropped, not the oldest.
  for (int k = 0; k < 250; ++k) sendChar('a' + k % 26);
  EXPECT_EQ(ai().shell.incoming_message.size(), 200u);
  EXPECT_EQ(ai().shell.incoming_message.substr(0, 3), "abc");
  // A start character closes the message before it: the 200 characters move to IncomingMessage2
  // and collecting begins again from empty.
  sendChar(shell::kCharacterStart);
  EXPECT_EQ(ai().shell.IncomingMessage2.size(), 200u);
  EXPECT_EQ(ai().shell.incoming_message, "");
}

TEST_F(MainWindowTest, SmallDisplayHintsFollowTheMouse) {
  ai().shell.CheckBox6 = 1;
  const auto move = [&](int x, int y) { Send({EventKind::Mouse, win(), 0, platform::kMouseMove, x, y}); };
  move(155, 5);
  EXPECT_EQ(ai().shell.TooltipText, "Auto Ai output ");
  EXPECT_EQ(ai().shell.TooltipShown, 1);
  // Off the hint spots the text is emptied and the focus goes back to the input line, control 2.
  move(150, 5);   // on a border: no spot
  EXPECT_EQ(ai().shell.TooltipText, "");
  EXPECT_EQ(t.platform().headlessUi().FocusedControl(win()), 2);
  move(85, 5);
  EXPECT_EQ(ai().shell.TooltipText, "");
  move(10, 5);
  EXPECT_EQ(ai().shell.TooltipText, " - VaZ021o  ");
  move(260, 130);
  EXPECT_EQ(ai().shell.TooltipText, "Extra Button entry 28 TF ");
  ai().shell.CheckBox6 = 0;
  // On this spot the small window would say "Auto Ai output ". The old text staying shows that the
  // move was ignored, not that it cleared or renewed the hint.
  move(155, 5);
  EXPECT_EQ(ai().shell.TooltipText, "Extra Button entry 28 TF ") << "no hints in the large window";
}

TEST_F(MainWindowTest, HintWindowShowsOnlyTheHintUnderTheMouse) {
  ai().shell.CheckBox6 = 1;
  const auto move = [&](int x, int y) { Send({EventKind::Mouse, win(), 0, platform::kMouseMove, x, y}); };
  // The same hint window is used again for each hint, so this pointer stays good for the whole
  // test and shows its current state.
  const auto* tips = t.platform().headlessUi().Window(ai().shell.TooltipsWin);
  ASSERT_NE(tips, nullptr);
  const platform::Rect main = t.platform().headlessUi().WindowRect(win());

  move(115, 5);
  EXPECT_TRUE(tips->visible);
  // The place is counted from the main window's corner: the hint starts 18 above its top edge and,
  // being 19 high, ends 1 below it.
  EXPECT_EQ(tips->spec.place, (platform::Rect{main.left + 118, main.top - 18, 6 * 29, 19}));
  ASSERT_EQ(tips->drawings.size(), 1u);
  EXPECT_EQ(tips->drawings[0].text, "Checking for a text message    ");
  EXPECT_EQ(tips->drawings[0].x, 2);
  EXPECT_EQ(tips->drawings[0].y, 0);

  // A shorter hint replaces the longer one instead of being drawn over it.
  move(165, 5);
  // One drawing and not two: the window is cleared to its background before the new text is drawn.
  ASSERT_EQ(tips->drawings.size(), 1u);
  EXPECT_EQ(tips->drawings[0].text, "Confused output    ");
  EXPECT_EQ(tips->cleared, shell::kHintBackground);

  move(85, 5);
  EXPECT_FALSE(tips->visible);

  // The statistics graph has no hint: the pointer moving onto it takes the last one away.
  move(115, 5);
  // The hint must be up again first, otherwise the last check would pass on the window hidden by
  // the move before.
  ASSERT_TRUE(tips->visible);
  move(50, 60);
  EXPECT_FALSE(tips->visible);
}
