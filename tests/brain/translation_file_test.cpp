#include "brain/translation_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "brain/brain_file.h"
#include "brain/cell_kind_index.h"
#include "brain/index_stream.h"
#include "brain/word_index.h"
#include "core/text_file.h"
#include "support/test_ai.h"

using namespace brain;

namespace {

struct HeaderFields {
  int last = 2015;
  int sortedAt = 0;                  // node 1 to-node
  std::array<int, 10> node{};        // node k cell for k = 2..9
};

// A store whose header is h and whose cells hold the given words (cells 2000 to last all written,
// so the file ends at the last cell).
void MakeStore(TestAi& t, const HeaderFields& h, const std::map<int, std::string>& words) {
  t.OpenStore();
  BrainCell header;
  header.NodeToCell[0] = h.last;
  header.NodeToNode[0] = h.sortedAt;
  for (int k = 2; k <= 9; ++k) header.NodeToCell[std::size_t(k - 1)] = h.node[std::size_t(k)];
  header.Translation6 = "brain_length";
  t.PutCell(1, header);
  for (const auto& [n, word] : words)
    if (n < 2000) {
      BrainCell c;
      c.Translation6 = word;
      c.Translation3 = n;   // marks which cell the result registers came from
      t.PutCell(n, c);
    }
  for (int n = 2000; n <= h.last; ++n) {
    BrainCell c;
    c.Translation3 = n;
    if (auto it = words.find(n); it != words.end()) c.Translation6 = it->second;
    t.PutCell(n, c);
  }
}

// The look-up as a scan of the records, the way the store has always been searched.
int ScanLookUp(TestAi& t, const std::string& word, const std::string& caller, int mode) {
  const BrainCell h = t.Cell(1);
  const int size = h.NodeToCell[0];
  const int to = h.NodeToNode[0];
  int first = mode == 2 ? 800 : mode == 3 ? 2000 : 2;
  int last = (to > 0 && to < size) ? to : size;
  if (caller == "NNEBackward" || caller == "RecvIt_qtf_LM") first = h.NodeToCell[1], last = size;
  if (caller == "PattenRecognition") first = 2000, last = h.NodeToCell[7];
  if (caller.rfind("WSBSub01", 0) == 0) first = h.NodeToCell[4], last = h.NodeToCell[3];
  if (caller == "RAS" || caller == "RAS_2") first = h.NodeToCell[5], last = h.NodeToCell[4];
  for (int n = std::max(first, 1); n <= last; ++n)
    if (t.Cell(n).Translation6 == word) return n;
  first = (to > 0 && to < size) ? to : size;
  for (int n = std::max(first, 1); n <= size; ++n)
    if (t.Cell(n).Translation6 == word) return n;
  return 0;
}

bool Reported(TestAi& t, const std::string& text) {
  for (const auto& line : t.StatusLines())
    if (line.find(text) != std::string::npos) return true;
  for (const auto& box : t.platform().headlessUi().MessageBoxes())
    if (box.text.find(text) != std::string::npos) return true;
  return false;
}

// Header of a store sorted when its last cell was 2010, grown to 2015 since.
HeaderFields SortedHeader() {
  HeaderFields h;
  h.last = 2015;
  h.sortedAt = 2010;
  h.node[2] = 2006;
  h.node[4] = 2009;
  h.node[5] = 2007;
  h.node[6] = 2004;
  h.node[8] = 2003;
  return h;
}

}  // namespace

