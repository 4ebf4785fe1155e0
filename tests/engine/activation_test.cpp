// Cell activation: entry refusals, the cycle, node propagation, action modes and chains.
#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/activation.h"
#include "engine/engine_fixture.h"
#include "engine/network_window.h"
#include "platform/event_loop.h"
#include "core/text_file.h"

namespace {

using engine::NNActivateCell;

// A cell whose output code is its input code as read (no network).
brain::BrainCell CopyCell(std::string_view input, std::string_view tags = "") {
  // The output of such a cell can be told from its input alone, so what a test finds afterwards
  // comes from the links, tags or chain it set up.
  brain::BrainCell c;
  c.CellAction = "cell IN to cell OUT";
  c.InputCode = input;
  // The field from which an activation takes the cell's tags.
  c.WeightsMiscVar04 = tags;
  return c;
}

TEST_F(EngineTest, TheHeaderCellIsRefusedAndNothingChanges) {
  // The refusals are read from the editor's status bar, so the editor has to be open before the
  // activation.
  OpenEditor();
  NNActivateCell(ai(), 1, "Test");
  EXPECT_EQ(Editor(engine::kEditorStatusBar), "Cell 1 is used by the program and cant be activated...");
  EXPECT_EQ(ai().engine.NNEBusy, 0);
  // The header keeps its own number in the field where other cells keep a link, so it must come
  // through untouched.
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2010);
  EXPECT_TRUE(t.Cell(1).OutputCode.empty());
}

TEST_F(EngineTest, TheHeaderCellReachedThroughAChainIsRefusedToo) {
  // Cell 2001 completes its cycle before the next number is looked at, which is why its output is
  // stored although the chain then ends.
  t.PutCell(2001, CopyCell("000000011", "<activate-cell:1>"));
  OpenEditor();
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(Editor(engine::kEditorStatusBar), "Cell 1 is used by the program and cant be activated...");
  EXPECT_EQ(t.Cell(2001).OutputCode, "000000011");
  EXPECT_TRUE(t.Cell(1).OutputCode.empty());
  EXPECT_EQ(ai().engine.NNEBusy, 0);
}

TEST_F(EngineTest, ACellThatRanOnceIsRefusedByNumberButRunsWhenAChainReachesIt) {
  OpenEditor();
  // The code 000000011 is 3, so each real run of this cell adds a "3" to the reply.
  t.PutCell(2001, CopyCell("000000011", "<once><b10-o>"));
  t.PutCell(2002, WithTags("<activate-cell:2001>"));
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(ai().pipeline.ToPrint, "3");
  EXPECT_EQ(ai().engine.TagOnceList, " 2001 ");

  // Emptied so that a refused run can be told from one that printed again.
  ai().pipeline.ToPrint.clear();
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(Editor(engine::kEditorStatusBar), "TagOnce triggered cell activation aborted...");
  EXPECT_EQ(ai().pipeline.ToPrint, "");

  // The once list is checked for the number handed in, not for cells a chain reaches, so 2001
  // prints again.
  NNActivateCell(ai(), 2002, "Test");
  EXPECT_EQ(ai().pipeline.ToPrint, "3");
}

TEST_F(EngineTest, ACellAboveTheLastCellEndsTheChainAndEarlierCyclesKeepTheirEffects) {
  OpenEditor();
  // The traced notification below is looked for in the debug output, which is switched on here.
  ai().shell.DebugMode = 1;
  // The chain goes 2001, 2002, 2050, and the store ends at 2010. Both existing cells keep their
  // outputs; only the third step is refused.
  t.PutCell(2001, CopyCell("000000001", "<activate-cell:2002>"));
  t.PutCell(2002, CopyCell("000000010", "<activate-cell:2050>"));
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(t.Cell(2001).OutputCode, "000000001");
  EXPECT_EQ(t.Cell(2002).OutputCode, "000000010");
  const std::string error = "Error..cell number higher than BD last entry...cell: 2050 call from: Test";
  EXPECT_EQ(Editor(engine::kEditorStatusBar), error);
  EXPECT_TRUE(Traced("Notifications:" + error));
  EXPECT_EQ(ai().engine.NNEBusy, 0);
  // The error text is used up by the time the activation returns, so it cannot be taken for an
  // error of the next one.
  EXPECT_EQ(ai().shell.BrainErrorText, "");
  EXPECT_EQ(ai().shell.MiscVar, "");
}

