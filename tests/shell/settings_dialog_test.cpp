/*
 * Drives the settings dialog with the events a user would cause and checks what reaches the
 * controls, the settings file, the values in memory and the main window. The dialog is built once
 * and hidden; ShowSettingsDialog fills it and makes it visible. Update and OK both save the
 * controls to the file and put the values in use, and OK also hides the dialog. Tests therefore
 * show the dialog first, then change controls, then click. Sliders and the buttons for the weights
 * act at once, without waiting for a save.
 */
#include "shell/settings_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "core/built_in_files.h"
#include "core/text_file.h"
#include "shell/cell_editor.h"
#include "shell/main_window.h"
#include "shell/rq_weights.h"
#include "shell/settings_file.h"
#include "support/test_ai.h"

using namespace shell;
using platform::Event;
using platform::EventKind;

namespace {

// An Ai with a store, a main window and the settings dialog built hidden, as start-up leaves them.
class SettingsDialogTest : public ::testing::Test {
 protected:
  SettingsDialogTest() {
    t.OpenStore();
    brain::FindNNELastEntry(ai());
    t.PutCell(2000, brain::BrainCell{});   // the file holds every cell up to the last, as a store does
    // The name is set before the dialog is built, because it becomes part of the dialog's title.
    ai().shell.AiName = "Tester";
    // A bare window with no handler; the input box is there because the dialog gives the focus
    // back to it after a save.
    ai().shell.AiWin = ui().OpenWindow({"main", {100, 100, 630, 240}}, nullptr);
    ui().AddControl(ai().shell.AiWin, {kInputBox, platform::ControlKind::Edit});
    OpenSettingsDialog(ai());
  }

  Ai& ai() { return t.ai(); }
  platform::HeadlessUi& ui() { return t.platform().headlessUi(); }
  platform::WindowId dialog() { return ai().shell.SettingsDialog; }
  void Click(int id) { ui().SendEvent(Event{EventKind::Control, dialog(), id, platform::kNotifyClick}); }
  void Scroll(int id, int code) {
    ui().SendEvent(Event{EventKind::Control, dialog(), id, platform::kNotifyScroll, 0, 0, code});
  }
  int Weight(int n) { return ai().shell.RQWeights[std::size_t(10 + n)]; }
  // Opens the file anew at each call, so it shows what has been saved and not what the dialog
  // holds. The file must exist by then.
  SettingsRecord Record(int n) { return SettingsFile::OpenForReading(SettingsFilePath(ai()))->Read(n); }

  TestAi t;
};

}  // namespace

TEST_F(SettingsDialogTest, BuiltHiddenWithEveryControlAtItsPlace) {
  EXPECT_FALSE(ui().IsVisible(dialog()));
  EXPECT_EQ(ai().shell.SettingsOpen, 0);
  EXPECT_EQ(ui().Window(dialog())->spec.title, "Tester - Settings");
  struct Expect {
    int id;
    platform::ControlKind kind;
    platform::Rect place;
    const char* text;
  };
  const Expect expected[] = {
      {26, platform::ControlKind::CheckBox, {13, 19, 100, 18}, "Brain Database"},
      {34, platform::ControlKind::Edit, {13, 235, 45, 21}, "timer length"},
      {101, platform::ControlKind::ScrollBar, {11, 354, 12, 60}, ""},
      {128, platform::ControlKind::ScrollBar, {416, 354, 12, 60}, ""},
      {312, platform::ControlKind::ScrollBar, {142, 97, 165, 20}, ""},
      {311, platform::ControlKind::Button, {250, 125, 21, 21}, "||"},
      {85, platform::ControlKind::GroupBox, {479, 4, 305, 130}, "UDP"},
      {51, platform::ControlKind::Button, {707, 426, 78, 25}, "OK"},
  };
  for (const auto& e : expected) {
    const auto* c = ui().Control(dialog(), e.id);
    // Ends the test at a missing control, since the lines below dereference it.
    ASSERT_NE(c, nullptr) << e.id;
    EXPECT_EQ(c->spec.kind, e.kind) << e.id;
    EXPECT_EQ(c->spec.place, e.place) << e.id;
    EXPECT_EQ(c->text, e.text) << e.id;
  }
  EXPECT_TRUE(ui().Control(dialog(), 33)->spec.style & platform::kStylePassword) << "passwords show as stars";
  EXPECT_TRUE(ui().Control(dialog(), 40)->spec.style & platform::kStylePassword);
}