TEST(LookInTFFor, CallerNameAndSearchModeChooseTheRange) {
  TestAi t;
  MakeStore(t, SortedHeader(),
            {{5, "w"}, {900, "w"}, {2001, "w"}, {2005, "w"}, {2007, "w"}, {2012, "w"},
             {2008, "both"}, {2011, "both"}, {2013, "late"}, {2014, "late"}, {3, "reserved"}});
  struct Case {
    const char* word;
    const char* caller;
    int mode;
    int expected;
  };
  const Case cases[] = {
      {"w", "Timer1", 0, 5},                 // from cell 2
      {"w", "SpecialSCFunctions", 2, 900},   // from cell 800
      {"w", "LMInTF", 3, 2001},              // from cell 2000
      {"w", "NNEBackward", 0, 2007},         // header node 2 cell to the last cell
      {"w", "RecvIt_qtf_LM", 3, 2007},
      {"w", "PattenRecognition", 0, 2001},   // 2000 to node 8 cell
      {"w", "WSBSub01", 3, 2007},            // node 5 cell to node 4 cell
      {"w", "WSBSub01_3", 0, 2007},
      {"w", "RAS", 2, 2005},                 // node 6 cell to node 5 cell; the name wins over the mode
      {"w", "RAS_2", 0, 2005},
      {"both", "Timer1", 0, 2008},           // the sorted part comes first
      {"late", "Timer1", 0, 2013},           // pass 2: the cells added since the sort
      {"late", "RAS", 0, 2013},
      {"reserved", "Timer1", 0, 3},
      {"reserved", "Timer1", 2, 0},
      {"W", "Timer1", 0, 0},                 // case-sensitive
      {"nothing", "Timer1", 0, 0},
  };
  for (const Case& c : cases) {
    auto& b = t.ai().brain;
    b.TFSearchMode = std::uint8_t(c.mode);
    const int result = LookInTFFor(t.ai(), c.word, c.caller);
    EXPECT_EQ(result, c.expected ? 1 : 0) << c.word << " " << c.caller;
    EXPECT_EQ(b.FromTFCell, c.expected) << c.word << " " << c.caller;
    EXPECT_EQ(b.TFSearchMode, 0) << "every look-up resets the mode";
    EXPECT_EQ(c.expected, ScanLookUp(t, c.word, c.caller, c.mode)) << "the scan agrees: " << c.word << " " << c.caller;
  }
}

TEST(LookInTFFor, NeverSortedStoreScansEverythingThenOnlyTheLastCell) {
  TestAi t;
  HeaderFields h;   // to-node and every group end still 0
  h.last = 2010;
  MakeStore(t, h, {{2003, "mid"}, {2010, "end"}});
  EXPECT_EQ(LookInTFFor(t.ai(), "mid", "Timer1"), 1);
  EXPECT_EQ(t.ai().brain.FoundCell, 2003);
  // A group range taken from header fields still 0 finds nothing in pass 1; pass 2 reads only the
  // last cell.
  EXPECT_EQ(LookInTFFor(t.ai(), "mid", "RAS"), 0);
  EXPECT_EQ(LookInTFFor(t.ai(), "end", "RAS"), 1);
  EXPECT_EQ(t.ai().brain.FoundCell, 2010);
  EXPECT_EQ(LookInTFFor(t.ai(), "mid", "PattenRecognition"), 0) << "2000 to node 8 cell 0 is empty";
}

TEST(LookInTFFor, HitFillsTheResultRegistersAndMissKeepsFoundCell) {
  TestAi t;
  HeaderFields h;
  h.last = 2005;
  MakeStore(t, h, {});
  BrainCell c = t.Cell(2003);
  c.Translation6 = "dog";
  c.Translation4 = 2;
  for (int k = 5; k <= 12; ++k)
    if (k != 6) c.TextFieldF(k) = "text " + std::to_string(k);
  c.WeightsMiscVar04 = "<tag>";
  t.PutCell(2003, c);

  auto& b = t.ai().brain;
  ASSERT_EQ(LookInTFFor(t.ai(), "dog", "Timer1"), 1);
  EXPECT_EQ(b.IsItInTF, 1);
  EXPECT_EQ(b.FoundCell, 2003);
  EXPECT_EQ(b.From3TF, 2003);
  EXPECT_EQ(b.From4TF, 2);
  EXPECT_EQ(b.From5TF, "text 5");
  EXPECT_EQ(b.From6TF, "dog");
  EXPECT_EQ(b.From12TF, "text 12");
  EXPECT_EQ(b.FromTFTags, "<tag>");
  EXPECT_EQ(b.NNExpandedFields.Translation6.str(), "dog") << "the found cell is in the buffer";
  EXPECT_EQ(b.BrainSize, 2005);

  EXPECT_EQ(LookInTFFor(t.ai(), "cat", "Timer1"), 0);
  EXPECT_EQ(b.IsItInTF, 0);
  EXPECT_EQ(b.FoundCell, 2003) << "a miss leaves the previous hit";
  EXPECT_EQ(b.FromTFCell, 0);
  EXPECT_EQ(b.StagingFields[2], "cat");
  EXPECT_EQ(b.NNExpandedFields.Translation3, 2005) << "a miss leaves the last cell scanned in the buffer";
}