TEST_F(EngineTest, ANextCellBelowOneIsRefused) {
  OpenEditor();
  // The minus sign is read as part of the number, so the message shows -4 and not 4.
  t.PutCell(2001, CopyCell("000000001", "<activate-cell:-4>"));
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(Editor(engine::kEditorStatusBar), "Error..cell number below 1...cell:-4 call from: Test");
  EXPECT_EQ(ai().engine.NNEBusy, 0);
}

// One link to try: the code of the sending cell, the node whose digit is sent, the node that
// receives it, and the receiver's input code before and after. Nodes here count from the right, 1
// to 9.
struct Propagation {
  const char* output;
  int link;
  int targetNode;
  const char* targetBefore;
  const char* targetAfter;
};
// Lets the test framework print a failing case in words instead of raw bytes.
void PrintTo(const Propagation& p, std::ostream* os) {
  *os << p.output << " link " << p.link << " to node " << p.targetNode << ": '" << p.targetBefore << "'";
}

class PropagationTest : public EngineTest, public ::testing::WithParamInterface<Propagation> {};

TEST_P(PropagationTest, CarriesOneOutputDigitIntoTheLinkedCell) {
  const Propagation& p = GetParam();
  brain::BrainCell a = CopyCell(p.output);
  // Both cells must be stored before the activation, because the digit is written into the stored
  // record of 2002.
  Link(a, p.link, 2002, p.targetNode);
  t.PutCell(2001, a);
  brain::BrainCell target;
  target.InputCode = p.targetBefore;
  t.PutCell(2002, target);
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(t.Cell(2002).InputCode, p.targetAfter);
  // Links are numbered from 1 and the array starts at 0. Even an unusable node number such as 10
  // stays in the record as it was.
  EXPECT_EQ(t.Cell(2001).NodeToNode[std::size_t(p.link - 1)], p.targetNode);   // the record is kept
}

// An empty code is first filled to nine zeros, so the first case ends as "000000001". The last
// case shows that a 0 is carried as well: the fifth digit from the right of nine ones becomes 0. A
// code of another length, such as "101", is left alone.
INSTANTIATE_TEST_SUITE_P(
    Nodes, PropagationTest,
    ::testing::Values(Propagation{"000000001", 1, 1, "", "000000001"},              // node 1 is the rightmost digit
                      Propagation{"100000000", 9, 3, "000000000", "000000100"},     // node 9 is the first
                      Propagation{"000000001", 1, 1, "101", "101"},                 // too short: unchanged
                      Propagation{"000000001", 1, 10, "", ""},                      // node 10 is no link
                      Propagation{"000000001", 1, 0, "", ""},
                      Propagation{"000000000", 1, 5, "111111111", "111101111"}));

TEST_F(EngineTest, NodeCellsCountNodeOneFromTheLeft) {
  brain::BrainCell a = CopyCell("000000001");
  // Unlike the carrying of digits, this list counts from the left. The ninth digit from the left
  // of 000000001 is 1, so entry 9 gets 2005; the first is 0, so entry 1 stays 0 and 2006 does not
  // appear. Target node 0 means no digit is carried.
  Link(a, 9, 2005, 0);
  Link(a, 1, 2006, 0);
  t.PutCell(2001, a);
  NNActivateCell(ai(), 2001, "Test");
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(ai().engine.NodeCells[std::size_t(k)], 0) << k;
  EXPECT_EQ(ai().engine.NodeCells[9], 2005);
}

