// The user window built from cells: one control per control word with the cell as its id, and
// the window's events turned back into cell activations.
#include <gtest/gtest.h>

#include <fstream>

#include "brain/brain_file.h"
#include "core/text_file.h"
#include "engine/nine_digit_code.h"
#include "keywords/user_window_commands.h"
#include "platform/virtual_keys.h"
#include "vision/user_window_fixture.h"

using platform::ControlKind;
using platform::EventKind;

namespace {

// Follows the user window from stored cells to controls and back. Build() makes the window from
// the cells, Control() reads what the headless backend holds, and Send() plays the user's events
// into it. The cell number is the control id in both directions, so an event's id names the cell
// to activate, and id 0 stands for the window itself. Activations show in the trace and often in
// the cell's InputCode. The last tests call the list and save functions directly.
TEST_F(UserWindowTest, EachControlWordMakesItsControlWithTheCellAsId) {
  std::filesystem::create_directories(t.home() / "lists");
  // The list file has to exist before Build(), which reads it to fill the list.
  ai_text::WriteLines(t.home() / "lists" / "names.txt", {"anna", "bert"});
  struct Case {
    int cell;
    const char* tags;
    ControlKind kind;
  };
  const Case cases[] = {
      {2001, "<uwbutton>", ControlKind::Button},
      {2002, "<uwtextout>", ControlKind::MultiLineEdit},
      {2003, "<uwtextin>", ControlKind::MultiLineEdit},
      {2004, "<uwcheck>", ControlKind::CheckBox},
      {2005, "<uwlist>", ControlKind::ListView},
      {2006, "<uwbrowser>", ControlKind::WebView},
      {2007, "<uwbutton2>", ControlKind::Button},   // found as a part of the tag
  };
  for (const Case& c : cases) {
    // The y position comes from the cell number, 11 for cell 2001 up to 17 for 2007, so a control
    // built from another cell's record shows up in its place.
    brain::BrainCell cell = ControlCell(c.tags, 10, c.cell - 1990, 120, 25);
    // All kinds get the same set of texts, which shows what each one picks: button, check box and
    // list title take f7, the output box and the browser f8, and the list its items from the file
    // in f9.
    cell.Translation7 = "caption";
    cell.Translation8 = "first text";
    cell.Translation9 = "lists/names.txt";
    cell.Translation12 = "a tip";
    t.PutCell(c.cell, cell);
  }
  t.PutCell(2008, ControlCell("<uwtextout>", 1, 2, 3, 0));   // a height below 5 is 21
  Build();

  // Without a window the pointer below would be null, so the test has to stop here.
  ASSERT_NE(Win(), 0);
  const platform::WindowState* win = ui().Window(Win());
  EXPECT_EQ(win->spec.title, "Cells");
  EXPECT_EQ(win->spec.place, (platform::Rect{10, 20, 640, 480}));
  EXPECT_TRUE(win->visible);
  ASSERT_NE(Control(vision::kUserStatusBar), nullptr);
  EXPECT_EQ(Control(vision::kUserStatusBar)->text, "Status...");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags);
    const platform::ControlState* control = Control(c.cell);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->spec.kind, c.kind);
    EXPECT_EQ(control->spec.place, (platform::Rect{10, c.cell - 1990, 120, 25}));
    EXPECT_EQ(control->toolTip, "a tip");
  }
  EXPECT_EQ(Control(2001)->text, "caption");
  EXPECT_EQ(Control(2002)->text, "first text");
  // Enter is reported by the input box but not by the output box, though both are multi-line
  // edits. The style bit is the difference between them.
  EXPECT_EQ(Control(2003)->spec.style & platform::kStyleReportEnter, platform::kStyleReportEnter);
  EXPECT_EQ(Control(2002)->spec.style & platform::kStyleReportEnter, 0u);
  EXPECT_EQ(Control(2004)->text, "caption");
  EXPECT_EQ(Control(2005)->spec.text, "caption");   // the column title
  EXPECT_EQ(Control(2005)->items, (std::vector<std::string>{"anna", "bert"}));
  EXPECT_EQ(Control(2006)->text, "first text");     // the address the browser opens
  EXPECT_EQ(ai().vision.BrowserCells[1], 2006);
  EXPECT_EQ(Control(2008)->spec.place, (platform::Rect{1, 2, 3, 21}));
  // A cell without a control word gets no control.
  EXPECT_EQ(Control(2009), nullptr);
}

