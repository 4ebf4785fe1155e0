// RAS: the subject, referance and action chosen by word type, the scan of the search results,
// the type-96 pattern cells it answers from and learns, and the filters at its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/analysis_fixture.h"
#include "core/text.h"
#include "replies/nne_methods.h"

namespace {

// Puts the state RASThread reads into place by hand and looks at its reply in slot 7. Several
// tests run it more than once, so the helpers clear what the last run left.
class RASTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // The three values differ so that the quality tells where a reply came from: 5 for text
    // already in ToPrint, 6 for a scanned line, 7 for a pattern cell. A scanned line with the
    // referance alone also gives 5, as 6 minus 1.
    ai().shell.RQWeights[21] = 5;   // RQ weight 11
    ai().shell.RQWeights[22] = 6;   // RQ weight 12
    ai().shell.RQWeights[23] = 7;   // RQ weight 13
    // ResultsPage writes into this folder, and an ofstream does not create missing folders:
    // without it the page would silently not be written.
    std::filesystem::create_directories(t.home() / "readout");
  }
  // The input as the earlier stages leave it: its words, their sentence code and the verb found.
  void Input(const std::vector<std::string>& words, const std::string& code, const std::string& verb = "") {
    auto& p = ai().pipeline;
    // Words count from 1, and the whole array is emptied first so that a shorter input keeps no
    // words of a longer one.
    p.string5 = {};
    p.NumberOfWords = int(words.size());
    std::string sentence;
    for (std::size_t k = 0; k < words.size(); ++k) {
      p.string5[k + 1] = words[k];
      sentence += (k ? " " : "") + words[k];
    }
    p.InputSentence = sentence;
    p.SentenceCode = code;
    ai().analysis.Verb[0] = verb;
    // A reply or quality left by an earlier run would otherwise pass for the result of the next
    // one.
    p.OutPutFiltre[7].clear();
    p.OutputRQ[7] = 0;
    p.ToPrint.clear();
  }
  // The results page as an earlier search left it; no new search runs while a file is fed in.
  void ResultsPage(const std::vector<std::string>& lines) {
    // Binary mode keeps the line ends exactly as written here, CR LF, on every platform.
    std::ofstream out(t.home() / "readout/searchresults.html", std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
    ai().analysis.FileToInput = 1;
  }
  void Run() { replies::RASThread(ai()); }
  const std::string& Slot() { return ai().pipeline.OutPutFiltre[7]; }
  int Quality() { return ai().pipeline.OutputRQ[7]; }
  // Node 1 of cell 1 holds the number of the last cell, so a rise by one shows that a pattern was
  // learnt.
  int LastCell() { return t.Cell(1).NodeToCell[0]; }
  std::string Status() {
    const auto lines = t.StatusLines();
    // Searched from the end, because the lines of earlier runs in the same test may still be
    // there.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->starts_with("RAS:        R:")) return *it;
    return "";
  }
};

TEST_F(RASTest, WordChoicesByTypeForTheThreeKindsOfInput) {
  struct Case {
    std::vector<std::string> words;
    // One code character stands for each word. In the first case the last word, quux, becomes the
    // referance, blat the action and zork the subject; the search key and the word list follow
    // that same order.
    std::string code, verb, status, list;
  };
  // "%" noun, "&" adjective, "," interjection, "B" a word the store does not hold. Without
  // referance and action the subject is the referance too.
  const Case cases[] = {
      {{"zork", "blat", "quux"}, "BBB", "", "RAS:        R:quux A:blat S:zork  BD search:quux-blat-zork", "quux blat zork "},
      {{"big", "dog"}, "&%", "", "RAS:        R: A:big S:dog  BD search:big-dog", "big dog "},
      {{"hello", "there"}, ",,", "", "RAS:        R:hello A: S:hello  BD search:hello-there", "hello "},
      {{"hello"}, ",", "", "RAS:        R:hello A: S:hello  BD search:hello-hello", "hello "},
      // The verb of the Translation File passes is the action after adjectives; the second noun
      // is the referance.
      {{"dog", "chases", "cat"}, "%'%", "chases", "RAS:        R:dog A:chases S:cat  BD search:dog-chases-cat",
       "dog chases cat "},
  };
  for (const Case& c : cases) {
    Input(c.words, c.code, c.verb);
    Run();
    EXPECT_EQ(Status(), c.status) << c.code;
    EXPECT_EQ(ai().replies.RASWordList, c.list) << c.code;
    EXPECT_EQ(ai().replies.RASWord, ai().replies.RASWordSaved);
    EXPECT_EQ(ai().pipeline.ToPrint, "");
    EXPECT_EQ(ai().pipeline.ReplyQuality, 0);
    EXPECT_EQ(ai().pipeline.InputStartedFlag, 1);
  }
  // Left by the last case, whose subject is cat.
  EXPECT_EQ(ai().replies.SubjectAbout, "cat");
}

