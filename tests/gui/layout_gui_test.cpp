// The layouts of the main window, the settings dialog and the cell editor as the toolkit draws them
// with its own fonts: every control lies inside its window, none covers another, and each caption
// has the room the toolkit needs to show it whole.
#include <gtest/gtest.h>

#include <sstream>

#include "brain/brain_file.h"
#include "core/ai.h"
#include "gui/screen_checks.h"
#include "platform/wx/wx_platform.h"
#include "shell/cell_editor.h"
#include "shell/main_window.h"
#include "shell/settings_dialog.h"
#include "support/test_ai.h"

namespace {

using platform::ControlKind;
using platform::Rect;
using platform::WxPlatform;

constexpr int kEditorStatusBar = 233;

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

std::string Describe(const WxPlatform::ControlInfo& c) {
  std::ostringstream s;
  s << "control " << c.id << " \"" << c.text << "\" at " << c.place.left << "," << c.place.top << " "
    << c.place.width << "x" << c.place.height;
  return s.str();
}

// Walks every shown control of the window.
void ExpectFits(WxPlatform& wx, platform::WindowId w, const char* window) {
  SCOPED_TRACE(window);
  const Rect client = wx.ClientArea(w);
  const auto controls = wx.ControlsOf(w);
  ASSERT_FALSE(controls.empty());
  for (const auto& c : controls) {
    if (!c.shown) continue;
    EXPECT_GT(c.place.width, 0) << Describe(c);
    EXPECT_GT(c.place.height, 0) << Describe(c);
    EXPECT_TRUE(c.place.left >= 0 && c.place.top >= 0 && c.place.left + c.place.width <= client.width &&
                c.place.top + c.place.height <= client.height)
        << Describe(c) << " lies outside the client area " << client.width << "x" << client.height;
    if (c.neededWidth > 0) {
      EXPECT_LE(c.neededWidth, c.place.width) << Describe(c) << ": its caption needs " << c.neededWidth << " wide";
      EXPECT_LE(c.neededHeight, c.place.height) << Describe(c) << ": its caption needs " << c.neededHeight << " high";
    }
    // A group box frames other controls: it is meant to lie under them.
    if (c.kind == ControlKind::GroupBox) continue;
    for (const auto& other : controls) {
      if (other.id <= c.id || !other.shown || other.kind == ControlKind::GroupBox) continue;
      EXPECT_FALSE(Overlap(c.place, other.place)) << Describe(c) << " overlaps " << Describe(other);
    }
  }
}

class LayoutGui : public ::testing::Test {
 protected:
  LayoutGui() {
    ai.shell.AiName = "Ai";
    ai.shell.AiVersion = "test";
    ai.shell.WinLeft = 10;
    ai.shell.WinTop = 10;
    ai.shell.WinWidth = 630;
    std::filesystem::create_directories(folder.path() / "data");
    EXPECT_TRUE(brain::OpenBrainFile(ai));
    brain::BrainCell header;
    header.NodeToCell[0] = 2001;
    ai.brain.NNExpandedFields = header;
    brain::WriteCell(ai, brain::kHeaderCell);
    brain::FindNNELastEntry(ai);
  }
  ~LayoutGui() override { brain::CloseBrainFile(ai); }

  TempFolder folder;
  WxPlatform wx{platform::WxOptions{.unattended = true}};
  Ai ai{wx, folder.path()};
  platform::Ui& ui = wx.ui();
};

TEST_F(LayoutGui, MainWindowControlsFitAndKeepTheirCaptions) {
  shell::OpenMainWindow(ai);
  shell::SetFontsColours(ai);
  shell::ResizeMainControls(ai);
  wx.PumpFor(300);
  ExpectFits(wx, ai.shell.AiWin, "main window");
  // The buttons show their captions from the start, not only after the window was resized: the
  // screen shows more than a blank button face and its border there.
  const platform::ScreenPixels window = wx.GrabWindow(ai.shell.AiWin);
  ASSERT_FALSE(window.empty());
  for (const int id : {shell::kButtonB, shell::kButtonS, shell::kButtonOK}) {
    const Rect r = wx.ControlPlace(ai.shell.AiWin, id);
    std::size_t dark = 0;
    for (int y = r.top + 3; y < r.top + r.height - 3; ++y)
      for (int x = r.left + 3; x < r.left + r.width - 3; ++x) {
        const platform::Colour c = window.At(x, y);
        dark += c.red + c.green + c.blue < 3 * 110;
      }
    EXPECT_GT(dark, 8u) << "button " << id << " shows its caption";
  }
  ASSERT_TRUE(wx.SaveScreenshot(ai.shell.AiWin, ArtifactsDir() / "main_window_layout.png"));
}

TEST_F(LayoutGui, SettingsDialogControlsFitAndKeepTheirCaptions) {
  shell::OpenSettingsDialog(ai);
  shell::ShowSettingsDialog(ai);
  wx.PumpFor(500);
  ASSERT_TRUE(ui.IsVisible(ai.shell.SettingsDialog));
  ExpectFits(wx, ai.shell.SettingsDialog, "settings dialog");
  ASSERT_TRUE(wx.SaveScreenshot(ai.shell.SettingsDialog, ArtifactsDir() / "settings_dialog_layout.png"));
}

TEST_F(LayoutGui, CellEditorControlsFitAndKeepTheirCaptions) {
  shell::NNEDialogCreate(ai);
  shell::ShowBrainDialog(ai, true);
  wx.PumpFor(500);
  ASSERT_TRUE(ui.IsVisible(ai.brain.BrainDialog));
  ExpectFits(wx, ai.brain.BrainDialog, "cell editor");
  ASSERT_TRUE(wx.SaveScreenshot(ai.brain.BrainDialog, ArtifactsDir() / "cell_editor_layout.png"));
}

// FIND, low in the editor beside its status bar, answers a click anywhere on it.
TEST_F(LayoutGui, CellEditorFindAnswersAClickOnItsLowerHalf) {
  shell::NNEDialogCreate(ai);
  shell::ShowBrainDialog(ai, true);
  wx.PumpFor(500);
  const platform::WindowId d = ai.brain.BrainDialog;
  ui.SetText(d, brain::kEditorNewWord, "nothing like this");
  const Rect find = wx.ControlPlace(d, brain::kEditorFind);
  wx.ClickAt(d, find.left + find.width / 2, find.top + find.height - 3, false);
  wx.PumpFor(300);
  EXPECT_EQ(ui.GetText(d, kEditorStatusBar), "passed end of file") << "the search ran";
}

}  // namespace