TEST_F(EngineTest, LinksToCellsOutsideTheStoreAreRefusedAndTheOthersFollowed) {
  OpenEditor();
  // Links 1 and 2 point past the end and below one. Each is reported, and link 3 must still be
  // followed.
  brain::BrainCell a = CopyCell("000000011");
  Link(a, 1, 2050, 1);
  Link(a, 2, -5, 1);
  Link(a, 3, 2002, 1);
  t.PutCell(2001, a);
  ai().shell.DebugMode = 1;
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_TRUE(Traced("Error..cell number higher than BD last entry...cell: 2050 call from: NNActivateCell"));
  EXPECT_TRUE(Traced("Error..cell number below 1...cell:-5 call from: NNActivateCell"));
  EXPECT_EQ(t.Cell(2002).InputCode, "000000000");   // node 3 carries the third digit from the right
  // The refused write to 2050 must not make the file longer.
  EXPECT_EQ(ai().brain.BrainFile.RecordCount(), 2010);
}

TEST_F(EngineTest, CopyActionFillsMissingDigitsWithZeros) {
  // The zeros are added on the right, so "101" keeps its digits at the front and does not become
  // "000000101".
  t.PutCell(2001, CopyCell("101"));
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(t.Cell(2001).OutputCode, "101000000");
  EXPECT_EQ(ai().engine.NNOut, "101000000");
}

TEST_F(EngineTest, EachCycleKeepsThePreviousCodes) {
  t.PutCell(2001, CopyCell("000000111", "<rq:3>"));
  NNActivateCell(ai(), 2001, "Test");
  brain::BrainCell c = t.Cell(2001);
  // A new input between the two runs makes the codes of the runs distinguishable.
  c.InputCode = "000000001";
  t.PutCell(2001, c);
  NNActivateCell(ai(), 2001, "Test");
  c = t.Cell(2001);
  // The previous input is the one the latest cycle used, while the previous output is that of the
  // run before. The value that the new previous input replaced is kept in SavedPreviousInputCode.
  EXPECT_EQ(c.PreviousInputCode, "000000001");
  EXPECT_EQ(c.PreviousOutputCode, "000000111");
  EXPECT_EQ(c.OutputCode, "000000001");
  EXPECT_EQ(ai().engine.SavedPreviousInputCode, "000000111");
}

// The previous codes are set as whole fields are: the record ends as the cell with each code field
// set in turn would be encoded, whatever the codes' lengths and the bytes after their zeros.
TEST_F(EngineTest, TheCodesOfACycleAreStoredAsFieldsSetWhole) {
  // The odd lengths are chosen on purpose, since a shortcut that copies only the visible text
  // would leave different bytes in the record.
  brain::BrainCell c = CopyCell("10101010101010101010");   // twenty digits: nine go through
  c.PreviousInputCode.bytes().fill('p');                    // 255 characters, no closing zero
  c.PreviousInputCode = "0000";                             // four, and the old bytes after the zero
  c.OutputCode.bytes().fill('1');                           // 255 characters: 254 are kept
  c.PreviousOutputCode = std::string(200, '0');
  t.PutCell(2001, c);
  NNActivateCell(ai(), 2001, "Test");

  brain::BrainCell expected = c;
  // Builds the wanted record from the cell as it was before the run, by plain assignment to the
  // whole fields.
  expected.PreviousInputCode = c.InputCode.view();
  expected.PreviousOutputCode = c.OutputCode.view();
  expected.OutputCode = "101010101";
  brain::CellBytes want, have;
  brain::EncodeCell(expected, want);
  // Raw bytes are compared because a comparison of texts stops at the closing zero and would miss
  // what lies behind it.
  ASSERT_TRUE(ai().brain.BrainFile.Read(2001, have));
  // Gives the position of the first difference, which helps to find the field concerned.
  const auto differs = std::mismatch(want.begin(), want.end(), have.begin());
  EXPECT_EQ(differs.first, want.end()) << "first byte that differs: " << (differs.first - want.begin());
  EXPECT_EQ(t.Cell(2001).PreviousOutputCode.size(), brain::kTextSize - 1);
  EXPECT_EQ(ai().engine.SavedPreviousInputCode, "0000");
}

TEST_F(EngineTest, ACodeHandedInBecomesTheInputCodeOfTheFirstCycle) {
  t.PutCell(2001, CopyCell("000000000"));
  // This code wins over the stored zeros and is written into the cell. It is emptied once used, so
  // it does not reach a later activation.
  ai().engine.NNUseThisCode = "110000000";
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(t.Cell(2001).InputCode, "110000000");
  EXPECT_EQ(t.Cell(2001).OutputCode, "110000000");
  EXPECT_EQ(ai().engine.NNUseThisCode, "");
}

