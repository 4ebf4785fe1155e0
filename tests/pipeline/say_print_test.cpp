/*
 * Tests how a reply is put out: tidied, shown, stored, published and fed back as input. SayPrint
 * handles two forms of one text. The entry copy, which is the reply with a blank added, goes to
 * the last-reply cell and to UDPOut; the tidied copy, trimmed and normally closed with a full
 * stop, goes to the output box and to LastReply. The tests set switches such as NoOutput or
 * AutoAiSetting first, then call Say and compare these forms.
 */
#include "pipeline/say_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pipeline/pipeline_fixture.h"
#include "core/text_file.h"

using namespace pipeline;

namespace {

class SayPrintTest : public PipelineTest {
 protected:
  void Say(const std::string& text) { SayPrint(ai(), text, "test"); }
};

TEST_F(SayPrintTest, AReplyIsTidiedShownAndRecorded) {
  Say("hello there");
  EXPECT_EQ(OutputBox(), "Hello there.");
  const brain::BrainCell last = t.Cell(kLastReplyCell);
  EXPECT_EQ(last.Translation8.str(), "hello there ");
  EXPECT_EQ(last.Translation7.str(), "1");
  EXPECT_EQ(ai().devices.UDPOut, "hello there ");
  EXPECT_EQ(ai().pipeline.LastReply, "Hello there.");
  EXPECT_EQ(ai().pipeline.LastSaidText, "Hello there.");
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  EXPECT_EQ(ai().shell.EventCount[42], 1);
  EXPECT_EQ(ai().shell.EventCount[44], 1);

  Say("yes");
  EXPECT_EQ(t.Cell(kLastReplyCell).Translation7.str(), "0");
}

TEST_F(SayPrintTest, EveryReplyIsLoggedWithTheChoiceThatMadeIt) {
  ai().shell.LogOn = 1;
  std::filesystem::create_directories(t.home() / "logs");
  Answer("how", "fine thanks");
  Type("how are you");
  Enter();
  std::vector<std::string> log;
  // The lines are gathered from the files of the folder whatever their names are. The search below
  // compares complete lines, so the blank after "fine thanks" is part of the check.
  for (const auto& entry : std::filesystem::directory_iterator(t.home() / "logs")) {
    auto lines = ai_text::ReadLines(entry.path());
    ASSERT_TRUE(lines.has_value());
    log.insert(log.end(), lines->begin(), lines->end());
  }
  const auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(has("****"));
  EXPECT_TRUE(has("OUT: RQ: 5  RQW: 0, OU: BD,  Brain Database,  fine thanks "));
  EXPECT_TRUE(has("input: how are you"));
  EXPECT_TRUE(has("output: fine thanks."));
}

// The byte xe9 becomes xc9, so raising works on a single-byte accented letter, and on the first
// one alone. Blanks leave just the full stop. The limit is 250 characters: the text of 251 comes
// back unchanged, with neither capital nor full stop, and causes the message checked at the end.
TEST_F(SayPrintTest, FullStopCases) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"hello there", "Hello there."},
      {"3.5 apples", "3.5 apples"},
      {"  hello  ", "hello."},   // raised before the blanks go: the first letter stays small
      {"\xe9t\xe9", "\xc9t\xe9."},
      {"   ", "."},
      {std::string(251, 'a'), std::string(251, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(FullStop(ai(), c.in), c.out) << c.in;
  EXPECT_TRUE(Shown("MSG:        FullStop, SentenceIn > 250"));
}

TEST_F(SayPrintTest, AnEmptyReplyActivatesCell1744) {
  ai().pipeline.AlwaysAnswer = 0;
  ai().pipeline.ReplyQuality = 3;
  Say("");
  EXPECT_TRUE(Shown("CON:        output empty, activating cell: 1744"));
  EXPECT_TRUE(Traced("CON NNActivateCell...ProcessCellNumber: 1744"));
  EXPECT_TRUE(Shown("OUT: RQ: 3  No output: AlwaysAnswer = 0, ToPrint EMPTY"));
  EXPECT_EQ(OutputBox(), "");
  EXPECT_EQ(ai().pipeline.LastReply, "");
}

TEST_F(SayPrintTest, TheReplyThatCell1744LeavesIsSaid) {
  // The cell leaves a text in place of the empty reply, here its own InputCode, and SayPrint goes
  // on with that text, full stop included. The entry copy was taken before the activation, so f8
  // of the last-reply cell remains empty and gets no blank either.
  brain::BrainCell empty;
  empty.CellAction = "cell IN to cell OUT";
  empty.InputCode = "000000101";
  empty.WeightsMiscVar04 = "<code-o>";
  t.PutCell(kEmptyOutputCell, empty);
  Say("");
  EXPECT_EQ(OutputBox(), "000000101.");
  EXPECT_EQ(ai().pipeline.LastReply, "000000101.");
  EXPECT_EQ(t.Cell(kLastReplyCell).Translation8.str(), "");   // the entry copy was empty
}

TEST_F(SayPrintTest, AnEmptyReplyWithAlwaysAnswerNamesItsQuality) {
  // The border lies between 7 and 8: quality 8 is named in an AA line, while 7 leads to the AutoAi
  // line instead.
  ai().pipeline.ReplyQuality = 8;
  Say("");
  EXPECT_TRUE(Shown("AA:  RQ: 8, OU: None RQ > 7"));
  ai().pipeline.ReplyQuality = 7;
  Say("");
  EXPECT_TRUE(Shown("CON:        AutoAi DISABLED"));
}

TEST_F(SayPrintTest, HookCellsAroundTheOutputAndTheQueryAnswer) {
  ai().shell.RQWeights[1] = 1;    // "Activate on output 1629 1178"
  ai().shell.RQWeights[12] = 3;   // RQ weight 2
  ai().devices.QTFQuery = "Dog.";
  Say("dog");
  EXPECT_TRUE(Traced("SayPrint NNActivateCell...ProcessCellNumber: 1629"));
  EXPECT_TRUE(Traced("SayPrint NNActivateCell...ProcessCellNumber: 1178"));
  EXPECT_EQ(ai().devices.UDPSendForce, 1);
  EXPECT_TRUE(Shown("OUT: SP:    waiting for LM reply before sending to window"));

  ai().devices.UDPSendForce = 0;
  ai().devices.QTFQuery.clear();   // no query waiting: an empty reply sends nothing
  Say("");
  EXPECT_EQ(ai().devices.UDPSendForce, 0);
}

TEST_F(SayPrintTest, AReplyOfBlanksIsEmptiedWithoutCell1744) {
  ai().pipeline.LastSaidText = "before";
  // Four blanks do not count as empty when that is tested, so cell 1744 is not activated; trimming
  // empties the text later. The entry copy has five blanks, the four given and the added one.
  Say("    ");
  EXPECT_FALSE(Traced("NNActivateCell...ProcessCellNumber: 1744"));
  EXPECT_EQ(OutputBox(), "");
  EXPECT_EQ(ai().pipeline.LastSaidText, "before");
  EXPECT_EQ(t.Cell(kLastReplyCell).Translation8.str(), "     ");
}

TEST_F(SayPrintTest, TheSRFilterWaitFollowsTheReplyLength) {
  ai().shell.RQWeights[10] = 1;
  struct Case {
    int length, timerLength, divisor, ticks;
  } cases[] = {
      {40, 3000, 0, 3}, {40, 2000, 0, 4}, {5, 2000, 0, 2}, {5, 3000, 0, 1}, {40, 3000, 10, 12}, {40, 0, 0, 3},
  };
  // A shorter timer period needs more ticks: 40 characters take 3 at 3000 and 4 at 2000. A period
  // of 0 gives the same 3 as 3000. Divisor 0 in the timing cell is accepted, and 10 raises the 3
  // to 12.
  for (const Case& c : cases) {
    brain::BrainCell timing;
    timing.Translation3 = c.divisor;
    t.PutCell(kSpeechTimingCell, timing);
    ai().shell.TimerLength = c.timerLength;
    Say(std::string(c.length - 1, 'x'));   // the blank of the entry makes up the length
    EXPECT_EQ(ai().pipeline.SRFilterState, c.ticks) << c.length << " " << c.timerLength;
  }
}

TEST_F(SayPrintTest, NothingLongerThanATextRegisterIsWritten) {
  ai().shell.AutoAiSetting = 1;   // no full stop
  // With 254 characters the entry has no room left for its blank and equals the reply.
  const std::string reply(254, 'a');
  Say(reply);
  EXPECT_EQ(t.Cell(kLastReplyCell).Translation8.str(), reply);
  EXPECT_EQ(ai().devices.UDPOut, reply);
  EXPECT_EQ(OutputBox(), reply);
}

// The entry is the reply and a blank, cut to 254 characters; the shown reply loses its blanks and
// tabs at both ends. A reply given as ToPrint itself is taken the same way.
TEST_F(SayPrintTest, TheEntryIsTheReplyAndABlankCutTo254AndTheShownReplyIsTrimmed) {
  ai().shell.AutoAiSetting = 1;   // no full stop
  struct Case {
    std::string reply, entry, shown;
  } cases[] = {
      {std::string(253, 'a'), std::string(253, 'a') + " ", std::string(253, 'a')},
      {std::string(300, 'b'), std::string(254, 'b'), std::string(254, 'b')},
      {"\t hi there\t", "\t hi there\t ", "hi there"},
  };
  for (const Case& c : cases) {
    for (const bool fromToPrint : {false, true}) {
      ai().pipeline.ToPrint = c.reply;
      // SayPrint empties ToPrint on its way, so a reply handed over as ToPrint itself must be
      // taken before that, or the clearing would destroy it.
      if (fromToPrint)
        SayPrint(ai(), ai().pipeline.ToPrint, "test");
      else
        Say(c.reply);
      EXPECT_EQ(t.Cell(kLastReplyCell).Translation8.str(), c.entry) << c.reply << fromToPrint;
      EXPECT_EQ(ai().devices.UDPOut, c.entry) << c.reply << fromToPrint;
      EXPECT_EQ(OutputBox(), c.shown) << c.reply << fromToPrint;
    }
  }
}

TEST_F(SayPrintTest, NoOutputStillLogsStoresAndPublishes) {
  // NoOutput outranks the clipboard switch: neither box nor clipboard changes, and counter 44,
  // which rises when a reply is shown, stays 0. The cell and LastReply are written as usual.
  ai().shell.NoOutput = 1;
  ai().shell.OutputToClipboard = 1;
  ui().SetText(ai().shell.AiWin, kOutputBox, "earlier");
  Say("quiet");
  EXPECT_EQ(OutputBox(), "earlier");
  EXPECT_EQ(ui().ClipboardText(), "");
  EXPECT_EQ(t.Cell(kLastReplyCell).Translation8.str(), "quiet ");
  EXPECT_EQ(ai().pipeline.LastReply, "Quiet.");
  EXPECT_EQ(ai().shell.EventCount[44], 0);
}

TEST_F(SayPrintTest, TheShownReplyIsCopiedToTheClipboard) {
  ai().shell.OutputToClipboard = 1;
  Say("copy me please");
  EXPECT_EQ(ui().ClipboardText(), "Copy me please.");
  EXPECT_TRUE(t.platform().headlessLoop().TimerRunning(ai().shell.AiWin, kClipboardTimer));
}

TEST_F(SayPrintTest, AutoAiFeedsTheReplyBackWithoutAFullStop) {
  ai().shell.AutoAiSetting = 1;
  Say("tell me more");
  EXPECT_EQ(OutputBox(), "tell me more");
  EXPECT_EQ(ai().shell.PutInText, "tell me more");
  EXPECT_FALSE(ai().shell.PutInFromUser);
}

TEST_F(SayPrintTest, EchoModeSaysTheInputUnlessAPeerSentIt) {
  ai().analysis.BrainMode = 7;
  ai().pipeline.InputSentence = "repeat after me";
  Say("something else");
  EXPECT_EQ(OutputBox(), "Repeat after me.");
  // This text marks the input as sent by a peer, which turns the echo off. The reply empties it
  // again, so the mark covers one input.
  ai().shell.TempText = " YES ";
  Say("something else");
  EXPECT_EQ(OutputBox(), "Something else.");
  EXPECT_EQ(ai().shell.TempText, "");
  EXPECT_EQ(ai().shell.EventCount[43], 1);
}

TEST_F(SayPrintTest, APageSkippedOnceIsWrittenAgainNextTime) {
  ai().shell.CreateHtmlOn = 1;
  // The -1 suppresses one page and is then replaced by 831, so the skip does not last beyond this
  // reply.
  ai().pipeline.HtmlCell = -1;
  Say("no page");
  EXPECT_EQ(ai().pipeline.HtmlCell, 831);
}

TEST_F(SayPrintTest, TheNextPutInIsQueuedAfterTheReply) {
  ai().analysis.NextPutIn = "follow up";
  Say("reply");
  EXPECT_EQ(ai().shell.PutInText, "follow up");
  EXPECT_EQ(ai().analysis.NextPutIn, "");
}

}  // namespace

namespace {

// An input that gets no reply leaves the answer line empty: the answer to the input before it
// would read as the answer to this one. With "No output" on the line is left alone.
TEST_F(SayPrintTest, AnInputWithoutAReplyClearsTheAnswerLine) {
  Answer("how", "fine thanks");
  Type("how are you");
  Enter();
  // Without an answer in the box at this point, the empty box at the end would prove nothing.
  ASSERT_EQ(OutputBox(), "fine thanks.") << "the answer to the first input";
  ai().pipeline.AlwaysAnswer = 0;
  Say("");
  EXPECT_EQ(OutputBox(), "");

  ui().SetText(ai().shell.AiWin, kOutputBox, "earlier");
  ai().shell.NoOutput = 1;
  Say("");
  EXPECT_EQ(OutputBox(), "earlier");
}

}  // namespace
