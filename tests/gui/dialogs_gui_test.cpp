// The settings dialog and the Brain cell editor through the GUI backend on a virtual display:
// both open filled in, answer real clicks, and leave a screenshot in the artifacts folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>

#include "brain/brain_file.h"
#include "gui/screen_checks.h"
#include "platform/wx/wx_platform.h"
#include "core/ai.h"
#include "shell/cell_editor.h"
#include "shell/rq_weights.h"
#include "shell/settings_dialog.h"
#include "shell/settings_file.h"
#include "support/test_ai.h"

namespace {

class DialogsGui : public ::testing::Test {
 protected:
  DialogsGui() {
    ai.shell.AiName = "Ai";
    ai.shell.AiVersion = "test";
    std::filesystem::create_directories(folder.path() / "data");
    // EXPECT and not ASSERT, because a fatal assertion returns from its function, which GoogleTest
    // does not allow in a constructor.
    EXPECT_TRUE(brain::OpenBrainFile(ai));
    brain::BrainCell header;
    // 2002 is the highest cell number written below. The header is stored before FindNNELastEntry
    // is called at the end.
    header.NodeToCell[0] = 2002;
    ai.brain.NNExpandedFields = header;
    brain::WriteCell(ai, 1);
    const char* words[] = {"dog", "cat"};
    for (int i = 0; i < 2; ++i) {
      brain::BrainCell c;
      c.Translation6 = words[i];
      c.Translation4 = 2;
      // The two cells point at each other: "dog" in 2001 holds 2002, and "cat" in 2002 holds 2001.
      c.NodeToCell[0] = 2002 - i;
      c.InputCode = "111000111";
      c.WeightsMiscVar04 = "<log>";
      // WriteCell takes only a number: the content it stores is whatever NNExpandedFields holds at
      // that moment, so the cell is copied there first.
      ai.brain.NNExpandedFields = c;
      brain::WriteCell(ai, 2001 + i);
    }
    brain::FindNNELastEntry(ai);
  }
  // The body of a destructor runs before the members are destroyed, so the brain file is closed
  // while ai and the folder still exist.
  ~DialogsGui() override { brain::CloseBrainFile(ai); }

  // Saves the window's screenshot and checks that it shows something.
  void Shoot(platform::WindowId w, const char* name) {
    const auto shot = ArtifactsDir() / name;
    ASSERT_TRUE(wx.SaveScreenshot(w, shot));
    // The picture is loaded back from the saved file, so the check covers the PNG in the artifacts
    // folder and not just the window.
    const platform::ScreenPixels pixels = platform::WxPlatform::LoadPng(shot);
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(DistinctColours(pixels), 10u) << name << " is not blank";
  }

  // Clicks the middle of a control as a user would.
  void ClickControl(platform::WindowId w, int control) {
    // The place is asked for at each click, so it holds for whatever layout the fonts gave.
    // Pumping afterwards lets the click be handled before the caller checks its effect.
    const platform::Rect r = wx.ControlPlace(w, control);
    wx.ClickAt(w, r.left + r.width / 2, r.top + r.height / 2, false);
    wx.PumpFor(300);
  }

