// NNEProcess (the input's code through the cell lists of cell 919, once per input), NNEBackward
// (the words of the cells linking back to the subject and verb cells), WordFind and
// NNECellNumbersAt1 (the key word's cell and the words of the nodes it switches on).
#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "core/text_file.h"
#include "engine/cell_network.h"
#include "core/text.h"
#include "pipeline/stage_fixture.h"
#include "replies/nne_methods.h"

namespace {

class NNEMethodsTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    SetWeight(22, 70);
    SetWeight(24, 60);
    SetWeight(25, 55);
    for (int f : {8, 9, 10}) SetMatrix(f, "", {});
    ai().engine.NNCodeInInput.clear();
  }
  // A cell with a cell action and a tag program.
  int Cell(const std::string& word, const std::string& action = "", const std::string& tags = "", int type = 2) {
    const int n = AddWord(word, type);
    brain::BrainCell c = t.Cell(n);
    c.CellAction = action;
    c.WeightsMiscVar04 = tags;
    c.InputCode = "000000000";
    t.PutCell(n, c);
    return n;
  }
  void SetMatrix(int field, const std::string& name, const std::vector<int>& cells) {
    std::vector<std::string> lines;
    for (int c : cells) lines.push_back(std::to_string(c));
    if (!name.empty()) ai_text::WriteLines(t.home() / name, lines);
    brain::BrainCell c = t.Cell(919);
    c.TextFieldF(field) = name;
    t.PutCell(919, c);
  }
  void Link(int from, int node, int to) {
    brain::BrainCell c = t.Cell(from);
    c.NodeToCell[std::size_t(node - 1)] = to;
    t.PutCell(from, c);
  }
  std::string InputCode(int n) { return t.Cell(n).InputCode.str(); }
  const std::string& Slot(int n) { return ai().pipeline.OutPutFiltre[std::size_t(n)]; }
  int SlotRQ(int n) { return ai().pipeline.OutputRQ[std::size_t(n)]; }
};

// ---- NNEProcess ----

TEST_F(NNEMethodsTest, CodeGoesToTheFirstCellOfTheF8ListAndTheRepliesFillSlot13) {
  const int a = Cell("a"), b = Cell("b"), c = Cell("c", "words:  hello  ", "<rq:7>");
  SetMatrix(8, "m8.txt", {a, b});
  SetMatrix(9, "m9.txt", {c});
  ai().engine.NNCodeInInput = "101010101";
  replies::NNEProcess(ai());
  EXPECT_EQ(InputCode(a), "101010101");
  EXPECT_EQ(InputCode(b), "000000000");
  EXPECT_EQ(InputCode(c), "000000000") << "only the first list gets the code";
  EXPECT_EQ(Slot(13), "hello");
  EXPECT_EQ(SlotRQ(13), 7);
  EXPECT_TRUE(Shown("NNE: RQ: 7  hello  "));
  EXPECT_EQ(ai().replies.DoPOnce, 1);
  EXPECT_EQ(ai().pipeline.ReplyQuality, 0);
  EXPECT_EQ(ai().pipeline.ToPrint, "hello");
  EXPECT_EQ(ai().engine.NNUseThisCode, "");
}

TEST_F(NNEMethodsTest, WithoutAnF8ListTheCodeGoesToTheFirstCellOfTheF9List) {
  const int a = Cell("a"), b = Cell("b");
  SetMatrix(9, "m9.txt", {a, b});
  ai().engine.NNCodeInInput = "110000011";
  replies::NNEProcess(ai());
  EXPECT_EQ(InputCode(a), "110000011");
  EXPECT_EQ(InputCode(b), "000000000");
}

TEST_F(NNEMethodsTest, AnF8ListThatCannotBeOpenedGivesTheCodeToNoCell) {
  const int a = Cell("a");
  SetMatrix(9, "m9.txt", {a});
  brain::BrainCell c = t.Cell(919);
  c.Translation8 = "missing.txt";
  t.PutCell(919, c);
  ai().engine.NNCodeInInput = "110000011";
  replies::NNEProcess(ai());
  EXPECT_EQ(InputCode(a), "000000000");
}

