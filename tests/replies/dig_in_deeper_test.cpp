// DID: the walk from a start cell towards the input word cells, the phrase rules, the kept phrases
// and the error texts.
#include <gtest/gtest.h>

#include <functional>

#include "brain/brain_file.h"
#include "core/text.h"
#include "pipeline/stage_fixture.h"
#include "replies/nne_methods.h"

namespace {

class DIDTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    SetWeight(26, 65);
  }
  int Word(const std::string& word, int type = 2) { return AddWord(word, type); }
  void Link(int from, int node, int to) {
    brain::BrainCell c = t.Cell(from);
    c.NodeToCell[std::size_t(node - 1)] = to;
    t.PutCell(from, c);
  }
  void InputCells(const std::vector<int>& cells) {
    auto& p = ai().pipeline;
    p.InputWordCells.fill(0);
    p.NumberOfWords = int(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) p.InputWordCells[k + 1] = cells[k];
  }
  const std::string& Slot() { return ai().pipeline.OutPutFiltre[21]; }
};

TEST_F(DIDTest, NodeOneOfTheStartCellReachesTheInputWord) {
  const int start = Word("start"), apple = Word("apple");
  Link(start, 1, apple);
  InputCells({apple});
  replies::DID(ai(), start);
  EXPECT_EQ(Slot(), "start apple ");
  EXPECT_EQ(ai().pipeline.OutputRQ[21], 65);
  EXPECT_TRUE(Shown("DID: RQ: 65  start apple "));
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
}

TEST_F(DIDTest, PhraseRulesOfTheDirectHitAndTheHitOneLinkFurther) {
  const std::string longWord(35, 'l');
  struct Case {
    std::string startWord;
    bool viaMiddle;       // the end cell is linked from a cell the start cell links to
    std::string endWord;
    int endType;
    std::string phrase;
  };
  const Case cases[] = {
      {"7up", false, "apple", 2, "7up apple "},      // W1 takes a word that is a number
      {"7up", true, "apple", 2, "apple "},           // W2 leaves it out; the middle cell adds nothing
      {"start", true, longWord, 2, "start " + longWord + " "},   // W3: the end word may be long
      {"start", false, longWord, 2, "start "},       // W1: it may not
      {"start", false, "pattern", 32, "start "},     // an excluded type adds no word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    ai().pipeline.OutPutFiltre[21].clear();
    const int start = Word(c.startWord), end = Word(c.endWord, c.endType);
    if (c.viaMiddle) {
      const int middle = Word("middle");
      Link(start, 1, middle);
      Link(middle, 3, end);
    } else {
      Link(start, 1, end);
    }
    InputCells({end});
    replies::DID(ai(), start);
    EXPECT_EQ(Slot(), c.phrase);
  }
}

// The trace names every step of the walk: the hits, the words taken, the depths and the exit.
TEST_F(DIDTest, TheTraceNamesEachStepOfTheWalk) {
  // A direct hit: node 1 of the start cell is the input word's cell.
  const int start = Word("start"), apple = Word("apple");
  Link(start, 1, apple);
  InputCells({apple});
  replies::DID(ai(), start);
  // A descent to node 2, then a hit one link further.
  const int start2 = Word("begin"), middle = Word("middle"), far = Word("far"), pear = Word("pear");
  Link(start2, 2, middle);
  Link(middle, 3, far);
  Link(far, 1, pear);
  InputCells({pear});
  replies::DID(ai(), start2);
  // A chain of long words fills the phrase past its limit: the passes end early.
  const int start3 = Word("go");
  std::vector<int> chain;
  for (int k = 0; k < 4; ++k) chain.push_back(Word(std::string(28, char('a' + k))));
  Link(start3, 1, chain[0]);
  for (int k = 0; k + 1 < 4; ++k) Link(chain[std::size_t(k)], 1, chain[std::size_t(k + 1)]);
  InputCells(chain);
  replies::DID(ai(), start3);
  for (const char* label : {"] DIDStartCell:", ", DIDEndCell:", "] part 1 cell:", "] part 2 cell:",
                            ", cell node number:", "] NNExpandedFields.Translation6: ", "] DIDWords: ",
                            "] DID depth increase now:", "] DID move up a level DIDStartCell:",
                            "] out of DID loop DIDDepthPos:", "] DIDWords_3:", "] EXIT DID loop DIDInt08 "})
    EXPECT_TRUE(Traced(label)) << label;
}

// A walk stuck at an exhausted depth examines the same links again and again; pending work run
// between two examinations may link them to the word's cell, and the walk then finds it.
TEST_F(DIDTest, AWalkStuckAtAnExhaustedDepthFindsALinkMadeByPendingWork) {
  const int start = Word("start"), middle = Word("middle"), apple = Word("apple");
  Link(start, 1, middle);   // the descent tries nodes 2 to 9 only: the depth is exhausted at once
  InputCells({apple});
  int runs = 0;
  std::function<void()> work = [&] {
    if (++runs == 20) Link(middle, 1, apple);
    else ai().platform.loop().Post(work);
  };
  ai().platform.loop().Post(work);
  ai().shell.DebugMode = 0;   // untraced: the examinations that would find nothing are left out
  replies::DID(ai(), start);
  EXPECT_EQ(runs, 20);
  EXPECT_TRUE(ai_text::Contains(Slot(), "apple ")) << Slot();
}

