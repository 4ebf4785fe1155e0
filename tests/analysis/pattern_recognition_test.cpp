// Pattern cells turned into replies and reply templates expanded: the pattern stage with its four
// actions (name set and said, words after the pattern, search-engine download) and PRTags.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/patterns.h"
#include "analysis/translation_passes.h"
#include "analysis_fixture.h"
#include "../keywords/http_server.h"

namespace {

// Fixture for the pattern stage and PRTags. Registers are mostly set by hand, and the result is
// read from ToPrint, the counters and the store.
class PatternTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // The two weights differ so that ReplyQuality tells which path answered: 7 for a reply from
    // f11, or none at all, and 4 for one from f10 or f9.
    ai().shell.RQWeights[18] = 7;   // RQ weight 8
    ai().shell.RQWeights[19] = 4;   // RQ weight 9
  }
  // The input as DisectInput leaves it: its words and their sentence code.
  void Input(const std::vector<std::string>& words, const std::string& code) {
    // string5 counts from 1. Entries past the last word keep what an earlier Input wrote, so
    // NumberOfWords marks the end.
    auto& p = ai().pipeline;
    p.NumberOfWords = int(words.size());
    for (std::size_t k = 0; k < words.size(); ++k) p.string5[k + 1] = words[k];
    p.SentenceCode = code;
  }
  // A cell of type 60 whose word is the sentence code to recognise; f11 holds an action name, a
  // reply template or nothing.
  brain::BrainCell Pattern(const std::string& code, const std::string& f11) {
    brain::BrainCell c = Word(code, 60);
    c.Translation11 = f11;
    return c;
  }
  // The pattern stage over the listed cells.
  void Recognise(const std::vector<int>& cells) {
    auto& an = ai().analysis;
    an.PatternCount = int(cells.size());
    // This list counts from 1 too. The stage sets a handled entry to 0, so the list is filled
    // again for every run.
    for (std::size_t k = 0; k < cells.size(); ++k) an.PatternList[k + 1] = cells[k];
    analysis::PattenRecognition(ai());
  }
  std::string Expand(const std::string& text) {
    ai().shell.MiscVar = text;
    // PRTags leaves ToPrint alone when the expansion is empty; without this clearing such a
    // template would return the previous test text.
    ai().pipeline.ToPrint.clear();
    analysis::PRTags(ai());
    return ai().pipeline.ToPrint;
  }
  // Node 0 of cell 1 holds the number of the last cell, so it shows whether a run appended one.
  int LastCell() { return t.Cell(1).NodeToCell[0]; }
};

TEST_F(PatternTest, TemplateTagsPickWordsByTypeNounAndFields) {
  // One character of the code stands for one word: dog is %, chases is ', cat is % and big is &. A
  // tag's place in the code gives the word's number.
  Input({"dog", "chases", "cat", "big"}, "%'%&");
  // The noun tag joins these two entries and puts a blank on both sides of the second, hence the
  // double space before "is" in the expected text.
  ai().analysis.Noun[0] = "dog";
  ai().analysis.Noun[2] = "a loyal animal";
  brain::BrainCell fields;
  fields.Translation7 = "seven";
  fields.Translation8 = "eight";
  fields.Translation10 = "ten";
  Put(2001, fields);
  ai().shell.MiscInt = 2001;
  struct Case {
    std::string text, expected;
  };
  // Blanks count in the comparison. With nouns at words 1 and 3, three noun tags in a row give
  // dog, cat and cat again, as no third noun is left.
  const Case cases[] = {
      {"the <%> and the <%>", "the dog and the cat"},   // the second "%" tag takes the next noun
      {"<'> it", "chases it"},
      {"<%'> again", "dog again"},                      // a piece of code: the word where it starts
      {"<&> one", "big one"},
      {"<%><%><%>", "dogcatcat"},                       // a word in the reply gives way to the next
      {"<zz> stays", " stays"},                         // a tag that matches nothing adds nothing
      {"<use7>-<use8>-<use10>", "seven-eight-ten"},
      {"<noun> is", "dog a loyal animal  is"},
      {"the dog: <noun>", "the dog:  a loyal animal "},  // the noun is already there: only its f11
      {"a <b>c</b>", "a c"},
      {"open <% tag", "open "},                         // an unclosed tag is dropped
      {"one > two", "one  two"},                        // a ">" alone closes an empty tag
      {"<%>> end", "dog end"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.text), c.expected) << c.text;
}

