#include <gtest/gtest.h>

#include <sstream>

#include "shell/main_window_handler.h"
#include "shell/running_ai.h"
#include "core/status_line.h"
#include "shell/terminal_session.h"
#include "pipeline/show_pass.h"
#include "vision/user_window.h"
#include "brain/cell_editor_controls.h"
#include "engine/network_window.h"
#include "shell/cell_editor.h"

namespace {

class TerminalSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { StartAi(t, {}); }
  Ai& ai() { return t.ai(); }
  TestAi t;
  std::ostringstream out, err;
  shell::TerminalSession session{t.ai(), t.platform().headlessUi(), out, err};
};

}  // namespace

TEST_F(TerminalSessionTest, LinesWaitUntilTheAiCanTakeThem) {
  session.AddLine("dog is a noun");
  session.AddLine("what is dog");
  ai().pipeline.SRFilterState = 2;   // a reply was just said
  session.Poll();
  EXPECT_EQ(session.Waiting(), 2u);
  ai().pipeline.SRFilterState = 0;
  ai().pipeline.InputBusy = 1;
  session.Poll();
  EXPECT_EQ(session.Waiting(), 2u);
  ai().pipeline.InputBusy = 0;
  t.platform().ui().SetText(ai().shell.AiWin, 2, "a put-in text");
  session.Poll();
  EXPECT_EQ(session.Waiting(), 2u) << "text in the input box is never overwritten";
  t.platform().ui().SetText(ai().shell.AiWin, 2, "");
  session.Poll();
  EXPECT_EQ(session.Waiting(), 0u);
  const auto lines = t.StatusLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "IN:         dog is a noun"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "IN:         what is dog"), lines.end());
  EXPECT_NE(err.str().find("IN:         what is dog\n"), std::string::npos) << "status lines go to the error stream";
}

TEST_F(TerminalSessionTest, EveryReplyShownIsOneOutputLineRepeatsIncluded) {
  auto& ui = t.platform().ui();
  ui.SetText(ai().shell.AiWin, 1, "Dog is a noun.");
  ui.SetText(ai().shell.AiWin, 1, "Dog is a noun.");
  ui.SetText(ai().shell.AiWin, 1, "Caf\xe9 ol\xe9!");   // code page 1252 inside, UTF-8 outside
  ui.SetText(ai().shell.AiWin, 16, "a status line is not a reply");
  EXPECT_EQ(out.str(), "") << "replies are written once the input that gave them has been taken";
  session.Poll();
  EXPECT_EQ(out.str(), "Dog is a noun.\nDog is a noun.\nCaf\xc3\xa9 ol\xc3\xa9!\n");
}

TEST_F(TerminalSessionTest, EndOfInputEndsTheAiAsExitDoes) {
  session.AddLine("hello");
  session.EndOfInput();
  ai().pipeline.InputBusy = 1;
  session.Poll();
  EXPECT_EQ(ai().shell.Run, 1) << "nothing ends while an input runs";
  ai().pipeline.InputBusy = 0;
  session.Poll();
  EXPECT_EQ(session.Waiting(), 0u);
  EXPECT_EQ(ai().shell.Run, 0);
  EXPECT_EQ(ai().shell.WSBStop, 1);
}

TEST_F(TerminalSessionTest, TypedTextCrossesAsCodePage1252) {
  session.AddLine("caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad");   // e-acute, euro sign, a character 1252 lacks
  session.Poll();
  const auto lines = t.StatusLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "IN:         caf\xe9 \x80 ?"), lines.end());
}