TEST_F(DIDTest, TheLongestPhraseOfThePassesIsTheReply) {
  const int start = Word("start"), a = Word("a"), b = Word("bee"), s2 = Word("second");
  Link(start, 1, a);
  Link(a, 2, s2);
  Link(s2, 1, b);
  InputCells({a, b});
  replies::DID(ai(), start);
  EXPECT_FALSE(Slot().empty());
  EXPECT_NE(Slot().find("bee "), std::string::npos) << Slot();
}

TEST_F(DIDTest, KeptPhrasesAndTheLongestOne) {
  std::vector<std::string> phrases;
  for (int k = 1; k <= replies::kMaxDIDPhrases; ++k) replies::StoreDIDPhrase(phrases, "p" + std::to_string(k));
  replies::StoreDIDPhrase(phrases, "");
  ASSERT_EQ(phrases.size(), 56u);
  replies::StoreDIDPhrase(phrases, "later");
  replies::StoreDIDPhrase(phrases, "latest");
  EXPECT_EQ(phrases.size(), 56u);
  EXPECT_EQ(phrases[54], "p55");
  EXPECT_EQ(phrases[55], "latest") << "every further phrase replaces entry 56";
  EXPECT_EQ(replies::LongestDIDPhrase({"ab ", "cd ", "e "}), "ab ") << "the first of equal length wins";
  EXPECT_EQ(replies::LongestDIDPhrase({}), "");
}

TEST_F(DIDTest, NoHitNoStartAndSwitchedOff) {
  const int start = Word("start"), apple = Word("apple"), lone = Word("lone");
  Link(start, 1, apple);
  InputCells({lone});
  replies::DID(ai(), start);
  EXPECT_EQ(Slot(), "");
  EXPECT_EQ(ai().pipeline.NoOutputList, "DID ");

  // Start cell below 2 and no input word with a cell: nothing at all.
  ai().pipeline.NoOutputList.clear();
  InputCells({0, 0});
  replies::DID(ai(), 0);
  EXPECT_EQ(ai().pipeline.NoOutputList, "");

  // Start cell below 2: the first input word cell above 1 starts the walk.
  Link(apple, 4, lone);
  InputCells({0, apple, lone});
  replies::DID(ai(), 1);
  EXPECT_EQ(Slot(), "apple lone ");

  SetWeight(26, 0);
  t.ClearStatusLines();
  ai().pipeline.OutPutFiltre[21] = "kept";
  ai().pipeline.NoOutputList.clear();
  InputCells({lone});
  replies::DID(ai(), start);
  EXPECT_EQ(Slot(), "kept");
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
  EXPECT_TRUE(t.StatusLines().empty());
}

// The header and the cells of the walk are read for their fields alone; the record buffer is left
// holding what whole reads of each in turn would leave there.
TEST_F(DIDTest, TheRecordBufferHoldsTheCellReadLast) {
  const int start = Word("start"), apple = Word("apple"), lone = Word("lone");
  Link(start, 1, apple);
  const auto held = [&] {
    brain::CellBytes bytes{};
    brain::EncodeCell(ai().brain.NNExpandedFields, bytes);
    return bytes;
  };
  const auto stored = [&](int n) {
    brain::CellBytes bytes{};
    brain::EncodeCell(t.Cell(n), bytes);
    return bytes;
  };

  // No start cell: only the header was read.
  brain::ReadCell(ai(), lone);
  InputCells({0, 0});
  replies::DID(ai(), 0);
  EXPECT_EQ(held(), stored(brain::kHeaderCell));

  // A walk from start that hits apple at once: the links of apple were read last.
  brain::ReadCell(ai(), lone);
  InputCells({apple});
  replies::DID(ai(), start);
  ASSERT_EQ(Slot(), "start apple ");
  EXPECT_EQ(held(), stored(apple));
}

TEST_F(DIDTest, ALinkBeyondTheLastCellIsReportedOnce) {
  const int start = Word("start"), apple = Word("apple");
  Link(start, 1, apple);
  Link(start, 2, ai().brain.BDLastEntry + 100);
  InputCells({apple});
  replies::DID(ai(), start);
  EXPECT_EQ(Slot(), "start apple ");
  EXPECT_TRUE(Shown("DID:        error: 4, DIDDepth higher than last entry"));
}

TEST_F(DIDTest, ALinkBeyondTheLastCellLooksAtTheLinksReadBefore) {
  // An unknown input word leaves the end cell at 0, which an empty link reaches. Node 1 names no
  // cell: it is not read, and the links read before (the start cell's, with its empty links) are
  // looked at one link further, which makes a hit through node 1.
  const int start = Word("start");
  const int beyond = ai().brain.BDLastEntry + 100;
  Link(start, 1, beyond);
  InputCells({0});
  replies::DID(ai(), start);
  EXPECT_EQ(Slot(), "start ");
  EXPECT_TRUE(Traced("part 2 cell:" + ai_text::NumText(beyond) + ", cell node number: 1"));
  EXPECT_TRUE(Shown("DID:        error: 4, DIDDepth higher than last entry"));
}

TEST_F(DIDTest, AStartCellBeyondTheLastCellIsReported) {
  const int apple = Word("apple");
  InputCells({apple});
  replies::DID(ai(), ai().brain.BDLastEntry + 5);
  EXPECT_EQ(ai().pipeline.NoOutputList, "DID ");
  EXPECT_TRUE(Shown("DID:        error: 1, DIDStartCell higher than last entry"));
}

}  // namespace