TEST_F(SettingsDialogTest, OpeningShowsTheFileAndCapsWeightsAtNine) {
  // Stored before the dialog is shown, because showing is what reads the file. Weight 1 is stored
  // as 12 and capped at 9, so its thumb stands at 0; weight 2 is 3, so its thumb stands at 6.
  ASSERT_TRUE(StoreSettingsValues(ai(), {{22, 1}, {213, 1}, {92, 1}, {101, 12}, {102, 3}, {128, 0}}));
  ASSERT_TRUE(StoreSettingsTexts(ai(), {{37, "Robin"}, {34, " 2500"}, {33, "hidden"}}));
  ai().shell.EventCount[3] = 4;
  ShowSettingsDialog(ai());

  EXPECT_TRUE(ui().IsVisible(dialog()));
  EXPECT_EQ(ai().shell.SettingsOpen, 1);
  EXPECT_EQ(ai().shell.EventCount[3], 5) << "every opening counts";
  EXPECT_TRUE(ui().IsChecked(dialog(), 22));
  EXPECT_TRUE(ui().IsChecked(dialog(), 213));
  EXPECT_TRUE(ui().IsChecked(dialog(), 92));
  EXPECT_FALSE(ui().IsChecked(dialog(), 23));
  EXPECT_EQ(ui().GetText(dialog(), 37), "Robin");
  EXPECT_EQ(ui().GetText(dialog(), 34), " 2500");
  EXPECT_EQ(Weight(1), 9) << "a weight of 12 is taken as 9";
  EXPECT_EQ(ui().GetValue(dialog(), 101), 0) << "thumb at 9 - weight";
  EXPECT_EQ(ui().GetValue(dialog(), 102), 6);
  EXPECT_EQ(ui().GetValue(dialog(), 128), 9);
  EXPECT_EQ(ui().GetText(dialog(), kSettingsDigitRow).substr(0, 8), " 9   3  ");
  EXPECT_FALSE(ai().shell.WindowHidden) << "showing the dialog does not mark the main window hidden";

  // Open again: nothing happens while it is open.
  ShowSettingsDialog(ai());
  EXPECT_EQ(ai().shell.EventCount[3], 5);
}

TEST_F(SettingsDialogTest, OpeningShowsTheTrackAndThePeerAddressInUse) {
  ASSERT_TRUE(StoreSettingsTexts(ai(), {{41, "10.0.0.1"}, {46, " 3"}}));
  // From here on, memory and file disagree, and the values in memory must win: the track field
  // shows 7 with its leading blank, not the 3 from the file.
  ai().shell.UDPTXIP = "10.0.0.9";
  ai().shell.TrackNumber = 7;
  ShowSettingsDialog(ai());
  EXPECT_EQ(ui().GetText(dialog(), 41), "10.0.0.9");
  EXPECT_EQ(ui().GetText(dialog(), 46), " 7");
}

TEST_F(SettingsDialogTest, OkAndUpdateSaveAndGiveTheFocusBack) {
  ShowSettingsDialog(ai());
  // The focus is taken away first, so finding it on the input box later proves that Update put it
  // there.
  ui().SetFocus(ai().shell.AiWin, 0);
  ui().SetChecked(dialog(), 22, true);
  ui().SetText(dialog(), 37, "Sam");
  Click(kSettingsUpdate);
  EXPECT_EQ(Record(22).Value, 1);
  EXPECT_EQ(Record(37).text(), "Sam");
  EXPECT_EQ(ai().shell.LogOn, 1);
  EXPECT_EQ(ai().shell.SettingsOpen, 1) << "Update leaves the dialog open";
  EXPECT_TRUE(ui().IsVisible(dialog()));
  EXPECT_EQ(ui().FocusedControl(ai().shell.AiWin), kInputBox);

  ui().SetFocus(ai().shell.AiWin, 0);
  ui().SetChecked(dialog(), 22, false);
  Click(kSettingsOK);
  EXPECT_EQ(Record(22).Value, 0);
  EXPECT_EQ(ai().shell.SettingsOpen, 0);
  EXPECT_FALSE(ui().IsVisible(dialog()));
  EXPECT_TRUE(ui().WindowExists(dialog())) << "closing only hides it";
  EXPECT_EQ(ui().FocusedControl(ai().shell.AiWin), kInputBox) << "focus back after Update and OK";
}

