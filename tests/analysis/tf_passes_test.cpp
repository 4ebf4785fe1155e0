/*
 * Checks how a dissected sentence is matched against the cells of the store, and which reply,
 * mode, pattern list or system command comes out of it. Each test puts hand-made cells at fixed
 * numbers, dissects a sentence and runs the pass over it; the results are then read from the
 * shared pipeline, analysis, keyword and shell state. Dissecting has to come first, because the
 * pass works on the words and sentence code it leaves behind, and the third pass in turn uses the
 * noun and verb found before it. State carries over between passes within one test, so a test that
 * runs several resets the fields it compares.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysis/tf_passes.h"
#include "analysis/translation_passes.h"
#include "analysis_fixture.h"

namespace {

// A file that can't be opened reads as an empty string, so a comparison with expected text fails
// instead of throwing.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the code under test touches it. An existing file is truncated.
void WriteAll(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

// Gives the tests a store, two known reply weights and a one-call way to run a sentence through
// the pass.
class TFPassTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // The two weights differ so that an expected ReplyQuality shows which one was used: 6 for word
    // and sentence-code replies, 5 for the noun-verb answer.
    ai().shell.RQWeights[14] = 6;   // RQ weight 4
    ai().shell.RQWeights[15] = 5;   // RQ weight 5
  }
  // f1 is the brain mode the cell switches to, with 0 leaving the mode as it is; f7 is the text it
  // answers with.
  brain::BrainCell Reply(const std::string& word, int type, int f1, const std::string& f7) {
    brain::BrainCell c = Word(word, type);
    c.Translation1 = f1;
    c.Translation7 = f7;
    return c;
  }
  // Neither BrainMode nor ToPrint is reset here, so a caller that needs a fixed starting point
  // sets them first.
  void Pass(const std::string& sentence) {
    Dissect(sentence);
    analysis::TransInputUsingTF(ai());
  }
  // Records the file operations and can make copies fail through failCopies. The record grows over
  // all passes of a test, so a check on it also covers the earlier passes.
  platform::RecordingSystemCommands& system() { return t.platform().recordedSystem(); }
  std::vector<platform::RecordingProgramStarter::Request>& programs() { return t.platform().recordedPrograms().requests; }
};

// The blanks around the reply come from appending: field 7 holds "hi there" and the output becomes
// " hi there ".
TEST_F(TFPassTest, AWordCellAnswersWithItsField7InAnAppendingMode) {
  Put(900, Reply("hello", 9, 8, "hi there"));   // f1 = 8 switches to the appending mode
  ai().analysis.BrainMode = 0;
  Pass("hello");
  EXPECT_EQ(ai().pipeline.ToPrint, " hi there ");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
  EXPECT_EQ(ai().analysis.StageOutputs[9], " hi there ");
}

// The switch takes effect within the sentence: "quiet" sets mode 5, and "red" and "blue", whose f1
// is 0, then answer in that mode. Each answer brings its own two blanks, hence the double blank in
// " colour  sky ".
TEST_F(TFPassTest, BrainModeSwitchesByTheMatchedWordCells) {
  Put(900, Reply("quiet", 9, 5, "never said"));   // switches to word match and says nothing itself
  Put(901, Reply("red", 3, 0, "colour"));
  Put(902, Reply("blue", 3, 0, "sky"));
  ai().analysis.BrainMode = 0;
  Pass("quiet red blue");
  EXPECT_EQ(ai().analysis.BrainMode, 5);
  EXPECT_EQ(ai().pipeline.ToPrint, " colour  sky ");

  Put(903, Reply("stop", 9, 7, "stopped"));
  ai().analysis.BrainMode = 0;
  ai().pipeline.ToPrint.clear();
  // Unlike the cell with f1 = 5, the one with f1 = 7 still gives its own answer while switching
  // the mode.
  Pass("stop");
  EXPECT_EQ(ai().analysis.BrainMode, 7);   // the pipeline ends after this stage
  EXPECT_EQ(ai().pipeline.ToPrint, " stopped ");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);

  // The cell for "red" is still in the store with an answer, so an empty output shows that the
  // mode held it back and not that the word was missing.
  for (int mode : {7, 8, 9, 10}) {   // these modes read the cells without matching any
    ai().analysis.BrainMode = mode;
    ai().pipeline.ToPrint.clear();
    Pass("red");
    EXPECT_EQ(ai().pipeline.ToPrint, "") << mode;
  }
}

// Both "canine" and "hound" have "dog" in field 12; the higher cell, 1200, wins over 900. Cell
// 1300 is higher still but is passed over for its type 32.
TEST_F(TFPassTest, DetailModeReplacesEachWordByTheLastCellWhoseDetailHoldsIt) {
  brain::BrainCell canine = Word("canine", 2);
  canine.Translation12 = "a dog or wolf";
  Put(900, canine);
  brain::BrainCell hound = Word("hound", 2);
  hound.Translation12 = "hunting dog";
  Put(1200, hound);
  brain::BrainCell typeCell = Word("%", 32);   // sentence-type cells never give their word
  typeCell.Translation12 = "dog";
  Put(1300, typeCell);
  Put(1400, Word("dog", 2));
  ai().analysis.BrainMode = 6;
  Pass("dog walks dog");
  EXPECT_EQ(ai().pipeline.ToPrint, "hound walks ");   // an unknown word is copied; a repeat adds its blank only
  EXPECT_EQ(ai().pipeline.ReplyQuality, 7);
}

// "dog" (type 2) and "eats" (type 4) give the sentence code "%'", which is the word of cell 950.
// The scan runs once per input word, so the cell is met twice and fills two list entries, yet its
// reply is printed once.
TEST_F(TFPassTest, ASentenceCodeCellAnswersWithField8AndIsListedOncePerWord) {
  Put(900, Word("dog", 2));
  Put(901, Word("eats", 4));
  brain::BrainCell code = Word("%'", 135);
  code.Translation8 = "dogs do eat";
  code.WeightsMiscVar04 = "<rq:4>";
  Put(950, code);
  Pass("dog eats");
  EXPECT_EQ(ai().pipeline.ToPrint, "dogs do eat");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
  EXPECT_EQ(ai().analysis.StageOutputs[8], "dogs do eat");   // copied again at the second word
  EXPECT_EQ(ai().brain.FromTFTags, "<rq:4>");
  // Reading the weight also empties the tags, so a second read would not find <rq:4> again.
  EXPECT_EQ(analysis::RQFromTag(ai(), 0), 4);
  EXPECT_EQ(ai().brain.FromTFTags, "");
  EXPECT_EQ(ai().analysis.PatternCount, 2);
  EXPECT_EQ(ai().analysis.PatternList[1], 950);
  EXPECT_EQ(ai().analysis.PatternList[2], 950);
}

TEST_F(TFPassTest, TheRecordBufferEndsHoldingTheLastCellOrElseTheHeader) {
  Put(900, Reply("hello", 9, 0, "hi there"));
  Put(2004, Word("tail", 9));
  ai().analysis.BrainMode = 0;
  Pass("hello");
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.view(), "tail");

  // A header without a last cell scans nothing and leaves itself in the buffer.
  brain::BrainCell header = t.Cell(1);
  // Field 0 of NodeToCell in cell 1 gives the pass its last cell; setting it to 0 leaves no cell
  // to scan.
  header.Translation6 = "header";
  header.NodeToCell[0] = 0;
  Put(1, header);
  Dissect("hello");
  // The stale word goes in after Dissect, and the pass is called directly instead of through Pass,
  // so only the pass itself can have replaced it.
  ai().brain.NNExpandedFields = Word("stale", 9);
  analysis::TransInputUsingTF(ai());
  EXPECT_EQ(ai().analysis.TFLastCell, 0);
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.view(), "header");
}

// Calls the pattern step directly, with the record buffer and scan cell set by hand as the scan
// would leave them. All six words are parts of the sentence code, so each is listed.
TEST_F(TFPassTest, ThePatternListWrapsAfterFourEntries) {
  auto& an = ai().analysis;
  ai().pipeline.SentenceCode = "%'&%'";
  const char* words[] = {"%", "'", "&", "%'", "'&", "&%"};
  for (int k = 0; k < 6; ++k) {
    ai().brain.NNExpandedFields = Word(words[k], 60);
    an.TFScanCell = 900 + k;
    analysis::TFsub01(ai());
    if (k == 4) {
      // Writing slot 5 sets the count back to 1, so the next cell goes to slot 2 and slot 1 keeps
      // its first entry.
      EXPECT_EQ(an.PatternCount, 1);   // five cells: the pattern stage sees entry 1 only
    }
  }
  EXPECT_EQ(an.PatternCount, 2);
  EXPECT_EQ(an.PatternList[1], 900);
  EXPECT_EQ(an.PatternList[5], 904);
  EXPECT_EQ(an.PatternList[2], 905);
  // The same pattern word again is not listed twice.
  ai().brain.NNExpandedFields = Word("&%", 60);
  // The scan cell is still 905 and the word is unchanged, so the count staying at 2 shows that the
  // repeat was dropped.
  analysis::TFsub01(ai());
  EXPECT_EQ(an.PatternCount, 2);
}

TEST_F(TFPassTest, ThePassListsThePatternCellsOfTheStoreInCellOrderForEveryWord) {
  Put(950, Word("dog", 2));
  Put(951, Word("eats", 4));
  Put(952, Word("red", 3));
  const char* patterns[] = {"%", "'", "&", "%'", "'&", "%'&"};   // 900..905; the last is the whole code
  for (int k = 0; k < 6; ++k) Put(900 + k, Word(patterns[k], k % 2 == 0 ? 60 : 61));
  Put(906, Word("%&", 60));   // not a part of the code
  Pass("dog eats red");
  // Each of the three word scans lists 900..904 once and 905 twice (as the sentence code and as
  // a pattern): 21 entries written 1, 2, 3, 4, 5, 2, 3, 4, 5, ...
  auto& an = ai().analysis;
  // Entry 1 stays in slot 1, and entries 2 to 21 go round slots 2 to 5 five times. The last four,
  // 903, 904, 905 and 905, are what remains, and the count has just wrapped to 1.
  EXPECT_EQ(an.PatternCount, 1);
  EXPECT_EQ((std::vector<int>(an.PatternList.begin() + 1, an.PatternList.begin() + 6)),
            (std::vector<int>{900, 903, 904, 905, 905}));
  // Six pattern cells for each of three words make 18; the second listing of 905 is counted as a
  // sentence-code match instead.
  EXPECT_EQ(ai().shell.EventCount[10], 18);   // new pattern cells
  EXPECT_EQ(ai().shell.EventCount[9], 3);     // sentence-code matches
}

// "%" occurs twice in the code but its cell must be counted once per scan, so five matching cells
// over three words give 15.
TEST_F(TFPassTest, ACodeWithARepeatedPartFindsEveryPartOfItOnce) {
  Put(950, Word("dog", 2));
  Put(951, Word("cat", 2));
  Put(952, Word("eats", 4));
  // The parts of "%%'": "%" twice, "%%", "%'", "%%'" and "'"; "'%" and "%%%" are not parts.
  const char* patterns[] = {"%", "%%", "%'", "%%'", "'", "'%", "%%%"};   // 900..906
  for (int k = 0; k < 7; ++k) Put(900 + k, Word(patterns[k], 60));
  Pass("dog cat eats");
  ASSERT_EQ(ai().pipeline.SentenceCode, "%%'");
  // Each word scan meets the five parts once, in cell order: the last one is the code itself.
  EXPECT_EQ(ai().shell.EventCount[10], 15);
  EXPECT_EQ(ai().shell.EventCount[9], 3);
}

// Word order decides, not cell order: "alpha" comes first in the sentence and is queued although
// its cell, 901, lies above 900. "beta" is matched last and so leaves its cell in ACCell. The
// keyword is queued in lower case.
TEST_F(TFPassTest, TheFirstKeywordCellIsQueuedAndTheLastACCellKept) {
  brain::BrainCell beta = Word("beta", 9);
  beta.Translation5 = "KWB";
  beta.Translation2 = 3;
  Put(900, beta);
  brain::BrainCell alpha = Word("alpha", 9);
  alpha.Translation5 = "KWA";
  alpha.Translation2 = 3;
  Put(901, alpha);
  Pass("alpha beta");
  EXPECT_EQ(ai().keywords.CreateAReply, "kwa");
  EXPECT_EQ(ai().keywords.KeywordCellNumber, 901);
  EXPECT_EQ(ai().analysis.OneAndHalfCell, 901);
  EXPECT_EQ(ai().analysis.ACCell, 900);
}

// The answer is the noun and verb followed by words from the noun's field 12, each with a blank on
// both sides: "dog eats", " bone ", " cat ". The field 12 of "bone" contains the verb "eats".
TEST_F(TFPassTest, QuestionNounVerbAnswer) {
  brain::BrainCell dog = Word("dog", 2);
  dog.Translation12 = "bone cat";
  Put(900, dog);
  Put(901, Word("eats", 4));
  brain::BrainCell bone = Word("bone", 2);
  bone.Translation12 = "dogs eats it";
  Put(902, bone);
  brain::BrainCell cat = Word("cat", 2);
  cat.Translation12 = "sleeps";
  Put(903, cat);
  Pass("dog eats");
  EXPECT_EQ(ai().analysis.Noun[0], "dog");
  EXPECT_EQ(ai().analysis.Verb[0], "eats");
  analysis::ThirdPassTF(ai());
  EXPECT_EQ(ai().analysis.StageOutputs[6], "dog eats bone  cat ");
  EXPECT_EQ(ai().analysis.QNVFound, 1);
  EXPECT_EQ(ai().pipeline.ReplyQuality, 5);
}

TEST_F(TFPassTest, QNVWithoutVerbHandsOnWhatTheAnswerHolds) {
  Put(900, Word("dog", 2));
  Pass("dog");
  analysis::ThirdPassTF(ai());
  EXPECT_EQ(ai().analysis.StageOutputs[6], "");
  EXPECT_EQ(ai().analysis.QNVFound, 0);
}

// Adds a two-word sentence, "do it", whose second cell describes a system command.
class SystemCommandTest : public TFPassTest {
 protected:
  // "do" is an instruction word (type 33); the second word's cell carries the command.
  void Command(int operation, const std::string& f9, const std::string& f10, int type = 9) {
    // The cell numbers are fixed, so a later call replaces the earlier command, and a repeated
    // Pass without a new call runs the same one again.
    Put(900, Word("do", 33));
    brain::BrainCell c = Word("it", type);
    // Field 2 selects the operation: 1 runs, 2 copies, 4 deletes, 5 moves. Fields 9 and 10 hold
    // its operands and field 8 the reply.
    c.Translation2 = operation;
    c.Translation8 = "done";
    c.Translation9 = f9;
    c.Translation10 = f10;
    Put(901, c);
  }
  std::filesystem::path home() { return t.home(); }
};

// SkipRAS must stay 0 as well: a blocked command doesn't count as one that was carried out.
TEST_F(SystemCommandTest, TheFirewallBlocksEveryCommand) {
  ai().shell.Firewall = 1;
  WriteAll(home() / "src.txt", "source");
  for (int operation : {1, 2, 4, 5}) {
    Command(operation, "src.txt", "dst.txt");
    Pass("do it");
    EXPECT_TRUE(system().calls.empty()) << operation;
    EXPECT_TRUE(programs().empty()) << operation;
    EXPECT_EQ(ai().analysis.SkipRAS, 0);
  }
  EXPECT_TRUE(Shown("BD: SYS:  system commands deactivated FIREWALL... "));
  EXPECT_TRUE(std::filesystem::exists(home() / "src.txt"));
  EXPECT_FALSE(std::filesystem::exists(home() / "dst.txt"));
}

TEST_F(SystemCommandTest, RunStartsTheProgramWithArgumentsAndNoShell) {
  WriteAll(home() / "tool.sh", "#!/bin/sh\n");
  // The execute bit is set here, while notes.txt in the next test has none and goes to the opener.
  std::filesystem::permissions(home() / "tool.sh", std::filesystem::perms::owner_all);
  Command(1, "tool.sh", "a \"b c\";rm", 9);
  Pass("do it");
  ASSERT_EQ(programs().size(), 1u);
  EXPECT_FALSE(programs()[0].open);
  EXPECT_EQ(programs()[0].path, home() / "tool.sh");
  // Quotes group words and are removed, and ";" is plain text: a "b c";rm becomes the two
  // arguments "a" and "b c;rm", with no second command.
  EXPECT_EQ(programs()[0].args, (std::vector<std::string>{"a", "b c;rm"}));
  EXPECT_EQ(ai().pipeline.ToPrint, "done");
  EXPECT_EQ(ai().analysis.SkipRAS, 1);
  EXPECT_TRUE(Shown("BD:  RQ: 20 system commad SYS on: tool.sh"));
}

TEST_F(SystemCommandTest, RunOpensADocumentThroughTheOpener) {
  WriteAll(home() / "notes.txt", "text");
  Command(1, "notes.txt", "");
  Pass("do it");
  ASSERT_EQ(programs().size(), 1u);
  EXPECT_TRUE(programs()[0].open);
  EXPECT_EQ(programs()[0].path, home() / "notes.txt");
}

TEST_F(SystemCommandTest, CopyNeverOverwritesUnlessTheCellSaysSo) {
  WriteAll(home() / "src.txt", "new");
  WriteAll(home() / "dst.txt", "old");
  Command(2, "src.txt", "dst.txt");
  Pass("do it");
  EXPECT_EQ(ReadAll(home() / "dst.txt"), "old");
  EXPECT_TRUE(Shown("BD: SYS:    file copy FAIL...    "));
  EXPECT_EQ(ai().shell.LogFields[4], "BD: SYS:    file copy FAIL...    ");

  // Only the cell's type changes, from 9 to 35, and that is what permits overwriting.
  Command(2, "src.txt", "dst.txt", 35);
  Pass("do it");
  EXPECT_EQ(ReadAll(home() / "dst.txt"), "new");
  EXPECT_TRUE(Shown("BD: SYS:    file copy SUCCESS... "));
}

// Three passes over the same command: the target exists, the copy itself fails, and finally the
// move succeeds. The source may go only after a successful copy.
TEST_F(SystemCommandTest, MoveKeepsItsSourceWhenTheCopyFails) {
  WriteAll(home() / "src.txt", "data");
  WriteAll(home() / "dst.txt", "there");
  Command(5, "src.txt", "dst.txt");
  Pass("do it");
  EXPECT_TRUE(std::filesystem::exists(home() / "src.txt"));
  EXPECT_EQ(ReadAll(home() / "dst.txt"), "there");
  EXPECT_TRUE(Shown("BD: SYS:  file move FAIL...    "));

  std::filesystem::remove(home() / "dst.txt");
  system().failCopies = true;
  Pass("do it");
  EXPECT_TRUE(std::filesystem::exists(home() / "src.txt"));
  // The result alone could hide a delete that was tried and failed, so the recorded calls are
  // checked too.
  for (const auto& call : system().calls) EXPECT_NE(call.what, "delete");

  system().failCopies = false;
  Pass("do it");
  EXPECT_FALSE(std::filesystem::exists(home() / "src.txt"));
  EXPECT_EQ(ReadAll(home() / "dst.txt"), "data");
  EXPECT_TRUE(Shown("BD: SYS:  file move SUCCESS... "));
}

TEST_F(SystemCommandTest, DeleteAndBoardCommands) {
  WriteAll(home() / "gone.txt", "x");
  Command(4, "gone.txt", "");
  Pass("do it");
  EXPECT_FALSE(std::filesystem::exists(home() / "gone.txt"));
  EXPECT_EQ(ai().pipeline.ReplyQuality, 3);

  Command(0, "", "");   // an instruction without a command only skips RAS
  // The delete before this may have left the flag set; clearing it makes sure the 1 comes from
  // this pass.
  ai().analysis.SkipRAS = 0;
  Pass("do it");
  EXPECT_EQ(ai().analysis.SkipRAS, 1);

  ai().shell.ClearDigitalPending = 1;
  Command(13, "", "");
  Pass("do it");
  EXPECT_EQ(ai().shell.ClearDigitalPending, 0);   // an empty f5 resets a pending clear
}

// The reply comes out without the added blanks of the appending mode.
TEST_F(SystemCommandTest, AType23CellRepliesWithField7) {
  ai().shell.RQWeights[14] = 1;
  Put(900, Reply("greet", 23, 0, "hello friend"));
  Pass("greet");
  EXPECT_EQ(ai().pipeline.ToPrint, "hello friend");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 0);
}

// The cell is given no field 3 here, so the replacement is empty and the echoed input disappears.
TEST_F(SystemCommandTest, AReplyEqualToTheInputIsReplacedByTheFieldThreeReply) {
  Put(900, Reply("echo", 23, 0, "echo"));
  Pass("echo");
  EXPECT_EQ(ai().pipeline.ToPrint, "");
}

}  // namespace