TEST_F(EngineTest, AChainBetweenTwoCellsStopsAtTheLimitWithAStatusLine) {
  t.PutCell(2001, CopyCell("000000001", "<activate-cell:2002>"));
  // Cell 2002 adds one "x" per run and runs in every second cycle, so the length of the reply
  // counts half of the cycles allowed.
  t.PutCell(2002, CopyCell("000000001", "<activate-cell:2001><toprint+swopvar>"));
  ai().engine.SwopVar = "x";
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(ai().pipeline.ToPrint.size(), std::size_t(engine::kMaxChainCycles / 2));   // B ran every other cycle
  ASSERT_FALSE(t.StatusLines().empty());
  EXPECT_NE(t.StatusLines().back().find("chain of cells stopped"), std::string::npos);
  EXPECT_EQ(ai().engine.NNEBusy, 0);
}

TEST_F(EngineTest, RepliesSeenAreCollectedOnceEachAndAnEmptyReplyAddsABlankPerCycle) {
  t.PutCell(2001, CopyCell("000000001", "<activate-cell:2002>"));
  t.PutCell(2002, CopyCell("000000001", "<activate-cell:2003>"));
  t.PutCell(2003, CopyCell("000000001"));
  NNActivateCell(ai(), 2001, "Test");
  // Three cycles with an empty reply add three blanks.
  EXPECT_EQ(ai().engine.AllNNEOutputs, "   ");

  // The list keeps growing over activations, so it is emptied to see the second run alone.
  ai().engine.AllNNEOutputs.clear();
  ai().pipeline.ToPrint = "hi";
  NNActivateCell(ai(), 2001, "Test");
  // The reply "hi" is there in all three cycles but is collected only once.
  EXPECT_EQ(ai().engine.AllNNEOutputs, " hi");
}

TEST_F(EngineTest, ActionModesSetTheReply) {
  brain::BrainCell c = CopyCell("000000001");
  c.Translation6 = "dog";
  // In this mode the reply is the word in field 6, not the code.
  c.CellAction = "cell IN to cell OUT no code";
  t.PutCell(2001, c);
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(ai().pipeline.ToPrint, "dog");

  // What follows "words:" becomes the whole reply and replaces the "dog" of the run before.
  c.CellAction = "words:hello there";
  t.PutCell(2002, c);
  NNActivateCell(ai(), 2002, "Test");
  EXPECT_EQ(ai().pipeline.ToPrint, "hello there");

  ai().shell.RQWeights[32] = 6;
  // The collected text and the current reply are joined: " a b" and "c" give " a b c". The quality
  // then comes from weight 32.
  ai().engine.AllNNEOutputs = " a b";
  ai().pipeline.ToPrint = "c";
  c.CellAction = "all NNE outputs";
  t.PutCell(2003, c);
  NNActivateCell(ai(), 2003, "Test");
  EXPECT_EQ(ai().pipeline.ToPrint, " a b c");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);

  c = CopyCell("000000101");
  c.CellAction = "cell IN to cell OUT, cell OUT to cell IN";
  // The output is filled to "011000000" and written back, so the input code ends with nine digits
  // too.
  c.InputCode = "011";
  t.PutCell(2004, c);
  NNActivateCell(ai(), 2004, "Test");
  EXPECT_EQ(t.Cell(2004).InputCode, "011000000");
}

