/*
 * Checks how Parameters sorts the words of an input into 15 scored slots, finds cells whose text
 * holds those words, and uses the texts for a chain of searches in indexed files. Each search
 * reads what the one before it found, and the last one with a result gives the reply and its
 * quality. ParamsAi sets up the store, input and memory; SearchFixture adds a text file, its index
 * and matching cells. Tests read the slots from a status line and the search results from files in
 * the readout folder. The subject and last result carry over between runs of one Ai, so
 * independent cases need a new fixture.
 */
#include "pipeline/parameters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/test_ai.h"

using pipeline::Parameters;

namespace {

// Letters are the character 35 + type, so type 104 gives 139, just as type 2 gives 37, '%'.
constexpr char kSubject = char(139);   // sentence-code letter of a type-104 word

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps "\r\n" as written on every platform, so the search results can be compared
  // byte for byte.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, so a test that must tell a missing file from an empty
// one has to ask the file system.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Word {
  char letter;
  std::string word;
};

struct ParamsAi {
  ParamsAi() {
    t.OpenStore();
    SetLastCell(2000);
    // Weight n sits at index 10 + n. With 8 here, a reply from the first search gets quality 8 - 2
    // = 6 and one from a later search gets 8.
    ai().shell.RQWeights[29] = 8;   // RQ weight 19
  }

  Ai& ai() { return t.ai(); }

  // Writes a new header, so any other header field goes back to its default. The number bounds the
  // cell scan: cells stored above it are not looked at until it is raised.
  void SetLastCell(int last) {
    brain::BrainCell header;
    header.NodeToCell[0] = last;
    t.PutCell(1, header);
  }

  // f10 is the text that is searched for input words and then supplies the search words. A cell
  // with a non-empty f5 is passed over, as the cell-text test shows.
  void Cell(int n, const std::string& word, const std::string& f10, const std::string& f5 = "") {
    brain::BrainCell c;
    c.Translation5 = f5;
    c.Translation6 = word;
    c.Translation10 = f10;
    t.PutCell(n, c);
  }

  void Input(const std::vector<Word>& words) {
    auto& p = ai().pipeline;
    p.SentenceCode.clear();
    p.string5.fill("");
    for (std::size_t i = 0; i < words.size(); ++i) {
      // SentenceCode counts from 0 and string5 from 1, so letter i belongs to word i + 1. Both are
      // emptied first, or words of a longer earlier input would remain.
      p.SentenceCode += words[i].letter;
      p.string5[i + 1] = words[i].word;
    }
  }

  void Memory(const std::vector<std::string>& entries) {
    auto& a = ai().analysis;
    for (std::size_t i = 0; i < entries.size(); ++i) a.STMInput[i + 1] = entries[i];
    // The length is at least 2 even for fewer entries. Entries are not cleared, so a shorter
    // second list would leave old ones behind.
    a.STMLength = std::max<int>(2, int(entries.size()));
  }

  std::string Run() {
    Parameters(ai());
    // Status lines pile up over several runs, so the last match is kept. The long run of blanks in
    // the prefix tells the slot line from the "PAR: RQ:" line.
    for (const auto& line : t.StatusLines())
      if (line.rfind("PAR:       ", 0) == 0) slotLine = line;
    return slotLine;
  }

  std::vector<std::string> TracesWith(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : t.platform().recordedDebug().lines)
      if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
  }

  TestAi t;
  std::string slotLine;
};

}  // namespace

TEST(Parameters, SlotsAndScoresOfAnInput) {
  ParamsAi p;
  p.Memory({"my dog runs", "a dog", "hello"});
  p.Input({{'&', "big"}, {kSubject, "dog "}, {'\'', "runs"}, {'E', "what"}, {'N', "42"}});
  // Slot 1 is the chosen subject, 2 to 6 its candidates, 7 the question word, 9 to 13 the verbs,
  // 14 the adjective and 15 the number. "dog" occurs in two memory entries and gets 2 more as type
  // 104, which makes 4; "runs" occurs in one. The blank after "dog " is trimmed before the
  // comparison.
  EXPECT_EQ(p.Run(), "PAR:        dog-4 -0 -0 -0 -0 -0 what-2 -0 runs-1 -0 -0 -0 -0 big-1 42-1");
  const auto& states = p.ai().pipeline.ParameterStates;
  const auto& scores = p.ai().pipeline.ParameterScores;
  EXPECT_EQ(states[1], "dog");
  EXPECT_EQ(scores[1], 4);
  EXPECT_EQ(states[2], "") << "the chosen candidate's slot is emptied";
  EXPECT_EQ(states[14], "big");
  EXPECT_EQ(states[15], "42");
  EXPECT_EQ(scores[8], 0);
  EXPECT_EQ(states[16], "");
}

