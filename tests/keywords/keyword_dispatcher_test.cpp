// The dispatcher's walk: how a branch ends, the f11 option points by their place in the order,
// the keyword stage of the input, and the lever tags.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "keyword_fixture.h"
#include "keywords/keyword_call.h"
#include "keywords/keyword_table.h"
#include "keywords/keywords.h"

using keywords::KeywordEnd;
using keywords::KeywordRowKind;

namespace {

// ---- The table itself. ----

TEST(KeywordTable, HoldsEveryCommandWordOnceInOrderWithTheOptionPointsAtTheirPlaces) {
  const auto table = keywords::KeywordTable();
  std::set<std::string_view> words;
  // Counts command words only. Option points carry no number of their own, so the words on both
  // sides of one must still be numbered without a gap.
  int expected = 1;
  std::vector<int> optionPointsAfter;
  for (const auto& row : table) {
    ASSERT_NE(row.handler, nullptr);
    if (row.kind == KeywordRowKind::kOptionPoint) {
      // Notes the number of the last word before the option point: 107 for the first, 159 for the
      // second. Moving a row across a point changes which commands run before it.
      optionPointsAfter.push_back(expected - 1);
      continue;
    }
    EXPECT_EQ(row.index, expected++) << row.word;
    EXPECT_TRUE(words.insert(row.word).second) << "twice: " << row.word;
    // The dispatcher lower-cases the word it is given, so a table word with a capital could not be
    // matched.
    for (char c : row.word) EXPECT_FALSE(c >= 'A' && c <= 'Z') << row.word;
  }
  EXPECT_EQ(words.size(), std::size_t(keywords::kKeywordCount));
  EXPECT_EQ(optionPointsAfter, (std::vector<int>{107, 159}));
  EXPECT_EQ(keywords::FindKeywordRow("nneonloopoff")->index, 107);
  EXPECT_EQ(keywords::FindKeywordRow("changetfentry")->index, 159);
  EXPECT_EQ(keywords::FindKeywordRow("clearputininput")->kind, KeywordRowKind::kCommandOrF11);
  EXPECT_EQ(keywords::FindKeywordRow("dtlearn")->ends, KeywordEnd::kDecides);
  // Words that run one branch share one handler.
  EXPECT_EQ(keywords::FindKeywordRow("filescanfornew")->handler, keywords::FindKeywordRow("filescanfornewjpg")->handler);
  EXPECT_EQ(keywords::FindKeywordRow("filedownloadwait")->handler,
            keywords::FindKeywordRow("filedownloadthread")->handler);
}

// A returning command ends the walk, so its place decides which option points still run for it.
// This test pins those places: a returning row moved past a point would begin to act on field 11.
TEST(KeywordTable, ReturningCommandsSitBeforeOptionPointOneButThreeAndNoneAfterClearPutInInput) {
  int optionPoints = 0;
  bool afterClearRow = false;
  for (const auto& row : keywords::KeywordTable()) {
    if (row.kind == KeywordRowKind::kOptionPoint) {
      ++optionPoints;
      continue;
    }
    // Rows that clear, walk on or decide for themselves are passed over, but the clearputininput
    // row is one of them and has to be noted before going on.
    if (row.ends != KeywordEnd::kReturns) {
      if (row.word == "clearputininput") afterClearRow = true;
      continue;
    }
    EXPECT_FALSE(afterClearRow) << row.word;
    if (row.word == "playwavsound") EXPECT_EQ(optionPoints, 1);
    else if (row.word == "filesearchf7" || row.word == "sum") EXPECT_EQ(optionPoints, 2);
    else EXPECT_EQ(optionPoints, 0) << row.word;
  }
}

// ---- The walk. ----

class DispatcherTest : public KeywordTest {};

// Field 11 holds an option that would put the field 8 text into PutInText. That text staying
// empty, and the word, the cell number and field 11 staying as set, show that the call left before
// doing anything.
TEST_F(DispatcherTest, EmptyAndNaReturnAtOnceWithoutTheOptionPoints) {
  for (const std::string word : {"", "na"}) {
    auto& k = ai().keywords;
    k.CreateAReply = word;
    k.KeywordF8 = "queued?";
    k.KeywordF11 = "put8ininput";
    k.KeywordCellNumber = 1234;
    ai().shell.PutInText.clear();
    keywords::Keywords(ai());
    EXPECT_EQ(k.CreateAReply, word);
    EXPECT_EQ(k.KeywordCellNumber, 1234);
    EXPECT_EQ(k.KeywordF11, "put8ininput");
    EXPECT_EQ(ai().shell.PutInText, "");
  }
}

// The word and the cell number are left standing after a return, the word in lower case. The
// clearing test below shows the other ending, where both are emptied.
TEST_F(DispatcherTest, AReturningCommandKeepsItsRegistersAndSkipsTheOptionPoints) {
  ai().pipeline.ToPrint = "abc";
  const int n = Run("Reverse", {.f8 = "x", .f11 = "put8ininput"});
  EXPECT_EQ(ai().pipeline.ToPrint, "cba");
  EXPECT_EQ(ai().keywords.CreateAReply, "reverse");
  EXPECT_EQ(ai().keywords.KeywordCellNumber, n);
  EXPECT_EQ(ai().shell.PutInText, "") << "option point 2 lies after the return";
}

// Clearing empties the word and the cell number but does not end the walk, and fields 8 and 11
// survive it, so option point two can still queue the text.
TEST_F(DispatcherTest, AClearingCommandStillReachesTheOptionPointsAfterIt) {
  Run("messagebox", {.f8 = "hello", .f11 = "put8ininput"});
  EXPECT_EQ(ai().shell.PutInText, "hello") << "option point 2 after the cleared branch";
  EXPECT_EQ(ai().keywords.CreateAReply, "");
  EXPECT_EQ(ai().keywords.KeywordCellNumber, 0);
}

// The clearputininput row answers to field 11 as well as to the command word. The command must
// therefore walk on after its own work, or the row further down would not be reached.
TEST_F(DispatcherTest, AWalkingCommandIsFollowedByTheClearPutInInputRow) {
  ai().shell.PutInText = "one";
  ai().shell.PutInText2 = "two";
  Run("debugmini", {.f11 = "clearputininput"});
  EXPECT_EQ(ai().shell.DebugMode, 2);
  EXPECT_EQ(ai().shell.PutInText, "");
  EXPECT_EQ(ai().shell.PutInText2, "");
  EXPECT_EQ(ai().pipeline.ClearPutInInput, 1);
  EXPECT_EQ(ai().keywords.CreateAReply, "");
}

// No row matches, so the walk runs to its end. The option point uses up field 11, and the word and
// the cell number are empty afterwards.
TEST_F(DispatcherTest, AnUnknownWordRunsOnlyTheOptionPoints) {
  Run("nosuchcommand", {.f8 = "still queued", .f11 = "put8ininput"});
  EXPECT_EQ(ai().shell.PutInText, "still queued");
  EXPECT_EQ(ai().keywords.KeywordF11, "");
  EXPECT_EQ(ai().keywords.CreateAReply, "");
  EXPECT_EQ(ai().keywords.KeywordCellNumber, 0);
}

TEST_F(DispatcherTest, Put7InInputActsWhenF11SaysSo) {
  Run("nosuchcommand", {.f7 = "seven", .f8 = "eight", .f11 = "put7ininput"});
  EXPECT_EQ(ai().shell.PutInText, "seven");
}

// MiscVar receives the field 11 text at option point one and so tells whether the walk got there.
// The row of playwavsound lies behind the point; that of imagestep lies before it and returns
// first.
TEST_F(DispatcherTest, OptionPointOneExpandsF11BeforePlayWavSoundButNotBeforeEarlierReturns) {
  Run("playwavsound", {.f11 = "<tag:x>"});
  EXPECT_EQ(ai().shell.MiscVar, "<tag:x>");
  EXPECT_EQ(ai().keywords.CreateAReply, "playwavsound") << "it returns";

  // A marker value, so that a MiscVar left over from the first run is not mistaken for a new one.
  ai().shell.MiscVar = "untouched";
  Run("imagestep", {.f11 = "<tag:y>"});
  EXPECT_EQ(ai().shell.MiscVar, "untouched") << "row 6 returns before option point 1";
}

// The row of sum lies behind option point two and returns, so the text is queued before the sum is
// made. 3 + 7 comes out as " 10", with a space in front.
TEST_F(DispatcherTest, OptionPointTwoQueuesBeforeSumComputes) {
  ai().engine.SwopVar = "7";
  ai().pipeline.ToPrint = "3";
  Run("sum", {.f8 = "queued first", .f11 = "put8ininput", .f1 = 1});
  EXPECT_EQ(ai().shell.PutInText, "queued first");
  EXPECT_EQ(ai().pipeline.ToPrint, " 10");
}

TEST_F(DispatcherTest, TheWordIsLowerCasedAndKeywordCellZeroMeansTheCellBeingActivated) {
  const int n = AddKeyword("ver", "ShowVersion");
  ai().shell.AiVersion = "v9";
  auto& k = ai().keywords;
  k.CreateAReply = "SHOWVERSION";
  // Zero makes the dispatcher take the number from ProcessCellNumber and load that cell, so both
  // have to be set before the call.
  k.KeywordCellNumber = 0;
  ai().engine.ProcessCellNumber = n;
  keywords::Keywords(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "v9");
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "ver") << "the keyword cell is in the buffer";
}