TEST_F(EngineTest, AVisionScanStopsAtTheFirstRowThatDiffersFromTheReference) {
  brain::BrainCell reference;
  // Each row's code is compared with this field of the reference cell.
  reference.Translation11 = "000000011";
  t.PutCell(engine::kVisionReferenceCell, reference);
  t.PutCell(2001, CopyCell(""));
  auto& e = ai().engine;
  // Rows 1 and 2 match and row 3 does not, so the count stops at 2 and the output becomes row 3's
  // code.
  for (int r = 1; r <= 9; ++r) e.NNEVSMisc01[std::size_t(r)] = r == 3 ? "000000111" : "000000011";
  ai().vision.VisionScan = 9;
  ai().shell.DebugMode = 1;
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_TRUE(Traced("Vision Scan...FAIL...VSCCount: 2"));
  EXPECT_TRUE(Traced("Vision Scan...VSCCount: 2"));
  // Must be checked before the second scan, because the debug lines of both scans pile up.
  EXPECT_FALSE(Traced("ALL OK"));
  EXPECT_EQ(ai().vision.VisionScan, 1);
  EXPECT_EQ(t.Cell(2001).OutputCode, "000000111");
  EXPECT_TRUE(t.Cell(2001).InputCode.empty());   // the rows' codes stay in the buffer

  for (int r = 1; r <= 9; ++r) e.NNEVSMisc01[std::size_t(r)] = "000000011";
  // The first scan left VisionScan at 1, so it has to be set again to start another.
  ai().vision.VisionScan = 9;
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_TRUE(Traced("Vision Scan...ALL OK...VSCCount: 9"));
}

// Cell 2001 copies its code 000000101 and links node 1 to 2002 (node 2) and node 3 to 2003
// (node 1); 2002 runs an identity network; 2003 jumps into field 7 when its input is 000000001.
TEST_F(EngineTest, AHandBuiltChainBuildsTheReplyAndCarriesTheCodes) {
  // The first cycle prints 5 for code 101. Node 1 puts a 1 into node 2 of cell 2002, giving
  // 000000010, and node 3 puts a 1 into node 1 of cell 2003, giving 000000001.
  brain::BrainCell a = CopyCell("000000101", "<clear><b10-o><rq:7><activate-cell:2002>");
  Link(a, 1, 2002, 2);
  Link(a, 3, 2003, 1);
  t.PutCell(2001, a);

  brain::BrainCell b = WithTags("<code-o><activate-cell:2003>");
  b.WeightsFile = "2002.nnt";
  // Weights 1 to 81 lead to the hidden neurons and 82 to 162 to the outputs, nine for each neuron.
  // For n = 2 the indexes are 11 and 92. A single 1 in each group passes every digit through
  // unchanged.
  for (int n = 1; n <= 9; ++n) {
    b.CellWeights[std::size_t(9 * (n - 1) + n)] = 1.0f;        // hidden n from input n
    b.CellWeights[std::size_t(81 + 9 * (n - 1) + n)] = 1.0f;   // output n from hidden n
  }
  t.PutCell(2002, b);

  brain::BrainCell c = CopyCell("", "<f7-ifi=000000001>");
  // Field 7 saves the reply "5000000010", clears it, prints this cell's code and adds the saved
  // text, so the newest code comes first.
  c.Translation7 = "<swopvar=toprint><clear><code-o><toprint+swopvar><rq:4>";
  // The code's ninth digit from the left is 1, so 2004 shows up in NodeCells[9]. Target node 0
  // keeps a digit from being carried there.
  Link(c, 9, 2004, 0);
  t.PutCell(2003, c);

  NNActivateCell(ai(), 2001, "Test");

  EXPECT_EQ(ai().pipeline.ToPrint, "0000000015000000010");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 4);
  EXPECT_EQ(t.Cell(2001).OutputCode, "000000101");
  EXPECT_EQ(t.Cell(2002).InputCode, "000000010");
  EXPECT_EQ(t.Cell(2002).OutputCode, "000000010");
  EXPECT_EQ(t.Cell(2003).InputCode, "000000001");
  EXPECT_EQ(t.Cell(2003).OutputCode, "000000001");
  // The reply is collected as it stood when each cycle began: empty, then "5", then "5000000010",
  // each with a blank before it. The final reply is therefore not in the list.
  EXPECT_EQ(ai().engine.AllNNEOutputs, "  5 5000000010");
  EXPECT_EQ(ai().engine.ProcessCellNumber, 2003);
  EXPECT_EQ(ai().engine.NodeCells[9], 2004);
  EXPECT_EQ(ai().engine.NNEBusy, 0);
}