TEST_F(SettingsDialogTest, CloseBoxSavesAndHides) {
  ShowSettingsDialog(ai());
  ui().SetFocus(ai().shell.AiWin, 0);
  ui().SetChecked(dialog(), 10, true);
  ui().SendEvent(Event{EventKind::Close, dialog()});
  EXPECT_EQ(Record(10).Value, 1);
  EXPECT_EQ(ai().shell.NoOutput, 1);
  EXPECT_EQ(ai().shell.SettingsOpen, 0);
  EXPECT_FALSE(ui().IsVisible(dialog()));
  EXPECT_EQ(ui().FocusedControl(ai().shell.AiWin), kInputBox);

  // Sent to the tray, the main window does not take the focus.
  ASSERT_TRUE(core::InstallAiIcon(ai()));
  // Box 8 sends the main window to the tray at the save below. That needs a loaded icon; without
  // one the window would stay on the screen and keep WindowHidden at 0.
  ai().shell.TrayIcon = ui().LoadPicture(HomePath(ai(), core::kAiIconFile));
  ShowSettingsDialog(ai());
  ui().SetChecked(dialog(), 8, true);
  ui().SetFocus(ai().shell.AiWin, 0);
  ui().SendEvent(Event{EventKind::Close, dialog()});
  EXPECT_EQ(ai().shell.WindowHidden, 1);
  EXPECT_EQ(ui().FocusedControl(ai().shell.AiWin), 0);
}

// A line up adds 1 and stops at 9, a line down takes 1 and stops at 0. Dragging sets the weight to
// 9 less the thumb, so thumb 3 gives 6. A page step changes nothing: with weight 4 and the thumb
// moved to 7, the weight stays 4 and the thumb goes back to 5.
TEST_F(SettingsDialogTest, SlidersChangeTheWeights) {
  ShowSettingsDialog(ai());
  const int slider = 105;   // weight 5
  struct Step {
    int start, code, thumb, expected;
  };
  const Step steps[] = {
      {8, platform::kScrollLineUp, -1, 9},       {9, platform::kScrollLineUp, -1, 9},
      {1, platform::kScrollLineDown, -1, 0},     {0, platform::kScrollLineDown, -1, 0},
      {4, platform::kScrollThumbTrack, 0, 9},    {4, platform::kScrollThumbTrack, 9, 0},
      {4, platform::kScrollThumbTrack, 3, 6},    {4, platform::kScrollPageDown, 7, 4},
  };
  for (const auto& s : steps) {
    ai().shell.RQWeights[15] = std::uint8_t(s.start);
    // A thumb of -1 in the table means that the step leaves the slider where it is.
    if (s.thumb >= 0) ui().SetValue(dialog(), slider, s.thumb);
    Scroll(slider, s.code);
    EXPECT_EQ(Weight(5), s.expected) << "from " << s.start << " code " << s.code;
    EXPECT_EQ(ui().GetValue(dialog(), slider), 9 - s.expected);
    // A weight takes four characters in the digit row, so weight 5 starts at 4 * 4 = 16.
    EXPECT_EQ(ui().GetText(dialog(), kSettingsDigitRow).substr(16, 2), " " + std::to_string(s.expected));
  }
  // The weights reach the file when the dialog is saved.
  Click(kSettingsOK);
  EXPECT_EQ(Record(105).Value, 4);
}

