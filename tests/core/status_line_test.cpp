/*
 * Drives the status line, the daily log, messages and notices through a fresh TestAi in each test
 * and compares what comes out. Text enters through shell registers: Show fills ScroleWords and
 * calls Scrole, which drops, replaces or records it and, when a window is set, updates the scroll
 * box. PutToLog builds its entry from registers, so a test must fill them before the call. ShowMsg
 * joins both paths, setting the log's error field and showing a line or a message box. The clock
 * belongs to the test platform, which is why exact dates and times can be expected.
 */
#include "core/status_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/canvas.h"
#include "support/test_ai.h"

namespace {

// Reads in binary so that the "\r\n" line ends reach the comparisons unchanged. A file that can't
// be opened gives an empty string, so tests for absent text also look for text that must be there.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Scrole takes no text argument: it reads ScroleWords and may write its own text back there, as it
// does for an overlong line.
void Show(TestAi& t, const std::string& text) {
  t.ai().shell.ScroleWords = text;
  Scrole(t.ai());
}

// The main window with its scroll box (16), status bar (10) and input box (2).
platform::WindowId OpenMainWindow(TestAi& t, int width, int height) {
  auto& ui = t.platform().ui();
  const platform::WindowId w = ui.OpenWindow({"Ai", {0, 0, width, height}}, nullptr);
  for (int id : {2, 10, 16}) ui.AddControl(w, {id, platform::ControlKind::Edit});
  // Scrole fills the scroll box only while AiWin is set; without it, lines are still recorded.
  t.ai().shell.AiWin = w;
  return w;
}

// The day is written day-month-year, so 5 January 2026 is found in logs/05-01-2026.txt under the
// home folder.
std::filesystem::path LogOf(TestAi& t, const std::string& day) { return t.home() / "logs" / (day + ".txt"); }

}  // namespace

TEST(Scrole, DropsOnlyAnImmediateRepeat) {
  TestAi t;
  // The second "A" equals the line before it and is dropped; the last one follows "B" and is kept.
  // The empty text adds no line.
  for (const char* line : {"A", "A", "B", "A", ""}) Show(t, line);
  EXPECT_EQ(t.StatusLines(), (std::vector<std::string>{"A", "B", "A"}));
}

TEST(Scrole, OverlongTextIsReplacedAndCountedEachTimeOffered) {
  TestAi t;
  Show(t, std::string(250, 'x'));
  EXPECT_EQ(t.ai().shell.ScroleOverloadCount, 0) << "250 characters are allowed";
  // The two texts are identical, yet the count reaches 2, so an overload is counted before any
  // test for a repeat can hide it.
  Show(t, std::string(251, 'y'));
  Show(t, std::string(251, 'y'));
  EXPECT_EQ(t.ai().shell.ScroleOverloadCount, 2);
  EXPECT_EQ(t.ai().shell.ScroleWords, "SCR:        Scrole words var overload...");
  EXPECT_EQ(t.ai().shell.LogFields[3], "scrolewords overload error...scrole...");
  EXPECT_EQ(t.StatusLines().back(), "SCR:        Scrole words var overload...");
}

TEST(Scrole, InstabilityWarningAfterMoreThanThreeOverloadsThenDecays) {
  TestAi t;
  const std::string warning = "THE AI HAS BECOME UNSTABLE AND MAY CRASH PLEASE RESTART THE AI";
  const auto warnings = [&] {
    const auto lines = t.StatusLines();
    return std::count(lines.begin(), lines.end(), warning);
  };
  // Three overloads are not yet more than three, so the first check stays silent. The fourth makes
  // the count 4; the next check warns and sets it to 0, so the check after that adds nothing.
  for (int i = 0; i < 3; ++i) Show(t, std::string(251, char('a' + i)));
  core::ScroleOverloadWarning(t.ai());
  EXPECT_EQ(warnings(), 0);
  Show(t, std::string(251, 'z'));
  core::ScroleOverloadWarning(t.ai());
  core::ScroleOverloadWarning(t.ai());
  EXPECT_EQ(warnings(), 1) << "shown once, then the count starts again";
  EXPECT_EQ(t.ai().shell.ScroleOverloadCount, 0);
}