TEST(LookInTFFor, LongWordsAreCutLikeTheTextRegister) {
  TestAi t;
  HeaderFields h;
  h.last = 2001;
  MakeStore(t, h, {});
  const std::string longWord(300, 'x');
  BrainCell c;
  c.Translation6 = longWord;   // stored cut to 254 characters
  t.PutCell(2001, c);
  EXPECT_EQ(LookInTFFor(t.ai(), longWord, "Timer1"), 1);
  EXPECT_EQ(t.ai().brain.StagingFields[2].size(), 254u);
}

TEST(WordIndex, LookUpAfterWritesAgreesWithTheScan) {
  // Random stores, random writes (new words, changed words, emptied words, header changes) and
  // random callers: the index must give the scan's first match every time.
  const char* callers[] = {"Timer1", "NNEBackward", "PattenRecognition", "WSBSub01", "RAS", "PutInTF"};
  const char* vocab[] = {"", "a", "b", "c", "d", "brain_length"};
  std::mt19937 rng(7);
  for (int round = 0; round < 4; ++round) {
    TestAi t;
    HeaderFields h;
    h.last = 2030;
    h.sortedAt = round % 2 ? 2020 : 0;
    for (int k = 2; k <= 9; ++k) h.node[std::size_t(k)] = 2000 + int(rng() % 30);
    std::map<int, std::string> words;
    for (int n = 2000; n <= 2030; ++n) words[n] = vocab[rng() % 6];
    words[900] = "a";
    MakeStore(t, h, words);
    for (int step = 0; step < 60; ++step) {
      if (rng() % 3 == 0) {   // rewrite a cell, sometimes beyond the end or the header
        const int n = rng() % 10 == 0 ? 1 : 1990 + int(rng() % 45);
        BrainCell c = t.Cell(n);
        if (n == 1) c.NodeToCell[0] = 2025 + int(rng() % 10);
        else c.Translation6 = vocab[rng() % 6];
        c.WeightsFile = rng() % 2 ? WordIndex::OwnTrainingFileName(n) : "other.nnt";
        if (n <= t.ai().brain.BrainFile.RecordCount() + 1) t.PutCell(n, c);
      }
      const std::string word = vocab[rng() % 6];
      const std::string caller = callers[rng() % 6];
      const int mode = int(rng() % 4);
      t.ai().brain.TFSearchMode = std::uint8_t(mode);
      LookInTFFor(t.ai(), word, caller);
      const int expected = ScanLookUp(t, word, caller, mode);
      ASSERT_EQ(t.ai().brain.FromTFCell, expected) << "round " << round << " step " << step << " word '" << word
                                                   << "' caller " << caller << " mode " << mode;
    }
    // A fresh index built from the file agrees with the one kept in step.
    WordIndex fresh;
    ASSERT_TRUE(fresh.Build(t.ai().brain.BrainFileName));
    for (const char* w : vocab)
      EXPECT_EQ(fresh.First(w, 1, 3000), t.ai().brain.TFWordIndex.First(w, 1, 3000)) << w;
    EXPECT_EQ(fresh.CellsWithoutOwnTrainingFileName(1, 3000),
              t.ai().brain.TFWordIndex.CellsWithoutOwnTrainingFileName(1, 3000));
  }
}

TEST(WordIndex, IsBuiltWhenTheStoreIsOpened) {
  TestAi t;
  HeaderFields h;
  h.last = 2002;
  MakeStore(t, h, {{2002, "kept"}});
  CloseBrainFile(t.ai());
  EXPECT_FALSE(t.ai().brain.TFWordIndex.ready());
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_TRUE(t.ai().brain.TFWordIndex.ready());
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("kept", 1, 2002), 2002);
  EXPECT_EQ(t.ai().brain.TFWordIndex.header().NodeToCell[0], 2002);
}

TEST(WordIndex, TheCellKindIndexIsFilledByTheSameScan) {
  TestAi t;
  HeaderFields h;
  h.last = 2003;
  MakeStore(t, h, {{2002, "kept"}});
  BrainCell c = t.Cell(2002);
  c.Translation4 = 135;
  c.Translation12 = "bone cat";
  t.PutCell(2002, c);
  CloseBrainFile(t.ai());
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  const CellKindIndex& kinds = t.ai().brain.TFKindIndex;
  ASSERT_TRUE(kinds.ready()) << "ready before the first input needs it";
  EXPECT_EQ(kinds.CellsOfType(135, 1, 2003), std::vector<int>{2002});
  EXPECT_EQ(kinds.LastWithDetail("cat", 1, 2003, 0), 2002);
  EXPECT_EQ(kinds.TypeOf(2002), 135);
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("kept", 1, 2003), 2002);
}