// The build reads only the cells the store's index marks as holding "uw": the marks come from the
// scan when the store is opened and follow every later write, a tag taken away or given.
TEST_F(UserWindowTest, TheControlsFollowTheTagsAfterTheStoreIsOpenedAgainAndWritten) {
  t.PutCell(2001, ControlCell("<uwbutton>"));
  t.PutCell(2002, ControlCell("<uwbutton>"));
  // Closing and opening again makes the marks come from the scan. Cell 2001 is not written
  // afterwards, so its button depends on that scan alone, while 2002 and 2003 test the marks
  // changed by later writes.
  brain::CloseBrainFile(ai());
  ASSERT_TRUE(brain::OpenBrainFile(ai()));
  t.PutCell(2002, ControlCell("<button>"));
  t.PutCell(2003, ControlCell("<uwcheck>"));
  Build();
  EXPECT_NE(Control(2001), nullptr);
  EXPECT_EQ(Control(2002), nullptr);
  ASSERT_NE(Control(2003), nullptr);
  EXPECT_EQ(Control(2003)->spec.kind, ControlKind::CheckBox);
}

TEST_F(UserWindowTest, AnEmptyTitleGivesACaptionlessMaximisedWindowAndZeroSizesAreFifty) {
  brain::BrainCell window;
  // This record replaces the one from SetUp. The fields left at their defaults are the case under
  // test: no title, y 0, and a width and height of 0 that become 50.
  window.Translation1 = 5;
  t.PutCell(vision::kUserWindowCell, window);
  Build();
  const platform::WindowState* win = ui().Window(Win());
  EXPECT_EQ(win->spec.style & platform::kWindowCaption, 0u);
  EXPECT_NE(win->spec.style & platform::kWindowMaximised, 0u);
  // The size is kept in the window's description even though the window opens maximised.
  EXPECT_EQ(win->spec.place, (platform::Rect{5, 0, 50, 50}));
}

TEST_F(UserWindowTest, ARebuildClosesTheOldWindowAndTheImageWindowComesBackInside) {
  Build();
  const platform::WindowId first = Win();
  // Switched on between the builds, so the image window first appears with the second one and must
  // belong to the new user window, not to the closed one.
  ai().shell.ImageWindowOn = 1;
  Build();
  EXPECT_FALSE(ui().WindowExists(first));
  ASSERT_NE(ai().vision.ImageWin, 0);
  EXPECT_EQ(ui().Window(ai().vision.ImageWin)->spec.owner, Win());
  EXPECT_TRUE(ui().IsVisible(ai().vision.ImageWin));
  // Both ids go back to 0, so nothing can go on using the id of a closed window.
  vision::CloseUserWindows(ai());
  EXPECT_EQ(ai().vision.ImageWin, 0);
  EXPECT_EQ(ai().vision.UserWin, 0);
}

TEST_F(UserWindowTest, CheckBoxesFollowTheirInputCodeAndAToggleActivatesTheCell) {
  brain::BrainCell on = ControlCell("<uwcheck>");
  // "110000000" is the code for a ticked box and "001100000" for a clear one. The build reads
  // them, and a click writes them.
  on.InputCode = "110000000";
  brain::BrainCell off = ControlCell("<uwcheck>");
  off.InputCode = "001100000";
  t.PutCell(2001, on);
  t.PutCell(2002, off);
  Build();
  EXPECT_TRUE(Control(2001)->checked);
  EXPECT_FALSE(Control(2002)->checked);

  // The backend's box is changed before the click is sent, since the handler takes the new state
  // from the control and stores the matching code in the cell.
  ui().SetChecked(Win(), 2001, false);   // the user clears the box
  Send(EventKind::Control, 2001, platform::kNotifyClick);
  EXPECT_EQ(t.Cell(2001).InputCode, "001100000");
  EXPECT_TRUE(Traced("UWH_ListViewCheck activating cell: 2001"));
  ui().SetChecked(Win(), 2002, true);
  Send(EventKind::Control, 2002, platform::kNotifyClick);
  EXPECT_EQ(t.Cell(2002).InputCode, "110000000");
  // The second build shows that the state lives in the cells: both boxes come back as the user
  // left them.
  Build();
  EXPECT_FALSE(Control(2001)->checked);
  EXPECT_TRUE(Control(2002)->checked);
}

