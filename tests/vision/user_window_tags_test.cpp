// The tags by which a cell drives its own control in the user window, and the browsers' events.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/text_file.h"
#include "engine/user_window_tags.h"
#include "vision/user_window_browser.h"
#include "vision/user_window_fixture.h"
#include "vision/vision_fixture.h"

namespace {

using platform::EventKind;

// Runs the tag functions on a built window. A test stores cells, calls Build() to make their
// controls, then Current() to pick the cell a tag works for. A tag takes its input from the record
// buffer, ToPrint or SwopVar, and its effect shows in ToPrint, the control, the drawings or the
// canvas. The browser tests send status and message texts as window events and check the shell's
// fields. Cells have to be stored before Build(), as the controls come from it.
class UserWindowTagsTest : public UserWindowTest {
 protected:
  // The cell's record in the buffer and the cell current, as the tag interpreter has them.
  void Current(int cell) {
    // Loads the stored record into NNExpandedFields, so a test that wants other field values must
    // change the buffer after Current(), not before.
    brain::ReadCell(ai(), cell);
    ai().engine.ProcessCellNumber = cell;
  }
};

TEST_F(UserWindowTagsTest, ListCommandsOfSwopVarChangeTheList) {
  ai_text::WriteLines(t.home() / "words.txt", {"one", "two"});
  brain::BrainCell list = ControlCell("<uwlist>");
  list.Translation9 = "words.txt";
  t.PutCell(2001, list);
  Build();
  const std::vector<std::string> start = {"alpha", "beta", "gamma"};
  // toPrintBefore is the argument a command takes and toPrintAfter its answer in the same field. A
  // selected of -1 means no item is selected.
  struct Case {
    const char* command;
    const char* toPrintBefore;
    int selected;
    std::vector<std::string> items;
    const char* toPrintAfter;
  };
  // Commands 1 and 2 read words.txt: 1 replaces the items with its lines, 2 adds them at the end.
  // 3 puts ToPrint on top and 4 empties the list. 6 looks an item up by a piece of its text, so
  // "gam" answers "gamma", and a failed search answers "" even while "beta" is selected. 7 takes
  // the selected item out and returns it.
  const Case cases[] = {
      {"1", "", -1, {"one", "two"}, ""},
      {"2", "", -1, {"alpha", "beta", "gamma", "one", "two"}, ""},
      {"3", "new", -1, {"new", "alpha", "beta", "gamma"}, "new"},
      {"4", "", -1, {}, ""},
      {"5", "", -1, start, ""},
      {"6", "gam", -1, start, "gamma"},
      {"6", "", 1, start, "beta"},        // nothing to look for: the selected item
      {"6", "zzz", 1, start, ""},
      {"7", "", 1, {"alpha", "gamma"}, "beta"},
      {"9", "kept", 1, start, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.toPrintBefore);
    // Each case starts again from three items and its own selection. Without this the empty list
    // left by command 4 would be the start of command 5.
    ui().SetItems(Win(), 2001, start);
    ui().SetValue(Win(), 2001, c.selected);
    Current(2001);
    ai().pipeline.ToPrint = c.toPrintBefore;
    ai().engine.SwopVar = c.command;
    engine::NNETagsUWList(ai());
    EXPECT_EQ(Control(2001)->items, c.items);
    EXPECT_EQ(ai().pipeline.ToPrint, c.toPrintAfter);
    // The command is used up whatever its result, even when the search for "zzz" finds nothing.
    EXPECT_EQ(ai().engine.SwopVar, "");
  }
  // The items go to the name in f9 with an "x" added, so words.txt keeps the two lines that
  // commands 1 and 2 load. The shortened list of command 7 did not reach this file either.
  EXPECT_EQ(ai_text::ReadLines(t.home() / "words.txtx"), start);   // command 5
  ui().SetItems(Win(), 2001, start);
  // With nothing selected beforehand, the value 2 below, the zero-based place of "gamma", can only
  // come from the search.
  ui().SetValue(Win(), 2001, -1);
  ai().pipeline.ToPrint = "gam";
  ai().engine.SwopVar = "6";
  engine::NNETagsUWList(ai());
  EXPECT_EQ(Control(2001)->value, 2);   // the found item is selected
}

TEST_F(UserWindowTagsTest, ListCommandsOnACellWithoutAListChangeNothing) {
  Build();
  // No control was built for cell 2001, so the command has no list to work on. It must still be
  // cleared, or it would wait in SwopVar for the next list cell.
  Current(2001);
  ai().engine.SwopVar = "3";
  engine::NNETagsUWList(ai());
  EXPECT_EQ(Control(2001), nullptr);
  EXPECT_EQ(ai().engine.SwopVar, "");
}

TEST_F(UserWindowTagsTest, TextInAppendsTheBoxAndEmptiesItUnlessEx2) {
  t.PutCell(2001, ControlCell("<uwtextin>"));
  brain::BrainCell keep = ControlCell("<uwtextin>");
  // The switch is read from the Emotion field, not from the tag program that holds "<uwtextin>".
  keep.Emotion = "<ex:2>";
  t.PutCell(2002, keep);
  Build();
  ui().SetText(Win(), 2001, "typed");
  ui().SetText(Win(), 2002, "kept");
  Current(2001);
  ai().pipeline.ToPrint = "say ";
  engine::NNETagsUWTextIn(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "say typed");
  EXPECT_EQ(Control(2001)->text, "");
  EXPECT_EQ(ui().FocusedControl(Win()), 2001);
  // ToPrint is not reset between the two cells, so the second text lands behind the first: "say
  // typed" becomes "say typedkept".
  Current(2002);
  engine::NNETagsUWTextIn(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "say typedkept");
  EXPECT_EQ(Control(2002)->text, "kept");
}

TEST_F(UserWindowTagsTest, PrintDrawsToPrintInTheCellsFontAndColour) {
  // For this tag the width and height fields describe the font: 20 is its size and 700 its weight,
  // as the expected Font shows.
  brain::BrainCell cell = ControlCell("<uwprint>", 30, 40, 20, 700);
  cell.Translation7 = "red:255,0,0";
  cell.Translation11 = "Serif";
  t.PutCell(2001, cell);
  brain::BrainCell plain = ControlCell("<uwprint>", 5, 6, 0, 0);
  plain.Emotion = "<ex:3>";
  t.PutCell(2002, plain);
  Build();
  Current(2001);
  // The line end must not reach the drawing: "Hello" is what gets drawn.
  ai().pipeline.ToPrint = "Hello\r\n";
  engine::NNETagsUWPrint(ai());
  Current(2002);
  ai().pipeline.ToPrint = "again";
  engine::NNETagsUWPrint(ai());
  const auto& drawn = ui().Window(Win())->drawings;
  // Stops the test here if a drawing is missing, as the lines below index both entries.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "Hello");
  EXPECT_EQ(drawn[0].x, 30);
  EXPECT_EQ(drawn[0].y, 40);
  EXPECT_EQ(drawn[0].textColour, (platform::Colour{255, 0, 0}));
  EXPECT_EQ(drawn[0].font, (platform::Font{"Serif", 20, 700}));
  EXPECT_FALSE(drawn[0].opaque);
  EXPECT_EQ(drawn[1].textColour, (platform::Colour{0, 0, 0}));   // no ":" in f7: black
  EXPECT_TRUE(drawn[1].opaque);                                  // "<ex:3>": an opaque box
}

// A picture 2 x 2 whose left column is blue and right column red.
void WriteTwoColumns(const std::filesystem::path& file) {
  // The colour depends on x alone, so at any drawn width the change from blue to red falls in the
  // middle, which lets a few probes measure the scaling.
  vision_test::WritePicture(file, 2, 2,
                            [](int x, int) { return x == 0 ? platform::Rgb{0, 0, 255} : platform::Rgb{255, 0, 0}; });
}

// kNone is what the canvas is wiped with. It has to differ from both picture colours, so that a
// probe reading it shows that nothing was drawn there.
constexpr platform::Rgb kBlue{0, 0, 255}, kRed{255, 0, 0}, kNone{};

// f3 and f4 choose the size: its own (both 0), the window's outer size (f3 0), or f3 x f4, which
// with f4 0 is no height at all.
TEST_F(UserWindowTagsTest, ImageLoadsARelativePathUnderTheStartFolderInTheSizeOfF3AndF4) {
  WriteTwoColumns(t.home() / "pics" / "cols.png");
  brain::BrainCell cell = ControlCell("<uwimage>", 10, 5, 0, 0);
  cell.Translation9 = "pics/cols.png";
  t.PutCell(2001, cell);
  Build();
  platform::Canvas& c = *ui().WindowCanvas(Win());
  struct Probe {
    int x, y;
    platform::Rgb colour;
  };
  struct Case {
    int f3, f4;
    std::vector<Probe> probes;
  };
  // At 20 x 10 from (10, 5) blue covers x 10..19 and red 20..29, in rows 5..14, so (30, 5) and
  // (10, 15) stay empty. At the window's 640 x 480 the colours meet at 10 + 320 = 330 and the rest
  // is cut off at the canvas edge. With f3 0, an f4 of 7 or -3 gives that same size; only 0
  // selects the picture's own.
  const Case cases[] = {
      {0, 0, {{10, 5, kBlue}, {11, 6, kRed}, {12, 5, kNone}, {10, 7, kNone}}},
      {0, 7, {{10, 5, kBlue}, {10 + 319, 5 + 474, kBlue}, {10 + 320, 5, kRed}, {639, 479, kRed}}},
      {20, 10, {{19, 5, kBlue}, {20, 14, kRed}, {29, 14, kRed}, {30, 5, kNone}, {10, 15, kNone}}},
      {20, 0, {{10, 5, kNone}, {11, 5, kNone}, {29, 5, kNone}}},
      {0, -3, {{10, 5, kBlue}, {639, 479, kRed}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "f3 " << k.f3 << ", f4 " << k.f4);
    // The build and the previous case have already drawn here, and their pixels would pass for
    // this case's.
    c.FillRect({0, 0, 640, 480}, kNone);
    Current(2001);
    // Set after Current(), which has just put the stored zeros back into the buffer.
    ai().brain.NNExpandedFields.Translation3 = k.f3;
    ai().brain.NNExpandedFields.Translation4 = k.f4;
    engine::NNETagsUWImage(ai());
    for (const Probe& p : k.probes) EXPECT_EQ(c.Pixel(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
    // The kept picture stays 2 wide in every case: scaling affects the drawing, not the loaded
    // picture.
    EXPECT_EQ(ai().vision.UserWinPicture.width(), 2);
  }
}

// The build draws a "uwimage" cell as the tag does, after a height below 5 became 21: f3 x f4,
// or with f3 0 over the window's outer size.
TEST_F(UserWindowTagsTest, TheBuildDrawsTheImageAsTheTagDoes) {
  WriteTwoColumns(t.home() / "pics" / "cols.png");
  // Both sizes are 0, which would mean the picture's own 2 x 2 for the tag. Here the height has
  // become 21 by the time of drawing, so the f3 0 rule applies and the picture fills the window.
  brain::BrainCell whole = ControlCell("<uwimage>", 0, 0, 0, 0);
  whole.Translation9 = "pics/cols.png";
  t.PutCell(2001, whole);
  brain::BrainCell scaled = ControlCell("<uwimage>", 100, 50, 20, 10);
  scaled.Translation9 = "pics/cols.png";
  t.PutCell(2002, scaled);
  Build();
  platform::Canvas& c = *ui().WindowCanvas(Win());
  EXPECT_EQ(c.Pixel(0, 0), kBlue) << "the first cell's picture spread over the window";
  EXPECT_EQ(c.Pixel(319, 300), kBlue);
  EXPECT_EQ(c.Pixel(320, 300), kRed);
  EXPECT_EQ(c.Pixel(639, 479), kRed);
  EXPECT_EQ(c.Pixel(110, 50), kRed) << "the second cell's picture, 20 x 10, over it";
  EXPECT_EQ(c.Pixel(119, 59), kRed);
  // One pixel right of the small picture, which covers x 100..119 and y 50..59, the blue half of
  // the large one shows again.
  EXPECT_EQ(c.Pixel(120, 50), kBlue);
  EXPECT_EQ(c.Pixel(110, 60), kBlue);
  EXPECT_EQ(c.Pixel(639, 479), kRed);
}

TEST_F(UserWindowTagsTest, FileAsksForAFileOnlyWithMessageBoxesOn) {
  Build();
  Current(2001);
  ai().pipeline.ToPrint = "before";
  // The answer is queued before the first call, which opens no requester and so leaves it for the
  // second.
  ui().ScriptRequesterAnswer("/tmp/chosen.txt");
  engine::NNETagsUWFile(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "before");
  EXPECT_TRUE(ui().Requesters().empty());
  ai().shell.UseMessageBoxes = 1;
  engine::NNETagsUWFile(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "/tmp/chosen.txt");
  ASSERT_EQ(ui().Requesters().size(), 1u);
  EXPECT_EQ(ui().Requesters()[0].title, "File");
  EXPECT_EQ(ui().Requesters()[0].filter, "Any file (*.*)|*.*||");
}

TEST_F(UserWindowTagsTest, TheTenthBrowserGetsNoneAndWithoutTheBrowserTheLabelStays) {
  for (int n = 2001; n <= 2010; ++n) t.PutCell(n, ControlCell("<uwbrowser>"));
  Build();
  // Browser slots count from 1 to 9, in the order of the cells.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(ai().vision.BrowserCells[std::size_t(i)], 2000 + i);
  EXPECT_EQ(Control(2010), nullptr);
  EXPECT_EQ(Control(2001)->text, "about:blank");
  // The argument is the slot, not the cell: slot 2 belongs to cell 2002.
  vision::BrowserNavigate(ai(), 2, "file:///tmp/page.html");
  EXPECT_EQ(Control(2002)->text, "file:///tmp/page.html");
  // The rebuild must still make the control and must not stop at a message box when the platform
  // has no web view.
  ui().webViewAvailable = false;
  Build();
  EXPECT_EQ(Control(2001)->spec.kind, platform::ControlKind::WebView);
  EXPECT_TRUE(ui().MessageBoxes().empty());
}

TEST_F(UserWindowTagsTest, BrowserStatusTextsMarkLoadingAndDone) {
  t.PutCell(2001, ControlCell("<uwbrowser>"));
  Build();
  SendText(2001, platform::kNotifyWebStatus, "Opening file:///page.html...");
  EXPECT_EQ(ai().vision.BrowserLoading, 1);
  EXPECT_EQ(StatusBar(), "Opening file:///page.html...");
  SendText(2001, platform::kNotifyWebStatus, "Done");
  EXPECT_EQ(ai().vision.BrowserLoading, 0);
  EXPECT_EQ(ai().shell.PendingNotice, "Done");
  EXPECT_EQ(ai().shell.MiscVar, "");
  // Emptied first, as the notice from the first "Done" would otherwise still be there and hide
  // whether the second one set it.
  ai().shell.PendingNotice.clear();
  SendText(2001, platform::kNotifyWebStatus, "Done");   // not loading: nothing to tell
  EXPECT_EQ(ai().shell.PendingNotice, "");
}

TEST_F(UserWindowTagsTest, APageIsOutsideInputAndActivatesCellsOnlyWithTheFirewallOff) {
  t.PutCell(2001, ControlCell("<uwbrowser>"));
  Build();
  ai().shell.Firewall = 1;
  SendText(2001, platform::kNotifyWebMessage, "aicell 2005");
  EXPECT_FALSE(Traced("activating cell: 2005"));
  EXPECT_EQ(t.StatusLines().back(), "WEB: RX:    firewall rejected cell activation aicell 2005");

  // Turned off for the rest of the test, so the refusals that follow come from the cell number,
  // not from the Firewall.
  ai().shell.Firewall = 0;
  SendText(2001, platform::kNotifyWebMessage, "aicell 1");   // the header cell never runs
  EXPECT_EQ(t.StatusLines().back(), "WEB: RX:    no such cell aicell 1");
  SendText(2001, platform::kNotifyWebMessage, "aicell 99999");
  EXPECT_EQ(t.StatusLines().back(), "WEB: RX:    no such cell aicell 99999");
  SendText(2001, platform::kNotifyWebMessage, "AiCell 2005");
  EXPECT_TRUE(Traced("BrowserHandler...web page activating cell: 2005"));

  // Text that is no cell request becomes input without its outer spaces. The two flags record that
  // it came from outside and not from the user.
  SendText(2001, platform::kNotifyWebMessage, "  what is a dog  ");
  EXPECT_EQ(ai().shell.PutInText, "what is a dog");
  EXPECT_TRUE(ai().shell.PutInFromOutside);
  EXPECT_FALSE(ai().shell.PutInFromUser);
}

TEST(PageMessage, ReadsCellRequestsAndCutsText) {
  // The space before the number is optional, but the rest must be digits up to the end and fit the
  // number type. Otherwise no cell is set and the message counts as plain text, cut to 254
  // characters.
  EXPECT_EQ(vision::ReadPageMessage("aicell 12").cell, 12);
  EXPECT_EQ(vision::ReadPageMessage("aicell12").cell, 12);
  EXPECT_FALSE(vision::ReadPageMessage("aicell").cell);
  EXPECT_FALSE(vision::ReadPageMessage("aicell -3").cell);
  EXPECT_FALSE(vision::ReadPageMessage("aicell 12 and more").cell);
  EXPECT_FALSE(vision::ReadPageMessage("aicell 99999999999").cell);
  EXPECT_EQ(vision::ReadPageMessage("aicell 12 and more").text, "aicell 12 and more");
  EXPECT_EQ(vision::ReadPageMessage(std::string(600, 'x')).text.size(), 254u);
}

// The picture (f9) and the button pictures (image/ + f9, f11) are names from cells: with the
// Firewall on none outside the start folder is loaded; with it off the same names load.
TEST_F(UserWindowTagsTest, PicturesOutsideTheStartFolderLoadOnlyWithTheFirewallOff) {
  const std::filesystem::path outside = t.home().parent_path() / (t.home().filename().string() + "-pics");
  WriteTwoColumns(outside / "cols.png");
  std::filesystem::create_directories(t.home() / "image");
  // The button code puts image/ in front, so the first ".." leads back to the start folder and the
  // second to its parent, where the other folder lies. The picture cell covers the other way out,
  // an absolute path.
  const std::string away = "../../" + outside.filename().string() + "/cols.png";   // from image/
  brain::BrainCell picture = ControlCell("<uwimage>", 10, 5, 0, 0);
  picture.Translation9 = (outside / "cols.png").string();
  t.PutCell(2001, picture);
  brain::BrainCell button = ControlCell("<uwbutton>");
  button.Translation9 = away;
  button.Translation11 = away;
  t.PutCell(2002, button);
  // The refusing run comes first: after a run that loads, a width of 2 could be left over from the
  // earlier picture.
  for (const int firewall : {1, 0}) {
    SCOPED_TRACE("Firewall " + std::to_string(firewall));
    ai().shell.Firewall = std::uint8_t(firewall);
    t.ClearStatusLines();
    Build();
    EXPECT_EQ(ai().vision.UserWinPicture.width(), firewall == 1 ? 0 : 2);
    const platform::ControlState* control = Control(2002);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->picture == 0, firewall == 1);
    EXPECT_EQ(control->hoverPicture == 0, firewall == 1);
    if (firewall == 1) {
      const std::vector<std::string> lines = t.StatusLines();
      const auto Shown = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
      EXPECT_TRUE(Shown("Error..file outside the start folder refused: " + picture.Translation9.str() +
                        " call from: UserWindowPicture"));
      EXPECT_TRUE(Shown("Error..file outside the start folder refused: image/" + away + " call from: UserWindowButton"));
    }
  }
  // This folder lies beside the start folder, not in it, so the test removes it itself. With the
  // error code a failed removal does not throw.
  std::error_code ec;
  std::filesystem::remove_all(outside, ec);
}

}  // namespace