// The record buffer ends holding cell 919, read for the last list, or what the last list's run
// left there.
TEST_F(NNEMethodsTest, TheBufferEndsHoldingCell919OrWhatTheLastListLeft) {
  brain::BrainCell process = t.Cell(919);
  process.Translation6 = "lists";
  t.PutCell(919, process);
  const int a = Cell("a", "", "<rq:7>");
  struct Case { std::vector<int> list8, list9, list10; };
  for (const Case& c : {Case{{}, {}, {}}, Case{{a}, {}, {}}, Case{{}, {a}, {}}, Case{{}, {}, {a}}}) {
    for (auto [f, list] : {std::pair{8, c.list8}, std::pair{9, c.list9}, std::pair{10, c.list10}})
      SetMatrix(f, list.empty() ? "" : "m" + std::to_string(f) + ".txt", list);
    ai().replies.DoPOnce = 0;
    brain::ReadCell(ai(), a);
    replies::NNEProcess(ai());
    EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), c.list10.empty() ? "lists" : "a")
        << c.list8.size() << c.list9.size() << c.list10.size();
  }
}

TEST_F(NNEMethodsTest, NetworksRunOnlyOncePerInputAndTheSwitchAndSilenceKeepSlot13) {
  const int a = Cell("a", "words:again", "<rq:5>");
  SetMatrix(8, "m8.txt", {a});
  ai().engine.NNCodeInInput = "101010101";
  auto& p = ai().pipeline;

  ai().replies.DoPOnce = 1;
  p.OutPutFiltre[13] = "from emotion";
  p.OutputRQ[13] = 40;
  replies::NNEProcess(ai());
  EXPECT_EQ(InputCode(a), "000000000");
  EXPECT_EQ(Slot(13), "from emotion");
  EXPECT_TRUE(Traced("NNE...DoPOnce <> 0"));

  ai().replies.DoPOnce = 0;
  SetWeight(22, 0);
  replies::NNEProcess(ai());
  EXPECT_EQ(InputCode(a), "000000000");
  EXPECT_EQ(ai().replies.DoPOnce, 0);

  SetWeight(22, 70);
  brain::BrainCell quiet = t.Cell(a);
  quiet.CellAction = "";
  t.PutCell(a, quiet);
  p.ToPrint = "   ";
  replies::NNEProcess(ai());
  EXPECT_EQ(InputCode(a), "101010101");
  EXPECT_EQ(Slot(13), "from emotion");
  EXPECT_EQ(SlotRQ(13), 40);
  EXPECT_EQ(ai().replies.DoPOnce, 1);
  EXPECT_EQ(p.NoOutputList, "");
}

// ---- NNEBackward ----

class NNEBackwardTest : public NNEMethodsTest {
 protected:
  void SetUp() override {
    NNEMethodsTest::SetUp();
    dog = Cell("dog");
    runs = Cell("runs", "", "", 4);
    red = Cell("red", "", "", 3);
  }
  void Parameters(const std::string& subject, const std::string& verb, const std::string& adjective = "") {
    auto& s = ai().pipeline.ParameterStates;
    s[1] = subject;
    s[9] = verb;
    s[14] = adjective;
  }
  int dog = 0, runs = 0, red = 0;
};

TEST_F(NNEBackwardTest, CellsLinkingToTheSubjectOrVerbGiveTheirWordsOnce) {
  Link(Cell("bones"), 3, dog);
  Link(Cell("LM_dog"), 1, dog);
  Link(Cell("bone"), 9, runs);    // contained in "bones": not added again
  Link(Cell("park"), 5, runs);
  Cell("cat");                    // no link back
  Parameters("dog", "runs");
  replies::NNEBackward(ai());
  EXPECT_EQ(Slot(15), "bones park");
  EXPECT_EQ(SlotRQ(15), 60);
  EXPECT_TRUE(Shown("NNEB:       keywords: runs dog, start number:" + ai_text::NumText(dog)));
  EXPECT_TRUE(Shown("NNEB:RQ: 60  bones park"));
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
}

TEST_F(NNEBackwardTest, StartCellsByParameterState) {
  Link(Cell("leash"), 1, dog);
  Link(Cell("fast"), 1, runs);
  Link(Cell("apple"), 1, red);
  struct Case {
    const char *subject, *verb, *adjective, *slot;
  };
  const Case cases[] = {
      {"", "", "red", "apple"},             // only the adjective
      {"", "runs", "red", "fast"},          // the verb before the adjective
      {"nobody", "runs", "", ""},           // a subject not found: no connections
      {"", "", "", ""},                     // no parameters at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.subject) + "/" + c.verb + "/" + c.adjective);
    ai().pipeline.OutPutFiltre[15].clear();
    ai().pipeline.NoOutputList.clear();
    Parameters(c.subject, c.verb, c.adjective);
    replies::NNEBackward(ai());
    EXPECT_EQ(Slot(15), c.slot);
    EXPECT_EQ(ai().pipeline.NoOutputList, std::string(c.slot).empty() ? "NNEB " : "");
  }
}