  // The order of these members matters: ai is built from wx and the folder's path, and members are
  // destroyed in reverse, so ai goes first.
  TempFolder folder;
  platform::WxPlatform wx{platform::WxOptions{.unattended = true}};
  Ai ai{wx, folder.path()};
  platform::Ui& ui = wx.ui();
};

TEST_F(DialogsGui, SettingsDialogOpensFilledInAndOkSaves) {
  // The values are stored before the dialog opens, since the test expects them filled in. A weight
  // shows as 9 minus itself: 4 gives 5, and 12 is first cut to 9 and gives 0.
  ASSERT_TRUE(shell::StoreSettingsValues(ai, {{22, 1}, {101, 12}, {102, 4}}));
  ASSERT_TRUE(shell::StoreSettingsTexts(ai, {{37, "Robin"}, {34, " 3000"}, {33, "secret"}}));
  // Opening only builds the dialog, still hidden; ShowSettingsDialog brings it up.
  shell::OpenSettingsDialog(ai);
  const platform::WindowId d = ai.shell.SettingsDialog;
  wx.PumpFor(100);
  EXPECT_FALSE(ui.IsVisible(d));
  shell::ShowSettingsDialog(ai);
  wx.PumpFor(500);
  ASSERT_TRUE(ui.IsVisible(d));
  EXPECT_TRUE(ui.IsChecked(d, 22));
  EXPECT_EQ(ui.GetText(d, 37), "Robin");
  EXPECT_EQ(ui.GetText(d, 33), "secret") << "the box holds the password and shows stars";
  EXPECT_EQ(ui.GetValue(d, 101), 0) << "a weight of 12 shows as 9";
  EXPECT_EQ(ui.GetValue(d, 102), 5);
  // OK keeps its place in the bottom right corner, whole, in whatever size the font gives it.
  const platform::Rect ok = wx.ControlPlace(d, shell::kSettingsOK), client = wx.ClientArea(d);
  // The bounds are shares of the client area, not fixed pixels, because the size depends on the
  // font.
  EXPECT_GT(ok.left, client.width * 3 / 4);
  EXPECT_GT(ok.top, client.height * 3 / 4);
  EXPECT_LE(ok.left + ok.width, client.width);
  EXPECT_LE(ok.top + ok.height, client.height);
  Shoot(d, "settings_dialog.png");

  ClickControl(d, 23);   // "Log scroll"
  EXPECT_TRUE(ui.IsChecked(d, 23));
  ClickControl(d, shell::kSettingsOK);
  EXPECT_FALSE(ui.IsVisible(d));
  EXPECT_EQ(ai.shell.SettingsOpen, 0);
  EXPECT_EQ(ai.shell.LogScroll, 1);
  // The file is opened afresh, so this checks what OK wrote to disk, while LogScroll above is the
  // value in memory.
  EXPECT_EQ(shell::SettingsFile::OpenForReading(shell::SettingsFilePath(ai))->Read(23).Value, 1);
  EXPECT_EQ(ai.shell.RQWeights[11], 9);
}

TEST_F(DialogsGui, CellEditorShowsACellAndStepsOnAClick) {
  shell::NNEDialogCreate(ai);
  const platform::WindowId d = ai.brain.BrainDialog;
  wx.PumpFor(100);
  EXPECT_FALSE(ui.IsVisible(d));
  // NNEShowCell gets no number as an argument: the cell to show is set here first.
  ai.brain.NNECellNumber = 2001;
  shell::NNEShowCell(ai);
  shell::ShowBrainDialog(ai, true);
  wx.PumpFor(500);
  ASSERT_TRUE(ui.IsVisible(d));
  EXPECT_EQ(ui.GetText(d, brain::kEditorCellWord), "dog");
  EXPECT_EQ(ui.GetText(d, brain::kEditorTags), "<log>");
  EXPECT_EQ(ui.GetItems(d, brain::kEditorTags).size(), 91u);
  Shoot(d, "cell_editor.png");

  // The new word is only in the box so far. The click on Up must store it in 2001 before it shows
  // 2002.
  ui.SetText(d, brain::kEditorCellWord, "hound");
  ClickControl(d, brain::kEditorUp);
  EXPECT_EQ(ui.GetText(d, brain::kEditorCellNumber), " 2002");
  EXPECT_EQ(ui.GetText(d, brain::kEditorCellWord), "cat");
  // The editor has moved on to 2002, so cell 2001 is read again to see the stored word.
  brain::ReadCell(ai, 2001);
  EXPECT_EQ(ai.brain.NNExpandedFields.Translation6.str(), "hound");
}

}  // namespace