TEST_F(RASTest, UnknownWordsKeepThePatternFromBeingLearnt) {
  ai().shell.Switches[1] = 1;   // "RAS learning"
  // The count is taken before the first run, so the same number serves to show no new cell after
  // BBB and exactly one after the known words.
  const int last = LastCell();
  Input({"zork", "blat", "quux"}, "BBB");
  Run();
  EXPECT_EQ(LastCell(), last);
  Input({"big", "dog"}, "&%");
  Run();
  EXPECT_EQ(LastCell(), last + 1);
  // The new cell holds the pattern with hyphens in f6, the type 96 in f4 and the same words with
  // blanks in f8.
  EXPECT_EQ(t.Cell(last + 1).Translation6.str(), "big-dog");
  EXPECT_EQ(t.Cell(last + 1).Translation4, 96);
  EXPECT_EQ(t.Cell(last + 1).Translation8.str(), "big dog");
}

TEST_F(RASTest, TheScanTakesTheLastFittingLineAndSkipsLinksAndHeadings) {
  // The input gives dog as referance and chase as action. The first text holds both and earns the
  // full 6; the second holds only dog and earns 5, yet it replaces the first when it comes later.
  // Its leading blanks are gone from the reply.
  const std::string both = "a dog will chase the cat", refOnly = "   the dog sleeps by the cat";
  // 14 characters plus 240 make a line of 254.
  const std::string longBoth = "the dog chase " + std::string(240, 'x');
  struct Case {
    std::vector<std::string> lines;
    std::string reply;
    int quality;
  };
  const Case cases[] = {
      {{both, refOnly}, "the dog sleeps by the cat", 5},   // RQ weight 12 minus 1
      {{refOnly, both}, both, 6},
      {{both, "<a href=\"/text/dog-chase.txt\">dog chase</a>", "<br><STRONG>dog chase</STRONG>"}, both, 6},
      {{both, longBoth}, both, 5},   // the long line is not taken, but its referance counts
      {{"<br>", "nothing here"}, "", 0},
  };
  for (const Case& c : cases) {
    Input({"dog", "chase", "cat"}, "%'%", "chase");
    ResultsPage(c.lines);
    Run();
    EXPECT_EQ(Slot(), c.reply) << c.lines.back();
    EXPECT_EQ(Quality(), c.quality) << c.lines.back();
  }
  EXPECT_EQ(ai().shell.LogFields[3], "var overload message...RAS...ActionToDo...");
}

TEST_F(RASTest, ALineSaidInTheLastNineRepliesIsNotTakenAgain) {
  // The repeated line stands last on the page and holds both words, so it would win with quality 6
  // if it were not passed over.
  ai().pipeline.PreviousAnswers[4] = "a dog will chase the cat";
  Input({"dog", "chase", "cat"}, "%'%", "chase");
  ResultsPage({"the dog barks at the cat", "a dog will chase the cat"});
  Run();
  EXPECT_EQ(Slot(), "the dog barks at the cat");
  EXPECT_EQ(Quality(), 5) << "the referance alone was found";
}

TEST_F(RASTest, WithoutReferanceTheActionFindsTheLine) {
  Input({"big", "dog"}, "&%");
  // The action is big. The first and third lines hold it, and the later one is taken at the full
  // weight 12.
  ResultsPage({"a big house", "dog food", "the big red dog"});
  Run();
  EXPECT_EQ(Slot(), "the big red dog");
  EXPECT_EQ(Quality(), 6);
}

