/*
 * Checks the order of stages an input passes through, from single stage operations up to a typed
 * sentence and its reply. The tests set weights, cells and pipeline fields, run the stages by
 * Process, by Type and Enter or by a direct call, and read the result from notices, status lines,
 * output slots and cells. Weights decide which gated rows run and also serve as reply quality.
 * Reading the notices uses them up, so a bare Notices() call drops earlier ones just before the
 * run to be measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "brain/record_scan.h"
#include "pipeline/process_input.h"
#include "pipeline/sentence_code_functions.h"
#include "pipeline/stage_fixture.h"
#include "core/text.h"

using namespace pipeline;

namespace {

class ProcessInputTest : public StageTest {
 protected:
  // Switches every row of the stage order on.
  void EveryRowOn() {
    AllWeights(1);
    ai().shell.RQWeights[5] = 1;   // the DX window is open: the WSB row runs
    ai().shell.Switches[10] = 1;   // 6P learning
  }
  // The notices since the last call, without the progress notices the 6P methods show as they go.
  std::vector<std::string> RowNotices() {
    // A notice is dropped when it begins with one of these texts, since rfind with start 0 can
    // match at the front alone. The row notices NNE6Process and NNE6pWriteMatrixFile differ after
    // the common letters and stay in. A further progress notice of a 6P method has to be added
    // here, or it shows up as an extra row.
    const std::vector<std::string> progress = {"Processing input...6P learn...",
                                               "Processing input...NNE6PFunctions...", "Processing input...NNE6PEnd..."};
    std::vector<std::string> rows;
    for (const std::string& notice : Notices())
      if (std::none_of(progress.begin(), progress.end(), [&](const std::string& p) { return notice.rfind(p, 0) == 0; }))
        rows.push_back(notice);
    return rows;
  }
};

// ---- The whole road: a word is taught, then asked about. ----

TEST_F(ProcessInputTest, TaughtWordIsAnsweredWithItsDescription) {
  ai().shell.LogOn = 1;
  Type("dog is a noun");
  Enter();
  Type("what is dog");
  Enter();
  EXPECT_EQ(OutputBox(), "Dog is a noun.");
  EXPECT_NE(DailyLog().find("Dog is a noun."), std::string::npos);
  EXPECT_TRUE(Shown("ST:  RQ: 4  dog is a noun "));   // RQ weight 1 of the defaults is 4
}

TEST_F(ProcessInputTest, OneWordInputIsAnsweredAtHalfTheQuality) {
  AddWord("dog", 2, "dog is a noun ");
  Type("dog");
  Enter();
  EXPECT_EQ(OutputBox(), "Dog is a noun.");
  EXPECT_TRUE(Shown("ST:  RQ: 2  dog is a noun "));
}

// ---- The stage table. ----

const std::vector<std::string> kUngatedNotices = {
    "Processing input...",   // the start
    "Processing input...DisectInput...",
    "Processing input...ConnectionsSetUp...",
    "Processing input...LookForPaterns...",
    "Processing input...Keywords...",
    "Processing input...SearchEngine...",
    "Processing input...NNE6Process...",
    "Processing input...NNE6pWriteMatrixFile...",
    "Processing input...NNEProcess...",
    "Processing input...New6pMethod...",
    "Processing input...NNEBackward...",
    "Processing input...DeeperThought...",
    "Processing input...NNECellNumbersAt1...",
    "Processing input...DID...",
    "Processing input...LearningEngram...",
    "Processing input...Face...",
    "Processing input...",   // the end
};

// The 17 expected notices are the start, the end and 15 rows without a weight gate. The question
// could otherwise draw an answer, but with the weights at 0 the quality of each slot must remain
// 0.
TEST_F(ProcessInputTest, WithAllWeightsAtZeroOnlyTheUngatedRowsRun) {
  AllWeights(0);
  Notices();
  Process("what is a dog");
  EXPECT_EQ(Notices(), kUngatedNotices);
  for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_EQ(ai().pipeline.OutputRQ[std::size_t(slot)], 0) << slot;
}

// Every row of the stage order, as its notices show it.
const std::vector<std::string> kEveryRowNotices = {
    "Processing input...",
    "Processing input...DisectInput...",
    "Processing input...ConnectionsSetUp...",
    "Processing input...SentenceType...",
    "Processing input...SpecialSCFunctions...",
    "Processing input...LookForPaterns...",
    "Processing input...TransInputUsingBrain...",
    "Processing input...Keywords...",
    "Processing input...ThirdPassTF...",
    "Processing input...RAS...",
    "Processing input...SearchEngine...",
    "Processing input...ExpectedInput...",
    "Processing input...if8or9do10or11...",
    "Processing input...ScanDataStore...",
    "Processing input...PattenRecognition...",
    "Processing input...SubjectFileRead...",
    "Processing input...Parameters...",
    "Processing input...WSB...",
    "Processing input...NNETFWordsFind...",
    "Processing input...NNE6Process...",
    "Processing input...NNE6pWriteMatrixFile...",
    "Processing input...NNEProcess...",
    "Processing input...New6pMethod...",
    "Processing input...NNEBackward...",
    "Processing input...DeeperThought...",
    "Processing input...NNECellNumbersAt1...",
    "Processing input...DID...",
    "Processing input...LearningEngram...",
    "Processing input...Face...",
    "Processing input...",
};

TEST_F(ProcessInputTest, EveryGatedRowRunsWhenItsWeightIsOn) {
  EveryRowOn();
  Notices();
  Process("hello there");
  EXPECT_EQ(RowNotices(), kEveryRowNotices);
  // The stages without output leave their tags.
  // (SEN: the search set-up cell of a new store names nothing to search.)
  EXPECT_EQ(ai().pipeline.NoOutputList, "ST QNV SEN PR PAR 6P 6P2 NNEB DT NNEC ");
}

// The whole road of a typed sentence: the input driver, every row of the stage order, the fixed
// steps after it, and the reply a word cell gives through the Brain Database pass.
TEST_F(ProcessInputTest, ATypedSentenceGoesThroughEveryRowAndTheFixedStepsToItsReply) {
  EveryRowOn();
  SetWeight(4, 9);   // the Translation File pass outbids the other methods
  const int hello = AddWord("hello", 9);
  brain::BrainCell c = t.Cell(hello);
  c.Translation1 = 8;   // its field 7 is appended to the answer
  c.Translation7 = "hi there friend";
  t.PutCell(hello, c);
  Notices();
  Type("hello there");
  Enter();
  // Enter goes on where Process stops: nine step notices follow the rows, from CheckOutput to
  // ResetVars. The answer is chosen and filtered before it is said, and a step moved in the driver
  // has to be moved here as well.
  std::vector<std::string> expected = kEveryRowNotices;
  for (const char* step : {"CheckOutput...DISABLED", "ChooseAnswer...", "OutputFiltre...", "SayPrint...",
                           "NNECheckChange...", "DoUDP...", "PutInDataStore...", "GapInTime...", "ResetVars..."})
    expected.push_back(std::string("Processing input...") + step);
  EXPECT_EQ(RowNotices(), expected);
  EXPECT_TRUE(Shown("IN:         hello there"));
  EXPECT_TRUE(Shown("BD:  RQ: 9   hi there friend "));
  EXPECT_TRUE(Shown("OUT: RQ: 9  RQW: 0, OU: BD,  Brain Database,  hi there friend "));
  // The h stays small because the reply begins with a blank, visible as the third blank after "RQ:
  // 9" above. The first letter is raised before the blanks are trimmed, so the raising meets the
  // blank; the FullStop test in say_print_test.cpp has the same case.
  EXPECT_EQ(OutputBox(), "hi there friend.");
}

TEST_F(ProcessInputTest, CalledByFunctionRQTheKeywordRowIsSkipped) {
  AllWeights(0);
  Notices();
  Process("hello", "functionrq");
  std::vector<std::string> expected = kUngatedNotices;
  std::erase(expected, "Processing input...Keywords...");
  EXPECT_EQ(Notices(), expected);
}

TEST_F(ProcessInputTest, CellFunctionResultZeroEndsTheStageOrder) {
  AddWord("dog");
  AddWord("cat");
  brain::BrainCell summary = t.Cell(kSwopSummaryCell);
  // The cell function returns f1 of the summary cell, so a stored 0 becomes the result that stops
  // the run. The last notice is then the row that ran the function, and the closing notice is
  // missing.
  summary.Translation1 = 0;
  t.PutCell(kSwopSummaryCell, summary);
  Notices();
  Process("dog=cat");
  const std::vector<std::string> notices = Notices();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back(), "Processing input...SpecialSCFunctions...");
}

TEST_F(ProcessInputTest, InputFromOutsideRunsNoCellFunctionAndTheMarkLastsOneInput) {
  const int dog = AddWord("dog");
  AddWord("cat");
  // The same text is run twice so that the mark is the sole difference. Process clears it after
  // one input, and the second run is therefore free to rename dog to hound.
  ai().pipeline.InputFromOutside = 1;
  Process("dog^hound");
  EXPECT_EQ(t.Cell(dog).Translation6.view(), "dog");
  EXPECT_EQ(ai().pipeline.InputFromOutside, 0);
  Process("dog^hound");   // typed by the user
  EXPECT_EQ(t.Cell(dog).Translation6.view(), "hound");
}

TEST_F(ProcessInputTest, CellFunctionResultOneGoesOn) {
  AddWord("dog");
  AddWord("cat");
  brain::BrainCell summary = t.Cell(kSwopSummaryCell);
  summary.Translation1 = 1;
  t.PutCell(kSwopSummaryCell, summary);
  Notices();
  Process("dog=cat");
  EXPECT_EQ(Notices().back(), "Processing input...");
  EXPECT_EQ(ai().pipeline.InputSentence, "dog cat");   // the later stages see the two words
}

// The stop for mode 7 sits inside the gated row. Weight 1 runs the row, and its notice is the last
// one; weight 0 skips the row and the stop with it, so the order runs to its end in spite of the
// mode.
TEST_F(ProcessInputTest, BrainModeSevenEndsAfterTheTranslationFileRowOnlyWhenItRuns) {
  struct Case {
    int weight4;
    bool ends;
  };
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    SetWeight(4, c.weight4);
    ai().analysis.BrainMode = 7;
    Notices();
    Process("hello");
    const std::vector<std::string> notices = Notices();
    EXPECT_EQ(notices.back() == "Processing input...TransInputUsingBrain...", c.ends) << c.weight4;
    EXPECT_EQ(notices.back() == "Processing input...", !c.ends) << c.weight4;
  }
}

// Weight 19 opens the row, and weight 11, left at 0, bypasses it. The bypass comes before the
// row's own notice, so the status line is what tells that the row was reached.
TEST_F(ProcessInputTest, ParametersBypassedWhileWeightElevenIsZero) {
  AllWeights(0);
  SetWeight(19, 3);
  Process("hello");
  EXPECT_TRUE(Shown("PAR:        RQ slider 11 at zero to avoid DEP error PAR is bypassed"));
  EXPECT_FALSE(Traced("Notifications:Processing input...Parameters..."));
}

TEST_F(ProcessInputTest, WSBRowWithTheDXWindowClosedShowsTheBypassAndLeavesSlotTen) {
  AllWeights(0);
  SetWeight(20, 7);
  ai().shell.RQWeights[5] = 0;
  // The text stays waiting while the window is closed: nothing sets it again before the second
  // run, which still delivers it to slot 10 with weight 20 as its quality.
  ai().replies.WSBText = "bridge";
  Process("hello");
  EXPECT_TRUE(Traced("Notifications:Processing input...WSB...Bypassed DX window closed...!"));
  EXPECT_EQ(ai().pipeline.OutPutFiltre[10], "");

  ai().shell.RQWeights[5] = 1;
  Process("hello");
  EXPECT_EQ(ai().pipeline.OutPutFiltre[10], "bridge");
  EXPECT_EQ(ai().pipeline.OutputRQ[10], 7);
}

TEST_F(ProcessInputTest, ACCellReplyGoesIntoSlot23WithItsStatusLine) {
  AllWeights(0);
  const int cell = AddWord("zzz");
  // With every weight at 0 no row empties ToPrint: the last input word reaches the AC row,
  // which keeps it as the reply of slot 23.
  ai().analysis.ACCell = cell;
  Process("hello there");
  EXPECT_TRUE(Shown("AC:  RQ: 0  cell:" + ai_text::NumText(cell) + ", output: there"));
  EXPECT_EQ(ai().pipeline.OutPutFiltre[23], "there");

  // The Translation File row empties it: the activation leaves no reply.
  SetWeight(4, 1);
  ai().analysis.ACCell = cell;
  Process("hello there");
  EXPECT_TRUE(Shown("AC:  RQ: 0  cell:" + ai_text::NumText(cell)));
  EXPECT_EQ(ai().pipeline.OutPutFiltre[23], "there");   // the slot keeps what it had
  // Slot 23 still holds the text of the first run, so the text of a slot alone does not show that
  // a stage has answered; the quality 0 shows that it has not.
  EXPECT_EQ(ai().pipeline.ReplyQuality, 0);
}

TEST_F(ProcessInputTest, FaceCellIsActivatedOnlyWhileTheFaceIsOn) {
  AllWeights(0);
  Process("hello");
  EXPECT_FALSE(Traced("ProcessInput...Face activating cell:"));
  ai().vision.FaceOn = 1;
  Process("hello");
  EXPECT_EQ(ai().engine.ProcessCellNumber, kFaceDrawCell);
}

// ---- The small stage operations. ----

TEST_F(ProcessInputTest, IfThenTestAnswersTheNextMatchingInputOnce) {
  // The cell pairs f8 with f10 and f9 with f11: input "yes" gives "good", input "no" gives "bad".
  // Type 0 sends the answer to ToPrint, while type 68 in the next test sends it to PutInText.
  const int cell = AddWord("ifkey", 0);
  brain::BrainCell c = t.Cell(cell);
  c.Translation8 = "yes";
  c.Translation9 = "no";
  c.Translation10 = "good";
  c.Translation11 = "bad";
  t.PutCell(cell, c);
  SetWeight(6, 5);
  struct Case {
    std::string input;
    std::string reply;   // "" = no answer, the test stays armed
  };
  const Case cases[] = {{"ifkey", ""}, {"maybe", ""}, {"yes", "good"}, {"no", "bad"}};
  for (const Case& k : cases) {
    // Arms the test again for each case, because a match clears EI2Cell and EI2Text1. Without
    // this, the case "no" after "yes" would find no armed cell.
    auto& p = ai().pipeline;
    p.EI2Cell = cell;
    p.EI2Text1 = "yes";
    p.EI2Text2 = "no";
    p.EI2Input = k.input;
    p.ToPrint.clear();
    p.ReplyQuality = 0;
    DLFResult(ai());
    EXPECT_EQ(p.ToPrint, k.reply) << k.input;
    if (k.reply.empty()) {
      EXPECT_EQ(p.EI2Cell, cell) << k.input;
    } else {
      EXPECT_EQ(p.ReplyQuality, 5) << k.input;
      EXPECT_EQ(p.EI2Cell, 0) << k.input;
      EXPECT_EQ(p.EI2Text1, "") << k.input;
      EXPECT_TRUE(Shown("EI2: RQ: 5, " + k.reply)) << k.input;
    }
  }
}

TEST_F(ProcessInputTest, IfThenTestWithType68PutsTheAnswerIn) {
  const int cell = AddWord("ifkey", 68);
  brain::BrainCell c = t.Cell(cell);
  c.Translation8 = "yes";
  c.Translation10 = "turn on";
  t.PutCell(cell, c);
  auto& p = ai().pipeline;
  p.EI2Cell = cell;
  p.EI2Text1 = "yes";
  p.EI2Input = "yes";
  DLFResult(ai());
  EXPECT_EQ(ai().shell.PutInText, "turn on");
}

TEST_F(ProcessInputTest, ArmedTestAnswersThroughTheStageOrderIntoSlotEleven) {
  const int cell = AddWord("ifkey", 0);
  brain::BrainCell c = t.Cell(cell);
  c.Translation8 = "yes";
  c.Translation10 = "good";
  t.PutCell(cell, c);
  AllWeights(0);
  SetWeight(6, 4);
  // EI2Input is not set by hand as in the direct calls; Process has to supply it from the
  // sentence. The reply ends in slot 11 with weight 6 as its quality.
  ai().pipeline.EI2Cell = cell;
  ai().pipeline.EI2Text1 = "yes";
  Process("yes");
  EXPECT_EQ(ai().pipeline.OutPutFiltre[11], "good");
  EXPECT_EQ(ai().pipeline.OutputRQ[11], 4);
}

// The second call finds the text it has already given out and halves the quality in integers: 7 /
// 2 = 3. Leaving WSBText alone between the calls is what makes it a repeat.
TEST_F(ProcessInputTest, WSBTextGetsWeightTwentyAndHalfOfItWhenRepeated) {
  SetWeight(20, 7);
  ai().replies.WSBText = "bridge";
  ai().replies.WSBMode = 2;
  WSBToOutput(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "bridge");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 7);
  EXPECT_TRUE(Shown("WSB: RQ: 7  control: 2, bridge"));
  WSBToOutput(ai());
  EXPECT_EQ(ai().pipeline.ReplyQuality, 3);

  ai().pipeline.ToPrint = "kept";
  ai().replies.WSBText.clear();
  WSBToOutput(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "kept");
}

TEST_F(ProcessInputTest, OrderFieldAnswersWithF8OrF7) {
  SetWeight(3, 6);
  struct Case {
    int order;
    std::string f7, f8;
    std::string reply;
    int counter;
  };
  const Case cases[] = {
      {3, "seven", "eight", "eight", 18},
      {2, "seven", "eight", "seven", 19},
      {1, "seven", "eight", "", 0},
      {3, "seven", "", "", 18},   // counted, but an empty f8 gives no reply
  };
  for (const Case& k : cases) {
    auto& p = ai().pipeline;
    p.ToPrint.clear();
    p.ReplyQuality = 0;
    ai().analysis.TFReply.clear();
    // The counters add up between calls, and the first and fourth cases share counter 18, so
    // without this reset the fourth would read 2.
    ai().shell.EventCount.fill(0);
    // The function reads the expanded working cell, so nothing is written to the store. Its f3
    // picks the reply: 3 takes f8, 2 takes f7 and 1 takes neither.
    brain::BrainCell& cell = ai().brain.NNExpandedFields;
    cell = brain::BrainCell{};
    cell.Translation3 = k.order;
    cell.Translation7 = k.f7;
    cell.Translation8 = k.f8;
    TransInputUsingField3(ai());
    EXPECT_EQ(p.ToPrint, k.reply) << k.order;
    EXPECT_EQ(ai().analysis.TFReply, k.reply) << k.order;
    EXPECT_EQ(p.ReplyQuality, k.reply.empty() ? 0 : 6) << k.order;
    if (k.counter) {
      EXPECT_EQ(ai().shell.EventCount[std::size_t(k.counter)], 1) << k.order;
    }
  }
}

// The new cell is built from the staging fields, entry 2 as its word and entry 8 as its f12. The
// hyphen gives type 96 and has the complete input sentence kept in f8.
TEST_F(ProcessInputTest, RASWordWithHyphenBecomesType96WithTheSentence) {
  auto& b = ai().brain;
  ai().pipeline.SentenceCode = "B%";
  ai().pipeline.InputSentence = "a well-known dog";
  b.StagingFields[2] = "well-known";
  b.StagingFields[8] = "kept";
  RASWordToTF(ai());
  const int last = t.Cell(1).NodeToCell[0];
  const brain::BrainCell cell = t.Cell(last);
  EXPECT_EQ(cell.Translation6.view(), "well-known");
  EXPECT_EQ(cell.Translation4, 96);
  EXPECT_EQ(cell.Translation8.view(), "a well-known dog");
  EXPECT_EQ(cell.Translation12.view(), "kept");
}

// A code that begins with "BR" marks a teaching sentence, whose word SpecialSCFunctions adds. The
// unchanged last cell number proves that RASWordToTF added no cell.
TEST_F(ProcessInputTest, RASWordIsNotAddedForATeachingSentence) {
  const int before = t.Cell(1).NodeToCell[0];
  ai().pipeline.SentenceCode = "BRB";
  ai().brain.StagingFields[2] = "blorf";
  RASWordToTF(ai());
  EXPECT_EQ(t.Cell(1).NodeToCell[0], before);
  EXPECT_TRUE(Traced("is found RAS word not added"));
}

TEST_F(ProcessInputTest, BrainModeComesFromCell832) {
  brain::BrainCell c = t.Cell(kBrainModeCell);
  c.Translation1 = 7;
  t.PutCell(kBrainModeCell, c);
  ReadBrainMode(ai());
  EXPECT_EQ(ai().analysis.BrainMode, 7);
}

TEST_F(ProcessInputTest, BrainModeFollowsCell832WhileAnInputHoldsItsWrites) {
  // The object needs a name to live until the end of the test; a temporary would end at once.
  // ReadBrainMode has to see a write that is still held, or it would work with the mode from
  // before the input.
  const brain::HeldCellWrites held(ai());
  // The 0 between the others shows that the mode also falls back and does not keep the last
  // non-zero value.
  for (int mode : {3, 0, 7}) {
    std::array<unsigned char, 4> field{};
    brain::SetRecordInt(field.data(), 0, mode);
    ASSERT_TRUE(brain::WriteCellPart(ai(), kBrainModeCell, brain::offset::Translation(1), field));
    ReadBrainMode(ai());
    EXPECT_EQ(ai().analysis.BrainMode, mode);
  }
}

}  // namespace