TEST_F(SettingsDialogTest, SavingWithTheBrainDatabaseBoxShowsTheEditorWithCell2) {
  // The editor has to exist before the save; here it is created hidden, and the save then shows or
  // hides it by box 26.
  shell::NNEDialogCreate(ai());
  ASSERT_NE(ai().brain.BrainDialog, 0);
  ASSERT_FALSE(ui().IsVisible(ai().brain.BrainDialog));
  ShowSettingsDialog(ai());
  ui().SetChecked(dialog(), 26, true);
  Click(kSettingsOK);
  EXPECT_TRUE(ui().IsVisible(ai().brain.BrainDialog));
  EXPECT_EQ(ai().shell.CellEditorLoadedCell, 2);
  EXPECT_EQ(ai().engine.NNDoneFlag, 1);

  // Saved again without the box: the editor goes away.
  ShowSettingsDialog(ai());
  ui().SetChecked(dialog(), 26, false);
  Click(kSettingsOK);
  EXPECT_FALSE(ui().IsVisible(ai().brain.BrainDialog));
}

TEST_F(SettingsDialogTest, RQDefaultsSetsTheDefaultWeights) {
  // This is the shared working cell that WriteCell stores, so it is cleared first to keep fields
  // from an earlier cell out of cell 822.
  auto& cell = ai().brain.NNExpandedFields;
  cell = brain::BrainCell{};
  cell.Translation11 = kRQDefaultsText;
  brain::WriteCell(ai(), 822);
  ShowSettingsDialog(ai());
  Click(kSettingsRQDefaults);
  EXPECT_EQ(RQWeightText(ai()), kRQDefaultsText);
  EXPECT_EQ(ui().GetValue(dialog(), 101), 9 - 4);
  EXPECT_EQ(Record(101).Value, 4) << "set at once in the file";
}

TEST_F(SettingsDialogTest, RandomRQDrawsSeededWeights) {
  // The comparison holds as long as the fixture's own generator starts from the same seed and
  // nothing draws from it before the button is clicked.
  TestAi other(1);
  other.ai().shell.SettingsOpen = 0;
  RandomRQ(other.ai());   // the same seed draws the same weights

  ShowSettingsDialog(ai());
  Click(kSettingsRandomRQ);
  EXPECT_EQ(RQWeightText(ai()), RQWeightText(other.ai()));
  for (int n = 1; n <= 28; ++n) {
    EXPECT_LE(Weight(n), 9);
    EXPECT_EQ(ui().GetValue(dialog(), 100 + n), 9 - Weight(n));
    EXPECT_EQ(Record(100 + n).Value, Weight(n));
  }
}

TEST_F(SettingsDialogTest, SaveToBrainTwiceAddsOneCellThenSaysWhereItIs) {
  ShowSettingsDialog(ai());
  const int before = ai().brain.BDLastEntry;
  Click(kSettingsSaveToBrain);
  const int cell = ai().brain.BDLastEntry;
  ASSERT_EQ(cell, before + 1);
  EXPECT_EQ(t.Cell(cell).Translation6.str(), RQWeightText(ai()));
  Click(kSettingsSaveToBrain);
  EXPECT_EQ(ai().brain.BDLastEntry, cell);
  EXPECT_NE(t.StatusLines().back().find(" is already in the BD cell: " + std::to_string(cell)), std::string::npos);
}

TEST_F(SettingsDialogTest, HelpWaitsBehindTextTypedIntoTheInputBox) {
  ShowSettingsDialog(ai());
  ui().SetText(ai().shell.AiWin, kInputBox, "half a sentence");
  Click(kSettingsHelp);
  // The command waits in PutInText, because putting it into the input box now would overwrite the
  // unfinished sentence.
  EXPECT_EQ(ai().shell.PutInText, "open help");
  EXPECT_EQ(ui().GetText(ai().shell.AiWin, kInputBox), "half a sentence");
}

