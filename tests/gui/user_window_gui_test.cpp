// The user window through the GUI backend on a virtual display: built from cells with a button, a
// text box, a list, a face and a browser showing a local page; a real click on the button and real
// typing into the box activate their cells.
#include <gtest/gtest.h>

#include <fstream>

#include "brain/brain_file.h"
#include "core/text.h"
#include "core/text_file.h"
#include "engine/nine_digit_code.h"
#include "gui/screen_checks.h"
#include "platform/wx/wx_platform.h"
#include "support/test_ai.h"
#include "vision/user_window.h"
#include "vision/vision_fixture.h"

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

// A store of empty cells up to kLast, open, with the user window to be shown when built.
void OpenEmptyStore(Ai& ai) {
  ai.shell.AiName = "Ai";
  ai.shell.Switches[5] = 1;   // show the user window
  ai.shell.Firewall = 1;
  std::filesystem::create_directories(ai.home / "data");
  ASSERT_TRUE(brain::OpenBrainFile(ai));
  for (int n = 2; n <= kLast; ++n) Put(ai, n, brain::BrainCell{});
  brain::BrainCell header;
  header.NodeToCell[0] = kLast;
  Put(ai, 1, header);
  ai.brain.BDLastEntry = kLast;
}

// A button whose cell, when it runs, copies its input code into its output code.
brain::BrainCell Button(const char* caption, int x, int y, int w, int h) {
  brain::BrainCell button = Control("<uwbutton>", x, y, w, h);
  button.Translation7 = caption;
  button.CellAction = "cell IN to cell OUT";
  button.InputCode = "000000111";
  return button;
}

bool CellRan(Ai& ai, int n) {
  brain::ReadCell(ai, n);
  return ai.brain.NNExpandedFields.OutputCode == "000000111";
}

// Each test: a GUI backend on the display and a store of empty cells, open; the user window and
// the store are closed again at the end, also after a failed assertion.
class UserWindowGui : public ::testing::Test {
 protected:
  void SetUp() override { OpenEmptyStore(ai); }
  void TearDown() override {
    vision::CloseUserWindows(ai);
    brain::CloseBrainFile(ai);
  }

  TempFolder folder;
  platform::WxPlatform wx{platform::WxOptions{.unattended = true}};
  Ai ai{wx, folder.path()};
};

TEST_F(UserWindowGui, ABuiltWindowShowsItsControlsAndRealInputActivatesTheirCells) {

  brain::BrainCell window;
  window.Translation1 = 40;
  window.Translation2 = 40;
  window.Translation3 = 760;
  window.Translation4 = 520;
  window.Translation11 = "Cells";
  window.Translation10 = "back:200,200,200";
  Put(ai, vision::kUserWindowCell, window);

  Put(ai, kButton, Button("Press me", 20, 20, 120, 32));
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
  EXPECT_TRUE(wx.PumpUntil([&] { return CellRan(ai, kButton); }, 5000)) << "the click reached the button's cell";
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
}

// The window for the tests below: a caption, a grey background.
void PutWindowCell(Ai& ai) {
  brain::BrainCell window;
  window.Translation1 = 40;
  window.Translation2 = 40;
  window.Translation3 = 500;
  window.Translation4 = 300;
  window.Translation11 = "Cells";
  window.Translation10 = "back:200,200,200";
  Put(ai, vision::kUserWindowCell, window);
}

std::string InputCodeOf(Ai& ai, int n) {
  brain::ReadCell(ai, n);
  return ai.brain.NNExpandedFields.InputCode.str();
}

// Presses a key (named as the display server names it) and waits until the key-down and key-up
// cells both hold its virtual key code.
void PressAndExpectKeyCells(platform::WxPlatform& wx, Ai& ai, const char* name, int code) {
  SCOPED_TRACE(name);
  const std::string expected = engine::ConvertToBinary09(code);
  platform::WxPlatform::PressKeysOnScreen({name});
  ASSERT_TRUE(wx.PumpUntil([&] { return InputCodeOf(ai, vision::kUserKeyDownCell) == expected; }, 5000))
      << "key down: " << InputCodeOf(ai, vision::kUserKeyDownCell);
  ASSERT_TRUE(wx.PumpUntil([&] { return InputCodeOf(ai, vision::kUserKeyUpCell) == expected; }, 5000))
      << "key up: " << InputCodeOf(ai, vision::kUserKeyUpCell);
}