TEST_F(EngineTest, TheEditorShowsTheActivationAndItsReply) {
  OpenEditor();
  // Makes the editor show the cell that is about to run.
  ai().brain.NNECellNumber = 2001;
  t.PutCell(2001, CopyCell("000000000", "<b10-o>"));
  // Handed in so that the displayed input differs from the stored zeros; binary 110 is the 6 in
  // the status bar.
  ai().engine.NNUseThisCode = "000000110";
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(Editor(engine::kEditorStatusBar), "Test activating cell: 2001, output: 6");
  EXPECT_EQ(Editor(engine::kEditorInputCode), "000000110");
  EXPECT_EQ(Editor(engine::kEditorOutputCode), "000000110");
}

TEST_F(EngineTest, ActivationsNestedTooDeepAreRefusedWithAStatusLine) {
  // The cell needs a tag because the event loop is pumped while tags run, and that is how the
  // posted call gets inside an activation.
  t.PutCell(2001, WithTags("<x>"));
  auto& loop = ai().platform.loop();
  int runs = 0, deepest = 0;
  std::function<void()> nest = [&] {
    // Noted on entry, so the highest value seen is the depth at which the next activation is
    // refused.
    deepest = std::max(deepest, ai().engine.ActivationDepth);
    // Posted before activating, so the pump inside that activation finds it and goes one level
    // deeper. The bound of twice the limit ends the test even if no activation were refused.
    if (++runs < 2 * engine::kMaxActivationDepth) loop.Post(nest);
    NNActivateCell(ai(), 2001, "Test");
  };
  loop.Post(nest);
  loop.PumpPending();
  EXPECT_EQ(deepest, engine::kMaxActivationDepth);
  bool refused = false;
  for (const auto& line : t.StatusLines()) refused |= line.find("nested too deep") != std::string::npos;
  EXPECT_TRUE(refused);
  // The refused calls must leave the depth balanced, or later activations would start with fewer
  // levels to use.
  EXPECT_EQ(ai().engine.ActivationDepth, 0);
  EXPECT_EQ(ai().engine.NNEBusy, 0);
}

TEST_F(EngineTest, AnInnerActivationLeavesTheOuterOneBusy) {
  t.PutCell(2001, WithTags("<x><b10-o>"));
  t.PutCell(2002, WithTags(""));
  // A value that cannot result from the inner run, so the check also fails if the posted call
  // never happened.
  int busyAfterInner = -1;
  ai().platform.loop().Post([&] {
    // Runs from the pump inside the outer activation. Its end must not mark the engine idle while
    // the outer cell is still working.
    NNActivateCell(ai(), 2002, "Inner");
    busyAfterInner = ai().engine.NNEBusy;
  });
  NNActivateCell(ai(), 2001, "Outer");
  EXPECT_EQ(busyAfterInner, 1);
  EXPECT_EQ(ai().engine.NNEBusy, 0);
}

TEST_F(EngineTest, AnActivationFromAnotherThreadRunsOnTheGuiThread) {
  t.PutCell(2001, CopyCell("000000000"));
  // Only queues the request. After the join the output is still empty, so nothing ran on the other
  // thread; the cell runs when this thread pumps the loop.
  std::thread midi([&] { engine::PostActivateCell(ai(), 2001, "MidiInProc", "000000011"); });
  midi.join();
  EXPECT_TRUE(t.Cell(2001).OutputCode.empty());
  ai().platform.loop().PumpPending();
  EXPECT_EQ(t.Cell(2001).OutputCode, "000000011");
}

TEST_F(EngineTest, AnActivationFromAnotherThreadWaitsForTheRunningOneToEnd) {
  t.PutCell(2001, WithTags("<x><b10-o>"));
  t.PutCell(2002, CopyCell("000000000"));
  std::thread image([&] { engine::PostActivateCell(ai(), 2002, "ILSControl", "000000111"); });
  image.join();
  // The queued request is already waiting when this activation pumps, yet it must not start in the
  // middle of it. ProcessCellNumber would otherwise end as 2002.
  NNActivateCell(ai(), 2001, "Test");   // pumps while its tags run
  EXPECT_EQ(ai().engine.ProcessCellNumber, 2001);
  EXPECT_TRUE(t.Cell(2002).OutputCode.empty());
  ai().platform.loop().PumpPending();
  EXPECT_EQ(t.Cell(2002).OutputCode.str(), "000000111");
}