TEST(LookInTFFor, FindsACellWrittenAfterTheLastLookUp) {
  TestAi t;
  HeaderFields h;
  h.last = 2003;
  MakeStore(t, h, {{2002, "old"}});
  ASSERT_EQ(LookInTFFor(t.ai(), "new", "Timer1"), 0);
  BrainCell c = t.Cell(2002);
  c.Translation6 = "new";
  t.PutCell(2002, c);
  EXPECT_EQ(LookInTFFor(t.ai(), "new", "Timer1"), 1);
  EXPECT_EQ(t.ai().brain.FoundCell, 2002);
  EXPECT_EQ(LookInTFFor(t.ai(), "old", "Timer1"), 0) << "the old word left with the rewrite";
}

// --- PutInTF ---------------------------------------------------------------------------------

namespace {

// A store of last cell 2004 with a template cell 1501 and a default training file.
void MakeInsertStore(TestAi& t) {
  HeaderFields h;
  h.last = 2004;
  MakeStore(t, h, {{2002, "what"}});
  BrainCell tmpl;
  tmpl.NodeToCell[0] = 77;
  tmpl.NodeToNode[0] = 3;
  tmpl.InputCode = "101010101";
  tmpl.WeightsMiscVar04 = "<template tags>";
  tmpl.Translation6 = "defalt";
  tmpl.CellWeights[5] = 0.5f;
  t.PutCell(kNewCellTemplateCell, tmpl);
  std::filesystem::create_directories(t.home() / "weights");
  ai_text::WriteLines(t.home() / "weights/defalt.nnt", {"111000111:000111000"});
}

void Stage(Ai& ai, const std::string& word, int type) {
  auto& b = ai.brain;
  b.StagingInts = {0, 1, 2, 3, type};
  b.StagingFields = {"", "kw", word, "f7", "f8", "f9", "f10", "f11", "f12", ""};
}

}  // namespace

TEST(PutInTF, AppendsACopyOfTheTemplateWithATrainingFileAndATextBlock) {
  TestAi t;
  MakeInsertStore(t);
  auto& b = t.ai().brain;
  Stage(t.ai(), "dog", 34);
  PutInTF(t.ai());

  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2005);
  EXPECT_EQ(b.BrainSize, 2005);
  EXPECT_EQ(b.BDLastEntry, 2005);
  EXPECT_EQ(b.NNECellNumber, 2005);
  const BrainCell c = t.Cell(2005);
  EXPECT_EQ(c.Translation1, 1);
  EXPECT_EQ(c.Translation4, 34);
  EXPECT_EQ(c.Translation5.str(), "kw");
  EXPECT_EQ(c.Translation6.str(), "dog");
  EXPECT_EQ(c.Translation12.str(), "f12");
  EXPECT_EQ(c.Emotion.str(), "<f:1>");
  EXPECT_EQ(c.WeightsFile.str(), "2005.nnt");
  EXPECT_EQ(c.WeightsMiscVar04.str(), "<template tags>") << "an empty staged tag program keeps the template's";
  EXPECT_EQ(c.NodeToCell[0], 77);
  EXPECT_EQ(c.InputCode.str(), "101010101");
  EXPECT_EQ(c.CellWeights[5], 0.5f);
  EXPECT_EQ(b.NNTrainingFileName, (t.home() / "weights/2005.nnt").string());

  const auto training = ai_text::ReadLines(t.home() / "weights/2005.nnt");
  ASSERT_TRUE(training);
  EXPECT_EQ(*training, std::vector<std::string>{"111000111:000111000"});

  std::ifstream in(t.home() / "data/NewBrainData.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text,
            "entry: 2005\r\nf1: 1\r\nf2: 2\r\nf3: 3\r\nf4: 34\r\nf5:kw\r\nf6:dog\r\nf7:f7\r\nf8:f8\r\nf9:f9\r\n"
            "f10:f10\r\nf11:f11\r\nf12:f12\r\nic:101010101\r\nwf:2005.nnt\r\nwmv01:\r\nwmv02:<f:1>\r\nwmv03:\r\n"
            "wmv04:<template tags>\r\n");

  // The staging registers are emptied, so the next caller cannot inherit this cell's fields.
  EXPECT_EQ(b.StagingInts, (std::array<int, 5>{}));
  for (const auto& f : b.StagingFields) EXPECT_EQ(f, "");

  EXPECT_EQ(LookInTFFor(t.ai(), "dog", "Timer1"), 1);
  EXPECT_EQ(b.FoundCell, 2005) << "the new cell is found at once";
}