// After a button pressed with the pointer the window has the keyboard again: keys typed then,
// letters, arrows and function keys, reach the key cells with their virtual key codes.
TEST_F(UserWindowGui, KeysAfterAButtonPressReachTheKeyCellsWithTheirKeyCodes) {
  PutWindowCell(ai);
  Put(ai, kButton, Button("Press me", 20, 20, 120, 32));
  Put(ai, kTextIn, Control("<uwtextin>", 20, 80, 200, 60));
  vision::CreateUserWindow(ai);
  const platform::WindowId win = ai.vision.UserWin;
  ASSERT_NE(win, 0);
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, 400, 200) == Colour{200, 200, 200}; }, 5000));

  const platform::Rect place = wx.ControlPlace(win, kButton);
  wx.ClickAt(win, place.left + place.width / 2, place.top + place.height / 2, false);
  ASSERT_TRUE(wx.PumpUntil([&] { return CellRan(ai, kButton); }, 5000)) << "the click reached the button's cell";

  struct Key {
    const char* name;   // as the display server names it
    int code;
  };
  const Key keys[] = {{"k", 'K'}, {"Left", 0x25}, {"Down", 0x28}, {"F5", 0x74}, {"F12", 0x7b}, {"7", '7'}};
  for (const Key& key : keys) ASSERT_NO_FATAL_FAILURE(PressAndExpectKeyCells(wx, ai, key.name, key.code));

  // Keys typed into a text box are the box's.
  wx.TypeInto(win, kTextIn, "xy", false);
  EXPECT_EQ(wx.ui().GetText(win, kTextIn), "xy");
  wx.PumpFor(200);
  EXPECT_EQ(InputCodeOf(ai, vision::kUserKeyDownCell), engine::ConvertToBinary09('7'));
  EXPECT_EQ(InputCodeOf(ai, vision::kUserKeyUpCell), engine::ConvertToBinary09('7'));
}

// A button with two pictures shows the second while the pointer is over it.
TEST_F(UserWindowGui, AButtonShowsItsMouseOverPictureUnderThePointer) {
  PutWindowCell(ai);
  vision_test::WritePicture(folder.path() / "image" / "up.png", 40, 24, vision_test::Solid({0, 0, 255}));
  vision_test::WritePicture(folder.path() / "image" / "over.png", 40, 24, vision_test::Solid({255, 0, 0}));
  brain::BrainCell button = Button("", 60, 60, 80, 44);
  button.Translation9 = "up.png";
  button.Translation11 = "over.png";
  Put(ai, kButton, button);
  vision::CreateUserWindow(ai);
  const platform::WindowId win = ai.vision.UserWin;
  ASSERT_NE(win, 0);

  const platform::Rect place = wx.ControlPlace(win, kButton);
  const int cx = place.left + place.width / 2, cy = place.top + place.height / 2;
  wx.PointAt(win, 400, 250);
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, cx, cy) == Colour{0, 0, 255}; }, 5000))
      << "the button's own picture";
  // The pointer rests on the button, trembling by a pixel as a hand does.
  int tremble = 0;
  EXPECT_TRUE(wx.PumpUntil([&] {
    wx.PointAt(win, cx + tremble++ % 2, cy);
    return wx.PixelAt(win, cx - 10, cy) == Colour{255, 0, 0};
  }, 5000)) << "the picture under the mouse";
  ASSERT_TRUE(wx.SaveScreenshot(win, ArtifactsDir() / "user_window_button_over.png"));
  wx.PointAt(win, 400, 250);
  EXPECT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, cx - 10, cy) == Colour{0, 0, 255}; }, 5000))
      << "its own picture again";

  // A press puts the caption back, and the pictures stay.
  wx.ClickAt(win, cx, cy, false);
  ASSERT_TRUE(wx.PumpUntil([&] { return CellRan(ai, kButton); }, 5000)) << "the click reached the button's cell";
  wx.PointAt(win, 400, 250);
  EXPECT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, cx - 10, cy) == Colour{0, 0, 255}; }, 5000))
      << "its own picture after the press";
}