TEST_F(EngineTest, CellInCellFiltreAnnouncesItsWork) {
  ai().shell.DebugMode = 1;
  brain::BrainCell c;
  // Gives the filter a link to work on: node 2 to cell 2005.
  Link(c, 2, 2005, 1);
  t.PutCell(engine::kInCellFiltreCell, c);
  NNActivateCell(ai(), engine::kInCellFiltreCell, "Test");
  EXPECT_TRUE(Traced("Notifications:Starting InCell filtre..."));
  EXPECT_TRUE(Traced("Notifications:Finished"));
}

}  // namespace

namespace {


TEST_F(EngineTest, ARefusedCellGoesToTheDailyLogWhenLoggingIsOn) {
  // Has to be on before the refusal, since the error is written to the log while the activation
  // runs and its text is gone afterwards.
  ai().shell.LogOn = 1;
  t.PutCell(2001, WithTags("<activate-cell:2050>"));
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_NE(LogText().find("has there been a brain error trigger: Error..cell number higher than BD last "
                                   "entry...cell: 2050 call from: Test"),
            std::string::npos);
  EXPECT_EQ(ai().shell.BrainErrorText, "");
}

TEST_F(EngineTest, CellInCellFiltreRemovesLinksToItsCellsOnceTheUserAgrees) {
  brain::BrainCell filter;
  // The filter names a pair of node and cell: node 2 together with 2005. A link is removed only
  // when both agree.
  Link(filter, 2, 2005, 1);
  t.PutCell(engine::kInCellFiltreCell, filter);
  brain::BrainCell linked;
  Link(linked, 2, 2005, 3);
  Link(linked, 4, 2005, 3);
  t.PutCell(2003, linked);
  // The answer must be waiting before the activation, because the question is asked in the middle
  // of it.
  t.platform().headlessUi().ScriptMessageBoxAnswer(platform::kIdYes);
  NNActivateCell(ai(), engine::kInCellFiltreCell, "Test");
  EXPECT_EQ(t.Cell(2003).NodeToCell[1], 0);      // node 2 pointed to 2005: removed
  EXPECT_EQ(t.Cell(2003).NodeToCell[3], 2005);   // node 4 is not node 2: kept
  // The filter cell contains the same pair itself and must not be stripped by its own work.
  EXPECT_EQ(t.Cell(engine::kInCellFiltreCell).NodeToCell[1], 2005);
}

// A cell with weights loads them into the network. A network cell's score lines and output
// bits are those of its own pass; a copy cell runs no pass, and its bits stay as loading the
// weights latched them from the network's last output, for the next count of the codes.
TEST_F(EngineTest, LoadedWeightsShowTheScoreOfThePassOrOfTheLastOutputForACopyCell) {
  OpenEditor();
  auto& e = ai().engine;
  brain::BrainCell net = WithTags("");
  net.WeightsFile = "weights/2001.nnt";
  net.InputCode = "100000000";
  net.CellWeights[1] = 1.0f;             // hidden neuron 1 takes input 1
  // Each output neuron has nine weights after the first 81, so neuron 3 starts after 81 + 18, and
  // its weight from hidden neuron 1 is number 100. Input 1 then lights the third digit from the
  // left.
  net.CellWeights[81 + 18 + 1] = 1.0f;   // output neuron 3 takes hidden neuron 1
  t.PutCell(2001, net);
  // Emptied first, so the score line found later was written by this activation.
  ai().platform.ui().SetText(ai().brain.BrainDialog, engine::kEditorScoreLine, "");
  NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(e.NNOut, "001000000");
  EXPECT_EQ(Editor(engine::kEditorScoreLine), engine::NNScoreLine(ai()));
  EXPECT_EQ(e.NNOutputBits[3], 0) << "counted and cleared with the codes";

  // Copies its code but also has a weights file, so the weights are loaded although no pass
  // follows. Output bit 3 then still reflects cell 2001's pass and not this cell's code.
  brain::BrainCell copy = CopyCell("010000000");
  copy.WeightsFile = "weights/2002.nnt";
  t.PutCell(2002, copy);
  ai().platform.ui().SetText(ai().brain.BrainDialog, engine::kEditorScoreLine, "");
  NNActivateCell(ai(), 2002, "Test");
  EXPECT_EQ(e.NNOut, "010000000");
  EXPECT_EQ(Editor(engine::kEditorScoreLine), engine::NNScoreLine(ai()));
  EXPECT_EQ(e.NNOutputBits[3], 1) << "the last pass's output, latched when the weights were loaded";
}

// However the activation ends, the record buffer holds the last activated cell as the store
// holds it: tags that read another cell into it, and the reply of f3, leave it so as well.
// An activation that stops before it runs tells so and leaves the record buffer as it was; one
// that runs, even when a later cycle of its chain is refused, has read a cell into the buffer.
TEST_F(EngineTest, AnActivationTellsWhetherItReadACell) {
  t.PutCell(2001, CopyCell("000000001"));
  t.PutCell(2002, CopyCell("000000001", "<activate-cell:2050>"));
  // Put into the buffer before each case, so that an untouched buffer can be recognised by its
  // word.
  brain::BrainCell marker = WithTags("");
  marker.Translation6 = "marker";
  t.PutCell(2003, marker);
  // The start state of one case and whether the activation should report that it read a cell.
  struct Case {
    const char* name;
    int cell;
    const char* tagOnce;
    int depth;
    bool read;
  };
  const Case cases[] = {
      {"runs", 2001, "", 0, true},
      {"a later cycle refused", 2002, "", 0, true},
      {"the header cell", 1, "", 0, false},
      {"outside the store", 2050, "", 0, false},
      {"below one", -3, "", 0, false},
      {"ran once", 2001, " 2001 ", 0, false},
      {"nested too deep", 2001, "", engine::kMaxActivationDepth, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ai().engine.TagOnceList = c.tagOnce;
    // Sets the depth directly, which stands in for real nesting up to the limit.
    ai().engine.ActivationDepth = c.depth;
    brain::ReadCell(ai(), 2003);
    EXPECT_EQ(NNActivateCell(ai(), c.cell, "Test"), c.read);
    // Put back to 0 at once so the chosen depth does not leak into what follows.
    ai().engine.ActivationDepth = 0;
    // Where a cell was read the marker is expected to be gone, so it is checked only for the
    // refused cases.
    if (!c.read) {
      EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "marker");
    }
  }
}

TEST_F(EngineTest, TheBufferEndsHoldingTheActivatedCellAsStored) {
  brain::BrainCell other = WithTags("");
  other.Translation6 = "other";
  t.PutCell(2002, other);
  // One way for an activation to end: its tags, and the value of field 3 that selects the reply of
  // f3.
  struct Case {
    const char* name;
    const char* tags;
    int f3;
  };
  const Case cases[] = {{"no tags", "", 0}, {"another cell read", "<nodewords-cell:2002>", 0},
                        {"reply of f3", "", 3}, {"text but no tag", "plain words", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brain::BrainCell cell = WithTags(c.tags);
    cell.Translation6 = "activated";
    cell.Translation3 = c.f3;
    cell.Translation8 = "the reply";
    cell.InputCode = "101000000";
    t.PutCell(2001, cell);
    // Fills the buffer with the other cell, so a buffer that was never reloaded would show
    // "other".
    brain::ReadCell(ai(), 2002);
    NNActivateCell(ai(), 2001, "Test");
    brain::CellBytes stored, buffer;
    // Taken from the store after the run, because the activation itself changes the codes in the
    // record.
    ASSERT_TRUE(brain::ReadCellPart(ai(), 2001, 0, stored));
    brain::EncodeCell(ai().brain.NNExpandedFields, buffer);
    // Compares the encoded forms, so a difference in a field no check names would also be found.
    EXPECT_TRUE(buffer == stored);
    EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "activated");
  }
}

}  // namespace