TEST_F(UserWindowTest, AButtonPressActivatesItsCellAndPutsItsCaptionBack) {
  brain::BrainCell button = ControlCell("<uwbutton>");
  button.Translation7 = "Go";
  t.PutCell(2001, button);
  Build();
  // The text differs from f7 at the time of the press, so "Go" afterwards shows that the handler
  // wrote the caption again.
  ui().SetText(Win(), 2001, "changed meanwhile");
  Send(EventKind::Control, 2001, platform::kNotifyClick);
  EXPECT_TRUE(Traced("UWH_Button activating cell: 2001"));
  EXPECT_EQ(Control(2001)->text, "Go");
  // No control keeps the focus after a press. Keys sent to a control do not run the key cells, so
  // a focused button would hold them back.
  EXPECT_EQ(ui().FocusedControl(Win()), 0);
}

TEST_F(UserWindowTest, AButtonWithBothPicturesShowsTheSecondUnderTheMouse) {
  brain::BrainCell both = ControlCell("<uwbutton>");
  both.Translation9 = "up.bmp";
  both.Translation11 = "over.bmp";
  brain::BrainCell one = ControlCell("<uwbutton>");
  one.Translation9 = "up.bmp";   // pictures come in pairs: none without f11
  t.PutCell(2001, both);
  t.PutCell(2002, one);
  std::filesystem::create_directories(t.home() / "image");
  // Two bytes are enough, as the test compares the file names behind the picture handles and not
  // the image content.
  for (const char* name : {"up.bmp", "over.bmp"}) std::ofstream(t.home() / "image" / name) << "BM";
  Build();
  EXPECT_EQ(ui().PictureFile(Control(2001)->picture), t.home() / "image" / "up.bmp");
  EXPECT_EQ(ui().PictureFile(Control(2001)->hoverPicture), t.home() / "image" / "over.bmp");
  EXPECT_EQ(Control(2002)->picture, 0);
  EXPECT_EQ(Control(2002)->hoverPicture, 0);
}

TEST_F(UserWindowTest, KeysActivateTheKeyCellsOnceEachWithTheKeyCode) {
  Build();
  Send(EventKind::Key, 0, 'A');
  // The key code is stored in the cell as a nine-digit code, so the activated cell can tell which
  // key it was.
  EXPECT_EQ(t.Cell(vision::kUserKeyDownCell).InputCode, engine::ConvertToBinary09('A'));
  EXPECT_TRUE(Traced("UWH_KeyDown activating cell: 943"));

  // The key's auto-repeat does not run the cell again.
  brain::BrainCell marked = t.Cell(vision::kUserKeyDownCell);
  // The marker would be overwritten by a new key code if the repeated key ran the cell again.
  marked.InputCode = "marked";
  t.PutCell(vision::kUserKeyDownCell, marked);
  Send(EventKind::Key, 0, 'A');
  EXPECT_EQ(t.Cell(vision::kUserKeyDownCell).InputCode, "marked");
  // Keys typed into a control belong to the control.
  Send(EventKind::KeyUp, 0, 'A');
  EXPECT_EQ(t.Cell(vision::kUserKeyUpCell).InputCode, engine::ConvertToBinary09('A'));
  EXPECT_TRUE(Traced("UWH_KeyDown activating cell: 944"));
  // The control id alone decides: 'B' with id 2001 leaves both key cells as they were, though no
  // such control was built here.
  Send(EventKind::Key, 2001, 'B');
  EXPECT_EQ(t.Cell(vision::kUserKeyDownCell).InputCode, "marked");
  Send(EventKind::KeyUp, 2001, 'B');
  EXPECT_EQ(t.Cell(vision::kUserKeyUpCell).InputCode, engine::ConvertToBinary09('A'));
  // F5 is four above F1, which gives the virtual key code 0x74. The window accepts it because the
  // release of 'A' ended the earlier latch.
  Send(EventKind::Key, 0, platform::kVkF1 + 4);
  EXPECT_EQ(t.Cell(vision::kUserKeyDownCell).InputCode, engine::ConvertToBinary09(0x74));
  // A key that came up in a control still ends the latch of the window's key.
  Send(EventKind::KeyUp, 2001, platform::kVkF1 + 4);
  // The left arrow, 0x25, gets through because F5 was released. Had that release been ignored for
  // coming from a control, the latch would still hold and the cell would keep 0x74.
  Send(EventKind::Key, 0, platform::kVkLeft);
  EXPECT_EQ(t.Cell(vision::kUserKeyDownCell).InputCode, engine::ConvertToBinary09(0x25));
}