TEST_F(SettingsDialogTest, AudioButtonsMoveThroughThePlayList) {
  // A list of twelve tracks (files not there: each is skipped, but its line is found).
  std::vector<std::string> tracks;
  // Track k stands on line k, counted from 1, so the number and the song name can be checked
  // against each other.
  for (int k = 1; k <= 12; ++k) tracks.push_back("track" + std::to_string(k) + ".mp3");
  ASSERT_TRUE(ai_text::WriteLines(t.home() / "list.txt", tracks));
  ai().devices.PlayListPath = (t.home() / "list.txt").string();
  ShowSettingsDialog(ai());
  // Set after the dialog is shown, so the first click on Next starts from 4 and gives 5; two
  // clicks on Back then give 3.
  ai().shell.TrackNumber = 4;
  Click(kSettingsTrackNext);
  EXPECT_EQ(ai().shell.TrackNumber, 5);
  EXPECT_EQ(ai().devices.SongName, "track5.mp3");
  EXPECT_EQ(ui().GetText(dialog(), 46), " 5");
  Click(kSettingsTrackBack);
  Click(kSettingsTrackBack);
  EXPECT_EQ(ui().GetText(dialog(), 46), " 3");
  ui().SetText(dialog(), 46, "12");
  Click(kSettingsTrackGoto);
  EXPECT_EQ(ai().shell.TrackNumber, 12);
  ui().SetText(dialog(), 46, "next one");
  Click(kSettingsTrackGoto);
  EXPECT_EQ(ai().shell.TrackNumber, 1) << "a text that is no number starts the list again";
  Click(kSettingsTrackStop);
  EXPECT_EQ(ai().devices.PlayState, 0);
}

// A line up goes back by 10000 and stops at 0, so 25000 gives 15000, 10001 gives 1 and 3000 gives
// 0. A line down goes forward by 10000. For another code, such as dragging the thumb, the answer
// is -1, which cannot be mistaken for a position.
TEST(SongStepPosition, TenSecondsEachWayNeverBelowZero) {
  const std::tuple<int, int, int> steps[] = {
      {10000, platform::kScrollLineUp, 0},       {10001, platform::kScrollLineUp, 1},
      {3000, platform::kScrollLineUp, 0},        {25000, platform::kScrollLineUp, 15000},
      {0, platform::kScrollLineDown, 10000},     {0, platform::kScrollThumbTrack, -1},
  };
  for (const auto& [current, code, expected] : steps)
    EXPECT_EQ(SongStepPosition(current, code), expected) << current << " code " << code;
}

TEST_F(SettingsDialogTest, SongBarStepStartsTheSongEndTimer) {
  ShowSettingsDialog(ai());
  Scroll(kSettingsSongPosition, platform::kScrollLineDown);
  // The length of the song is asked for during the step, and timer 2 of the main window is then
  // running.
  EXPECT_EQ(ai().devices.MCICommand, "status mymp3 length");
  EXPECT_TRUE(t.platform().loop().TimerRunning(ai().shell.AiWin, 2));
}

TEST_F(SettingsDialogTest, TheBridgeWindowOpensAfterASaveWhenAllItsSwitchesAreOn) {
  ShowSettingsDialog(ai());
  // Set after the dialog is shown, because showing it takes the weights from the file. The bridge
  // needs this weight along with boxes 212 and 95.
  ai().shell.RQWeights[30] = 3;
  ui().SetChecked(dialog(), 212, true);
  Click(kSettingsUpdate);
  EXPECT_EQ(ai().replies.WSBWinState, 0) << "the drawing window is off";
  ui().SetChecked(dialog(), 95, true);
  // The bridge runs as a loop of its own inside the save, letting window work run between its
  // steps; work posted here waits until the bridge is open, notes that, and closes it.
  int stateWhileOpen = -1;
  // Captures itself by reference so that it can post itself again while the bridge is not yet
  // open. It has to outlive the posted calls, which it does because the click below returns after
  // the bridge loop has ended.
  std::function<void()> closeWhenOpen = [&] {
    if (ai().replies.WSBWinState != 1) {
      ai().platform.loop().Post(closeWhenOpen);
      return;
    }
    stateWhileOpen = 1;
    // Ends the bridge's loop; without it the click below would not return.
    ai().shell.WSBStop = 1;
  };
  // Posted before the click, since the click stays inside the bridge's loop and the test could not
  // post anything once it has started.
  ai().platform.loop().Post(closeWhenOpen);
  Click(kSettingsUpdate);
  EXPECT_EQ(stateWhileOpen, 1);
  EXPECT_EQ(ai().replies.WSBWinState, 0) << "closed again when its loop ended";
}
