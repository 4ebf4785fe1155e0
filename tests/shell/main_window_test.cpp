// The main window on the headless backend: both forms, the layout, fonts and colours from cell
// 816, the tray and the hint window.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/built_in_files.h"
#include "shell/main_window_handler.h"
#include "support/test_ai.h"
#include "vision/parse_colour.h"

using namespace shell;
using platform::Colour;
using platform::Rect;

namespace {

// Each test gets a fresh Ai with its name, version and a stored width of 500 set before a window
// opens. CheckBox6 is left alone, so OpenMainWindow builds the normal form unless a test sets it
// to 1.
class MainWindow : public ::testing::Test {
 protected:
  MainWindow() {
    ai.shell.AiName = "Ai";
    ai.shell.AiVersion = "1";
    ai.shell.WinWidth = 500;
  }
  platform::HeadlessUi& ui() { return t.platform().headlessUi(); }
  const platform::WindowState& win() { return *ui().Window(ai.shell.AiWin); }
  // A missing control is recorded as a failure and a shared blank state is returned in its place,
  // so the test runs on without touching a null pointer.
  const platform::ControlState& control(int id) {
    const auto* c = ui().Control(ai.shell.AiWin, id);
    EXPECT_NE(c, nullptr) << "control " << id;
    static const platform::ControlState none;
    return c ? *c : none;
  }
  void MakeFile(const char* relative) {
    std::filesystem::create_directories((t.home() / relative).parent_path());
    std::ofstream(t.home() / relative) << "picture";
  }
  // Cell 816 with the given fields.
  void FontCell(int f1, int f2, int f3, int f4, const char* f7, const char* f8, const char* f10, const char* f12) {
    // The parameter numbers are the field numbers of the cell; fields not named keep their
    // defaults. The cell goes into the store, so callers open the store first.
    brain::BrainCell c;
    c.Translation1 = f1;
    c.Translation2 = f2;
    c.Translation3 = f3;
    c.Translation4 = f4;
    c.Translation7 = f7;
    c.Translation8 = f8;
    c.Translation10 = f10;
    c.Translation12 = f12;
    t.PutCell(kFontColoursCell, c);
  }
  // Opens the normal form and gives it a client area of the given size.
  void OpenNormalSized(int width, int height) {
    OpenMainWindow(ai);
    ui().MoveWindow(ai.shell.AiWin, {0, 0, width, height});
  }