// use7 starts at the second character of the code, so the tag also picks word 2, b. The field text
// comes first and the word follows it.
TEST_F(PatternTest, ATagThatIsBothAUseTagAndASentenceCodeRunsBoth) {
  Input({"a", "b", "c", "d", "e"}, "xuse7");
  brain::BrainCell fields;
  fields.Translation7 = "[f7]";
  Put(2001, fields);
  ai().shell.MiscInt = 2001;
  EXPECT_EQ(Expand("<use7>"), "[f7]b");
}

TEST_F(PatternTest, AnEmptyExpansionLeavesToPrintAndField2Of3GoesOnToTheCell) {
  Input({"dog"}, "%");
  ai().pipeline.ToPrint = "kept";
  ai().shell.MiscVar = "<x>";
  analysis::PRTags(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "kept");

  // The cell 2002 answers through its order field when it is activated.
  brain::BrainCell next;
  next.Translation3 = 2;
  next.Translation7 = "from the next cell";
  Put(2002, next);
  brain::BrainCell buffer;
  // f2 is read from the record buffer, filled directly here. With 3 in it the expanded text, dog,
  // is not the reply: the cell in ProcessCellNumber is activated and its f7 is said instead.
  buffer.Translation2 = 3;
  ai().brain.NNExpandedFields = buffer;
  ai().engine.ProcessCellNumber = 2002;
  ai().shell.MiscVar = "  <%> ";
  analysis::PRTags(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "from the next cell");
  EXPECT_EQ(ai().engine.ProcessCellNumber, 2002);
}

TEST_F(PatternTest, TheActivateTagAppendsTheReplyOfThePatternCell) {
  Input({"dog"}, "%");
  brain::BrainCell answer;
  answer.Translation3 = 2;
  answer.Translation7 = "woof";
  Put(2003, answer);
  // The tag activates the cell named here, whose f3 of 2 selects f7. Its reply lands where the tag
  // stood, between the text before and after.
  ai().analysis.PatternCell = 2003;
  EXPECT_EQ(Expand("it says <activate>!"), "it says woof!");
}

TEST_F(PatternTest, AListedCellWithoutActionsRepliesWithF10OrF9) {
  struct Case {
    std::string f9, f10, reply;
    int quality;
  };
  // f10 is preferred to f9. The third case follows one that replied "nine" and expects an empty
  // ToPrint, so the stage itself must drop an old reply.
  const Case cases[] = {{"nine", "ten", "ten", 4}, {"nine", "", "nine", 4}, {"", "", "", 7}};
  for (const Case& c : cases) {
    brain::BrainCell cell = Pattern("%", "");
    cell.Translation9 = c.f9;
    cell.Translation10 = c.f10;
    Put(2001, cell);
    Input({"dog"}, "%");
    Recognise({2001});
    EXPECT_EQ(ai().pipeline.ToPrint, c.reply);
    EXPECT_EQ(ai().pipeline.ReplyQuality, c.quality) << c.reply;
    EXPECT_EQ(ai().analysis.PatternList[1], 0);
  }
  EXPECT_EQ(ai().shell.EventCount[126], 3);
}