TEST(Scrole, ScrollBoxEntriesFollowTheWindowHeight) {
  struct Case { int height, entries; };
  // The entries don't simply grow with the height: 230 gives 6 and 231 gives 3, so both sides of
  // that step are pinned. Height 0 still gives 1, so the newest line has a slot even then.
  for (const auto [height, entries] : {Case{600, 25}, Case{200, 4}, Case{1000, 38}, Case{0, 1}, Case{231, 3}, Case{230, 6}})
    EXPECT_EQ(core::ScroleBoxEntries(height), entries) << height;
}

TEST(Scrole, ScrollBoxShowsTheNewestLinesLast) {
  TestAi t;
  const auto w = OpenMainWindow(t, 630, 200);   // 4 entries: 3 lines shown
  for (const char* line : {"L1", "L2", "L3", "L4", "L5"}) Show(t, line);
  // Each line gets a leading blank, and "\r\n" stands between lines but not after the last. Four
  // entries show three lines because entry 0 is not displayed.
  EXPECT_EQ(t.platform().ui().GetText(w, 16), " L3\r\n L4\r\n L5");

  t.platform().ui().MoveWindow(w, {0, 0, 630, 600});   // 25 entries: 24 lines, the newest last
  Show(t, "L6");
  // Before the resize, entries 1 to 3 hold L3, L4 and L5. Showing L6 moves the lines up by one: L3
  // leaves, L4 and L5 land in entries 1 and 2, and L6 goes to entry 24. Entries 3 to 23 are still
  // empty, which makes the 21 blank lines.
  std::string expected = " L4\r\n L5\r\n";
  for (int i = 0; i < 21; ++i) expected += " \r\n";
  EXPECT_EQ(t.platform().ui().GetText(w, 16), expected + " L6");
}

// The box is changed line by line; it must always read as its lines joined afresh would, through
// resizes and lines shown while there is no window.
TEST(Scrole, ScrollBoxStaysTheJoinOfItsLinesAsLinesComeAndTheWindowChanges) {
  TestAi t;
  auto& ui = t.platform().ui();
  const auto w = OpenMainWindow(t, 630, 300);
  std::array<std::string, 40> lines{};   // entry k as the box shows it
  // The fixed seed gives the same sizes and line lengths on each run, so a failing step can be
  // repeated.
  std::mt19937 random(5);
  for (int step = 0; step < 400; ++step) {
    if (step % 37 == 36) ui.MoveWindow(w, {0, 0, 630, 120 + int(random() % 600)});
    // The window goes at steps 100, 201 and 302 and returns at 104, 205 and 306, so each gap takes
    // four lines.
    if (step % 101 == 100) t.ai().shell.AiWin = 0;   // a few lines while there is no window
    if (step % 101 == 3 && step > 100) t.ai().shell.AiWin = w;
    // The step number makes each line differ from the one before; a repeat would be dropped by
    // Scrole while the model below still moved on.
    const std::string line = "line " + std::to_string(step) + std::string(random() % 40, 'x');
    Show(t, line);
    const bool window = t.ai().shell.AiWin != 0;
    const int entries = core::ScroleBoxEntries(window ? ui.ClientRect(w).height : t.ai().shell.WinHeight);
    // Entry 1 is turned to the last place, where the new line overwrites it; entry 0 stays put.
    // With 4 entries holding -, a, b, c, a new d leaves -, b, c, d. Below 3 entries there is
    // nothing to turn, and with 1 the middle iterator would lie past the end of the range.
    if (entries >= 3) std::rotate(lines.begin() + 1, lines.begin() + 2, lines.begin() + entries);
    lines[std::size_t(entries - 1)] = line;
    // The model is already up to date here, so lines shown without a window are checked as soon as
    // it is back.
    if (!window) continue;
    std::string expected;   // the lines before the newest, then the newest
    for (int k = 1; k <= entries - 2; ++k) expected += " " + lines[std::size_t(k)] + "\r\n";
    expected += " " + line;
    ASSERT_EQ(ui.GetText(w, 16), expected) << "after line " << step << " with " << entries << " entries";
  }
}