TEST_F(RASTest, TheRealSearchOnTheSubjectFeedsTheScan) {
  // Only the second line holds the input's words. Its capitals check that the match ignores case
  // and that the reply comes out in lower case.
  std::ofstream(t.home() / "cats.txt", std::ios::binary)
      << "Cats sleep a lot\r\nThe dog will Chase the cat\r\nno match\r\n";
  std::ofstream(t.home() / "list.txt", std::ios::binary) << (t.home() / "cats.txt").string() << "\r\n";
  // Cell 819 names the list file in f11, and the list names the text files to search, one to a
  // line. ResultsPage is not called here, so FileToInput is not set and the search does run.
  brain::BrainCell setup = t.Cell(819);
  setup.Translation11 = (t.home() / "list.txt").string();
  Put(819, setup);
  Input({"dog", "chase", "cat"}, "%'%", "chase");
  Run();
  EXPECT_EQ(Slot(), "the dog will chase the cat");
  EXPECT_EQ(Quality(), 6);
  EXPECT_TRUE(Shown("RAS: RQ: 6  the dog will chase the cat"));
}

TEST_F(RASTest, WithTheSearchWeightsAtZeroNothingIsSearchedAndTheTextGetsWeight11) {
  ai().shell.RQWeights[22] = 0;
  ai().shell.RQWeights[23] = 0;
  Input({"dog", "chase", "cat"}, "%'%", "chase");
  // Must come after Input, which clears ToPrint.
  ai().pipeline.ToPrint = "said before";
  Run();
  EXPECT_TRUE(Shown("RAS:        RAS RQ sliders at 0, local file search bypassed"));
  EXPECT_FALSE(std::filesystem::exists(t.home() / "readout/searchresults.html"));
  EXPECT_EQ(Slot(), "said before");
  EXPECT_EQ(Quality(), 5);
}

TEST_F(RASTest, ALearntPatternAnswersTheNextTime) {
  ai().shell.Switches[1] = 1;
  Input({"big", "dog"}, "&%");
  ResultsPage({"the big dog barks"});
  Run();
  const int learnt = LastCell();
  EXPECT_EQ(t.Cell(learnt).Translation6.str(), "big-dog");
  EXPECT_EQ(t.Cell(learnt).Translation12.str(), "the big dog barks");
  EXPECT_TRUE(Shown("RAS: ADD:   RAS patten: big-dog, detail: the big dog barks"));

  Input({"big", "dog"}, "&%");
  // With an empty page the scan can find nothing, so the reply can only come from the learnt cell,
  // at weight 13.
  ResultsPage({});
  Run();
  EXPECT_EQ(ai_text::Trim(Slot()), "the big dog barks");
  EXPECT_EQ(Quality(), 7);
  EXPECT_TRUE(Shown("RAS: BD:    " + std::to_string(learnt) + "  big-dog"));
  EXPECT_EQ(LastCell(), learnt) << "a known pattern is not learnt again";

  // Order 2: the reply is f7, whatever f12 holds.
  brain::BrainCell cell = t.Cell(learnt);
  cell.Translation3 = 2;
  cell.Translation7 = "seven";
  Put(learnt, cell);
  // The results page is still the empty one from above, and f12 still holds the barking line, so
  // "seven" proves that f7 was read.
  Input({"big", "dog"}, "&%");
  Run();
  EXPECT_EQ(ai_text::Trim(Slot()), "seven");
}

TEST_F(RASTest, TimeTextsAreFilteredOut) {
  Input({"dog", "chase", "cat"}, "%'%", "chase");
  // The second line also holds dog and comes later, so it replaces the first. Dropping it leaves
  // the slot empty: there is no return to the earlier line.
  ResultsPage({"the dog chase ends", "<br>Finished at: 10:00 dog"});
  Run();
  EXPECT_EQ(Slot(), "") << "a reply holding Finished at: is dropped";
  EXPECT_EQ(Quality(), 0);

  // A known pattern cell whose keyword leaves a time in ToPrint clears the slot.
  brain::BrainCell cell;
  // This must equal the key built from the input, referance-action-subject, for the cell to be
  // found.
  cell.Translation6 = "dog-chase-cat";
  cell.Translation4 = 96;
  cell.Translation3 = 2;
  cell.Translation7 = "starts at: noon";
  // The store is grown first so that cell 2005 lies within it when it is written.
  GrowTo(2005);
  Put(2005, cell);
  Input({"dog", "chase", "cat"}, "%'%", "chase");
  ResultsPage({});
  Run();
  EXPECT_TRUE(Shown("RAS:        Internal RAS filtre activated resetting ToPrint and ReplyQuality..."));
  EXPECT_EQ(Slot(), "");
  EXPECT_EQ(Quality(), 0);
}

}  // namespace