TEST_F(TerminalSessionTest, ControlCharactersAreWrittenVisiblyEscaped) {
  auto& ui = t.platform().ui();
  ui.SetText(ai().shell.AiWin, 1, "\x1b]0;owned\x07 and \x1b[2J, a tab\tand DEL\x7f and \x9d");
  session.Poll();
  EXPECT_EQ(out.str(), "\\x1b]0;owned\\x07 and \\x1b[2J, a tab\tand DEL\\x7f and \\x9d\n");
  ai().shell.ScroleWords = "IN:         \x1b[H";
  Scrole(ai());
  session.Poll();
  EXPECT_NE(err.str().find("IN:         \\x1b[H\n"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find('\x1b'), std::string::npos);
}

TEST_F(TerminalSessionTest, LinesOfBlanksAreNoInputAndBlanksInTheBoxDoNotHoldTheNextLine) {
  session.AddLine(" ");
  session.AddLine("\t \t");
  EXPECT_EQ(session.Waiting(), 0u);
  t.platform().ui().SetText(ai().shell.AiWin, 2, "  ");
  session.AddLine("what is dog");
  session.Poll();
  EXPECT_EQ(session.Waiting(), 0u) << "a box of blanks holds nothing typed";
  session.AddLine("dog", 5000);
  EXPECT_NE(err.str().find("input line too long, 5000 bytes left out"), std::string::npos) << err.str();
}

// Each status line is written once, all of them, however many an input shows: more than the scroll
// box holds, and a line equal to an earlier one (not the one just before) again.
TEST_F(TerminalSessionTest, EveryStatusLineIsWrittenOnceHoweverManyAnInputShows) {
  session.Poll();
  err.str("");
  std::string expected;
  for (int k = 0; k < 100; ++k) {
    const std::string line = "GO:         step " + std::to_string(k % 60);
    ai().shell.ScroleWords = line;
    Scrole(ai());
    expected += line + "\n";
  }
  session.Poll();
  EXPECT_EQ(err.str(), expected);
  session.Poll();
  EXPECT_EQ(err.str(), expected) << "nothing is written twice";
}

// Nothing shows the main window's status bar or scroll box on a terminal: their texts are not kept,
// but every status line still goes out, and the output line is kept and written as before. They are
// left without texts again once the small display has made them anew.
TEST_F(TerminalSessionTest, TheHiddenStatusBarAndScrollBoxKeepNoTexts) {
  auto& ui = t.platform().headlessUi();
  session.Poll();
  err.str("");
  const auto w = ai().shell.AiWin;
  for (int round = 0; round < 2; ++round) {
    Notifications(ai(), "Processing input...ChooseAnswer...");
    ai().shell.ScroleWords = "GO:         round " + std::to_string(round);
    Scrole(ai());
    ui.SetText(w, shell::kOutputLine, "Dog is a noun.");
    EXPECT_EQ(ui.GetText(w, shell::kStatusBar), "") << round;
    EXPECT_EQ(ui.GetText(w, shell::kScrollBox), "") << round;
    EXPECT_EQ(ui.GetText(w, shell::kOutputLine), "Dog is a noun.") << round;
    ui.RemoveControl(w, shell::kStatusBar);
    ui.AddControl(w, {shell::kStatusBar, platform::ControlKind::StatusBar, {}, "Status..."});
    EXPECT_EQ(ui.GetText(w, shell::kStatusBar), "Status...") << "made anew, until the session looks again";
    session.Poll();
  }
  EXPECT_EQ(err.str(), "GO:         round 0\nGO:         round 1\n");
  EXPECT_EQ(out.str(), "Dog is a noun.\nDog is a noun.\n");
}

// Nor does anything show the user window's status bar, or what is drawn on the main window (the
// pass counter): those are let go too, while every reply and status line still goes out. A user
// window built anew keeps its status bar's texts until the session looks again.
TEST_F(TerminalSessionTest, TheUserWindowsStatusBarAndTheMainWindowsDrawingsAreNotKept) {
  auto& ui = t.platform().headlessUi();
  ASSERT_NE(ai().vision.UserWin, 0);
  session.Poll();
  err.str("");
  const auto w = ai().shell.AiWin;
  for (int round = 0; round < 2; ++round) {
    Notifications(ai(), "Processing input...ChooseAnswer...");
    EXPECT_EQ(ui.GetText(ai().vision.UserWin, vision::kUserStatusBar), "") << round;
    pipeline::ShowPass(ai());
    EXPECT_TRUE(ui.Window(w)->drawings.empty()) << round;
    ai().shell.ScroleWords = "GO:         round " + std::to_string(round);
    Scrole(ai());
    ui.SetText(w, shell::kOutputLine, "Dog is a noun.");
    vision::CreateUserWindow(ai());
    Notifications(ai(), "Finished");
    EXPECT_EQ(ui.GetText(ai().vision.UserWin, vision::kUserStatusBar), "Finished") << "built anew, until the session looks";
    session.Poll();
  }
  EXPECT_EQ(err.str(), "GO:         round 0\nGO:         round 1\n");
  EXPECT_EQ(out.str(), "Dog is a noun.\nDog is a noun.\n");
}

// A notice goes nowhere while the main window's status bar drops its texts, but a status bar made
// anew in the same window (no new window id) shows the notices given before the terminal front end looks again.
TEST_F(TerminalSessionTest, ANoticeReachesAStatusBarMadeAnewInTheSameWindow) {
  auto& ui = t.platform().headlessUi();
  session.Poll();
  const auto w = ai().shell.AiWin;
  for (int round = 0; round < 2; ++round) {
    Notifications(ai(), "Processing input...RAS...");
    EXPECT_EQ(ui.GetText(w, shell::kStatusBar), "") << round;
    ui.RemoveControl(w, shell::kStatusBar);
    ui.AddControl(w, {shell::kStatusBar, platform::ControlKind::StatusBar, {}, "Status..."});
    Notifications(ai(), "Processing input...WSB...");
    EXPECT_EQ(ui.GetText(w, shell::kStatusBar), "Processing input...WSB...") << round;
    session.Poll();
    Notifications(ai(), "Finished");
    EXPECT_EQ(ui.GetText(w, shell::kStatusBar), "") << round;
  }
}

// The cell editor is not shown here either: its status bar and its network score and generations
// lines, given texts on every cell activation and never read back, keep none; the codes it shows,
// which the training file reads back, keep theirs. An editor built anew is let go of again.
TEST_F(TerminalSessionTest, TheEditorsStatusAndScoreLinesKeepNoTexts) {
  auto& ui = t.platform().headlessUi();
  if (ai().brain.BrainDialog == 0) shell::NNEDialogCreate(ai());
  for (int round = 0; round < 2; ++round) {
    session.Poll();
    const auto editor = ai().brain.BrainDialog;
    ASSERT_NE(editor, 0);
    const int controls[] = {brain::kEditorStatusBar, engine::kEditorScoreLine, engine::kEditorGenerationsLine,
                            brain::kEditorInputCode};
    for (const int control : controls) {
      ASSERT_TRUE(ui.HasControl(editor, control)) << control;
      ui.SetText(editor, control, "0101");
      EXPECT_EQ(ui.GetText(editor, control), control == brain::kEditorInputCode ? "0101" : "") << round << ", " << control;
    }
    shell::CloseBrainDialog(ai());
    shell::NNEDialogCreate(ai());
    ui.SetText(ai().brain.BrainDialog, brain::kEditorStatusBar, "made anew");
    EXPECT_EQ(ui.GetText(ai().brain.BrainDialog, brain::kEditorStatusBar), "made anew") << "until the front end looks again";
  }
}

TEST(HeadlessStatusLines, ALongRunKeepsOnlyTheLatestStatusLines) {
  platform::HeadlessUi ui;
  const std::size_t kept = platform::HeadlessUi::kKeptStatusLines;
  for (std::size_t k = 0; k < 10 * kept + 7; ++k) ui.StatusLineShown("line " + std::to_string(k));
  const auto& lines = ui.StatusLines();
  EXPECT_GE(lines.size(), kept);
  EXPECT_LT(lines.size(), 2 * kept);
  EXPECT_EQ(lines.back(), "line " + std::to_string(10 * kept + 6));
  for (std::size_t k = 1; k < lines.size(); ++k)   // the latest ones, in order, none missing
    ASSERT_EQ(lines[k], "line " + std::to_string(10 * kept + 7 - lines.size() + k));
}

// The terminal front end writes each line out and keeps none: every line still reaches the writer.
TEST(HeadlessStatusLines, LinesNotKeptStillReachTheWriterInOrder) {
  platform::HeadlessUi ui;
  ui.keepStatusLines = false;
  std::vector<std::string> written;
  ui.onStatusLine = [&](std::string_view line) { written.emplace_back(line); };
  for (int k = 0; k < 5; ++k) ui.StatusLineShown("line " + std::to_string(k));
  EXPECT_TRUE(ui.StatusLines().empty());
  EXPECT_EQ(written, (std::vector<std::string>{"line 0", "line 1", "line 2", "line 3", "line 4"}));
}


namespace {

// A stream that counts what reaches it in one piece: each flush of the session is one write.
class CountingBuffer : public std::stringbuf {
 public:
  int writes = 0;

 protected:
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    ++writes;
    return std::stringbuf::xsputn(text, size);
  }
  int sync() override {
    ++syncs;
    return 0;
  }

 public:
  int syncs = 0;
};

}  // namespace