TEST(Parameters, SlotRulesForRepeatedAndCompetingWords) {
  struct Case {
    const char* name;
    std::vector<Word> input;
    std::vector<std::string> memory;
    std::string slots;
  };
  // Words that share a slot overwrite the text but add up their scores: "e" is in one memory entry
  // and "f" in two, so slot 6 ends as "f" with 3 and moves to slot 1. Verbs v5 and v6 do the same
  // in slot 13. Slot 7 scores 2 with a question word and 1 without.
  const Case cases[] = {
      {"fifth and later subjects share slot 6, which can win",
       {{'%', "a"}, {'%', "b"}, {'%', "c"}, {'%', "d"}, {'%', "e"}, {'%', "f"}},
       {"e f", "f"},
       "PAR:        f-3 a-0 b-0 c-0 d-0 -0 -1 -0 -0 -0 -0 -0 -0 -0 -0"},
      {"type 104 gets two more than type 2",
       {{kSubject, "cat"}, {'%', "dog"}},
       {"cat dog"},
       "PAR:        cat-3 -0 dog-1 -0 -0 -0 -1 -0 -0 -0 -0 -0 -0 -0 -0"},
      {"a tie keeps the earlier candidate",
       {{'%', "x"}, {'%', "y"}},
       {"x y"},
       "PAR:        x-1 -0 y-1 -0 -0 -0 -1 -0 -0 -0 -0 -0 -0 -0 -0"},
      {"the last question word decides; R counts only before 2",
       {{'D', "who"}, {'R', "is"}, {'2', "two"}, {'R', "was"}},
       {},
       "PAR:        -0 -0 -0 -0 -0 -0 is-2 -0 -0 -0 -0 -0 -0 -0 -0"},
      {"G then E",
       {{'G', "how"}, {'E', "what"}},
       {},
       "PAR:        -0 -0 -0 -0 -0 -0 what-2 -0 -0 -0 -0 -0 -0 -0 -0"},
      {"fifth and later verbs share slot 13",
       {{'\'', "v1"}, {'\'', "v2"}, {'\'', "v3"}, {'\'', "v4"}, {'\'', "v5"}, {'\'', "v6"}},
       {"v5 v6", "v6"},
       "PAR:        -0 -0 -0 -0 -0 -0 -1 -0 v1-0 v2-0 v3-0 v4-0 v6-3 -0 -0"},
      {"the last adjective and number",
       {{'&', "a1"}, {'N', "1"}, {'&', "a2"}, {'N', "2"}},
       {},
       "PAR:        -0 -0 -0 -0 -0 -0 -1 -0 -0 -0 -0 -0 -0 a2-1 2-1"},
  };
  for (const auto& c : cases) {
    // Each case needs its own Ai, because a case without a subject would otherwise take over the
    // one before it.
    ParamsAi p;
    p.Memory(c.memory);
    p.Input(c.input);
    EXPECT_EQ(p.Run(), c.slots) << c.name;
  }
}

TEST(Parameters, InputWithoutSubjectReusesThePreviousOne) {
  ParamsAi p;
  p.Memory({"dog"});
  p.Input({{'%', "dog"}});
  EXPECT_EQ(p.Run().substr(0, 17), "PAR:        dog-1");
  // The old subject comes back with its old score, 1. A new subject replaces it even when it
  // scores lower, as "cat" does with 0.
  p.Input({{'E', "what"}});
  EXPECT_EQ(p.Run(), "PAR:        dog-1 -0 -0 -0 -0 -0 what-2 -0 -0 -0 -0 -0 -0 -0 -0");
  p.Input({{'%', "cat"}});
  EXPECT_EQ(p.Run().substr(0, 17), "PAR:        cat-0");
}