TEST(PutInTF, StagedTagProgramReplacesTheTemplates) {
  TestAi t;
  MakeInsertStore(t);
  Stage(t.ai(), "cat", 2);
  t.ai().brain.StagingFields[9] = "<mine>";
  PutInTF(t.ai());
  EXPECT_EQ(t.Cell(2005).WeightsMiscVar04.str(), "<mine>");
}

TEST(PutInTF, AWordAlreadyPresentWritesNothing) {
  TestAi t;
  MakeInsertStore(t);
  const auto size = std::filesystem::file_size(t.ai().brain.BrainFileName);
  Stage(t.ai(), "what", 34);
  PutInTF(t.ai());
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2004);
  EXPECT_EQ(std::filesystem::file_size(t.ai().brain.BrainFileName), size);
  EXPECT_FALSE(std::filesystem::exists(t.home() / "data/NewBrainData.txt"));
  EXPECT_EQ(t.ai().brain.IsItInTF, 1);
}

TEST(PutInTF, IsItInTF10SkipsTheLookUp) {
  TestAi t;
  MakeInsertStore(t);
  Stage(t.ai(), "what", 34);
  t.ai().brain.IsItInTF = 10;
  PutInTF(t.ai());
  EXPECT_EQ(t.ai().brain.IsItInTF, 0);
  EXPECT_EQ(t.Cell(2005).Translation6.str(), "what");
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2005);
}

TEST(PutInTF, MissingDefaultTrainingFileIsReportedAndTheCellIsStillMade) {
  TestAi t;
  MakeInsertStore(t);
  std::filesystem::remove(t.home() / "weights/defalt.nnt");
  Stage(t.ai(), "fish", 2);
  PutInTF(t.ai());
  EXPECT_TRUE(Reported(t, "Problem copying default training file" + (t.home() / "weights/2005.nnt").string()));
  EXPECT_EQ(t.Cell(2005).Translation6.str(), "fish");
  EXPECT_EQ(t.Cell(2005).WeightsFile.str(), "2005.nnt");
}

TEST(PutInTF, TwoInsertionsNeverShareANumber) {
  TestAi t;
  MakeInsertStore(t);
  Stage(t.ai(), "one", 2);
  PutInTF(t.ai());
  // Something else raised the header in between (a sort or an import): the next cell follows it.
  BrainCell h = t.Cell(1);
  h.NodeToCell[0] = 2007;
  t.PutCell(1, h);
  for (int n = 2006; n <= 2007; ++n) t.PutCell(n, BrainCell{});
  Stage(t.ai(), "two", 2);
  PutInTF(t.ai());
  EXPECT_EQ(t.Cell(2005).Translation6.str(), "one");
  EXPECT_EQ(t.Cell(2008).Translation6.str(), "two");
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2008);
}

TEST(PutInTF, AFailedCellWriteGivesTheHeaderBack) {
  TestAi t;
  MakeInsertStore(t);
  // A header pointing far beyond the end of the file: the new cell cannot be written there.
  BrainCell h = t.Cell(1);
  h.NodeToCell[0] = 9000;
  t.PutCell(1, h);
  Stage(t.ai(), "lost", 2);
  PutInTF(t.ai());
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 9000);
  EXPECT_EQ(t.ai().brain.BrainSize, 9000);
  EXPECT_FALSE(std::filesystem::exists(t.home() / "data/NewBrainData.txt")) << "no block for a cell not made";
}

