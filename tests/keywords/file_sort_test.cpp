// The word store and the file tools: known words, reflowing, paragraphs, exclusion lists and the
// ordered list of known cell words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "keyword_fixture.h"
#include "keywords/file_sort.h"
#include "keywords/word_store.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FileSortTest : public KeywordTest {
 protected:
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(t.home() / name, std::ios::binary) << text;
  }
  std::string File(const std::string& name) { return ReadAll(t.home() / name); }
  // A message as ShowMsg gives it without message boxes.
  bool Said(const std::string& title, const std::string& message) {
    return Shown(ai_text::Cut254("MSG:        " + title + ", " + message));
  }
};

TEST_F(FileSortTest, CheckWordsBigVarKeepsTheKnownWordsInOrder) {
  AddWord("sun");
  AddWord("Moon");
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), "The Sun and the Moon"), "sun moon ");
  const std::string long251(251, 'a');
  ai().shell.UseMessageBoxes = 1;
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), long251), "");
  ASSERT_FALSE(ui().MessageBoxes().empty());
  EXPECT_EQ(ui().MessageBoxes().back().text, "SentenceIn larger than 250: " + long251);
  EXPECT_EQ(ui().MessageBoxes().back().title, "CheckWordsBigVar");
}

// Words are what lies between white space of any kind; every other character, punctuation too,
// belongs to the word. A known word keeps each of its places.
TEST_F(FileSortTest, CheckWordsBigVarTakesTheWordsBetweenWhiteSpace) {
  AddWord("sun");
  AddWord("moon");
  struct Case { std::string sentence, known; };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"\tThe  Sun\r\nand\vthe\fMoon ", "sun moon "},
      {"sun sun, sun", "sun sun "},
      {"sun.moon moon! MOON", "moon "},
      {std::string("sun\0moon sun", 12), "sun "},
      {"sun\xa0moon sun", "sun "},
  };
  for (const auto& [sentence, known] : cases) EXPECT_EQ(keywords::CheckWordsBigVar(ai(), sentence), known) << sentence;
}

TEST_F(FileSortTest, AWordLearntAfterTheStoreWasBuiltIsKnown) {
  AddWord("sun");
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), "sun star"), "sun ");
  AddWord("star");
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), "sun star"), "sun star ");
  // A cell whose word changes drops its old word.
  const int n = AddWord("comet");
  brain::BrainCell c = t.Cell(n);
  c.Translation6 = "meteor";
  t.PutCell(n, c);
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), "comet meteor"), "meteor ");
  keywords::BigVarTwoSetUp(ai());
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), "sun star comet meteor"), "sun star meteor ");
}

// A word is known when it is a blank-separated piece of the cell words in lower case, whether the
// store looks the plain words up in the word index or (without the index) holds every word.
TEST_F(FileSortTest, AKnownWordIsAPieceOfTheCellWordsInLowerCase) {
  const std::vector<std::string> words = {
      "sun", "Moon", "ice cream", "\xc0PPLE", "tab\tword", "dog", "Dog", "NASA rocket", "  lead blank", "x.y",
      "caf\xe9", "CAF\xc9 au lait", "end ", "MiXeD"};
  for (const std::string& w : words) AddWord(w);
  std::set<std::string> pieces;   // the store's pieces, as the whole store text gives them
  for (const std::string& w : words) {
    const std::string lower = ai_text::LowerCase(w);
    for (std::size_t at = 0; at <= lower.size();) {
      const std::size_t blank = std::min(lower.find(' ', at), lower.size());
      pieces.insert(lower.substr(at, blank - at));
      at = blank + 1;
    }
  }
  const std::vector<std::string> asked = {
      "sun", "moon", "ice", "cream", "ice cream", "\xe0pple", "apple", "tab", "word", "dog", "nasa", "rocket",
      "lead", "blank", "x.y", "x", "caf\xe9", "au", "lait", "end", "mixed", "MiXeD", "unknown", "cafe"};
  std::string sentence, expected;
  for (const std::string& a : asked) {
    sentence += a + " ";
    std::size_t at = 0;   // the words of a query are what lies between white space, lower case
    const std::string lower = ai_text::LowerCase(a);
    while (at < lower.size()) {
      const std::size_t end = std::min(lower.find(' ', at), lower.size());
      if (pieces.count(lower.substr(at, end - at))) expected += lower.substr(at, end - at) + " ";
      at = end + 1;
    }
  }
  ASSERT_TRUE(ai().brain.TFWordIndex.ready());
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), sentence), expected) << "with the word index";
  ai().brain.TFWordIndex.Clear();
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), sentence), expected) << "every cell read";
}