// Lines typed (or piped) faster than the Ai answers them: what their inputs show is written in a
// few large pieces instead of two writes per input, all of it, in order, and at once when no
// line waits any more.
TEST(TerminalSessionGathering, LinesWaitingShareTheirWrites) {
  TestAi t;
  StartAi(t, {});
  CountingBuffer outBuffer, errBuffer;
  std::ostream out(&outBuffer), err(&errBuffer);
  shell::TerminalSession session{t.ai(), t.platform().headlessUi(), out, err};
  session.Poll();
  errBuffer.writes = 0;
  outBuffer.syncs = 0;
  constexpr int kLines = 40;
  for (int k = 0; k < kLines; ++k) session.AddLine("what is thing" + std::to_string(k));
  session.Poll();
  EXPECT_EQ(session.Waiting(), 0u);
  EXPECT_LE(errBuffer.writes, 4) << "one write per gathered piece, not one per input";
  EXPECT_LE(outBuffer.syncs, 4);
  EXPECT_GE(outBuffer.syncs, 1) << "flushed once no line waits";
  const std::string shown = errBuffer.str();
  std::size_t at = 0;
  for (int k = 0; k < kLines; ++k) {
    at = shown.find("IN:         what is thing" + std::to_string(k) + "\n", at);
    ASSERT_NE(at, std::string::npos) << "input " << k << " shown, after the one before";
  }

  // One line at a time (a person typing): each input's lines go out when it has been answered.
  session.AddLine("what is dog");
  const int before = errBuffer.writes;
  session.Poll();
  EXPECT_EQ(errBuffer.writes, before + 1);
  EXPECT_NE(errBuffer.str().find("IN:         what is dog\n"), std::string::npos);
}

