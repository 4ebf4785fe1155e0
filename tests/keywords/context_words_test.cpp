// Context words of the input and the best line of a set of files.
#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "file_tools_fixture.h"
#include "keywords/context_words.h"

namespace {

using keywords::kConControlCell;

// Checks how context words are collected from an input and how they pick the best line from a set
// of files. The control cell gives the mode, the letter pattern and the index file; the input
// gives words, their cells and a sentence code with a letter for each word. Setting up turns these
// into the word list CONWords and a summary, and scoring then compares lines with that list.
// Control and Input must therefore both be called before the set-up, and the list lasts until the
// next set-up.
class ContextWordsTest : public FileToolsTest {
 protected:
  // Mode 1 takes only the words the pattern selects; mode 0 adds the words linked to the input's
  // cells.
  void Control(int mode, const std::string& pattern, const std::string& index = "") {
    brain::BrainCell c = t.Cell(kConControlCell);
    c.Translation1 = mode;
    c.Translation7 = pattern;
    c.Translation9 = index;
    t.PutCell(kConControlCell, c);
  }
  // The input: words with their cells (0: unknown) and sentence-code letters.
  void Input(const std::vector<std::pair<std::string, int>>& words, const std::string& code) {
    auto& p = ai().pipeline;
    p.SentenceCode = code;
    // The arrays are cleared first, so a shorter input leaves no words or cells of an earlier one
    // behind.
    p.InputWordCells.fill(0);
    for (auto& w : p.string5) w.clear();
    for (std::size_t i = 0; i < words.size(); ++i) {
      // Words and their cells share an index that starts at 1; position 0 is not used.
      p.string5[i + 1] = words[i].first;
      p.InputWordCells[i + 1] = words[i].second;
    }
    p.NumberOfWords = int(words.size());
  }
  void Link(int from, std::initializer_list<int> to) {
    brain::BrainCell c = t.Cell(from);
    int k = 0;
    for (const int n : to) c.NodeToCell[std::size_t(k++)] = n;
    t.PutCell(from, c);
  }
  // The list has no separate end mark: it starts at 1 and stops at the first empty word or after
  // kMaxConWords.
  std::vector<std::string> Words() {
    std::vector<std::string> out;
    for (int i = 1; i <= keywords::kMaxConWords && !ai().keywords.CONWords[std::size_t(i)].empty(); ++i)
      out.push_back(ai().keywords.CONWords[std::size_t(i)]);
    return out;
  }
};

TEST_F(ContextWordsTest, UnknownWordsNeedTheBInThePattern) {
  Input({{"zorp", 0}, {"blip", 0}}, "BB");
  // Both words have the letter B, so a pattern of "n" selects neither and the list is empty.
  Control(1, "n");
  keywords::ConnectionsSetUp(ai());
  EXPECT_TRUE(Words().empty());
  EXPECT_EQ(ai().keywords.CONSummary, "");
  EXPECT_EQ(LastStatus(), "CON:        found: 0, words:");

  Control(1, "B");
  keywords::ConnectionsSetUp(ai());
  EXPECT_EQ(Words(), (std::vector<std::string>{"zorp", "blip"}));
  EXPECT_EQ(t.Cell(kConControlCell).Translation10.str(), " zorp blip");
  EXPECT_EQ(LastStatus(), "CON:        found: 2, words: zorp blip");
  EXPECT_EQ(ai().keywords.CONCount, 0);
}

TEST_F(ContextWordsTest, SelectedLettersAndTheLinkedWords) {
  const int dog = AddWord("dog"), bark = AddWord("bark"), tail = AddWord("tail"), runs = AddWord("runs");
  // The zero between the links is skipped and does not end them, so "tail" is still found.
  Link(dog, {bark, 0, tail});
  Input({{"dog", dog}, {"runs", runs}}, "nv");
  Control(1, "n");
  keywords::ConnectionsSetUp(ai());
  EXPECT_EQ(Words(), (std::vector<std::string>{"dog"}));
  Control(0, "n");
  keywords::ConnectionsSetUp(ai());
  // The linked words of every word cell count, whatever its letter.
  EXPECT_EQ(Words(), (std::vector<std::string>{"dog", "bark", "tail"}));
  // "runs" has no links, so mode 0 adds nothing to the selected word.
  Control(0, "v");
  Input({{"runs", runs}}, "v");
  keywords::ConnectionsSetUp(ai());
  EXPECT_EQ(Words(), (std::vector<std::string>{"runs"}));
}

// The summary is written where cell 911 lies: the cell then holds what setting f10 of it whole
// and writing it back gives (the bytes after the summary's end as they were). The record buffer
// ends holding cell 911, or the cell a later read through the same scan takes.
TEST_F(ContextWordsTest, TheSummaryIsWrittenIntoCell911AsItLies) {
  const int dog = AddWord("dog");
  Control(1, "B");
  // The old summary is longer than the new one, so bytes remain after its end, and f8 shows
  // whether a neighbouring field was touched.
  brain::BrainCell before = t.Cell(kConControlCell);
  before.Translation10 = "an earlier and much longer summary of words";
  before.Translation8 = "kept";
  t.PutCell(kConControlCell, before);
  Input({{"zorp", 0}}, "B");

  keywords::ConnectionsSetUp(ai());
  brain::BrainCell expected = before;
  expected.Translation10 = " zorp";
  // Whole encoded records are compared, because comparing field texts would not show the bytes
  // behind a shorter text.
  brain::CellBytes want{}, stored{}, held{};
  brain::EncodeCell(expected, want);
  brain::EncodeCell(t.Cell(kConControlCell), stored);
  brain::EncodeCell(ai().brain.NNExpandedFields, held);
  EXPECT_EQ(stored, want);
  EXPECT_EQ(held, want);

  {
    // The caller's scan is handed in and used again afterwards; the buffer must then hold the cell
    // of that later read and not the control cell.
    brain::CellScan scan(ai());
    keywords::ConnectionsSetUp(ai(), scan);
    ASSERT_TRUE(scan.Read(dog));
  }
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "dog");
}