// Past its limit the store keeps the words up to the cell that did not fit. A cell added after
// that one changes nothing, so the store is not built again, yet the Ai shows and leaves in the
// record buffer what a new build would; a word changed before it is taken in.
TEST_F(FileSortTest, AFullWordStoreTakesInOnlyTheChangesThatWouldChangeIt) {
  brain::BrainCell header = t.Cell(1);
  int last = header.NodeToCell[0];
  for (int k = 0; k < 4100; ++k) {
    brain::BrainCell c;
    const std::string number = std::to_string(k);
    c.Translation6 = std::string(250 - number.size(), 'w') + number;
    c.Translation4 = 2;
    t.PutCell(++last, c);
  }
  header.NodeToCell[0] = last;
  t.PutCell(1, header);
  ai().brain.BDLastEntry = last;
  const std::string maxedOut = "OF:  CWBV:  BigVarTwo maxed out";

  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), "nothing"), "");
  auto& kw = ai().keywords;
  ASSERT_TRUE(kw.WordStoreFull);
  const int stop = kw.WordStoreStop;
  ASSERT_GT(stop, 0);
  ASSERT_LT(stop, last);
  const std::string built = kw.WordStore;

  t.ClearStatusLines();
  ai().shell.LastScroleWords.clear();   // a line the same as the last one is not shown again
  const int late = AddWord("lateword");
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), "lateword"), "");
  EXPECT_EQ(kw.WordStore, built);
  EXPECT_EQ(LastStatus(), maxedOut);
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.view(), t.Cell(stop).Translation6.view());
  EXPECT_EQ(kw.WordStoreLast, late);
  // The words up to the cell that did not fit are known; its own is not.
  const std::string lastIn = std::string(t.Cell(stop - 1).Translation6.view());
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), lastIn), lastIn + " ");
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), std::string(t.Cell(stop).Translation6.view())), "");

  brain::BrainCell early = t.Cell(stop - 10);
  early.Translation6 = "earlyword";
  t.PutCell(stop - 10, early);
  EXPECT_EQ(keywords::CheckWordsBigVar(ai(), "earlyword lateword"), "earlyword ");
  const std::string extended = kw.WordStore;
  keywords::BigVarTwoSetUp(ai());
  EXPECT_EQ(kw.WordStore, extended);
  EXPECT_GT(kw.WordStoreStop, stop);   // the shorter word let one more cell in
}

TEST_F(FileSortTest, FileSortReflowsLinesInPlace) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string a250(250, 'a');
  std::string longWords;
  for (int k = 0; k < 40; ++k) longWords += "word ";   // 200 characters
  const Case cases[] = {
      {a250 + "\r\n", std::string(201, 'a') + "\r\n" + std::string(49, 'a') + "\r\n"},
      {"Hello, World: This. Is\r\n\r\nend", "hello world this is\r\n\r\nend\r\n"},
      // Past 180 characters the next blank ends the line.
      {longWords + "\r\n", longWords.substr(0, 185) + "\r\n" + longWords.substr(185) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Write("sort.txt", c.in);
    keywords::FileSort(ai(), "sort.txt");
    EXPECT_EQ(File("sort.txt"), c.out);
    EXPECT_EQ(File("sort.txtx"), c.out);
  }
}

TEST_F(FileSortTest, FileSortLeavesAFileItCannotReadAsItWas) {
  keywords::FileSort(ai(), "missing.txt");
  EXPECT_FALSE(std::filesystem::exists(t.home() / "missing.txt"));
  EXPECT_TRUE(Said("Stop", "Can't open read file"));
  // The sorted copy cannot be written (a folder has its name): the file keeps its text.
  Write("kept.txt", "Some Text.\r\n");
  std::filesystem::create_directory(t.home() / "kept.txtx");
  keywords::FileSort(ai(), "kept.txt");
  EXPECT_EQ(File("kept.txt"), "Some Text.\r\n");
}