TEST(Parameters, CellTextsMatchTheWordFollowedByABlank) {
  ParamsAi p;
  p.ai().shell.DebugMode = 1;
  // The test is a plain search for "cat ", so "concat " counts, while "cat" at the end of a text,
  // "cat." and "cat/" do not. Cell 2002 would match but has a keyword in f5. That leaves 2000 and
  // 2005 to 2009 as the six matches; 2010 and 2011 are never reached.
  p.Cell(2000, "w0", "concat is a word ");
  p.Cell(2001, "w1", "about the cat");
  p.Cell(2002, "w2", "cat here ", "somekeyword");
  p.Cell(2003, "w3", "cat. here ");
  p.Cell(2004, "w4", "cat/dog ");
  for (int n = 2005; n <= 2011; ++n) p.Cell(n, "x", "the cat " + std::to_string(n));
  p.SetLastCell(2011);
  p.Input({{'%', "cat"}});
  p.Run();
  const auto matches = p.TracesWith("PAR: TF:");
  ASSERT_EQ(matches.size(), 6u) << "the scan stops after six subject matches";
  EXPECT_NE(matches[0].find("PAR: TF: 2000  subject: concat is a word "), std::string::npos);
  EXPECT_NE(matches[1].find("PAR: TF: 2005  subject: the cat 2005"), std::string::npos);
  EXPECT_NE(matches[5].find("PAR: TF: 2009  subject: "), std::string::npos);
  for (const auto& line : p.t.StatusLines()) EXPECT_EQ(line.find("PAR: TF:"), std::string::npos);
}

namespace {

// Text files indexed for the first search, and cells that tie the input words to search texts.
struct SearchFixture : ParamsAi {
  explicit SearchFixture(const std::string& animals = "The dog ran in the park\r\n"
                                                      "A small dog is quick\r\n"
                                                      "The cat sat\r\n"
                                                      "Dog 7 is small and quick\r\n"
                                                      "A small dog runs fast\r\n") {
    WriteFile(t.home() / "text" / "animals.txt", animals);
    WriteFile(t.home() / "data" / "indexfiles.txt", "text/animals.txt\r\n");
    // The first three cells supply search words. Those with an empty text only make their word
    // known: a reply keeps just the words that have a cell, so "is" and "and" drop out of it.
    Cell(2000, "dog", "dog park ");
    Cell(2001, "small", "small quick ");
    Cell(2002, "runs", "runs fast away ");
    Cell(2003, "quick", "");
    Cell(2004, "7", "");
    Cell(2005, "fast", "");
    Cell(2006, "park", "");
    SetLastCell(2006);
  }
  std::string Readout(const std::string& name) { return ReadFile(t.home() / "readout" / name); }
};

}  // namespace

TEST(Parameters, ChainedSearchesNarrowTheIndexedTextDown) {
  SearchFixture p;
  p.Input({{'&', "small"}, {kSubject, "dog"}, {'N', "7"}});
  p.Run();
  // First search: the words of the subject's text in the indexed files.
  EXPECT_EQ(p.Readout("searchresults.html"),
            "the dog ran in the park\r\na small dog is quick\r\ndog 7 is small and quick\r\n"
            "a small dog runs fast\r\nthe dog ran in the park\r\n");
  // Second: the words of the adjective's text in that page.
  EXPECT_EQ(p.Readout("searchtemp02.txt"),
            "a small dog is quick\r\ndog 7 is small and quick\r\na small dog runs fast\r\n"
            "a small dog is quick\r\ndog 7 is small and quick\r\n");
  // Third: the number in what the second found.
  EXPECT_EQ(p.Readout("searchtemp03.txt"), "dog 7 is small and quick\r\ndog 7 is small and quick\r\n");
  // The reply is built from the first line of the last result, reduced to known words: "dog 7 is
  // small and quick" loses "is" and "and".
  EXPECT_EQ(p.ai().pipeline.ToPrint, "dog 7 small quick ");
  EXPECT_EQ(p.ai().pipeline.ReplyQuality, 8);
  EXPECT_EQ(p.t.StatusLines().back(), "PAR: RQ: 8  dog 7 small quick ");
  EXPECT_EQ(p.ai().keywords.ParamSearchFlag, 0);
}