// The walk reads every cell from the one after the header's second number to the last cell; the
// record buffer ends holding the last cell, as when each is read into it in turn.
TEST_F(NNEBackwardTest, TheWalkLeavesTheLastCellInTheBuffer) {
  Link(Cell("leash"), 1, dog);
  const int last = Cell("zebra");
  Parameters("dog", "");
  brain::ReadCell(ai(), 2);
  replies::NNEBackward(ai());
  EXPECT_EQ(Slot(15), "leash");
  EXPECT_EQ(t.Cell(1).NodeToCell[0], last);
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "zebra");
}

TEST_F(NNEBackwardTest, CollectionStopsOnceTheTextReaches200Characters) {
  for (int k = 0; k < 25; ++k) Link(Cell("word" + std::string(5, char('a' + k)) + "x"), 2, dog);
  Parameters("dog", "");
  replies::NNEBackward(ai());
  // Words of ten characters: the 19th brings the text past 200, the 20th is left out.
  EXPECT_EQ(Slot(15).size(), 19u * 11u - 1u);
}

// A back-link cell whose word is empty (or blanks) adds nothing: a blank is no candidate reply,
// which would otherwise win over a real answer of a lower quality.
TEST_F(NNEBackwardTest, CellsWithoutAWordGiveNoCandidate) {
  struct Case {
    std::vector<std::string> words;   // of the cells linking back to the subject
    const char* slot;
  };
  const Case cases[] = {
      {{""}, ""},
      {{"", ""}, ""},
      {{"   "}, ""},
      {{"", "leash", " "}, "leash"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const std::string subject = "subject" + std::to_string(++k);   // each case its own start cell
    const int start = Cell(subject);
    for (const std::string& w : c.words) {
      const int n = Cell("placeholder" + std::to_string(k));
      brain::BrainCell cell = t.Cell(n);
      cell.Translation6 = w;
      cell.NodeToCell[0] = start;
      t.PutCell(n, cell);
    }
    ai().pipeline.OutPutFiltre[15].clear();
    ai().pipeline.OutputRQ[15] = 0;
    ai().pipeline.NoOutputList.clear();
    Parameters(subject, "");
    replies::NNEBackward(ai());
    EXPECT_EQ(Slot(15), c.slot);
    EXPECT_EQ(SlotRQ(15), std::string(c.slot).empty() ? 0 : 60);
    EXPECT_EQ(ai().pipeline.NoOutputList, std::string(c.slot).empty() ? "NNEB " : "");
  }
}

TEST_F(NNEBackwardTest, SwitchedOffDoesNothing) {
  SetWeight(24, 0);
  Link(Cell("leash"), 1, dog);
  Parameters("dog", "");
  replies::NNEBackward(ai());
  EXPECT_EQ(Slot(15), "");
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
}

// ---- WordFind ----

TEST_F(NNEMethodsTest, WordFindTakesTheFirstWordOfTheFirstTypeByPriority) {
  struct Case {
    std::string code;
    std::vector<std::string> words;
    std::string found;
  };
  const std::string t104(1, char(139));
  const Case cases[] = {
      {"'%", {"runs", "dog"}, "dog"},                 // noun before verb, wherever it stands
      {"%%", {"cat", "dog"}, "cat"},                  // of two nouns the first
      {"&'", {"red", "runs"}, "runs"},                // verb before adjective
      {"%" + t104, {"dog", "thing"}, "thing"},        // type 104 first of all
      {"7%", {"seven", "dog"}, "seven"},              // type 20 before nouns
      {"(.", {"fast", "dot"}, "dot"},                 // type 11 before adverbs
      {"#B", {"hello", "there"}, "hello"},            // no listed type: the first word
      {"%", {"dog   "}, "dog"},                       // trailing blanks removed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto& p = ai().pipeline;
    p.string5.fill("");
    p.SentenceCode = c.code;
    for (std::size_t k = 0; k < c.words.size(); ++k) p.string5[k + 1] = c.words[k];
    replies::WordFind(ai());
    EXPECT_EQ(ai().shell.MiscVar, c.found);
  }
  t.ClearStatusLines();
  ai().pipeline.string5.fill("");
  ai().pipeline.SentenceCode = "#";
  replies::WordFind(ai());
  EXPECT_EQ(ai().shell.MiscVar, "");
  EXPECT_TRUE(Shown("WF:         No word could be found"));
}

// ---- NNECellNumbersAt1 ----

class CellNumbersTest : public NNEMethodsTest {
 protected:
  // A key word cell whose network switches on the nodes marked "1" in `nodes`, whatever the code.
  int KeyCell(const std::string& word, const std::string& nodes, const std::vector<int>& links) {
    const int n = Cell(word);
    brain::BrainCell c = t.Cell(n);
    c.WeightsFile = "net.nnt";
    for (int hidden = 1; hidden <= 9; ++hidden)
      for (int k = 1; k <= 9; ++k) c.CellWeights[std::size_t(9 * (hidden - 1) + k)] = 1.0f;
    for (int out = 1; out <= 9; ++out)
      for (int k = 1; k <= 9; ++k)
        c.CellWeights[std::size_t(81 + 9 * (out - 1) + k)] = nodes[std::size_t(out - 1)] == '1' ? 1.0f : -1.0f;
    for (std::size_t k = 0; k < links.size(); ++k) c.NodeToCell[k] = links[k];
    t.PutCell(n, c);
    return n;
  }
  void Input(const std::string& word) {
    auto& p = ai().pipeline;
    p.string5.fill("");
    p.string5[1] = word;
    p.SentenceCode = "%";
  }
};

TEST_F(CellNumbersTest, WordsOfTheSwitchedOnNodesAndTheRepeatedWordBranch) {
  struct Case {
    std::string key;
    std::vector<std::string> words;
    std::string reply;
    bool doubled;
  };
  const Case cases[] = {
      {"keya", {"cat", "bone"}, "cat bone ", false},
      {"keyb", {"dog", "cat", "dog"}, "again", true},
      {"keyc", {"cat", "at"}, "again", true},          // "at " is found inside "cat "
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<int> links;
    for (const std::string& w : c.words) links.push_back(Cell(w, "words:again"));
    ai().pipeline.OutPutFiltre[17].clear();
    t.ClearStatusLines();
    KeyCell(c.key, std::string(c.words.size(), '1') + std::string(9 - c.words.size(), '0'), links);
    Input(c.key);
    replies::NNECellNumbersAt1(ai());
    EXPECT_EQ(Slot(17), c.reply);
    EXPECT_EQ(SlotRQ(17), 55);
    EXPECT_EQ(Shown("NNEC:       double word found, activating cell:" + ai_text::NumText(links.back())), c.doubled);
    EXPECT_TRUE(Shown("NNEC:RQ: 55  input word: " + c.key + ", NNE output: " + c.reply));
  }
}

// The words of the switched-on nodes are read from their cells; the buffer ends holding the one
// read last.
TEST_F(CellNumbersTest, TheNodeCellReadLastStaysInTheBuffer) {
  const int cat = Cell("cat");
  const int bone = Cell("bone");
  KeyCell("keyd", "110000000", {cat, bone});
  Input("keyd");
  replies::NNECellNumbersAt1(ai());
  EXPECT_EQ(Slot(17), "cat bone ");
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), "bone");
}