// The ending depends on the input. If field 7 is not found, the command returns with its word kept
// and nothing queued. If it is found or empty, the walk goes on to option point two.
TEST_F(DispatcherTest, DTLearnReturnsOnlyWhenItsF7IsMissingFromTheInput) {
  ai().pipeline.InputSentence = "nothing here";
  Run("dtlearn", {.f7 = "magic", .f8 = "q", .f11 = "put8ininput"});
  EXPECT_EQ(ai().keywords.CreateAReply, "dtlearn");
  EXPECT_EQ(ai().shell.PutInText, "") << "returned before option point 2";

  ai().pipeline.InputSentence = "the magic word";
  Run("dtlearn", {.f7 = "magic", .f8 = "q", .f11 = "put8ininput"});
  EXPECT_EQ(ai().keywords.CreateAReply, "");
  EXPECT_EQ(ai().shell.PutInText, "q") << "the taught text is the input now, and the walk goes on";
  // The five letters of "magic" are overwritten with spaces, not cut out, which with the two
  // spaces around them makes seven.
  EXPECT_EQ(ai().pipeline.InputSentence, "the       word");

  // Emptied first, so that the "r" can only come from this run.
  ai().shell.PutInText.clear();
  Run("dtlearn", {.f8 = "r", .f11 = "put8ininput"});
  EXPECT_EQ(ai().shell.PutInText, "r") << "an empty f7 walks on";
}