  // Must stay above ai: members are initialised in the order of declaration, and ai refers to an
  // object that t holds.
  TestAi t;
  Ai& ai = t.ai();
};

// The width is held between 300 and 630, so 900 becomes 630 and 250 becomes 300. A negative left
// or top becomes 0, and the stored height has no effect: 240, 900 and 40 all give 600.
TEST_F(MainWindow, OpensAtTheClampedWidthAndAlways600High) {
  struct Case {
    int width, left, top, height;
    Rect expected;
  } cases[] = {
      {900, 10, 20, 240, {10, 20, 630, 600}},
      {250, 10, 20, 900, {10, 20, 300, 600}},
      {500, -5, -7, 40, {0, 0, 500, 600}},
  };
  for (const Case& c : cases) {
    ai.shell.WinWidth = c.width;
    ai.shell.WinLeft = c.left;
    ai.shell.WinTop = c.top;
    ai.shell.WinHeight = c.height;
    OpenMainWindow(ai);
    EXPECT_EQ(ui().WindowRect(ai.shell.AiWin), c.expected) << "stored width " << c.width;
  }
  EXPECT_EQ(ui().Windows().size(), 1u) << "opening again replaces the window";
}

TEST_F(MainWindow, NormalFormHasItsControlsAndFocusesTheInputBox) {
  OpenMainWindow(ai);
  EXPECT_EQ(win().spec.title, "Ai - 1");
  EXPECT_EQ(win().spec.style, platform::kWindowNormal);
  EXPECT_EQ(control(kOutputLine).spec.place, (Rect{25, 72, 467, 42}));
  EXPECT_EQ(control(kInputBox).spec.place, (Rect{25, 114, 467, 41}));
  EXPECT_EQ(control(kScrollBox).spec.place, (Rect{27, 10, 460, 60}));
  EXPECT_EQ(control(kScrollBox).text, "output box");
  EXPECT_EQ(control(kStatusBar).text, "Status...");
  EXPECT_EQ(control(kButtonOK).text, "OK");
  EXPECT_TRUE(control(kOutputLine).spec.style & platform::kStyleReportEnter);
  EXPECT_TRUE(control(kInputBox).spec.style & platform::kStyleReportEnter);
  EXPECT_FALSE(ui().HasControl(ai.shell.AiWin, kButtonX));
  EXPECT_EQ(ui().FocusedControl(ai.shell.AiWin), kInputBox);
}

TEST_F(MainWindow, SmallDisplayIs280By140WithSkinAndPictureButton) {
  MakeFile("image/skin09.gif");
  MakeFile("image/img07.bmp");
  ai.shell.CheckBox6 = 1;
  ai.shell.WinWidth = 900;
  // Loaded before the window opens, because the skin is drawn as part of opening it.
  ai.shell.SkinImage = ui().LoadPicture(t.home() / "image/skin09.gif");
  OpenMainWindow(ai);
  EXPECT_EQ(ui().WindowRect(ai.shell.AiWin), (Rect{0, 0, 280, 140}));
  EXPECT_EQ(win().spec.style & platform::kWindowCaption, 0u) << "no title bar";
  EXPECT_EQ(control(kOutputLine).spec.place, (Rect{102, 32, 174, 81}));
  EXPECT_EQ(control(kInputBox).spec.place, (Rect{7, 115, 245, 21}));
  EXPECT_EQ(control(kButtonX).text, "X");
  EXPECT_EQ(control(kButtonMinimise).spec.place, (Rect{241, 2, 17, 9}));
  EXPECT_EQ(ui().PictureFile(control(kImageButton).picture), t.home() / "image/img07.bmp");
  EXPECT_FALSE(ui().HasControl(ai.shell.AiWin, kStatusBar));
  EXPECT_FALSE(ui().HasControl(ai.shell.AiWin, kScrollBox));
  ASSERT_EQ(win().drawings.size(), 1u);
  EXPECT_EQ(win().drawings[0].picture, ai.shell.SkinImage);
  EXPECT_EQ(ui().FocusedControl(ai.shell.AiWin), kInputBox);
}

TEST_F(MainWindow, SmallDisplayWithoutItsPicturesLeavesThemBlank) {
  ai.shell.CheckBox6 = 1;
  OpenMainWindow(ai);
  EXPECT_EQ(control(kImageButton).picture, 0);
  EXPECT_TRUE(win().drawings.empty());
}

// The status bar takes 20 of the client height. At H 230 the three boxes are stacked without a
// gap: 20 + 127 = 147, 147 + 42 = 189 and 189 + 41 = 230. Across, 26 + 374 fills the width of 400.
TEST_F(MainWindow, LayoutSwitchesColumnsAbove230) {
  // Client height 250 is H 230 after the status bar: the low column.
  OpenNormalSized(400, 250);
  ResizeMainControls(ai);
  EXPECT_EQ(control(kOutputLine).spec.place, (Rect{26, 147, 374, 42}));
  EXPECT_EQ(control(kScrollBox).spec.place, (Rect{26, 20, 374, 127}));
  EXPECT_EQ(control(kInputBox).spec.place, (Rect{26, 189, 374, 41})) << "clear of the status bar";
  EXPECT_EQ(control(kButtonB).spec.place, (Rect{1, 164, 24, 22}));
  // One pixel more gives H 231 and the other column: the output line doubles from 42 to 84, and
  // the scroll box ends at 20 + 86 = 106.
  OpenNormalSized(400, 251);
  ResizeMainControls(ai);
  EXPECT_EQ(control(kOutputLine).spec.place, (Rect{26, 106, 374, 84}));
  EXPECT_EQ(control(kScrollBox).spec.place, (Rect{26, 20, 374, 86}));
  EXPECT_EQ(control(kButtonOK).spec.place, (Rect{1, 209, 24, 22}));
  // The layout also writes the client size back as the stored size, with the full height of 251
  // and not the 231 above the status bar.
  EXPECT_EQ(ai.shell.WinWidth, 400);
  EXPECT_EQ(ai.shell.WinHeight, 251);
}

TEST_F(MainWindow, ResizeKeepsTheTextBeingTyped) {
  OpenNormalSized(400, 500);
  ui().SetText(ai.shell.AiWin, kInputBox, "half a sent");
  // The layout also empties this notice, and the typed text must survive that. The input box then
  // ends at 439 + 41 = 480, which is 500 less the status bar.
  ai.shell.PendingNotice = "Restart the Ai";
  ui().SendEvent({platform::EventKind::Size, ai.shell.AiWin});   // the handler lays the window out
  EXPECT_EQ(ui().GetText(ai.shell.AiWin, kInputBox), "half a sent");
  EXPECT_EQ(ai.shell.PendingNotice, "");
  EXPECT_EQ(control(kInputBox).spec.place, (Rect{26, 439, 374, 41}));
}

// Fields 1 and 2 go into the font as 12 and 700, and field 12 names it. Field 3 is used for all
// three parts of the background, so 40 gives 40, 40, 40. Field 4 is the green part of the text, so
// 200 gives 0, 200, 0.
TEST_F(MainWindow, NormalFontsAndColoursComeFromCell816) {
  t.OpenStore();
  FontCell(12, 700, 40, 200, "", "", "", "Arial");
  OpenMainWindow(ai);
  SetFontsColours(ai);
  EXPECT_EQ(ai.shell.FontName, "Arial");
  EXPECT_EQ(win().looks.font, (platform::Font{"Arial", 12, 700, 255}));
  EXPECT_EQ(control(kInputBox).looks.font, (platform::Font{"Arial", 12, 700, 0}));
  EXPECT_EQ(control(kScrollBox).looks.text, (Colour{0, 200, 0}));
  EXPECT_EQ(control(kOutputLine).looks.back, (Colour{40, 40, 40}));
  EXPECT_EQ(win().looks.text, (Colour{0, 145, 0}));
  EXPECT_EQ(win().cleared, (Colour{40, 40, 40}));
}

TEST_F(MainWindow, SmallDisplayColoursComeFromFields8And10OrDefaults) {
  t.OpenStore();
  ai.shell.CheckBox6 = 1;
  OpenMainWindow(ai);
  SetFontsColours(ai);
  EXPECT_EQ(win().looks.font, (platform::Font{"Courier New", 8, 300, 255}));
  EXPECT_EQ(control(kInputBox).looks.text, (Colour{0, 255, 0}));
  EXPECT_EQ(win().cleared, (Colour{0, 0, 0}));
  // Rewriting the cell is enough: the second SetFontsColours picks up the new fields while the
  // window stays open. Field 8 gives the text colour and field 10 the background.
  FontCell(0, 0, 0, 0, "", "c:255,0,0", "c:0,0,90", "");
  SetFontsColours(ai);
  EXPECT_EQ(control(kOutputLine).looks.text, (Colour{255, 0, 0}));
  EXPECT_EQ(win().cleared, (Colour{0, 0, 90}));
}

TEST_F(MainWindow, ApplyColoursUsesFields7_8_10AndKeepsTheTextColour) {
  t.OpenStore();
  OpenMainWindow(ai);
  ApplyColours(ai);   // an empty cell: green text on black
  // Despite its name, this holds the text colour that ApplyColours worked out, green while field 7
  // is empty.
  EXPECT_EQ(ai.shell.StartImage, (Colour{0, 255, 0}));
  EXPECT_EQ(control(kInputBox).looks.text, (Colour{0, 0, 0}));
  FontCell(0, 0, 0, 0, "rgb:255,0,0", "rgb:1,2,3", "nocolon", "");
  ApplyColours(ai);
  EXPECT_EQ(ai.shell.StartImage, (Colour{255, 0, 0}));
  EXPECT_EQ(control(kScrollBox).looks.text, (Colour{255, 0, 0}));
  EXPECT_EQ(control(kInputBox).looks.text, (Colour{1, 2, 3}));
  EXPECT_EQ(win().cleared, (Colour{0, 0, 0})) << "a colour text without a colon is black";
}

// The value is red + 256 * green + 65536 * blue, so 1, 2, 3 gives 1 + 512 + 196608 and 0, 255, 0
// gives 65280. The parts also land in RefColour at 1 to 3, with index 0 left at 0. Parts not given
// are 0, and a fourth number is dropped.
TEST(ParseColour, ReadsTheNumbersAfterTheColon) {
  TestAi t;
  struct Case {
    const char* text;
    int value;
    std::array<int, 4> ref;
  } cases[] = {
      {"x:10", 10, {0, 10, 0, 0}},
      {"red:255,0,0", 255, {0, 255, 0, 0}},
      {"rgb:0,255,0", 65280, {0, 0, 255, 0}},
      {"rgb: 1, 2, 3", 1 + 512 + 196608, {0, 1, 2, 3}},
      {"green", 0, {0, 0, 0, 0}},
      {"a:1,2,3,4", 1 + 512 + 196608, {0, 1, 2, 3}},
  };
  // One Ai serves all the cases, so "green" after a full colour also shows that old parts do not
  // linger in RefColour.
  for (const Case& c : cases) {
    EXPECT_EQ(vision::ParseColour(t.ai(), c.text), c.value) << c.text;
    EXPECT_EQ(t.ai().vision.RefColour, c.ref) << c.text;
  }
  EXPECT_EQ(vision::ColourOf(65280 + 7), (Colour{7, 255, 0}));
}

TEST_F(MainWindow, TrayHidesAndRestoresTheWindow) {
  MakeFile("image/VantrelAiIcon.ico");
  // SendToTray needs this handle for its icon; without one the window would stay on the screen.
  ai.shell.TrayIcon = ui().LoadPicture(t.home() / "image/VantrelAiIcon.ico");
  OpenMainWindow(ai);
  ai.shell.SendToTrayOn = 1;
  SendToTray(ai);
  EXPECT_FALSE(ui().IsVisible(ai.shell.AiWin));
  EXPECT_EQ(ai.shell.WindowHidden, 1);
  EXPECT_TRUE(ui().HasTrayIcon(ai.shell.AiWin));
  EXPECT_EQ(win().trayTip, "Double click to restore Ai Ai");
  // A double click on the icon brings the window back.
  ui().SendEvent({platform::EventKind::Tray, ai.shell.AiWin, 1, platform::kLeftDoubleClick});
  EXPECT_TRUE(ui().IsVisible(ai.shell.AiWin));
  EXPECT_EQ(ai.shell.WindowHidden, 0);
  EXPECT_FALSE(ui().HasTrayIcon(ai.shell.AiWin));
  EXPECT_EQ(ui().FocusedControl(ai.shell.AiWin), kInputBox);
}

// The fixed text is 27 characters and the name 50, together 77, so the cut at 63 leaves 36
// characters of the name.
TEST_F(MainWindow, TrayTipIsCutTo63Characters) {
  MakeFile("image/VantrelAiIcon.ico");
  ai.shell.TrayIcon = ui().LoadPicture(t.home() / "image/VantrelAiIcon.ico");
  ai.shell.AiName = std::string(50, 'n');
  OpenMainWindow(ai);
  ai.shell.SendToTrayOn = 1;
  SendToTray(ai);
  EXPECT_EQ(win().trayTip, ("Double click to restore Ai " + std::string(50, 'n')).substr(0, 63));
}

TEST_F(MainWindow, WithoutATrayIconTheWindowStaysShownAndSaysWhy) {
  OpenMainWindow(ai);
  EXPECT_EQ(AddTrayIcon(ai, ai.shell.AiWin, "tip", 0), 0);
  ai.shell.SendToTrayOn = 1;
  SendToTray(ai);
  EXPECT_FALSE(ui().HasTrayIcon(ai.shell.AiWin));
  EXPECT_TRUE(ui().IsVisible(ai.shell.AiWin)) << "no way back from a tray without an icon";
  EXPECT_EQ(ai.shell.WindowHidden, 0);
  // The switch itself is turned off too, so it agrees with a window that is still on the screen.
  EXPECT_EQ(ai.shell.SendToTrayOn, 0);
  EXPECT_EQ(ai.shell.LastScroleWords, "TRAY:       no tray to hide in: the window stays on the screen");
}

TEST_F(MainWindow, TheProgramCarriesItsIconIntoAStartFolderWithoutOne) {
  ASSERT_FALSE(std::filesystem::exists(t.home() / "image"));
  ASSERT_TRUE(core::InstallAiIcon(ai));
  std::ifstream f(t.home() / "image/VantrelAiIcon.ico", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(f), {}};
  EXPECT_EQ(bytes, std::string(core::kAiIconBytes));
  // The length is given because a string built from a plain literal would end at the first zero
  // byte.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\0", 4)) << "an icon file";
  // An icon of the user's own is kept.
  { std::ofstream(t.home() / "image/VantrelAiIcon.ico", std::ios::trunc) << "mine"; }
  // True means that an icon is in place, not that one was written.
  EXPECT_TRUE(core::InstallAiIcon(ai));
  std::ifstream again(t.home() / "image/VantrelAiIcon.ico", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "mine");
}

TEST_F(MainWindow, ARebuiltMainWindowTakesItsOwnWindowsAlongAndMakesTheHintWindowAgain) {
  OpenMainWindow(ai);
  CreateTooltips(ai);
  // Both ids are kept because OpenMainWindow overwrites the fields. The checks below also need the
  // new windows to get ids that differ from these.
  const platform::WindowId oldMain = ai.shell.AiWin, oldHints = ai.shell.TooltipsWin;
  const platform::WindowId owned = ui().OpenWindow({"owned", {0, 0, 10, 10}, false, oldMain}, nullptr);
  ai.shell.CheckBox6 = 1;   // switched to the small display
  OpenMainWindow(ai);
  EXPECT_FALSE(ui().WindowExists(oldMain));
  EXPECT_FALSE(ui().WindowExists(owned)) << "closed with the window that owned it";
  EXPECT_FALSE(ui().WindowExists(oldHints));
  ASSERT_TRUE(ui().WindowExists(ai.shell.TooltipsWin)) << "a hint window for the new main window";
  EXPECT_EQ(ui().Window(ai.shell.TooltipsWin)->spec.owner, ai.shell.AiWin);
  // A hint over the small display's top strip shows in it.
  ui().SendEvent({platform::EventKind::Mouse, ai.shell.AiWin, 0, platform::kMouseMove, 12, 5});
  EXPECT_TRUE(ui().IsVisible(ai.shell.TooltipsWin));
}

// The flag is looked at while opening, so it is set first. Focus 0 means that no control has it.
TEST_F(MainWindow, HiddenWindowReopensHiddenWithoutFocus) {
  ai.shell.WindowHidden = 1;
  OpenMainWindow(ai);
  EXPECT_FALSE(ui().IsVisible(ai.shell.AiWin));
  EXPECT_EQ(ui().FocusedControl(ai.shell.AiWin), 0);
}

TEST_F(MainWindow, TooltipsWindowIsHiddenLightYellowAndDraggable) {
  ai.shell.WinLeft = 30;
  ai.shell.WinTop = 40;
  OpenMainWindow(ai);
  CreateTooltips(ai);
  // This pointer is good up to the Close event; after that the window is gone and the test goes by
  // the id.
  const auto* tips = ui().Window(ai.shell.TooltipsWin);
  ASSERT_NE(tips, nullptr);
  EXPECT_FALSE(tips->visible);
  EXPECT_EQ(tips->spec.title, "Tooltips");
  EXPECT_EQ(tips->spec.place, (Rect{30, 40, 100, 100}));
  EXPECT_EQ(tips->cleared, (Colour{255, 255, 225}));
  SetFontsColours(ai);
  EXPECT_EQ(tips->looks.font, (platform::Font{"system", 10, 200, 255}));
  ui().SendEvent({platform::EventKind::Mouse, ai.shell.TooltipsWin, 0, platform::kLeftDown, 5, 5});
  EXPECT_EQ(tips->dragRequests, 1);
  ui().SendEvent({platform::EventKind::Close, ai.shell.TooltipsWin});
  EXPECT_FALSE(ui().WindowExists(ai.shell.TooltipsWin));
  EXPECT_EQ(ai.shell.TooltipsWin, 0);
}

TEST_F(MainWindow, NetworkWindowFontsAndSmallHelpers) {
  t.OpenStore();
  FontCell(0, 0, 0, 0, "", "", "", "Mono");
  ai.engine.NNWin = ui().OpenWindow({"NN", {0, 0, 200, 200}}, nullptr);
  ui().AddControl(ai.engine.NNWin, {1, platform::ControlKind::Edit, {0, 0, 50, 20}});
  NNWindowFonts(ai);
  const auto* nn = ui().Window(ai.engine.NNWin);
  // The name comes from field 12, but the other numbers do not follow fields 1 and 2, which are 0
  // here. The text is green 200 although field 4 is 0 as well.
  EXPECT_EQ(nn->looks.font, (platform::Font{"Mono", 10, 10, 255}));
  EXPECT_EQ(ui().Control(ai.engine.NNWin, 1)->looks.font, (platform::Font{"Mono", 6, 10, 0}));
  EXPECT_EQ(nn->looks.text, (Colour{0, 200, 0}));
  ai.shell.TooltipText = "hint";
  EventGraphTipText(ai);
  EXPECT_EQ(ai.shell.TooltipText, "");
}

TEST_F(MainWindow, FullLogWritesTheLogPoint) {
  // Set before opening, since the line is logged on the way through OpenMainWindow.
  ai.shell.FullLog = 1;
  OpenMainWindow(ai);
  EXPECT_EQ(ai.shell.LogFields[4], "program START... b4 start Ai timer... 4a ...");
}

}  // namespace