TEST_F(PatternTest, FixedTextsAroundThePatternAndTheOrderField) {
  // The text in f11 is not said. The reply joins f7, the pattern and f8, each followed by a blank,
  // which explains the blank at the end.
  brain::BrainCell cell = Pattern("%'", "any");
  cell.Translation7 = "before";
  cell.Translation8 = "after";
  Put(2001, cell);
  Input({"dog", "runs"}, "%'");
  ai().analysis.PattenString = "%'";
  Recognise({2001});
  EXPECT_EQ(ai().pipeline.ToPrint, "before %' after ");
  EXPECT_EQ(ai().analysis.StageOutputs[8], "before %' after ");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 7);

  cell.Translation3 = 3;
  Put(2001, cell);
  Recognise({2001});
  EXPECT_EQ(ai().pipeline.ToPrint, "after");
}

// Different f7 texts show whose fields were used. In the code %' the second template's tag is word
// 2, runs; were MiscInt still 2001, its use7 would give "one".
TEST_F(PatternTest, OfTwoTemplatesTheLastIsExpandedWithItsOwnCell) {
  brain::BrainCell first = Pattern("%", "first <%> <use7>");
  first.Translation7 = "one";
  brain::BrainCell second = Pattern("'", "second <'> <use7>");
  second.Translation7 = "two";
  Put(2001, first);
  Put(2002, second);
  Input({"dog", "runs"}, "%'");
  Recognise({2001, 2002});
  EXPECT_EQ(ai().pipeline.ToPrint, "second runs two");
  EXPECT_EQ(ai().shell.MiscInt, 2002);
  EXPECT_EQ(ai().analysis.PatternCell, 2002);
}

TEST_F(PatternTest, TheNameIsStoredUnderAKeyWithDashesAndSaidBack) {
  ai().shell.SCLearning = 1;
  Put(2001, Pattern("BB", "prsetname"));
  brain::BrainCell show = Pattern("BB'", "prshowname <%>");
  show.Translation8 = "you are";
  Put(2002, show);

  // Before a name is set.
  Input({"who", "am", "i"}, "BB'");
  Recognise({2002});
  EXPECT_EQ(ai().pipeline.ToPrint, "you are unknown user");

  // BB covers "call me", so the name is words 3 to 5. f6 gets them joined with dashes as the key,
  // while f12 keeps the blanks and is what gets said.
  Input({"call", "me", "anna", "maria", "lopez"}, "BBBBB");
  Recognise({2001});
  const int named = LastCell();
  EXPECT_EQ(ai().shell.UserName, "anna maria lopez");
  EXPECT_EQ(ai().analysis.UserCell, named);
  EXPECT_EQ(t.Cell(named).Translation6.str(), "anna-maria-lopez");
  EXPECT_EQ(t.Cell(named).Translation12.str(), "anna maria lopez");
  EXPECT_EQ(t.Cell(named).Translation4, 51);
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "BB") << "the pattern cell is read again";

  // The same name again is found, not stored twice.
  Recognise({2001});
  EXPECT_EQ(LastCell(), named);
  EXPECT_EQ(ai().analysis.UserCell, named);

  // The name cell speaks for the user; the template of the show cell is dropped.
  brain::BrainCell kept = t.Cell(named);
  // UserName was set to "anna maria lopez", so the reply "Anna" proves that the name is taken from
  // f12 of the user's cell.
  kept.Translation12 = "Anna";
  Put(named, kept);
  Input({"who", "am", "i"}, "BB'");
  Recognise({2002});
  EXPECT_EQ(ai().pipeline.ToPrint, "you are Anna");

  // Two words: one dash; the type comes from f10 of the pattern cell.
  brain::BrainCell typed = Pattern("BB", "prsetname");
  typed.Translation10 = "77";
  Put(2001, typed);
  Input({"call", "me", "bo", "li"}, "BBBB");
  Recognise({2001});
  EXPECT_EQ(t.Cell(LastCell()).Translation6.str(), "bo-li");
  EXPECT_EQ(t.Cell(LastCell()).Translation4, 77);
}