// ---- The keyword stage of the input. ----

TEST_F(DispatcherTest, KeywordCallRunsTheCellOfTheInputAndShowsItsStatusLine) {
  // With a weight of 5 the reply quality is 3 * 5 = 15, while the status line shows the plain
  // weight.
  SetRQ7(5);
  ai().shell.AiVersion = "Ai 1.2";
  const int n = AddKeyword("version", "ShowVersion");
  ai().analysis.OneAndHalfCell = n;
  ai().pipeline.ToPrint.clear();
  // Both counters are read beforehand and compared by their rise, so the test does not depend on
  // what set-up has already counted.
  const int events = ai().shell.EventCount[150];
  const int passes = ai().pipeline.PassCount;
  keywords::KeywordCall(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "Ai 1.2");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 15) << "three times RQ weight 7";
  EXPECT_EQ(LastStatus(), "K:   RQ: 5  keyword: showversion, output: Ai 1.2");
  EXPECT_EQ(ai().shell.EventCount[150], events + 1);
  EXPECT_EQ(ai().pipeline.PassCount, passes + 1);
}

// The command gives no reply, so the status line ends after the keyword, without the ", output:"
// part.
TEST_F(DispatcherTest, KeywordCallWithoutAReplyLeavesTheStatusLineWithoutOutput) {
  SetRQ7(4);
  ai().analysis.OneAndHalfCell = AddKeyword("quiet", "passreset");
  ai().pipeline.ToPrint.clear();
  keywords::KeywordCall(ai());
  EXPECT_EQ(LastStatus(), "K:   RQ: 4  keyword: passreset");
}