TEST(Parameters, TheLastSearchThatFindsSomethingGivesReplyAndQuality) {
  struct Case {
    const char* name;
    std::vector<Word> input;
    int fileToInput;
    std::string reply;
    int quality;
  };
  // In the second case "runs" is skipped and "fast" and "away" are searched, which finds the "runs
  // fast" line. With FileToInput at 3 the same input stops after the first search, so its reply
  // and quality equal those of the subject alone.
  const Case cases[] = {
      {"subject only: the first search, RQ weight 19 - 2", {{kSubject, "dog"}}, 0, "dog park ", 6},
      {"the fourth search skips the first word of the verb text",
       {{'&', "small"}, {kSubject, "dog"}, {'\'', "runs"}}, 0, "small dog runs fast ", 8},
      {"a verb text stands in for a missing adjective", {{kSubject, "dog"}, {'\'', "runs"}}, 0,
       "small dog runs fast ", 8},
      {"while a file is fed as input only the first search runs",
       {{'&', "small"}, {kSubject, "dog"}, {'\'', "runs"}}, 3, "dog park ", 6},
  };
  for (const auto& c : cases) {
    SearchFixture p;
    p.ai().analysis.FileToInput = c.fileToInput;
    p.Input(c.input);
    p.Run();
    EXPECT_EQ(p.ai().pipeline.ToPrint, c.reply) << c.name;
    EXPECT_EQ(p.ai().pipeline.ReplyQuality, c.quality) << c.name;
    EXPECT_EQ(p.ai().pipeline.NoOutputList, "") << c.name;
  }
}

TEST(Parameters, NoMatchingCellGivesNoReply) {
  SearchFixture p;
  // A quality left by an earlier stage must not survive a run that finds nothing, so it starts
  // above zero here.
  p.ai().pipeline.ReplyQuality = 5;
  p.Input({{kSubject, "bird"}, {'\'', "flies"}});
  p.Run();
  EXPECT_EQ(p.ai().pipeline.ToPrint, "");
  EXPECT_EQ(p.ai().pipeline.ReplyQuality, 0);
  EXPECT_EQ(p.ai().pipeline.NoOutputList, "PAR ");
  EXPECT_FALSE(std::filesystem::exists(p.t.home() / "readout" / "searchresults.html"));
}

TEST(Parameters, ResultCreatedByAPageIsRejected) {
  SearchFixture p("dog page created by: park\r\n");
  p.Input({{kSubject, "dog"}});
  p.Run();
  // Rejection shows only in the quality: ToPrint still holds text, so a caller must not take a
  // filled ToPrint for an accepted reply.
  EXPECT_EQ(p.ai().pipeline.ReplyQuality, 0);
  EXPECT_EQ(p.ai().pipeline.ToPrint, "dog park ") << "only the known words of the rejected text stay";
  EXPECT_EQ(p.t.StatusLines().back(), "PAR: RQ: 0  dog park ");
}

TEST(Parameters, SameResultTwiceEmptiesTheLastResult) {
  SearchFixture p;
  p.Input({{kSubject, "dog"}});
  // The second run finds the same text as LastParamResult and empties it; the third then meets an
  // empty value and stores the text again. Reply and quality stay the same in all three runs.
  const std::vector<std::string> expected = {"the dog ran in the park", "", "the dog ran in the park"};
  for (const auto& last : expected) {
    p.Run();
    EXPECT_EQ(p.ai().pipeline.LastParamResult, last);
    EXPECT_EQ(p.ai().pipeline.ReplyQuality, 6);
    EXPECT_EQ(p.ai().pipeline.ToPrint, "dog park ");
  }
}

TEST(Parameters, SubjectTextOfMoreThanFortyWordsSearchesTheFirstForty) {
  ParamsAi p;
  p.ai().shell.DebugMode = 1;
  std::string text = "dog ";
  // "dog" is word 1 and w2 to w45 follow, so the number in each name is its position and w40 is
  // the last word searched. One trace line is written per search.
  for (int i = 2; i <= 45; ++i) text += "w" + std::to_string(i) + " ";
  p.Cell(2000, "dog", text);
  p.Input({{kSubject, "dog"}});
  p.Run();
  const auto searches = p.TracesWith("just before SearchTextFile");
  ASSERT_EQ(searches.size(), 40u);
  EXPECT_NE(searches.back().find("ToPrint: w40,"), std::string::npos);
}