TEST_F(PatternTest, WithoutSentenceCodeLearningTheNameIsOnlyRemembered) {
  Put(2001, Pattern("BB", "prsetname"));
  brain::BrainCell show = Pattern("B", "prshowname");
  show.Translation8 = "hello";
  Put(2002, show);
  // The store must not grow and UserCell stays 0, so the show cell has to fall back on the
  // remembered name.
  const int last = LastCell();
  Input({"call", "me", "tom"}, "BBB");
  Recognise({2001});
  EXPECT_EQ(LastCell(), last);
  EXPECT_EQ(ai().analysis.UserCell, 0);
  Recognise({2002});
  EXPECT_EQ(ai().pipeline.ToPrint, "hello tom");
}

// Saying the name ends the stage only after the cell's order field has had its say.
TEST_F(PatternTest, TheOrderFieldStillChoosesTheReplyOfANameCell) {
  struct Case {
    int f3;
    std::string reply;
  };
  // An f3 of 0 joins f8 with the name, 2 says f7 alone, and 3 says f8 alone without the name.
  const Case cases[] = {{0, "you are unknown user"}, {2, "seven"}, {3, "you are"}};
  for (const Case& c : cases) {
    brain::BrainCell show = Pattern("B", "prshowname");
    show.Translation3 = c.f3;
    show.Translation7 = "seven";
    show.Translation8 = "you are";
    Put(2001, show);
    Put(2002, Pattern("B", "later"));
    Input({"who"}, "B");
    Recognise({2001, 2002});
    EXPECT_EQ(ai().pipeline.ToPrint, c.reply) << c.f3;
  }
}