// Each byte is shown on its own terms wherever it stands in a line: the plain-text test that lets
// a line through unchanged looks at several bytes at once.
TEST(TerminalTextTest, EveryByteIsShownTheSameAtEveryPlace) {
  const std::string plain = "OUT: RQ:5  RQW:3, OU: RAS 0123";
  EXPECT_EQ(shell::TerminalText(plain), plain);
  EXPECT_EQ(shell::TerminalText("a\tb"), "a\tb");
  EXPECT_EQ(shell::TerminalText("a\x01z"), "a\\x01z");
  for (const unsigned char c : {0x00, 0x01, 0x09, 0x0a, 0x1f, 0x20, 0x7e, 0x7f, 0x80, 0x81, 0xa0, 0xe9, 0xff}) {
    const std::string one(1, char(c));
    for (std::size_t at = 0; at <= plain.size(); ++at) {
      const std::string line = plain.substr(0, at) + one + plain.substr(at);
      ASSERT_EQ(shell::TerminalText(line), plain.substr(0, at) + shell::TerminalText(one) + plain.substr(at))
          << "byte " << int(c) << " at " << at;
    }
  }
}

// The look at many bytes at once takes a line's last bytes twice when its length is not a multiple
// of the block: a byte is shown on its own terms at every place of lines of every length.
TEST(TerminalTextTest, EveryByteIsShownTheSameInLinesOfEveryLength) {
  const std::string plain = "OUT: RQ:5  RQW:3, OU: RAS 0123\tIN: what is dog? 456789";
  for (std::size_t length = 0; length <= plain.size(); ++length) {
    const std::string base = plain.substr(0, length);
    ASSERT_EQ(shell::TerminalText(base), base) << length;
    for (const unsigned char c : {0x00, 0x09, 0x1f, 0x7f, 0x80, 0xff}) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string line = base;
        line[at] = char(c);
        ASSERT_EQ(shell::TerminalText(line), base.substr(0, at) + shell::TerminalText(std::string(1, char(c))) + base.substr(at + 1))
            << "byte " << int(c) << " at " << at << " of " << length;
      }
    }
  }
}
