// The tag interpreter: scanning, conditions, field jumps, the step limit and the inline tags.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/tag_fixture.h"
#include "engine/tag_interpreter.h"
#include "core/text_file.h"

namespace {

using engine::NNActivateCell;

TEST_F(TagTest, ClearThenCodeLeavesTheOutputCode) {
  ToPrint() = "old";
  Run("<clear><code-o>");
  EXPECT_EQ(ToPrint(), "000000101");
}

TEST_F(TagTest, TextOutsideTagsUnclosedTagsAndUnknownTagsDoNothing) {
  ToPrint() = "keep";
  Run("code-o <nothing> <b10-o");
  EXPECT_EQ(ToPrint(), "keep");
}

TEST_F(TagTest, ALessThanInsideATagBelongsToIt) {
  Run("<a<b10-o>");
  EXPECT_EQ(ai().engine.NNETagStr01, "");
  EXPECT_EQ(ToPrint(), "5");
}

TEST_F(TagTest, OneTagFiresEveryRowWhoseTextItHolds) {
  ToPrint() = "abc";
  Run("<words-ifa: clear>");   // the word tag and then "clear"
  EXPECT_EQ(ToPrint(), "");
  Run("<b10-o code-o>");   // rows run in table order, not in the order of the tag's words
  EXPECT_EQ(ToPrint(), "0000001015");
}

// The pair filter may let a row through that the tag does not hold, but never keeps out one that
// it does: every row text, wherever it stands in a tag, passes; an empty or one-character tag
// holds no pair at all, and texts of fewer than two characters always pass.
TEST(TagCharacterPairs, NeverKeepsOutATextTheTagHolds) {
  for (std::string_view text : engine::TagTableTexts()) {
    const std::string t(text);
    for (const std::string& tag : {"<" + t + ">", "<" + t, t + ">", "<ab " + t + " cd>", t})
      EXPECT_TRUE(engine::TagCharacterPairs(tag).MayHold(text)) << tag;
  }
  const std::string tag = "<f7-ifoabove:\xff\x80 2001>";
  for (std::size_t at = 0; at < tag.size(); ++at)
    for (std::size_t n = 0; at + n <= tag.size(); ++n)
      EXPECT_TRUE(engine::TagCharacterPairs(tag).MayHold(tag.substr(at, n))) << at << " " << n;
  for (const std::string tiny : {"", "<"}) {
    EXPECT_FALSE(engine::TagCharacterPairs(tiny).MayHold("<a"));
    EXPECT_TRUE(engine::TagCharacterPairs(tiny).MayHold("<"));
    EXPECT_TRUE(engine::TagCharacterPairs(tiny).MayHold(""));
  }
}

struct Jump {
  const char* tag;
  bool jumps;
};
void PrintTo(const Jump& j, std::ostream* os) { *os << j.tag; }

class FieldJumpTest : public TagTest, public ::testing::WithParamInterface<Jump> {};

TEST_P(FieldJumpTest, JumpsIntoFieldSevenOnlyWhenItsTestHolds) {
  brain::BrainCell c;
  c.Translation7 = "<clear><b10-o>";
  ToPrint() = "";
  Run(std::string(GetParam().tag) + "<code-o>", "000000101", c);
  // A jump drops the rest of the program, so "<code-o>" runs only without one.
  EXPECT_EQ(ToPrint(), GetParam().jumps ? "5" : "000000101");
}

INSTANTIATE_TEST_SUITE_P(Tags, FieldJumpTest,
                         ::testing::Values(Jump{"<f7-ifo=000000101>", true}, Jump{"<f7-ifo=000000111>", false},
                                           Jump{"<f7-ifi=000000101>", true}, Jump{"<f7-ifa>", true},
                                           Jump{"<ifo=000000101 f7>", true}, Jump{"<f7-cell:>", false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(TagTest, AJumpToAnEmptyFieldEndsTheScan) {
  ToPrint() = "";
  Run("<f8-ifa><code-o>");
  EXPECT_EQ(ToPrint(), "");
}

// The program's 254th and last character closes a tag that jumps into a field of 254 characters:
// 254 steps in the program, so the 501st step is the field's 247th character.
TEST_F(TagTest, TheStepLimitStopsTheScanInsideAField) {
  brain::BrainCell c;
  c.Translation7 = "<code-o>" + std::string(238, 'x') + "<clear>" + "x";
  ASSERT_EQ(c.Translation7.size(), 254u);
  ToPrint() = "";
  Run(std::string(246, 'y') + "<f7-ifa>", "000000101", c);
  EXPECT_EQ(ToPrint(), "000000101");   // "<clear>" ends on the 253rd character: never run
  EXPECT_TRUE(Shown("Loop stick"));
}

TEST_F(TagTest, AFieldThatJumpsIntoItselfStopsAtTheLimit) {
  brain::BrainCell c;
  c.Translation7 = "<b10-o><f7-ifa>";
  ToPrint() = "";
  Run("<f7-ifa>", "000000001", c);
  EXPECT_TRUE(Shown("MSG:        Stop, Loop stick"));
  // 8 steps in the program, then passes of 15 steps with "<b10-o>" at the 7th: the 33rd pass
  // reaches it at step 495, before the limit.
  EXPECT_EQ(ToPrint(), std::string(33, '1'));
}

TEST_F(TagTest, ARepeatedInputCodeNamesTheNextCellAndEndsTheScanButStillSays) {
  ai().shell.DebugMode = 1;
  Run("<sayprint><ifpi=i-ac:2005><b10-o>");
  EXPECT_EQ(ToPrint(), "5");
  EXPECT_EQ(ai().engine.ProcessCellNumber, 2001);

  ToPrint() = "said";
  t.platform().recordedDebug().lines.clear();
  NNActivateCell(ai(), 2001, "Test");   // the same input code as last time
  EXPECT_EQ(ToPrint(), "said");
  EXPECT_EQ(ai().engine.ProcessCellNumber, 2005);
  EXPECT_TRUE(Traced("SayPrint"));
}

TEST_F(TagTest, SayprintTwiceSaysOnceAndKeepsToPrint) {
  ai().shell.DebugMode = 1;
  ToPrint() = "hello";
  Run("<sayprint><sayprint>");
  EXPECT_EQ(ToPrint(), "hello");
  int said = 0;
  for (const auto& line : TraceLines()) said += line.find("SayPrint...ToPrint before hello, from: NNActivateCell") != std::string::npos;
  EXPECT_EQ(said, 1);
}

TEST_F(TagTest, OnceStopsAddingWhenTheListIsFull) {
  ai().engine.TagOnceList = std::string(210, ' ');
  Run("<once>");
  EXPECT_EQ(ai().engine.TagOnceList.size(), 210u);
  ai().engine.TagOnceList = " 12";
  Run("<once>");
  EXPECT_EQ(ai().engine.TagOnceList, " 12 2001 ");
}

TEST_F(TagTest, SwopVarTagsAllowRepeatAndOutToIn) {
  ai().engine.SwopVar = "sv";
  ToPrint() = "tp";
  Run("<toprint+swopvar><allowrepeat><outtoin>");
  EXPECT_EQ(ToPrint(), "tpsv");
  EXPECT_EQ(ai().pipeline.AllowRepeat, 1);
  EXPECT_EQ(ai().devices.DirectInput, "tpsv");

  Run("<swopvar=toprint><clear><outtoin>");   // DirectInput is taken: kept
  EXPECT_EQ(ai().engine.SwopVar, "tpsv");
  EXPECT_EQ(ai().devices.DirectInput, "tpsv");
  Run("<toprint=swopvar>");
  EXPECT_EQ(ToPrint(), "tpsv");
}

TEST_F(TagTest, LogTagWritesTheCellAndItsWordIntoTheNextLogEntry) {
  brain::BrainCell c;
  c.Translation6 = "cat";
  Run("<dialog>", "000000101", c);
  EXPECT_EQ(ai().shell.LogFields[4], "NNActivateCell...entry: 2001, word: cat");
}

TEST_F(TagTest, StopTagIsReportedAndTheProgramRuns) {
  ToPrint() = "";
  Run("<stoptag><b10-o>");
  EXPECT_TRUE(Shown("Stop...tag, Stop tag"));
  EXPECT_EQ(ToPrint(), "5");
}

TEST_F(TagTest, UserWindowTextAndBrowserTags) {
  auto& ui = ai().platform.ui();
  ai().vision.UserWin = ui.OpenWindow(platform::WindowSpec{}, nullptr);
  platform::ControlSpec box;
  box.id = 2001;
  ui.AddControl(ai().vision.UserWin, box);
  ai().vision.BrowserCells[3] = 2001;
  ToPrint() = "http://127.0.0.1/page";
  Run("<uwtextout><uwbrowser>");
  EXPECT_EQ(ui.GetText(ai().vision.UserWin, 2001), "http://127.0.0.1/page");
  EXPECT_EQ(t.Cell(2001).Translation7, "http://127.0.0.1/page");
}

TEST_F(TagTest, GrammarTagWithTwoSetsSwopVarToThePercentage) {
  ToPrint() = "Hello There";
  ai().engine.SwopVar = "x";
  Run("<grammar:1>");
  EXPECT_EQ(ai().engine.SwopVar, "x");
  EXPECT_EQ(ToPrint().find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
  ToPrint() = "Hello There";
  Run("<grammar:2>");
  EXPECT_EQ(ai().engine.SwopVar, " " + std::to_string(ai().shell.MiscInt));
  EXPECT_EQ(ToPrint().find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
}

class InOutTrainTest : public TagTest {
 protected:
  void SetUp() override {
    TagTest::SetUp();
    std::filesystem::create_directories(t.home() / "weights");
    cell_.WeightsFile = "2001.nnt";
  }
  std::filesystem::path File() { return t.home() / "weights" / "2001.nnt"; }
  brain::BrainCell cell_;
};

TEST_F(InOutTrainTest, AKnownPairRewritesTheFileWithoutEmptyLinesAndDoesNotTrain) {
  ai_text::WriteLines(File(), {"000000001:000000001", "", "000000101:000000101"});
  Run("<inouttrain>", "000000101", cell_);
  EXPECT_EQ(*ai_text::ReadLines(File()), (std::vector<std::string>{"000000001:000000001", "000000101:000000101"}));
  EXPECT_EQ(ai().shell.LogFields[4], "Tags...InOutTrain...training data already exists");
  EXPECT_EQ(ai().brain.NNTrainingFileName, "");
}

TEST_F(InOutTrainTest, ANewPairIsAddedAndTheCellTrained) {
  ai_text::WriteLines(File(), {"000000001:000000001"});
  ai().engine.NNStopFlag = 1;
  Run("<inouttrain>", "000000011", cell_);
  EXPECT_EQ(*ai_text::ReadLines(File()), (std::vector<std::string>{"000000001:000000001", "000000011:000000011"}));
  EXPECT_EQ(ai().brain.NNTrainingFileName, "2001.nnt");
  EXPECT_EQ(ai().engine.NNStopFlag, 0);
  EXPECT_EQ(ai().engine.NNMaxScore, 18) << "trained on both pairs";
  EXPECT_EQ(ai().engine.NNGeneration, 1) << "no generation limit set: one generation";
}

TEST_F(InOutTrainTest, AMissingTrainingFileIsReportedAndNothingWritten) {
  Run("<inouttrain>", "000000011", cell_);
  EXPECT_EQ(ai().shell.LogFields[3], "file read error tag: InOutTrain");
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST(TagTable, HoldsEveryTagOnceInTheOrderOfTheTests) {
  const auto texts = engine::TagTableTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "ifo=");
  EXPECT_EQ(texts.back(), "filter:");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "f7"), 1);
}

}  // namespace
