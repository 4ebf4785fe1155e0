// The second 6P method: rings around the first cell, the direction of the second, the walk.
#include <gtest/gtest.h>

#include <limits>

#include "brain/brain_file.h"
#include "pipeline/stage_fixture.h"
#include "replies/new_six_points.h"

namespace {

TEST(RingPlaceTest, RingDirectionAndWalkedCells) {
  struct Case {
    int b;
    int ring, direction;
    std::vector<int> walk;
  };
  const Case cases[] = {
      {2006, 1, 2, {2005}},                // last cell of ring 1: "SW"
      {2018, 2, 1, {2005, 2017}},          // last cell of ring 2: "NW"
      {2010, 2, 5, {1997, 2009}},          // "NE"
      {2001, 1, 6, {2001}},                // first cell of a ring: the last sector
      {2019, 3, 6, {1989, 2001, 2019}},
      {2000 + 2106, 26, 1, {}},            // last cell of ring 26
      {2000 + 2107, 0, 0, {}},             // beyond ring 26
      {2000, 0, 0, {}},                    // not after the first cell
      {1990, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b);
    const replies::RingPlace place = replies::FindRingPlace(2000, c.b);
    EXPECT_EQ(place.ring, c.ring);
    EXPECT_EQ(place.direction, c.direction);
    if (!c.walk.empty()) {
      EXPECT_EQ(replies::RingWalk(2000, place), c.walk);
    }
  }
  EXPECT_EQ(replies::RingWalk(2000, replies::FindRingPlace(2000, 2000 + 2106)).size(), 26u);
}

// Cell numbers come from stored links: rings near the largest cell number hold no cell beyond it.
TEST(RingPlaceTest, RingsNearTheLargestCellNumberStayInRange) {
  const int top = std::numeric_limits<int>::max();
  const replies::RingPlace place = replies::FindRingPlace(top - 40, top - 3);
  EXPECT_EQ(place.ring, 4);
  for (int cell : replies::RingWalk(top - 40, place)) EXPECT_GT(cell, top - 100);
  EXPECT_EQ(replies::FindRingPlace(top, top).ring, 0);
}

class New6pTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    SetWeight(23, 80);
    brain::BrainCell header = t.Cell(1);
    for (int n = header.NodeToCell[0] + 1; n <= 2030; ++n) t.PutCell(n, brain::BrainCell{});
    header.NodeToCell[0] = 2030;
    t.PutCell(1, header);
  }
  void Word(int n, const std::string& word, int type) {
    brain::BrainCell c = t.Cell(n);
    c.Translation6 = word;
    c.Translation4 = type;
    t.PutCell(n, c);
  }
  void Pair(int first, int second) {
    ai().replies.NNE6PWord1 = first;
    ai().replies.NNE6PWord2 = second;
  }
};

TEST_F(New6pTest, OneWordPerTypeGoesOutTheRestIsExcluded) {
  Word(1997, "red", 3);
  Word(2009, "blue", 3);
  Pair(2000, 2010);
  replies::New6pMethod(ai());
  EXPECT_EQ(ai().pipeline.OutPutFiltre[14], "red ");
  EXPECT_EQ(ai().pipeline.OutputRQ[14], 80);
  EXPECT_TRUE(Shown("6P2: OR: NE SC: & output: red "));
  EXPECT_TRUE(Shown("6P2: EX:    blue "));
  EXPECT_EQ(t.Cell(1041).Translation7.str(), "red ");
  EXPECT_EQ(t.Cell(1041).Translation11.str(), "blue ");
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
}

TEST_F(New6pTest, PairIsTakenInEitherOrderAndWalkedOutward) {
  Word(2005, "cat", 2);
  Word(2017, "runs", 4);
  Pair(2018, 2000);
  replies::New6pMethod(ai());
  EXPECT_EQ(ai().pipeline.OutPutFiltre[14], "cat runs ");
  EXPECT_TRUE(Shown("6P2: OR: NW SC: %' output: cat runs "));
}

TEST_F(New6pTest, FilledSlotIsKeptButStatusAndHistoryAreWritten) {
  Word(2005, "cat", 2);
  ai().pipeline.OutPutFiltre[14] = "from the 6P association";
  ai().pipeline.OutputRQ[14] = 40;
  Pair(2000, 2006);
  replies::New6pMethod(ai());
  EXPECT_EQ(ai().pipeline.OutPutFiltre[14], "from the 6P association");
  EXPECT_EQ(ai().pipeline.OutputRQ[14], 40);
  EXPECT_TRUE(Shown("6P2: OR: SW SC: % output: cat "));
  EXPECT_EQ(t.Cell(1041).Translation7.str(), "cat ");
}

