// The user window through the GUI backend on a virtual display: built from cells with a button, a
// text box, a list, a face and a browser showing a local page; a real click on the button and real
// typing into the box activate their cells.
#include <gtest/gtest.h>

#include <fstream>

#include "brain/brain_file.h"
#include "core/text.h"
#include "core/text_file.h"
#include "gui/screen_checks.h"
#include "platform/wx/wx_platform.h"
#include "support/test_ai.h"
#include "vision/user_window.h"

using platform::Colour;

namespace {

constexpr int kLast = 2006;
constexpr int kButton = 2001, kTextIn = 2002, kList = 2003, kFace = 2004, kBrowser = 2005;

brain::BrainCell Control(const char* tags, int x, int y, int w, int h) {
  brain::BrainCell c;
  c.WeightsMiscVar04 = tags;
  c.Translation1 = x;
  c.Translation2 = y;
  c.Translation3 = w;
  c.Translation4 = h;
  return c;
}

void Put(Ai& ai, int n, const brain::BrainCell& cell) {
  ai.brain.NNExpandedFields = cell;
  ASSERT_TRUE(brain::WriteCell(ai, n));
}

TEST(UserWindowGui, ABuiltWindowShowsItsControlsAndRealInputActivatesTheirCells) {
  TempFolder folder;
  platform::WxPlatform wx{platform::WxOptions{.unattended = true}};
  Ai ai{wx, folder.path()};
  ai.shell.AiName = "Ai";
  ai.shell.Switches[5] = 1;   // show the user window
  ai.shell.Firewall = 1;
  std::filesystem::create_directories(folder.path() / "data");
  ASSERT_TRUE(brain::OpenBrainFile(ai));
  for (int n = 2; n <= kLast; ++n) Put(ai, n, brain::BrainCell{});
  brain::BrainCell header;
  header.NodeToCell[0] = kLast;
  Put(ai, 1, header);
  ai.brain.BDLastEntry = kLast;

  brain::BrainCell window;
  window.Translation1 = 40;
  window.Translation2 = 40;
  window.Translation3 = 760;
  window.Translation4 = 520;
  window.Translation11 = "Cells";
  window.Translation10 = "back:200,200,200";
  Put(ai, vision::kUserWindowCell, window);

  brain::BrainCell button = Control("<uwbutton>", 20, 20, 120, 32);
  button.Translation7 = "Press me";
  button.CellAction = "cell IN to cell OUT";
  button.InputCode = "000000111";
  Put(ai, kButton, button);
  Put(ai, kTextIn, Control("<uwtextin>", 20, 70, 200, 60));
  ai_text::WriteLines(folder.path() / "fruit.txt", {"apple", "pear", "plum"});
  brain::BrainCell list = Control("<uwlist>", 240, 20, 160, 110);
  list.Translation7 = "Fruit";
  list.Translation9 = "fruit.txt";
  Put(ai, kList, list);
  Put(ai, kFace, Control("<uwface>", 560, 110, 0, 0));
  const std::filesystem::path page = folder.path() / "page.html";
  std::ofstream(page) << "<html><body style=\"background:#ff00ff\"><h1>Local page</h1><script>"
                         "window.webkit.messageHandlers.ai.postMessage('aicell 2001');</script></body></html>";
  brain::BrainCell browser = Control("<uwbrowser>", 20, 200, 400, 200);
  browser.Translation8 = "file://" + page.string();
  Put(ai, kBrowser, browser);

  vision::CreateUserWindow(ai);
  const platform::WindowId win = ai.vision.UserWin;
  ASSERT_NE(win, 0);
  // The face's head, green by default, once the window is on the screen.
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, 560, 150) == Colour{0, 255, 0}; }, 5000));
  EXPECT_EQ(wx.PixelAt(win, 560, 60), (Colour{0, 0, 255}));   // its outline
  EXPECT_EQ(wx.ui().GetItems(win, kList), (std::vector<std::string>{"apple", "pear", "plum"}));

  // A real click on the button runs its cell, whose output code then holds its input code.
  const platform::Rect place = wx.ControlPlace(win, kButton);
  wx.ClickAt(win, place.left + place.width / 2, place.top + place.height / 2, false);
  EXPECT_TRUE(wx.PumpUntil([&] {
    brain::ReadCell(ai, kButton);
    return ai.brain.NNExpandedFields.OutputCode == "000000111";
  }, 5000)) << "the click reached the button's cell";
  EXPECT_EQ(wx.ui().GetText(win, kButton), "Press me");

  // Typing and Enter in the text box: its cell takes the text and empties the box.
  ai.pipeline.ToPrint.clear();
  wx.TypeInto(win, kTextIn, "hello", true);
  EXPECT_TRUE(wx.PumpUntil([&] { return ai_text::Contains(ai.pipeline.ToPrint, "hello"); }, 5000));
  EXPECT_EQ(wx.ui().GetText(win, kTextIn), "");

  if (wx.ui().WebViewAvailable()) {
    // The page shows, and its request to activate a cell is refused with the firewall on.
    const platform::Rect web = wx.ControlPlace(win, kBrowser);
    EXPECT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, web.left + 300, web.top + 150) == Colour{255, 0, 255}; },
                             20000))
        << "the local page was drawn";
    EXPECT_TRUE(wx.PumpUntil(
        [&] { return ai_text::Contains(ai.shell.ScroleWords, "firewall rejected cell activation aicell 2001"); }, 10000));
  } else {
    EXPECT_TRUE(ai_text::Contains(wx.ui().GetText(win, kBrowser), "No embedded browser"));
  }
  ASSERT_TRUE(wx.SaveScreenshot(win, ArtifactsDir() / "user_window.png"));

  vision::CloseUserWindows(ai);
  brain::CloseBrainFile(ai);
}

}  // namespace