TEST_F(ContextWordsTest, SubjectWordsAndTheEndOfTheList) {
  brain::BrainCell memory = t.Cell(keywords::kSentenceMemoryCell);
  // "T" takes the words from f7 and f8 of the sentence memory cell instead of the input. f8 is
  // empty and adds no entry.
  memory.Translation7 = "garden";
  memory.Translation8 = "";
  t.PutCell(keywords::kSentenceMemoryCell, memory);
  Input({{"it", 0}, {"grows", 0}}, "pv");
  Control(1, "T");
  keywords::ConnectionsSetUp(ai());
  EXPECT_EQ(Words(), (std::vector<std::string>{"garden"}));
}

TEST_F(ContextWordsTest, TheListHolds99WordsAndTheSummaryStopsGrowing) {
  const int hub = AddWord("hub");
  std::vector<int> links;
  for (int i = 1; i <= 9; ++i) links.push_back(AddWord("l" + std::to_string(i)));
  brain::BrainCell c = t.Cell(hub);
  for (int i = 0; i < 9; ++i) c.NodeToCell[std::size_t(i)] = links[std::size_t(i)];
  t.PutCell(hub, c);
  // Twelve times the same word with nine links gives ten entries for each input word.
  std::vector<std::pair<std::string, int>> words(12, {"hub", hub});
  Input(words, std::string(12, 'n'));
  Control(0, "n");
  keywords::ConnectionsSetUp(ai());   // 12 x 10 = 120 words
  const auto& k = ai().keywords;
  // Nine input words fill 90 places, the tenth puts "hub" at 91 and "l1" at 92, so "l7" stands at
  // 98. Place 99 first gets "l8" and is then overwritten up to the last of the 120 words, "l9".
  EXPECT_EQ(k.CONWords[98], "l7");
  EXPECT_EQ(k.CONWords[99], "l9");   // every word past the 99th took position 99
  const std::string summary = t.Cell(kConControlCell).Translation10.str();
  EXPECT_GE(summary.size(), 100u);
  EXPECT_EQ(summary.substr(summary.size() - 3), "...");
  // The dots are found only at the end, so they were added once although more words followed.
  EXPECT_EQ(summary.find("..."), summary.size() - 3);
  EXPECT_EQ(LastStatus().rfind("CON:        found: 99, words: hub l1", 0), 0u) << LastStatus();

  Input({{"zorp", 0}}, "B");   // a shorter input ends the list after its own words
  Control(1, "B");
  keywords::ConnectionsSetUp(ai());
  EXPECT_EQ(Words(), (std::vector<std::string>{"zorp"}));
}

TEST_F(ContextWordsTest, ScoringTakesWholeWordsAndTheFirstBestLine) {
  auto& k = ai().keywords;
  k.CONWords.fill("");
  k.CONWords[1] = "cat";
  k.CONWords[2] = "mat";
  // "cat" inside "concatenate" does not count, so the first line scores 1 and the second 2.
  Write("a.txt", "concatenate the mat\r\nthe cat on the mat\r\nCat mat\r\n");
  Write("b.txt", "a cat and a mat too\r\n");
  // A listed file that is missing is passed over and the next one is still read. The line in b.txt
  // also scores 2, but an equal score does not replace the earlier line.
  Write("index.txt", HomeText() + "a.txt\r\nmissing.txt\r\n" + HomeText() + "b.txt\r\n");
  EXPECT_EQ(keywords::ConnectionsFiles(ai(), HomeText() + "index.txt", 0), "the cat on the mat");
  EXPECT_EQ(k.CONCount, 2);
  EXPECT_EQ(keywords::ConnectionsFiles(ai(), HomeText() + "none.txt", 0), "");
  // A word found in no line gives no best line; the empty second entry ends the list.
  k.CONWords[1] = "zebra";
  k.CONWords[2] = "";
  EXPECT_EQ(keywords::ConnectionsFiles(ai(), "index.txt", 0), "");
}

TEST_F(ContextWordsTest, FileConnectionsAnswersWithTheBestLine) {
  Write("fc/a.txt", "nothing\r\nzorp is here\r\n");
  Write("fc/index.txt", HomeText() + "fc/a.txt\r\n");
  // f9 of the control cell names the index file that the command scores after it has collected the
  // words.
  Control(1, "B", "fc/index.txt");
  ai().pipeline.ReplyQuality = 3;
  // ToPrint is the command's input as well as its answer. An unknown word gets the letter B, which
  // the pattern selects.
  ai().pipeline.ToPrint = "zorp";   // a word the store does not know
  Run("fileconnections");
  EXPECT_EQ(ai().pipeline.ToPrint, "zorp is here");
  EXPECT_EQ(LastStatus(), "CON: RQ: 3  CON count: 1, zorp is here");
  // No line contains this word, so ToPrint is emptied and the input does not remain as an answer.
  ai().pipeline.ToPrint = "quux";
  Run("fileconnections");
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  EXPECT_EQ(LastStatus(), "KEY: CON:   no output");
}

}  // namespace