TEST_F(CellNumbersTest, AnAllZeroCodeReachesTheCellAs000000010) {
  const int target = Cell("bone");
  const int key = Cell("dog", "cell IN to cell OUT");
  Link(key, 8, target);
  Input("dog");
  replies::NNECellNumbersAt1(ai());
  EXPECT_EQ(t.Cell(key).InputCode.str(), "000000010");
  EXPECT_EQ(Slot(17), "bone ");
}

TEST_F(CellNumbersTest, NoWordCellOrNoNodeGivesTheRightSilence) {
  Input("unknownword");
  replies::NNECellNumbersAt1(ai());
  EXPECT_EQ(ai().pipeline.NoOutputList, "NNEC ");
  EXPECT_EQ(Slot(17), "");

  ai().pipeline.NoOutputList.clear();
  KeyCell("dog", "000000000", {});
  Input("dog");
  ai().pipeline.OutPutFiltre[17] = "before";
  replies::NNECellNumbersAt1(ai());
  EXPECT_EQ(Slot(17), "before");
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
  EXPECT_TRUE(Shown("NNEC:RQ: 0  input word: dog, NNE output: NOTHING"));

  SetWeight(25, 0);
  ai().pipeline.NoOutputList.clear();
  Input("unknownword");
  replies::NNECellNumbersAt1(ai());
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
}

}  // namespace