TEST_F(UserWindowTest, ClicksOnTheWindowActivateTheClickCells) {
  Build();
  Send(EventKind::Mouse, 0, platform::kLeftUp, 50, 60);
  const brain::BrainCell click = t.Cell(vision::kUserWindowClickCell);
  // The stored point is the event's less 7 across and 4 down: (50, 60) becomes (43, 56).
  EXPECT_EQ(click.Translation1, 43);
  EXPECT_EQ(click.Translation2, 56);
  EXPECT_TRUE(Traced("UWH_LeftClick activating cell: 934"));
  Send(EventKind::Mouse, 0, platform::kRightUp, 5, 5);
  EXPECT_TRUE(Traced("UWH_RightClick activating cell: 945"));
  // A click on a control is the control's.
  t.platform().recordedDebug().lines.clear();
  Send(EventKind::Mouse, 2001, platform::kLeftUp, 70, 80);
  // A click passed on from the control would have stored 70 - 7 = 63 here.
  EXPECT_EQ(t.Cell(vision::kUserWindowClickCell).Translation1, 43);
  EXPECT_FALSE(Traced("activating cell"));
}

TEST_F(UserWindowTest, EnterInATextInBoxActivatesItAndInOtherBoxesIsReported) {
  t.PutCell(2001, ControlCell("<uwtextin>"));
  t.PutCell(2002, ControlCell("<uwtextout>"));
  Build();
  Send(EventKind::Control, 2001, platform::kNotifyEnter);
  EXPECT_TRUE(Traced("UWH_TextIn activating cell: 2001"));
  Send(EventKind::Control, 2002, platform::kNotifyEnter);
  // A box that does not take Enter starts no cell; its id and notify code go to the status bar.
  EXPECT_EQ(StatusBar(), "Control id: 2002, notify code: 2560");
  // Typing alone activates nothing.
  t.platform().recordedDebug().lines.clear();
  Send(EventKind::Control, 2001, platform::kNotifyChange);
  EXPECT_FALSE(Traced("activating cell"));
}