// Control 2 carries the hint "Button number one" from the window's build; another control without
// a hint of its own shows none. The pointer resting on control 2 shows the hint under it.
TEST_F(UserWindowGui, ControlTwoShowsTheHintButtonNumberOneUnderThePointer) {
  PutWindowCell(ai);
  constexpr int kControlTwo = 2;
  Put(ai, kControlTwo, Button("One", 20, 20, 120, 32));
  Put(ai, kButton, Button("Other", 300, 20, 120, 32));
  vision::CreateUserWindow(ai);
  const platform::WindowId win = ai.vision.UserWin;
  ASSERT_NE(win, 0);
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, 400, 200) == Colour{200, 200, 200}; }, 5000));
  for (const auto& control : wx.ControlsOf(win)) {
    if (control.id == kControlTwo) {
      EXPECT_EQ(control.tip, "Button number one");
    } else if (control.id == kButton) {
      EXPECT_EQ(control.tip, "");
    }
  }

  // The band under control 2 is the window's grey until the hint shows over it.
  const platform::Rect place = wx.ControlPlace(win, kControlTwo);
  const auto hintPixels = [&] {
    const platform::ScreenPixels p = wx.GrabWindow(win);
    int n = 0;
    for (int y = place.top + place.height + 2; y < std::min(p.height, place.top + place.height + 60); ++y)
      for (int x = 0; x < std::min(p.width, 280); ++x) n += !(p.At(x, y) == Colour{200, 200, 200});
    return n;
  };
  wx.PointAt(win, 450, 250);
  wx.PumpFor(300);
  ASSERT_EQ(hintPixels(), 0) << "no hint before the pointer comes";
  wx.PointAt(win, place.left + place.width / 2, place.top + place.height / 2);
  EXPECT_TRUE(wx.PumpUntil([&] { return hintPixels() > 200; }, 8000)) << "the hint shows under control 2";
  ASSERT_TRUE(wx.SaveScreenshot(win, ArtifactsDir() / "user_window_button_one_hint.png"));
}

// Keys typed while the window holds the keyboard reach the key cells with their key codes, Tab
// like any other (code 9): the window as built holds it, not its first control, and Tab does not
// move it into a control. After typing into a text box, a click on the window gives it back.
TEST_F(UserWindowGui, TabReachesTheKeyCellsLikeAnyOtherKey) {
  PutWindowCell(ai);
  Put(ai, kButton, Button("Press me", 20, 20, 120, 32));
  Put(ai, kTextIn, Control("<uwtextin>", 20, 80, 200, 60));
  vision::CreateUserWindow(ai);
  const platform::WindowId win = ai.vision.UserWin;
  ASSERT_NE(win, 0);
  ASSERT_TRUE(wx.PumpUntil([&] { return wx.PixelAt(win, 400, 200) == Colour{200, 200, 200}; }, 5000));
  wx.PumpFor(200);

  struct Key {
    const char* name;
    int code;
  };
  const auto typeKeys = [&](int rounds) {
    for (int round = 1; round <= rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      for (const Key& key : {Key{"Tab", 9}, Key{"k", 'K'}})
        ASSERT_NO_FATAL_FAILURE(PressAndExpectKeyCells(wx, ai, key.name, key.code));
    }
  };
  ASSERT_NO_FATAL_FAILURE(typeKeys(3));
  EXPECT_EQ(wx.ui().GetText(win, kTextIn), "") << "no key went into the text box";

  wx.TypeInto(win, kTextIn, "xy", false);
  EXPECT_EQ(wx.ui().GetText(win, kTextIn), "xy");
  // A click on the window itself gives it the keyboard back (and tells cell 934 where).
  wx.ClickAt(win, 400, 250, false);
  ASSERT_TRUE(wx.PumpUntil([&] {
    brain::ReadCell(ai, vision::kUserWindowClickCell);
    return ai.brain.NNExpandedFields.Translation1 == 400 - 7;
  }, 5000)) << "the click reached the window";
  ASSERT_NO_FATAL_FAILURE(typeKeys(2));
  EXPECT_EQ(wx.ui().GetText(win, kTextIn), "xy");
}

}  // namespace