class PatternSearchTest : public PatternTest {
 protected:
  std::filesystem::path Write(const std::string& relative, const std::string& text) {
    const auto path = t.home() / relative;
    // Opening a stream does not create directories, so the parents come first. The unnamed stream
    // closes at the end of its statement, so the text is written out before the path is returned.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PatternSearchTest, TheWordsAfterThePatternAreTheReply) {
  Put(2001, Pattern("BB", "prwordafter"));
  // BB takes the first two words. The blanks in front of fox are trimmed, which leaves a single
  // one between the joined words.
  Input({"say", "this", "red", "  fox"}, "BBB%");
  Recognise({2001});
  EXPECT_EQ(ai().pipeline.ToPrint, "red fox");
  EXPECT_EQ(ai().engine.SwopVar, "red fox");
  EXPECT_EQ(ai().analysis.PRWordAfterFlag, 1);
  EXPECT_EQ(ai().shell.EventCount[127], 1);
}

TEST_F(PatternSearchTest, AFileSearchPatternSearchesTheWordsAfterIt) {
  Write("text/foxes.txt", "a line about nothing\r\nthe Red Fox sleeps\r\n");
  const auto list = Write("lists/files.txt", (t.home() / "text/foxes.txt").string() + "\r\n");
  brain::BrainCell cell = Pattern("BB", "prwordafter");
  cell.Translation5 = "fileindexsearch";
  cell.Translation9 = list.string();
  Put(2001, cell);
  Put(2002, Pattern("B", "later cell <%>"));
  Input({"find", "me", "red", "fox"}, "BBBB");
  Recognise({2001, 2002});
  EXPECT_TRUE(Shown("PR:  SBD:   red fox"));
  const std::string page = Read(t.home() / "readout/searchresults.html");
  EXPECT_NE(page.find("the red fox sleeps"), std::string::npos) << page;
  EXPECT_EQ(ai().keywords.SearchInfoFile, 2001);
  // The stage ended before the later cell; the cell's keyword then searched again and answered.
  EXPECT_EQ(ai().pipeline.ToPrint, "the red fox sleeps");

  // Nothing after the pattern: no search (a search left asked for by an earlier one counts too).
  std::filesystem::remove(t.home() / "readout/searchresults.html");
  // With f5 empty, the flag set below is what asks for the search. BB uses up both words, so the
  // search text is empty and the stage gives up; the old page was removed so that its absence
  // proves this.
  cell.Translation5 = "";
  Put(2001, cell);
  ai().keywords.FileIndexSearch = 1;
  Input({"find", "me"}, "BB");
  Recognise({2001});
  EXPECT_TRUE(Shown("PR:  SBD:   ToPrint empty STF aborting"));
  EXPECT_FALSE(std::filesystem::exists(t.home() / "readout/searchresults.html"));
}

// A file search ends the stage after its own cell: that cell's order field still sets the reply.
TEST_F(PatternSearchTest, AFileSearchCellStillAnswersThroughItsOrderField) {
  Write("text/foxes.txt", "the red fox sleeps\r\n");
  const auto list = Write("lists/files.txt", (t.home() / "text/foxes.txt").string() + "\r\n");
  brain::BrainCell cell = Pattern("BB", "prwordafter");
  // f3 of 2 selects f7, which must win over the line found, while the results page shows that the
  // search was still made.
  cell.Translation3 = 2;
  cell.Translation7 = "looking for it";
  cell.Translation9 = list.string();
  Put(2001, cell);
  Put(2002, Pattern("B", "later cell"));
  ai().keywords.FileIndexSearch = 1;   // a search asked for before the stage
  Input({"find", "me", "red", "fox"}, "BBBB");
  Recognise({2001, 2002});
  EXPECT_NE(Read(t.home() / "readout/searchresults.html").find("the red fox sleeps"), std::string::npos);
  EXPECT_EQ(ai().pipeline.ToPrint, "looking for it");
}

TEST_F(PatternSearchTest, SearchEngineWordsAreFetchedFromThePatternCellsAddress) {
  const auto served = t.home() / "served";
  std::filesystem::create_directories(served);
  std::ofstream(served / "q") << "page\n";
  HttpServer server = HttpServer::Files(served);
  ASSERT_NE(server.port(), 0);
  brain::BrainCell cell = Pattern("B", "prsendtosearchengine");
  // The words are added to this address percent-encoded: a blank becomes %20 and & becomes %26. A
  // bare & would start a new query parameter and cut the search text short.
  cell.Translation8 = server.Url("/q?w=");
  cell.Translation9 = "found.htm";
  Put(2001, cell);

  Input({"look"}, "B");   // nothing after the pattern: nothing fetched
  Recognise({2001});
  EXPECT_EQ(ai().keywords.DLFActive, 0);

  Input({"search", "blue & green"}, "BB");
  Recognise({2001});
  EXPECT_EQ(ai().shell.EventCount[128], 2);
  EXPECT_EQ(ai().keywords.DLFCell, 2001);
  EXPECT_TRUE(Shown("PR:  STSE:  DLFControl: " + server.Url("/q?w=blue%20%26%20green")));
  // The request may arrive after the stage has returned, so it is awaited in steps of 50 ms, for
  // about 5 seconds at most.
  for (int k = 0; k < 100 && server.RequestLines().empty(); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(server.RequestLines().size(), 1u);
  EXPECT_EQ(server.RequestLines()[0], "GET /q?w=blue%20%26%20green HTTP/1.1");
}

TEST_F(PatternTest, TheTranslationFilePassHandsItsCellToTheTemplate) {
  Put(900, Word("dog", 2));
  Put(901, Word("barks", 4));
  // dog of type 2 and barks of type 4 give the code %', this cell's word. This pass takes the
  // template from f8, and use7 finds "loudly" because MiscInt is left at 950.
  brain::BrainCell code = Word("%'", 135);
  code.Translation7 = "loudly";
  code.Translation8 = "the <%> <'> <use7>";
  Put(950, code);
  ai().shell.RQWeights[14] = 6;   // RQ weight 4
  Dissect("dog barks");
  analysis::TransInputUsingTF(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "the dog barks loudly");
  EXPECT_EQ(ai().shell.MiscInt, 950);
}

}  // namespace