TEST_F(UserWindowTest, ListClicksHandTheItemOnWithTheirCodes) {
  ai_text::WriteLines(t.home() / "items.txt", {"red", "green", "blue"});
  brain::BrainCell list = ControlCell("<uwlist>");
  list.Translation9 = "items.txt";
  t.PutCell(2001, list);
  Build();
  ASSERT_EQ(Control(2001)->items.size(), 3u);
  // Index 1 is "green", the item the events below hand on.
  ui().SetValue(Win(), 2001, 1);

  // Selecting puts the item into SwopVar; the clicks below go further and activate the cell.
  Send(EventKind::Control, 2001, platform::kNotifySelect);
  EXPECT_EQ(ai().engine.SwopVar, "green");

  struct Case {
    int notify;
    const char* code;
    const char* caller;
  };
  // Double click and right click come from the same caller, so the cell can tell them apart by its
  // InputCode alone. The column click has a code and a caller of its own.
  const Case cases[] = {
      {platform::kNotifyListDoubleClick, "110000000", "UWH_ListViewCLICK"},
      {platform::kNotifyListRightClick, "000000001", "UWH_ListViewCLICK"},
      {platform::kNotifyListColumnClick, "111000000", "UWH_ListViewCOL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    // Cleared for each case, since the second has the same trace text as the first and would pass
    // on the old line.
    t.platform().recordedDebug().lines.clear();
    ai().pipeline.ToPrint.clear();
    Send(EventKind::Control, 2001, c.notify);
    EXPECT_EQ(t.Cell(2001).InputCode, c.code);
    EXPECT_TRUE(Traced(std::string(c.caller) + " activating cell: 2001"));
  }
}

TEST_F(UserWindowTest, ListGetWritesTheItemsToTheListFileWithAnX) {
  ai_text::WriteLines(t.home() / "items.txt", {"red", "green", "blue"});
  brain::BrainCell list = ControlCell("<uwlist>");
  list.Translation9 = "items.txt";
  t.PutCell(2001, list);
  Build();
  // Puts the cell's record into the buffer before the list function is called directly; in the
  // running program that is the state a tag finds.
  brain::ReadCell(ai(), 2001);
  // Mode 1 writes all the items out and returns the last one, "blue".
  EXPECT_EQ(vision::UWListGet(ai(), 2001, 1), "blue");
  // Opened in binary so that the "\r\n" line ends are compared as written and not converted.
  std::ifstream in(t.home() / "items.txtx", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "red\r\ngreen\r\nblue\r\n");
  // Nothing selected: reading or taking out the selected item gives "" and deletes nothing.
  EXPECT_EQ(vision::UWListGet(ai(), 2001, 0), "");
  EXPECT_EQ(vision::UWListGet(ai(), 2001, 7), "");
  // Mode 7 takes out the selected item. With none selected it must not fall back to some other
  // row, so all three items are still there.
  EXPECT_EQ(Control(2001)->items.size(), 3u);
}

TEST_F(UserWindowTest, UwsaveListsTheTaggedCellsInEachMode) {
  brain::BrainCell a = ControlCell("<uwbutton>");
  a.Translation7 = "Start";
  // Two tags in one cell: it must still be found as a button, and it counts once.
  brain::BrainCell b = ControlCell("<uwbutton><uwimage>");
  b.Translation7 = "Stop";
  t.PutCell(2001, a);
  t.PutCell(2003, b);
  t.PutCell(2004, ControlCell("<uwtextout>"));

  // Mode 1 writes the cell number on both sides of the separator: 2001 with "[", "=" and "]" gives
  // "[2001=2001]". Cell 2004 holds another tag and is left out, so the count is 2.
  vision::UWSave(ai(), 1, "[", "=", "", "]", "");
  auto lines = ai_text::ReadLines(t.home() / "UWButtonCells.txt");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"[2001=2001]", "[2003=2003]"}));
  EXPECT_EQ(t.StatusLines().back(), "KEY:        save user window tags found: 2");

  // Mode 2 puts the caption from f7 in place of the second number, which gives "2001 Start".
  vision::UWSave(ai(), 2, "", " ", "out.txt", "", "<uwbutton>");
  lines = ai_text::ReadLines(t.home() / "out.txt");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"2001 Start", "2003 Stop"}));

  // Any other mode exports every cell with a user-window tag as a text block.
  ai().keywords.KeywordFileParam = "export.txt";
  vision::UWSave(ai(), 3, "", "", "", "", "");
  EXPECT_EQ(t.StatusLines().back(), "KEY:        save user window tags found: 3");
  const auto exported = ai_text::ReadLines(t.home() / "export.txt");
  ASSERT_TRUE(exported);
  // Three cells were found, and each block runs over several lines, so the file must be longer
  // than one line per cell.
  EXPECT_GT(exported->size(), 3u);
}

TEST_F(UserWindowTest, UwsaveKeywordTakesItsPartsFromTheKeywordCell) {
  t.PutCell(2001, ControlCell("<uwbutton>"));
  // A reference to the record buffer and not a copy: the keyword function reads its parts from
  // there, so the assignments below are its arguments.
  brain::BrainCell& keyword = ai().brain.NNExpandedFields;
  keyword = brain::BrainCell{};
  // f1 is the mode, f7 the text before the number, f8 the separator, f9 the file and f10 the text
  // after. Mode 1 with these gives "cell " + 2001 + ":" + 2001 + ";".
  keyword.Translation1 = 1;
  keyword.Translation7 = "cell ";
  keyword.Translation8 = ":";
  keyword.Translation9 = "buttons.txt";
  keyword.Translation10 = ";";
  keywords::KwUWSave(ai());
  const auto lines = ai_text::ReadLines(t.home() / "buttons.txt");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"cell 2001:2001;"}));
}

}  // namespace
