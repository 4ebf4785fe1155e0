/*
 * Drives the input path from the outside: text is typed, sent by Enter, queued with PutInInput or
 * set as DirectInput, and Taken shows what the driver passed on to the stages. On the way the text
 * can be held back for a tick, refused by the SR filter or by cell 1509, or changed by the input
 * filter. After the stages a fixed series of steps chooses and prints the answer, and ResetVars
 * clears the registers for the next input. Most tests therefore check both what was taken and what
 * is left in the box, the slots or the filter cell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "pipeline/input_driver.h"
#include "pipeline/pipeline_fixture.h"
#include "shell/input_entry.h"
#include "core/text.h"

using namespace pipeline;

namespace {

class InputDriverTest : public PipelineTest {};

// The limit lies between 200 and 201 characters. An overlong text is dropped whole rather than
// cut: the box is emptied and InputBusy returns to 0, while the count of taken inputs stays at 1.
TEST_F(InputDriverTest, TwoHundredCharactersAreTakenAndMoreAreAnsweredWithOverload) {
  Type(std::string(200, 'a'));
  Enter();
  EXPECT_EQ(Taken(), std::vector<std::string>{std::string(200, 'a')});

  Type(std::string(201, 'a'));
  Enter();
  EXPECT_EQ(Taken().size(), 1u);
  EXPECT_EQ(OutputBox(), "Input overload...");
  EXPECT_EQ(InputBox(), "");
  EXPECT_EQ(ai().pipeline.InputBusy, 0);
}

// The driver compares the box with what it saw on the tick before. The first tick sees "hello",
// the second sees a changed text and starts over, and the third finds the same text again and
// takes it.
TEST_F(InputDriverTest, TypedTextIsTakenOnceItStaysUnchangedForOneTick) {
  Type("hello");
  Tick();
  EXPECT_TRUE(Taken().empty());
  Type("hello there");   // changed: waits one more tick
  Tick();
  EXPECT_TRUE(Taken().empty());
  Tick();
  EXPECT_EQ(Taken(), std::vector<std::string>{"hello there"});
  EXPECT_EQ(InputBox(), "");
  EXPECT_EQ(ai().pipeline.InputBusy, 0);
  Tick();   // the same text is not taken twice
  EXPECT_EQ(Taken().size(), 1u);
}

TEST_F(InputDriverTest, EnterTakesTheTextAtOnce) {
  // With this set, the focus is expected back in the input box after the input has run.
  ai().shell.InputBoxFocus = 1;
  Type("what is a dog");
  Enter();
  EXPECT_EQ(Taken(), std::vector<std::string>{"what is a dog"});
  EXPECT_EQ(ui().FocusedControl(ai().shell.AiWin), kInputBox);
}

// Two ticks would be enough to take an ordinary text, so the second one shows that blanks and tabs
// alone are refused. LastInputSeen must not be replaced by them.
TEST_F(InputDriverTest, BlankInputEndsTheTickAndLeavesLastInputSeen) {
  ai().pipeline.LastInputSeen = "earlier";
  Type(" \t  ");
  Tick();
  Tick();
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(ai().pipeline.LastInputSeen, "earlier");
  EXPECT_EQ(ai().pipeline.InputBusy, 0);
}

// Two slots feed the box. A text moves from the first slot into the empty box with a blank put
// before it, and the second slot then moves up. From there it is treated like typed text and needs
// two more ticks.
TEST_F(InputDriverTest, PutInTextsMoveThroughTheBoxAndWaitBehindTypedText) {
  PutInInput(ai(), "first");
  PutInInput(ai(), "second");
  Tick();   // the first slot moves into the box
  EXPECT_TRUE(Shown("PUT: IN:    first,\tClearPutInInput: 0"));
  EXPECT_EQ(InputBox(), " first");
  EXPECT_EQ(ai().shell.PutInText, "");
  EXPECT_EQ(ai().shell.PutInText2, "second");
  Tick();   // seen once; the second slot moves up but waits while the box is full
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(ai().shell.PutInText, "second");
  Tick();   // taken two ticks after the move
  EXPECT_EQ(Taken(), std::vector<std::string>{" first"});
  // The first slot is full at the start of ticks 1, 3 and 4 but not of tick 2, which agrees with a
  // count of 2 here and 3 after the next tick.
  EXPECT_EQ(ai().shell.EventCount[7], 2);   // once per tick on which a slot was full
  Tick();
  EXPECT_EQ(InputBox(), " second");
  EXPECT_EQ(ai().shell.EventCount[7], 3);
  Tick();
  Tick();
  EXPECT_EQ(Taken(), (std::vector<std::string>{" first", " second"}));
}

// Direct input skips the wait for an unchanged text and is taken on its first tick. The text typed
// before it is cleared from the box without being taken.
TEST_F(InputDriverTest, DirectInputWinsOverTheBoxAndIsTakenAtOnce) {
  Type("typed text");
  ai().devices.DirectInput = "from a peer";
  Tick();
  EXPECT_EQ(Taken(), std::vector<std::string>{"from a peer"});
  EXPECT_EQ(ai().devices.DirectInput, "");
  EXPECT_EQ(InputBox(), "");
}

TEST_F(InputDriverTest, TheSRFilterRefusesInputForTheTicksOfTheSpokenReply) {
  ai().shell.RQWeights[10] = 1;   // "SR filter"
  // Together with the length of the reply this sets how long input is refused. The division drops
  // its remainder: 126 / 41 is a little over 3 and gives 3 ticks.
  ai().shell.TimerLength = 3000;
  Answer("hello", std::string(39, 'x'));   // said as 41 characters with its blanks: 126 / 41 = 3 ticks
  Type("hello");
  Enter();
  EXPECT_EQ(OutputBox(), std::string(39, 'x') + ".");
  EXPECT_EQ(Taken().size(), 1u);
  EXPECT_EQ(ai().pipeline.SRFilterState, 3);
  // Each tick empties the box and lowers the state by one, from 3 to 2, 1 and 0. The text typed on
  // the third tick is still refused although the state reaches 0 on it.
  for (int tick = 1; tick <= 3; ++tick) {
    Type("again");
    Tick();
    EXPECT_EQ(InputBox(), "") << tick;
    EXPECT_EQ(ai().pipeline.SRFilterState, 3 - tick);
  }
  EXPECT_TRUE(Traced("Notifications:SR filter input rejected: again"));
  EXPECT_TRUE(Traced("Notifications:SR filter: 0"));
  // The filter is now at rest, so the same text goes the usual way and is taken on its second
  // tick.
  Type("again");
  Tick();
  Tick();
  EXPECT_EQ(Taken(), (std::vector<std::string>{"hello", "again"}));
}

// An input that arrives while another is in the stages must not start a nested run, because both
// would use the same per-input registers in Ai. The text stays in the box, and a single tick takes
// it once the first input has finished.
TEST_F(InputDriverTest, ASecondInputDuringTheFirstWaitsForTheNextTick) {
  Answer("first", "an answer");
  WhileTheStagesRun([this] {
    Type("second input");
    Enter();   // reached through the message pump while the first input runs
  });
  Type("first input");
  Enter();
  EXPECT_EQ(Taken(), std::vector<std::string>{"first input"});
  EXPECT_EQ(OutputBox(), "an answer.");
  EXPECT_EQ(InputBox(), "second input");
  Tick();
  EXPECT_EQ(Taken(), (std::vector<std::string>{"first input", "second input"}));
}

// The box has to be cleared when its text is read, not at the end of the input, or whatever was
// typed in between would be lost.
TEST_F(InputDriverTest, TextTypedWhileAnInputIsTakenStaysInTheBox) {
  Type("first input");
  // Typed at the first message pump after the driver has read the box (the status lights at the
  // start of the tick pump messages too).
  std::function<void()> typeOnceRead = [this, &typeOnceRead] {
    // Posts itself again until InputSentence shows that the driver has read the box. The function
    // refers to itself by reference, so the local variable must live until the last posted call
    // has run inside Enter.
    if (ai().pipeline.InputSentence == "first input")
      Type("typed meanwhile");
    else
      ai().platform.loop().Post(typeOnceRead);
  };
  ai().platform.loop().Post(typeOnceRead);
  Enter();
  EXPECT_EQ(Taken(), std::vector<std::string>{"first input"});
  EXPECT_EQ(InputBox(), "typed meanwhile");
}

// Cell 1509, mode 1: a trigger word.
TEST_F(InputDriverTest, TriggerWordModeBlanksTheWordAndCountsRefusals) {
  // Translation1 holds the mode, Translation7 the trigger word, Translation8 the trimmed input,
  // Translation10 the same in lower case and Translation11 the number of refusals, written with a
  // leading blank.
  brain::BrainCell filter;
  filter.Translation1 = 1;
  filter.Translation7 = "HELLO";   // compared without regard to letter case
  filter.Translation11 = " 3";
  t.PutCell(kInputFilterCell, filter);

  Type(" Hello there");
  Enter();
  // The word is replaced by as many blanks as it has letters: one leading blank, five for Hello
  // and the one after it make seven before "there". The length of the input stays the same.
  EXPECT_EQ(Taken(), std::vector<std::string>{"       there"});
  // An input that passes sets the count back, here from 3 to 0; the two refusals that follow bring
  // it to 2.
  EXPECT_EQ(t.Cell(kInputFilterCell).Translation11.str(), " 0");
  EXPECT_EQ(t.Cell(kInputFilterCell).Translation8.str(), "Hello there");
  EXPECT_EQ(t.Cell(kInputFilterCell).Translation10.str(), "hello there");

  Type("goodbye");
  Enter();
  Type("goodbye again");
  Enter();
  EXPECT_EQ(Taken().size(), 1u);
  EXPECT_EQ(InputBox(), "");
  EXPECT_EQ(t.Cell(kInputFilterCell).Translation11.str(), " 2");
  EXPECT_TRUE(Shown("IN:         input rejected 1509 Mode = 1, no trigger word: HELLO"));
}

// A plain search finds an empty word at the start of every text, which would let everything pass.
// The filter has to treat the empty word as never found; the empty count field then reads as 0 and
// becomes 1.
TEST_F(InputDriverTest, AnEmptyTriggerWordRefusesEveryInput) {
  brain::BrainCell filter;
  filter.Translation1 = 1;
  t.PutCell(kInputFilterCell, filter);
  Type("anything");
  Enter();
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(t.Cell(kInputFilterCell).Translation11.str(), " 1");
}

// Cell 1509, mode 0: every input passes; the filter's fields are set where the cell lies.
TEST_F(InputDriverTest, AnOpenFilterRecordsTheInputAndLeavesTheRestOfItsCell) {
  brain::BrainCell filter;
  filter.Translation2 = 7;
  filter.Translation7 = "kept";
  filter.Translation8 = "an earlier and much longer sentence";   // its tail stays behind the new text
  filter.Translation9 = "kept too";
  filter.Translation11 = "5";
  filter.Translation12 = "note";
  t.PutCell(kInputFilterCell, filter);

  Type(" Hello There ");
  Enter();
  ASSERT_EQ(Taken().size(), 1u);
  // Starts from the same cell so that fields the driver does not touch are compared as well, and
  // so that the shorter text is laid over the same long sentence. The count keeps its value 5 and
  // only gains the leading blank.
  brain::BrainCell expected = filter;
  expected.Translation8 = "Hello There";
  expected.Translation10 = "hello there";
  expected.Translation11 = " 5";
  brain::CellBytes want, got;
  brain::EncodeCell(expected, want);
  brain::EncodeCell(t.Cell(kInputFilterCell), got);
  // The fields from f1 on (the input code before them is the input's own code, set later).
  const std::size_t from = brain::offset::Translation(1);
  // Compares stored bytes rather than field texts, so a changed tail behind the new text would be
  // noticed too.
  EXPECT_TRUE(std::equal(want.begin() + from, want.end(), got.begin() + from));
}

// Cell 1509, mode 2: the cell words of the linked cells.
TEST_F(InputDriverTest, LinkedTriggerWordsModePassesOnAnyWordAndBlanksEveryOne) {
  // One linked word is enough to pass, and every linked word found is then blanked. Order 4 in
  // Translation3 lets the input through with its words left in. In both cases the text arrives in
  // lower case.
  PutWord(2001, "dog");
  PutWord(2002, "cat");
  struct Case {
    std::vector<int> links;
    int order;
    std::string input;
    std::string expected;   // "" = refused
  } cases[] = {
      {{2001, 2002}, 0, "The DOG and the cat", "the     and the"},
      {{2001, 2002}, 4, "The dog and the cat", "the dog and the cat"},
      {{2001}, 0, "a bird", ""},
      {{1, 0, 3000}, 0, "dog", ""},   // no linked cell above 1 and within the store
  };
  for (const Case& c : cases) {
    const std::size_t before = Taken().size();
    // A new filter cell for each case starts with an empty count, so a refusal always reads 1 and
    // a pass 0.
    brain::BrainCell filter;
    filter.Translation1 = 2;
    filter.Translation3 = c.order;
    for (std::size_t k = 0; k < c.links.size(); ++k) filter.NodeToCell[k] = c.links[k];
    t.PutCell(kInputFilterCell, filter);
    Type(c.input);
    Enter();
    const std::vector<std::string> taken = Taken();
    if (c.expected.empty()) {
      EXPECT_EQ(taken.size(), before) << c.input;
      EXPECT_EQ(t.Cell(kInputFilterCell).Translation11.str(), " 1") << c.input;
    } else {
      ASSERT_EQ(taken.size(), before + 1) << c.input;
      // Trimmed because a blanked word at the end, like "cat" in the first case, leaves its blanks
      // behind.
      EXPECT_EQ(ai_text::Trim(taken.back()), c.expected);
      EXPECT_EQ(t.Cell(kInputFilterCell).Translation11.str(), " 0");
    }
  }
}

// Punctuation becomes blanks, which is why two of them stand before "really", while those at the
// end are trimmed. A bare number above 2000 and up to the last cell is replaced by that cell's
// word: 2004 gives "updatebrain" when the last cell is 2004 and stays a number when it is 2003.
TEST_F(InputDriverTest, InputFilterLowersAndStripsPunctuationAndAsksForACellByNumber) {
  ai().shell.RQWeights[8] = 1;   // "Input filter"
  PutWord(2004, "updatebrain");
  struct Case {
    std::string input;
    int lastCell;
    std::string expected;
  } cases[] = {
      {"What Is This (really)?", 2004, "what is this  really"},
      {"2004", 2004, "updatebrain"},   // the last cell itself can be asked for
      {"2004", 2003, "2004"},
      {"2000", 2004, "2000"},          // numbers up to 2000 are not cells to ask for
  };
  for (const Case& c : cases) {
    const std::size_t before = Taken().size();
    SetLastCell(c.lastCell);
    Type(c.input);
    Enter();
    const std::vector<std::string> taken = Taken();
    ASSERT_EQ(taken.size(), before + 1) << c.input;
    EXPECT_EQ(taken.back(), c.expected) << c.input;
  }
  EXPECT_TRUE(Shown("IF:         Input: 2004, as a number: 2004"));
}

TEST_F(InputDriverTest, AQuestionMarkIsNotedAndAnMp3NameGoesToThePlayer) {
  ai().shell.RQWeights[8] = 1;
  // The starting text makes the test fail if the hook never runs; an empty one could not be told
  // from a register that was not set.
  std::string noted = "not looked at";
  WhileTheStagesRun([&] { noted = ai().analysis.StageOutputs[16]; });
  Type("Is it raining?");
  Enter();
  EXPECT_EQ(Taken(), std::vector<std::string>{"is it raining"});
  // The question mark is already gone from the taken text, so it must be noted before the input
  // filter strips punctuation.
  EXPECT_EQ(noted, "question");
  EXPECT_EQ(ai().analysis.StageOutputs[16], "");   // noted for that input only

  Type("play Song.MP3; rm -rf x");
  Enter();
  // The player gets the text as typed, with its capitals and punctuation, and not the filtered
  // form.
  EXPECT_EQ(ai().devices.SongName, "play Song.MP3; rm -rf x");
  EXPECT_EQ(ai().devices.PlayState, 1);
}

TEST_F(InputDriverTest, ActivateOnInputRunsCell1602) {
  ai().shell.RQWeights[4] = 1;
  Type("hello");
  Enter();
  EXPECT_TRUE(Traced("Timer1 NNActivateCell...ProcessCellNumber: 1602"));
}

// Fills registers with values that differ from their resting state, calls ResetVars directly and
// checks each one. Some are set just to show what must survive, such as LogFields[0],
// DisectWords[31] and StageOutputs[1].
TEST_F(InputDriverTest, ResetVarsReturnsThePerInputRegistersToRest) {
  Ai& a = ai();
  a.analysis.ACCell = 5;
  a.analysis.STCodeCounts = {0, 7, 2};
  a.analysis.STWord1 = a.analysis.STWord2 = "w";
  a.pipeline.NoOutputList = "ST ";
  a.engine.TagOnceList = "x";
  a.shell.TimerLoopText = " 20";
  a.pipeline.AllowRepeat = 1;
  a.engine.NNCodeInInput = "000000001";
  a.shell.LogFields = {"keep", "a", "b", "c", "d"};
  a.pipeline.LastInputSeen = a.pipeline.ToPrint = "x";
  a.pipeline.HtmlCell = -1;
  a.replies.WSBText = "bridge";
  a.replies.WSBWinState = 1;   // the bridge window keeps its text
  a.pipeline.DisectWords[30] = "word";
  a.pipeline.DisectWords[31] = "kept";
  for (int k = 0; k < kSlotCount; ++k) {
    a.pipeline.OutPutFiltre[k] = "text";
    a.pipeline.OutputRQ[k] = k + 1;
  }
  a.analysis.StageOutputs[1] = "kept";
  a.analysis.StageOutputs[21] = "gone";
  a.pipeline.InputNumbers[8] = 3;
  a.replies.NNE6PMatrix[96] = 4;
  a.pipeline.InputBusy = 1;
  a.shell.ClearDigitalPending = 1;
  auto& board = t.platform().simulatedBoard();
  // The simulated board has to be present and opened before its outputs are set; all eight then
  // start on, as 0xFF.
  board.SetPresent(true);
  board.OpenDevice(0);
  board.SetAllDigital();
  brain::BrainCell mode;
  mode.Translation1 = 7;
  // ResetVars reads the brain mode from f1 of cell 832, which is why BrainMode is expected to be
  // 7.
  t.PutCell(832, mode);
  a.pipeline.PassCount = 4;

  ResetVars(a);

  EXPECT_EQ(a.analysis.ACCell, 0);
  EXPECT_EQ(a.analysis.STCodeCounts[1] + a.analysis.STCodeCounts[2], 0);
  EXPECT_EQ(a.analysis.STWord1 + a.analysis.STWord2 + a.pipeline.NoOutputList + a.engine.TagOnceList, "");
  // One less than the 20 set in TimerLoopText above.
  EXPECT_EQ(a.keywords.DownloadNoticeValue, 19);
  EXPECT_EQ(a.pipeline.AllowRepeat, 0);
  EXPECT_EQ(a.engine.NNCodeInInput, "");
  EXPECT_EQ(a.shell.LogFields[0], "keep");
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(a.shell.LogFields[k], "");
  EXPECT_EQ(a.pipeline.LastInputSeen + a.pipeline.ToPrint, "");
  EXPECT_EQ(a.analysis.BrainMode, 7);
  // The page cell goes back to the default 831, not to 0.
  EXPECT_EQ(a.pipeline.HtmlCell, 831);
  EXPECT_EQ(a.replies.WSBText, "bridge");
  EXPECT_EQ(a.pipeline.DisectWords[30], "");
  // Clearing stops at word 30, so a later entry keeps its text.
  EXPECT_EQ(a.pipeline.DisectWords[31], "kept");
  for (int k = 0; k < kSlotCount; ++k) {
    EXPECT_EQ(a.pipeline.OutPutFiltre[k], "");
    EXPECT_EQ(a.pipeline.OutputRQ[k], 0);
  }
  EXPECT_EQ(a.analysis.StageOutputs[1], "kept");
  EXPECT_EQ(a.analysis.StageOutputs[21], "");
  EXPECT_EQ(a.pipeline.InputNumbers[8], 0);
  EXPECT_EQ(a.replies.NNE6PMatrix[96], 0);
  EXPECT_EQ(a.pipeline.InputBusy, 0);
  EXPECT_EQ(a.pipeline.PassCount, 4 + 11);
  // The pending value picks the group of outputs: 1 turns off the low four bits, 0xFF to 0xF0, and
  // is itself set back to 0.
  EXPECT_EQ(board.DigitalOutputs(), 0xF0);   // outputs 1 to 4 cleared
  EXPECT_EQ(a.shell.ClearDigitalPending, 0);
  EXPECT_EQ(a.brain.BDLastEntry, 2004);
  // The record buffer holds the header after an input, not the mode cell read on the way.
  brain::CellBytes inBuffer, header;
  brain::EncodeCell(a.brain.NNExpandedFields, inBuffer);
  brain::EncodeCell(t.Cell(brain::kHeaderCell), header);
  EXPECT_TRUE(inBuffer == header);
  EXPECT_TRUE(Traced("Notifications:Processing input...ResetVars..."));
  EXPECT_TRUE(Traced("Notifications:Finished"));

  // With the bridge window closed, the text kept by the first call must now be cleared.
  a.replies.WSBWinState = 0;
  a.shell.ClearDigitalPending = 2;
  ResetVars(a);
  EXPECT_EQ(a.replies.WSBText, "");
  // Value 2 clears the next three bits, 0xF0 to 0x80, and leaves output 8 on.
  EXPECT_EQ(board.DigitalOutputs(), 0x80);   // then outputs 5 to 7
}

TEST_F(InputDriverTest, TheFixedStepsRunInOrderAfterTheStages) {
  Answer("how", "fine");
  Type("how are you");
  Enter();
  const char* order[] = {"DisectInput...", "TransInputUsingBrain...", "Face...",   // rows of the stage order
                         "CheckOutput...DISABLED", "ChooseAnswer...", "OutputFiltre...", "SayPrint...",
                         "NNECheckChange...", "DoUDP...", "PutInDataStore...", "GapInTime...", "ResetVars..."};
  // Runs forward through the recorded lines and is not set back between steps. A notice that comes
  // too early is therefore not found, and the search runs to the end of the lines, so the steps
  // after it fail as well.
  std::size_t at = 0;
  const auto& lines = t.platform().recordedDebug().lines;
  for (const char* step : order) {
    // A step that is switched off still leaves its notice, as CheckOutput does with DISABLED, so
    // it keeps its place in the order.
    const std::string notice = std::string("Notifications:Processing input...") + step;
    while (at < lines.size() && lines[at].find(notice) == std::string::npos) ++at;
    EXPECT_LT(at, lines.size()) << step;
  }
  EXPECT_FALSE(Traced("BeepAudio"));
  EXPECT_TRUE(Shown("OUT: RQ: 5  RQW: 0, OU: BD,  Brain Database,  fine "));
  EXPECT_EQ(OutputBox(), "fine.");
  EXPECT_EQ(ai().pipeline.InputStartedFlag, 1);
  EXPECT_TRUE(Shown("IN:         how are you"));
}

}  // namespace