// A scroll box whose texts go nowhere is given none, but its lines still turn: once it takes texts
// again (made anew) it shows the latest lines joined afresh, those shown in between included.
TEST(Scrole, AScrollBoxThatTakesTextsAgainShowsTheLinesShownInBetween) {
  TestAi t;
  auto& ui = t.platform().headlessUi();
  const auto w = OpenMainWindow(t, 630, 200);   // 4 entries: 3 lines shown
  for (const char* line : {"L1", "L2", "L3", "L4"}) Show(t, line);
  EXPECT_EQ(ui.GetText(w, 16), " L2\r\n L3\r\n L4");
  ui.DropTexts(w, 16);
  for (const char* line : {"L5", "L6"}) Show(t, line);
  EXPECT_EQ(ui.GetText(w, 16), "");
  ui.RemoveControl(w, 16);
  ui.AddControl(w, {16, platform::ControlKind::Edit});
  Show(t, "L7");
  EXPECT_EQ(ui.GetText(w, 16), " L5\r\n L6\r\n L7");
  // L7 had to fill the new control as a whole; L8 checks that later changes carry on correctly
  // from that text.
  Show(t, "L8");
  EXPECT_EQ(ui.GetText(w, 16), " L6\r\n L7\r\n L8");
  EXPECT_EQ(t.StatusLines(), (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"}));
}

TEST(Scrole, BeforeTheWindowExistsTheLineGoesToTheHiddenEntry) {
  TestAi t;
  Show(t, "early");
  EXPECT_EQ(t.ai().shell.ScroleLines[0], "early");
  EXPECT_EQ(t.StatusLines(), std::vector<std::string>{"early"});
}

TEST(Scrole, SmallDisplayLightsTheLedsOfTheLine) {
  TestAi t;
  const auto w = OpenMainWindow(t, 280, 140);
  t.ai().shell.CheckBox6 = 1;
  // x is the left side of a LED: it counts as lit only when the pixel inside is green and the one
  // at its side is black.
  const auto lit = [&](int x) {
    const platform::Canvas* c = t.platform().ui().WindowCanvas(w);
    return c->Pixel(x + 3, 5) == platform::Rgb{0, 255, 0} && c->Pixel(x, 2) == platform::Rgb{0, 0, 0};
  };
  // The text holds two "OU:" tags, but of the eleven places checked only the one at 190 may light.
  Show(t, "OUT: RQ: 5  RQW: 3, OU: KP and OU: PR");
  EXPECT_TRUE(lit(190));
  for (int x : {110, 120, 130, 150, 160, 170, 180, 200, 210, 220}) EXPECT_FALSE(lit(x)) << x;
  EXPECT_EQ(t.platform().ui().GetText(w, 16), "") << "the scroll box is left alone";

  // The blank at the end makes this text differ from the exact one, and also keeps the next line
  // from being dropped as a repeat.
  Show(t, "MSG: TXT:   checking... ");
  EXPECT_FALSE(lit(110)) << "only the exact text lights this LED";
  Show(t, "MSG: TXT:   checking...");
  EXPECT_TRUE(lit(110));
}

TEST(Scrole, OutputLineGetsItsCompactForm) {
  struct Case { const char* line; const char* compact; };
  // The code after "OU: " is kept up to its comma, the words behind it are dropped, and the pass
  // count is added as "PS: 12".
  const Case cases[] = {
      {"OUT: RQ: 5  RQW: 3, OU: RAS, Referance Action Subject", "OUT: RQ: 5  RQW: 3, RAS, PS: 12"},
      {"OUT: RQ: 5  RQW: 3, OU: NN,  Nural Net - reasigned", "OUT: RQ: 5  RQW: 3, NN, PS: 12"},
  };
  for (const auto& [line, compact] : cases) EXPECT_EQ(core::CompactOutputLine(line, 12), compact);

  TestAi t;
  t.ai().pipeline.PassCount = 12;
  Show(t, "OUT: RQ: 5  RQW: 3, OU: RAS, Referance Action Subject");
  EXPECT_EQ(t.ai().shell.SmallOutputText, "OUT: RQ: 5  RQW: 3, RAS, PS: 12");
  Show(t, "OUT: RQ: 0 no output");
  EXPECT_EQ(t.ai().shell.SmallOutputText, "OUT: RQ: 5  RQW: 3, RAS, PS: 12") << "no OU: tag keeps the last";
}

TEST(Scrole, DebugMode2TracesOnlyTheStatusText) {
  TestAi t;
  t.ai().shell.AiName = "Ada";
  t.ai().shell.DebugMode = 2;
  Show(t, "IN:         hello");
  // Comparing the whole list shows that this line causes one trace and no other.
  EXPECT_EQ(t.platform().recordedDebug().lines, std::vector<std::string>{"[Ai Ada] IN:         hello"});
}

TEST(PutToLog, WritesTheEntryIntoTodaysFile) {
  TestAi t;
  auto& ai = t.ai();
  ai.shell.LogOn = 1;
  ai.pipeline.PassCount = 3;
  ai.pipeline.ReplyQuality = 5;
  ai.analysis.STMSentenceCode = "NB";
  ai.analysis.STCodeList = "st";
  ai.pipeline.InputSentence = "hello";
  ai.pipeline.ToPrint = "Hi there";
  ai.shell.LogFields[1] = "extra line";
  ai.shell.LogFields[4] = "note";
  ai.shell.LogFields[3] = "oops";
  PutToLog(ai);
  // Field 1 stands bare, field 4 follows "message: " and field 3 follows "error: ", whatever order
  // they were set in.
  EXPECT_EQ(ReadAll(LogOf(t, "05-01-2026")),
            "****\r\n"
            "date: 05-01-2026  time: 10:00:00 pass: 3  RQ: 5  SC: NB  ST: st\r\n"
            "extra line\r\n"
            "input: hello\r\n"
            "output: Hi there\r\n"
            "message: note\r\n"
            "error: oops\r\n");
  EXPECT_EQ(ai.shell.EventCount[46], 1);
  EXPECT_EQ(ai.analysis.StageOutputs[9], "Hi there");
  EXPECT_EQ(ai.shell.LogFields[4], "note") << "the fields are not cleared";
}

TEST(PutToLog, BrainErrorGetsItsLineOnceThenIsCleared) {
  TestAi t;
  auto& ai = t.ai();
  ai.shell.LogOn = 1;
  ai.pipeline.ReplyQuality = -1;
  ai.shell.BrainErrorText = "Error..cell number higher than BD last entry...cell: 9000";
  // Nothing is set between the two calls. The first writes BrainErrorText into the header and a
  // line of its own, then empties it, so the second header has only two blanks in that place.
  // Empty registers give no line, hence no input or output here.
  PutToLog(ai);
  PutToLog(ai);
  EXPECT_EQ(ReadAll(LogOf(t, "05-01-2026")),
            "****\r\n"
            "date: 05-01-2026  time: 10:00:00 pass: 0 Error..cell number higher than BD last entry...cell: 9000 RQ:-1  SC:   ST: \r\n"
            "has there been a brain error trigger: Error..cell number higher than BD last entry...cell: 9000\r\n"
            "****\r\n"
            "date: 05-01-2026  time: 10:00:00 pass: 0  RQ:-1  SC:   ST: \r\n");
  EXPECT_EQ(ai.shell.BrainErrorText, "");
}

TEST(PutToLog, EntryAfterMidnightGoesToTheNextDaysFile) {
  TestAi t;
  t.ai().shell.LogOn = 1;
  t.platform().virtualClock().Set(2026, 12, 31, 23, 59, 59);
  t.ai().shell.LogFields[4] = "late";
  PutToLog(t.ai());
  // 1500 milliseconds carry the clock from 23:59:59 past midnight, turning day, month and year.
  // The field is set anew because PutToLog leaves it filled, and "late" would otherwise appear in
  // the second file.
  t.Advance(1500);
  t.ai().shell.LogFields[4] = "early";
  PutToLog(t.ai());
  EXPECT_NE(ReadAll(LogOf(t, "31-12-2026")).find("time: 23:59:59"), std::string::npos);
  EXPECT_NE(ReadAll(LogOf(t, "01-01-2027")).find("date: 01-01-2027  time: 00:00:00"), std::string::npos);
  EXPECT_EQ(ReadAll(LogOf(t, "01-01-2027")).find("late"), std::string::npos);
}

TEST(PutToLog, LogScrollInterleavesStatusLinesWithEntries) {
  TestAi t;
  t.ai().shell.LogOn = 1;
  t.ai().shell.LogScroll = 1;
  Show(t, "IN:         hello");
  PutToLog(t.ai());
  Show(t, "KEY:        done");
  const std::string log = ReadAll(LogOf(t, "05-01-2026"));
  // A status line is written when it is shown, so it stands before the entry: 17 characters, a
  // line end, four stars and a line end make 25.
  EXPECT_EQ(log.substr(0, 25), "IN:         hello\r\n****\r\n");
  EXPECT_EQ(log.substr(log.size() - 18), "KEY:        done\r\n");
}

TEST(PutToLog, LogOffWritesNothing) {
  TestAi t;
  // The log field joins title and message with " - ", the status line with a comma.
  ShowMsg(t.ai(), "disk full", "Error...Main");
  EXPECT_FALSE(std::filesystem::exists(t.home() / "logs"));
  EXPECT_EQ(t.ai().shell.LogFields[3], "Error...Main - disk full") << "a later entry writes it";
  EXPECT_EQ(t.StatusLines(), std::vector<std::string>{"MSG:        Error...Main, disk full"});
  t.ai().shell.LogOn = 1;
  PutToLog(t.ai());
  EXPECT_NE(ReadAll(LogOf(t, "05-01-2026")).find("error: Error...Main - disk full\r\n"), std::string::npos);
}

TEST(PutToLog, UnwritableLogIsReportedOncePerLineAndCounted) {
  TestAi t;
  auto& sh = t.ai().shell;
  // A plain file named "logs" keeps the folder from being made, so each log write below fails.
  std::ofstream(t.home() / "logs") << "a file where the folder should be";
  sh.LogOn = 1;
  PutToLog(t.ai());
  EXPECT_EQ(sh.EventCount[47], 1);
  EXPECT_EQ(sh.LogFields[3], "Problem adding text To Log ");
  EXPECT_EQ(t.StatusLines(), std::vector<std::string>{"PTL:        Problem adding text To Log "});

  sh.LogScroll = 1;   // now every status line fails too, and the reports must not feed each other
  // The line itself is shown, its log write fails, and one message reports that. The message's own
  // line can't be written either, but brings no further report.
  Show(t, "IN:         hello");
  EXPECT_EQ(t.StatusLines(), (std::vector<std::string>{"PTL:        Problem adding text To Log ", "IN:         hello",
                                                       "MSG:        Error...Scrole, Problem writing scroll to log"}));
  EXPECT_EQ(sh.EventCount[47], 2) << "the message's own entry failed and was counted";
  PutToLog(t.ai());
  EXPECT_EQ(sh.EventCount[47], 3);
  EXPECT_EQ(t.StatusLines().size(), 4u);
}

TEST(ShowMsg, UsesAMessageBoxWhenTheyAreOn) {
  TestAi t;
  t.ai().shell.UseMessageBoxes = 1;
  ShowMsg(t.ai(), "Save Brain ERROR", "SaveBrain");
  ASSERT_EQ(t.platform().headlessUi().MessageBoxes().size(), 1u);
  EXPECT_EQ(t.platform().headlessUi().MessageBoxes()[0].text, "Save Brain ERROR");
  EXPECT_EQ(t.platform().headlessUi().MessageBoxes()[0].title, "SaveBrain");
  EXPECT_TRUE(t.StatusLines().empty());
  EXPECT_EQ(t.ai().shell.LogFields[3], "SaveBrain - Save Brain ERROR");
}

// The log's error field is cut to a text field's 254 characters, and a message or title may be
// the text of the very registers ShowMsg sets.
TEST(ShowMsg, CutsToATextFieldAndTakesItsOwnRegistersAsTheMessage) {
  TestAi t;
  auto& sh = t.ai().shell;
  const std::string longMessage(300, 'x');
  ShowMsg(t.ai(), longMessage, "Title");
  // "Title - " takes 8 of the 254 characters, leaving room for 246 of the 300. The status line is
  // not cut like this: above 250 it is replaced.
  EXPECT_EQ(sh.LogFields[3], ("Title - " + longMessage).substr(0, 254));
  EXPECT_EQ(t.StatusLines().back(), "SCR:        Scrole words var overload...") << "too long for a status line";

  sh.ScroleWords = "the status line as it stood, long enough to be kept outside the string itself";
  const std::string shown = sh.ScroleWords;
  // The message refers to the register that ShowMsg is about to set, so the new text must be built
  // before the old one is overwritten. The copy in shown is needed because the call changes the
  // original.
  ShowMsg(t.ai(), sh.ScroleWords, "Again");
  EXPECT_EQ(sh.ScroleWords, "MSG:        Again, " + shown);
  const std::string field = sh.LogFields[3];
  ShowMsg(t.ai(), "m", sh.LogFields[3]);
  EXPECT_EQ(sh.LogFields[3], (field + " - m").substr(0, 254));
  EXPECT_EQ(t.StatusLines().back(), ("MSG:        " + field + ", m").substr(0, 254));
}

TEST(Notifications, ShownInBothStatusBars) {
  TestAi t;
  auto& ui = t.platform().ui();
  const auto w = OpenMainWindow(t, 630, 240);
  const auto user = ui.OpenWindow({"user"}, nullptr);
  ui.AddControl(user, {1, platform::ControlKind::StatusBar});
  t.ai().vision.UserWin = user;
  // With its trailing blank the text is shown but leaves PendingNotice empty; without it,
  // PendingNotice becomes a single blank.
  Notifications(t.ai(), "Finished ");
  EXPECT_EQ(ui.GetText(w, 10), "Finished ");
  EXPECT_EQ(ui.GetText(user, 1), "Finished ");
  EXPECT_EQ(t.ai().shell.PendingNotice, "") << "only the exact text counts";
  Notifications(t.ai(), "Finished");
  EXPECT_EQ(t.ai().shell.PendingNotice, " ");
}

// A password is hidden where the link prints it (a packet's "pw:" field), in the status line, the
// log, the status bar and the traces alike; ordinary words that happen to hold a password's letters
// are shown as they are, and the status line's length test takes the text as offered.
TEST(StatusLine, OnlyPasswordFieldsAreHidden) {
  TestAi t;
  auto& ai = t.ai();
  OpenMainWindow(t, 630, 240);
  // Both passwords are letters found in ordinary words, so hiding them wherever they occur would
  // spoil the first two cases.
  ai.shell.UDPRXPassword = "is";
  ai.shell.UDPTXPassword = "e";
  ai.shell.LogOn = 1;
  ai.shell.LogScroll = 1;
  ai.shell.DebugMode = 1;
  const std::string longInput = "IN:         " + std::string(172, 'e');   // 184 characters of e
  // Near the limit: with the one-letter password hidden by five stars it would be 254 long.
  const std::string nearLimit = "UDP: TX:    " + std::string(214, 'a') + " pw:edo:o-oip:1.2.3.4en:";
  // One letter becomes five stars, so 250 offered characters are shown as 254. The overload count
  // of 0 below holds only if the length is tested before hiding.
  ASSERT_EQ(nearLimit.size(), 250u);
  struct Case {
    std::string offered, shown;
  };
  // A password field runs from "pw:" to the "do:" after it, or to the end of the text as in the
  // fourth case.
  const Case cases[] = {
      {"IN:         this is my list", "IN:         this is my list"},
      {longInput, longInput},
      {"UDP: RX:    hello pw:isdo:i-iip:1.2.3.4en:", "UDP: RX:    hello pw:*****do:i-iip:1.2.3.4en:"},
      {"UDP: TX:    hi pw:e", "UDP: TX:    hi pw:*****"},
      {nearLimit, "UDP: TX:    " + std::string(214, 'a') + " pw:*****do:o-oip:1.2.3.4en:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered);
    Show(t, c.offered);
    EXPECT_EQ(t.StatusLines().back(), c.shown);
    Notifications(ai, c.offered);
    EXPECT_EQ(t.platform().ui().GetText(ai.shell.AiWin, 10), c.shown);
  }
  EXPECT_EQ(ai.shell.ScroleOverloadCount, 0);

  ai.pipeline.InputSentence = "this is my list";
  ai.shell.LogFields[4] = "UDP: RX:    hello pw:isdo:i-iip:1.2.3.4en:";
  PutToLog(ai);
  const std::string log = ReadAll(LogOf(t, "05-01-2026"));
  EXPECT_NE(log.find("input: this is my list\r\n"), std::string::npos);
  EXPECT_NE(log.find(longInput + "\r\n"), std::string::npos);
  EXPECT_NE(log.find("message: UDP: RX:    hello pw:*****do:i-iip:1.2.3.4en:\r\n"), std::string::npos);
  EXPECT_EQ(log.find("pw:is"), std::string::npos);
  EXPECT_EQ(log.find("pw:e"), std::string::npos);
  // Proves that traces were recorded at all; the two searches in the loop would also pass on an
  // empty list.
  bool tracedOrdinary = false;
  for (const auto& line : t.platform().recordedDebug().lines) {
    EXPECT_EQ(line.find("pw:is"), std::string::npos) << line;
    EXPECT_EQ(line.find("pw:e"), std::string::npos) << line;
    tracedOrdinary = tracedOrdinary || line.find("this is my list") != std::string::npos;
  }
  EXPECT_TRUE(tracedOrdinary);
}