TEST_F(FileSortTest, SortWordsGroupsLinesIntoParagraphs) {
  // Two lines of 50 make 100 (> 80): paragraph 0. A line of 120 cannot join "c" (171 >= 140), so
  // "c" is written but not counted; "d" and a short line make paragraph 1.
  const std::string a(50, 'a'), b(50, 'b'), c(50, 'c'), d(120, 'd'), f(10, 'f'), g(30, 'g');
  Write("p.txt", a + "\r\n" + b + "\r\n" + c + "\r\n" + d + "\r\n" + f + "\r\n" + g + "\r\n");
  for (const int wanted : {0, 1}) {
    ai().shell.MiscInt = wanted;
    ai().pipeline.ToPrint = "";
    keywords::SortWords(ai(), "p.txt");
    EXPECT_EQ(File("p.txtx"), a + " " + b + " \r\n" + c + " \r\n" + d + " " + f + " \r\n" + g + " \r\n");
    EXPECT_EQ(ai().pipeline.ToPrint, wanted == 0 ? a + " " + b + " " : d + " " + f + " ");
  }
  EXPECT_TRUE(Shown("K:          SortWords output file: " + (t.home() / "p.txtx").string()));
}

TEST_F(FileSortTest, SortWordsFiltersWithTheKeywordOptions) {
  AddWord("zebra");
  AddWord("lion");
  Write("f.txt", "the zebra and the lion and the tiger walked far away from the river in the early morning light\r\n");
  ai().keywords.KeywordF11 = "ExcludeWords";
  ai().keywords.KeywordF7 = "the and";
  ai().shell.MiscInt = 0;
  keywords::SortWords(ai(), "f.txt");
  EXPECT_EQ(File("f.txtx"), "zebra lion tiger walked far away from river in early morning light \r\n");
  ai().keywords.KeywordF11 = "checkwords";
  keywords::SortWords(ai(), "f.txt");
  EXPECT_EQ(File("f.txtx"), "zebra lion \r\n");
}

TEST_F(FileSortTest, ExcludeWordsUsesTheFirstFiftyWordsOfTheList) {
  std::string list;
  for (int k = 1; k <= 60; ++k) list += "w" + std::to_string(k) + " ";
  EXPECT_EQ(keywords::ExcludeWords("w1 keep w50 w51 W1 w60", list), "keep w51 W1 w60 ");
  EXPECT_EQ(keywords::ExcludeWords("a b", ""), "a b ");
}

TEST_F(FileSortTest, FileSortTwoListsKnownWordsInTextOrder) {
  const int cat = AddWord("cat", 2);
  AddWord("dog", 4);
  AddWord("bird", 5);
  brain::BrainCell header = t.Cell(1);
  header.NodeToCell[1] = cat;   // the ordinary words start here
  t.PutCell(1, header);
  ai().keywords.TextStore = " the dog saw a bird and a cat ";
  EXPECT_EQ(keywords::FileSortTwo(ai(), 0, "", "w"), "dog bird cat ");
  EXPECT_EQ(File("FSTFile.txt"), "dog bird cat \r\n");
  ai().shell.ScroleWords.clear();
  EXPECT_EQ(keywords::FileSortTwo(ai(), 0, "2 4", "w"), "dog cat ");
  EXPECT_TRUE(Shown("FST:        Mode at 1 count: 1"));
  // Mode 1 matches word starts: "cat" in "category".
  ai().keywords.TextStore = " a category of dogs ";
  EXPECT_EQ(keywords::FileSortTwo(ai(), 1, "", "w"), "cat dog ");
}

TEST_F(FileSortTest, FileSortThreeProcessesTheLastLineAndWritesTheBuffer) {
  const int cat = AddWord("cat", 2);
  AddWord("dog", 2);
  brain::BrainCell header = t.Cell(1);
  header.NodeToCell[1] = cat;
  t.PutCell(1, header);
  const std::string filler(150, 'x');
  Write("three.txt", "a cat here\r\n" + filler + "\r\n" + filler + " dog here\r\n");
  Run("filesortthree", {.f9 = "three.txt"});
  EXPECT_EQ(File("FSTFile.txt"), "cat \r\ndog \r\n");
}

TEST_F(FileSortTest, FindKeywordsCopiesTheCommandLines) {
  Write("DuD018o.txt", "x = 1\r\nCreateAReply = \"a\"\r\ny\r\nIf CreateAReply = \"b\"\r\n");
  Run("findkeywords");
  EXPECT_EQ(File("FKTemp.txt"), "CreateAReply = \"a\"\r\nIf CreateAReply = \"b\"\r\n");
}

TEST_F(FileSortTest, CheckWordsBVOnlySaysItIsOff) {
  Run("checkwordsbv");
  EXPECT_TRUE(Said("Stop", "Disabled for now!"));
}

}  // namespace