// A word type is stored data: one at the ends of the int32 range still gives its letter.
TEST_F(New6pTest, DamagedWordTypesGiveTheirLetterWithoutOverflow) {
  Word(2005, "cat", std::numeric_limits<int>::max());
  Word(2017, "runs", std::numeric_limits<int>::min());
  Pair(2018, 2000);
  replies::New6pMethod(ai());
  EXPECT_EQ(ai().pipeline.OutPutFiltre[14], "cat runs ");
  EXPECT_TRUE(Shown("6P2: OR: NW SC: \"# output: cat runs "));
}

TEST_F(New6pTest, UnfitWordsAreNeverOutput) {
  struct Case {
    const char* word;
    int type;
  };
  const Case cases[] = {{"LM_dog", 2}, {"a-b", 2}, {"star*", 2}, {"pattern", 60}, {"", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Word(2005, c.word, c.type);
    ai().pipeline.NoOutputList.clear();
    ai().pipeline.OutPutFiltre[14].clear();
    brain::BrainCell history = t.Cell(1041);
    history.Translation7 = "before";
    t.PutCell(1041, history);
    Pair(2000, 2006);
    replies::New6pMethod(ai());
    EXPECT_EQ(ai().pipeline.OutPutFiltre[14], "");
    EXPECT_EQ(ai().pipeline.NoOutputList, "6P2 ");
    EXPECT_EQ(t.Cell(1041).Translation7.str(), "before") << "unchanged";
  }
}

TEST_F(New6pTest, WithoutAPairTheRingsLieAroundCell2000AndTheLastCell) {
  Word(2017, "seven", 2);   // ring 2, direction 1 from cell 2000: cells 2005 and 2017
  Pair(0, 0);
  brain::BrainCell header = t.Cell(1);
  header.NodeToCell[0] = 2018;
  t.PutCell(1, header);
  replies::New6pMethod(ai());
  EXPECT_EQ(ai().pipeline.OutPutFiltre[14], "seven ");
}

// The record buffer ends as reading each ring cell whole, and then the history cell, leaves it.
TEST_F(New6pTest, BufferEndsHoldingTheHistoryCellOrTheLastRingCell) {
  brain::BrainCell history = t.Cell(1041);
  history.Translation8 = "kept";
  history.Translation12 = "kept too";
  t.PutCell(1041, history);
  Word(1997, "red", 3);
  Word(2009, "blue", 3);
  Pair(2000, 2010);   // walks 1997, then 2009
  replies::New6pMethod(ai());
  const brain::BrainCell& buffer = ai().brain.NNExpandedFields;
  EXPECT_EQ(buffer.Translation7.str(), "red ");
  EXPECT_EQ(buffer.Translation11.str(), "blue ");
  EXPECT_EQ(buffer.Translation8.str(), "kept");
  EXPECT_EQ(t.Cell(1041).Translation8.str(), "kept") << "the rest of the history cell stays";
  EXPECT_EQ(t.Cell(1041).Translation12.str(), "kept too");

  // Nothing to output: no history is written, and the buffer holds the last ring cell read.
  Word(1997, "LM_red", 3);
  Word(2009, "a-b", 3);
  brain::ReadCell(ai(), 1501);
  Pair(2000, 2010);
  replies::New6pMethod(ai());
  EXPECT_EQ(buffer.Translation6.str(), "a-b");
  EXPECT_EQ(t.Cell(1041).Translation7.str(), "red ");
}

// The output and the excluded words are each cut to what a text register holds (254 characters).
TEST_F(New6pTest, LongOutputAndExcludedWordsAreCutTo254Characters) {
  const std::string a(200, 'a'), b(200, 'b'), c(200, 'c');
  struct Case {
    std::string first;
    int firstType;
    std::string output, excluded;
  };
  const Case cases[] = {
      // Two words of the first word's type set aside: 402 excluded characters.
      {"red", 3, "red ", b + " " + c.substr(0, 53)},
      // Two types: the output passes 230 characters at the second word and the walk stops there.
      {a, 2, a + " " + b.substr(0, 53), ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.firstType);
    Word(1989, k.first, k.firstType);
    Word(2001, b, 3);
    Word(2019, c, 3);
    ai().pipeline.OutPutFiltre[14].clear();
    Pair(2000, 2019);   // walks 1989, 2001, 2019
    replies::New6pMethod(ai());
    EXPECT_EQ(ai().pipeline.OutPutFiltre[14], k.output);
    EXPECT_EQ(t.Cell(1041).Translation7.str(), k.output);
    EXPECT_EQ(t.Cell(1041).Translation11.str(), k.excluded);
  }
}

TEST_F(New6pTest, WeightZeroDoesNothing) {
  SetWeight(23, 0);
  Word(2005, "cat", 2);
  Pair(2000, 2006);
  replies::New6pMethod(ai());
  EXPECT_EQ(ai().pipeline.OutPutFiltre[14], "");
  EXPECT_EQ(ai().pipeline.NoOutputList, "");
}

}  // namespace