// The registers are filled with leftovers first. The pass is still counted, but showversion must
// not run from a leftover word, so ToPrint stays empty.
TEST_F(DispatcherTest, KeywordCallWithNoCellCountsThePassAndClearsItsRegisters) {
  auto& k = ai().keywords;
  k.KeywordF8 = "f8";
  k.KeywordFileParam = "f9";
  k.CreateAReply = "showversion";
  k.KeywordF7 = "f7";
  ai().analysis.OneAndHalfCell = 0;
  const int passes = ai().pipeline.PassCount;
  ai().pipeline.ToPrint.clear();
  keywords::KeywordCall(ai());
  EXPECT_EQ(ai().pipeline.PassCount, passes + 1);
  EXPECT_EQ(k.KeywordF8, "");
  EXPECT_EQ(k.KeywordFileParam, "");
  EXPECT_EQ(k.CreateAReply, "");
  EXPECT_EQ(k.KeywordF7, "f7") << "f7 keeps its value until the next fill";
  EXPECT_EQ(ai().pipeline.ToPrint, "");
}

// Goes the whole way from typed text, where the tests above set the cell by hand. The reply lands
// in slot 4 with a quality of 3 * 6 = 18.
TEST_F(DispatcherTest, TypedKeywordWordAnswersFromSlotFour) {
  SetRQ7(6);
  ai().shell.AiVersion = "Ai 7.7";
  AddKeyword("version", "ShowVersion");
  Process("version");
  EXPECT_EQ(ai().pipeline.OutPutFiltre[4], "Ai 7.7");
  EXPECT_EQ(ai().pipeline.OutputRQ[4], 18);
}

// ---- Lever tags. ----

struct LeverCase {
  std::string tags;
  // The rise expected in STCodeCounts[1] and in STCodeCounts[2].
  int sum, count;
};

// Only the first digit after "<v:" is read, so "<v:12>" adds 1 and not 12. A zero, a letter, a
// missing tag or a tag cut off after the colon adds nothing and is not counted either.
TEST_F(DispatcherTest, LeverTagsAfterAKeywordAddOneDigit) {
  for (const LeverCase& c : {LeverCase{"<v:3>", 3, 1}, LeverCase{"<v:12>", 1, 1}, LeverCase{"<v:0>", 0, 0},
                             LeverCase{"<v:x>", 0, 0}, LeverCase{"none", 0, 0}, LeverCase{"<v:", 0, 0}}) {
    auto& counts = ai().analysis.STCodeCounts;
    // Set back for each case, since the levers add up from one call to the next.
    counts[1] = counts[2] = 0;
    // The running number gives each case a keyword of its own, so no case meets the cell of an
    // earlier one.
    ai().analysis.OneAndHalfCell = AddKeyword("lev" + std::to_string(++made), "passreset", {.tags = c.tags});
    keywords::KeywordCall(ai());
    EXPECT_EQ(counts[1], c.sum) << c.tags;
    EXPECT_EQ(counts[2], c.count) << c.tags;
  }
}

// Called directly, with the tag put into the buffer and no cell loaded. The lever is found behind
// another tag and is added to what is there: 10 + 9 = 19, and the count goes from 2 to 3.
TEST_F(DispatcherTest, AddLeverReadsTheRecordInTheBuffer) {
  auto& counts = ai().analysis.STCodeCounts;
  counts[1] = 10;
  counts[2] = 2;
  ai().brain.NNExpandedFields.Emotion = "<ex:1><v:9>";
  keywords::AddLever(ai());
  EXPECT_EQ(counts[1], 19);
  EXPECT_EQ(counts[2], 3);
}

}  // namespace