// Cells gain and lose the training-file name of their own number anywhere, past the last cell too:
// the cells without it in any range are those a look at every name finds, and the index written to
// the kept file and read back answers the same, words and all.
TEST(WordIndex, TheCellsWithoutTheirOwnTrainingFileNameFollowEveryRename) {
  WordIndex index;
  std::map<int, std::pair<bool, std::string>> cells;   // own name, word
  const char* const vocab[] = {"", "dog", "cat", "bird"};
  std::mt19937 rng(5);
  const auto record = [](int n, bool own, const std::string& word) {
    BrainCell c;
    c.WeightsFile = own ? WordIndex::OwnTrainingFileName(n) : std::string("other.nnt");
    c.Translation6 = word;
    return c;
  };
  constexpr int kBuilt = 300;
  index.BeginBuild(kBuilt);
  for (int n = 1; n <= kBuilt; ++n) {
    const bool own = n % 64 == 0 || n % 64 == 63 || rng() % 3 == 0;
    const std::string word = vocab[rng() % std::size(vocab)];
    CellBytes bytes{};
    EncodeCell(record(n, own, word), bytes);
    index.AddRecord(n, bytes.data());
    cells[n] = {own, word};
  }
  ASSERT_TRUE(index.EndBuild(true));
  int count = kBuilt;
  const auto check = [&](const WordIndex& checked, int step) {
    for (int k = 0; k < 6; ++k) {
      const int first = int(rng() % (count + 70)) - 2;
      const int last = first + int(rng() % 200);
      std::vector<int> expected;
      for (int n = std::max(first, 1); n <= last; ++n)
        if (n > count || !cells[n].first) expected.push_back(n);
      ASSERT_EQ(checked.CellsWithoutOwnTrainingFileName(first, last), expected)
          << "step " << step << " [" << first << ", " << last << "]";
    }
    for (const char* word : vocab)
      for (int from : {1, 64, 65, count / 2}) {
        int expected = 0;
        for (int n = from; n <= count && expected == 0; ++n)
          if (cells[n].second == word) expected = n;
        if (expected == 0 && std::string_view(word).empty()) expected = count + 1;
        ASSERT_EQ(checked.First(word, from, count + 1), expected) << "step " << step << " word '" << word << "'";
      }
    for (int n = 1; n <= count; ++n) ASSERT_EQ(checked.WordOf(n), cells[n].second) << n;
  };
  for (int step = 0; step < 400; ++step) {
    const int n = rng() % 12 == 0 ? count + 1 + int(rng() % 70) : 1 + int(rng() % count);
    const bool own = rng() % 2 == 0;
    const std::string word = vocab[rng() % std::size(vocab)];
    index.Update(n, record(n, own, word));
    for (int gap = count + 1; gap < n; ++gap) cells[gap] = {false, ""};
    cells[n] = {own, word};
    count = std::max(count, n);
    check(index, step);
  }

  char name[] = "/tmp/word_index_XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  IndexWriter out(fd);
  ASSERT_TRUE(index.Save(out));
  ASSERT_TRUE(out.Flush());
  std::string bytes(std::size_t(::lseek(fd, 0, SEEK_END)), '\0');
  ASSERT_EQ(::pread(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  ::close(fd);
  WordIndex taken;
  IndexReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(taken.Load(in, count));
  EXPECT_TRUE(in.AtEnd());
  check(taken, -1);
}

// A word-change count noted from one index says nothing of another moved in its place (a sort
// that moves cells gives the store a new index): the changes since it are no longer known, even
// when the new index counted as many changes as the old one.
TEST(WordIndex, ACountNotedBeforeAnotherIndexIsMovedInIsNoLongerKnown) {
  const auto built = [](const char* word) {
    WordIndex index;
    index.BeginBuild(3000);
    for (int n = 1; n <= 3000; ++n) {
      BrainCell c;
      c.Translation6 = n == 2500 ? word : "";
      CellBytes bytes{};
      EncodeCell(c, bytes);
      index.AddRecord(n, bytes.data());
    }
    EXPECT_TRUE(index.EndBuild(true));
    return index;
  };
  WordIndex index = built("dog");
  const std::uint64_t noted = index.WordChanges();
  EXPECT_EQ(index.WordChangedSince(noted, 2000, 3000), 0);
  index = built("cat");
  EXPECT_EQ(index.First("cat", 2000, 3000), 2500);
  EXPECT_EQ(index.WordChangedSince(noted, 2000, 3000), -1);
  // Counting goes on from there as before.
  const std::uint64_t after = index.WordChanges();
  BrainCell c;
  c.Translation6 = "cow";
  index.Update(2600, c);
  EXPECT_EQ(index.WordChangedSince(after, 2000, 2599), 0);
  EXPECT_EQ(index.WordChangedSince(after, 2000, 3000), 1);
}
