// The 6P pair search over small cell networks written for each case.
#include <gtest/gtest.h>

#include <functional>

#include "pipeline/stage_fixture.h"
#include "replies/six_point_search.h"
#include "replies/six_points.h"
#include "shell/running_ai.h"
#include "core/text.h"

namespace {

// Cells with words and links at nodes 1..6, appended to the store.
struct Network {
  TestAi& t;
  // Makes a cell for a word and returns its number. Each fixture passes its own function: AddWord
  // for the stage tests, AddCell for the window tests.
  std::function<int(const std::string&)> Add;
  void Link(int from, int node, int to) {
    // The whole cell is read, changed at one link and written back, so links set earlier stay.
    // Nodes count from 1 and the array from 0: node 3 is NodeToCell[2].
    brain::BrainCell c = t.Cell(from);
    c.NodeToCell[std::size_t(node - 1)] = to;
    t.PutCell(from, c);
  }
  // A full tree below root, `width` links per cell, `depth` levels; returns the first leaf.
  int Tree(int root, int width, int depth) {
    if (depth == 0) return root;
    int first = 0;
    std::vector<int> children;
    // The siblings are made and linked before the first of them gets children, and each level
    // starts again at w1. Tree(s, 2, 3) makes 2 + 4 + 8 = 14 cells that share the two words w1 and
    // w2.
    for (int k = 1; k <= width; ++k) children.push_back(Add("w" + std::to_string(k)));
    for (int k = 1; k <= width; ++k) Link(root, k, children[std::size_t(k - 1)]);
    for (int child : children) {
      const int leaf = Tree(child, width, depth - 1);
      // 0 stands for "no leaf yet", so the leaf under the first child is kept and later ones are
      // dropped.
      if (first == 0) first = leaf;
    }
    return first;
  }
};

class PairSearchTest : public StageTest {
 protected:
  Network net{t, [this](const std::string& word) { return AddWord(word); }};

  // Runs the search; returns the number of passes.
  int Search(int start, int target, int weighted = 1) {
    // The search takes its arguments from these fields; FoundCount names the node of the start
    // cell whose link is the weighted one. Passes are counted as a difference, so earlier searches
    // in the same test do not matter.
    ai().engine.ProcessCellNumber = start;
    ai().replies.NNE6PTarget = target;
    ai().replies.FoundCount = weighted;
    const int before = ai().pipeline.PassCount;
    replies::NNE6PGotBoth(ai());
    return ai().pipeline.PassCount - before;
  }
  // Records the search trace (ToPrint while the search runs) at every message pump.
  void WatchTrace() {
    // A posted function runs once, so it posts itself again to see the next pump. The limit of
    // 100000 records ends the chain.
    t.platform().loop().Post([this] {
      traces.push_back(ai().pipeline.ToPrint);
      if (traces.size() < 100000) WatchTrace();
    });
  }
  std::vector<int> Path() {
    // Path entries count from 1, so element 0 is left out of the copy.
    const auto& rp = ai().replies;
    return {rp.NNE6PPath.begin() + 1, rp.NNE6PPath.begin() + 1 + rp.NNE6PPathCount};
  }
  std::vector<std::string> traces;
};

TEST_F(PairSearchTest, WeightedLinkToTheTargetMatchesAtDepthOne) {
  const int s = net.Add("start");
  const int t2 = net.Add("goal");
  net.Link(s, 2, t2);
  net.Link(s, 5, net.Add("other"));
  WatchTrace();
  EXPECT_EQ(Search(s, t2, 2), 1);
  EXPECT_EQ(ai().pipeline.ToPrint, "start goal ");
  EXPECT_EQ(Path(), (std::vector<int>{s, t2}));
  EXPECT_EQ(ai().replies.NNE6PDone, 1);
  ASSERT_FALSE(traces.empty());
  // At the last pump ToPrint still held the trace of cell numbers. After the return the same field
  // holds words, as checked above, so the trace can be seen only through the recorder.
  EXPECT_EQ(traces.back(), ai_text::NumText(s) + ai_text::NumText(t2) + " " + ai_text::NumText(t2) + ", END: ");
  EXPECT_EQ(ai().replies.NNE6POutputs[ai().replies.NNE6POutputCount], "start goal ");
}

TEST_F(PairSearchTest, TargetLinkedFromTheFirstCellGivesStartAndMiddleWords) {
  const int s = net.Add("start");
  const int m = net.Add("middle");
  const int g = net.Add("goal");
  net.Link(s, 1, m);
  net.Link(m, 3, g);
  // Node 1 of s is the weighted link and leads to m, whose node 3 holds the goal. The goal ends
  // the search but its word stays out of the output, unlike in the match at depth one.
  EXPECT_EQ(Search(s, g), 1);
  EXPECT_EQ(ai().pipeline.ToPrint, "start middle ");
  EXPECT_EQ(ai().replies.PCNLevel[1], m);
}

TEST_F(PairSearchTest, TheDeepestLevelLooksAtNodeOneOnly) {
  for (int node : {1, 2}) {
    SCOPED_TRACE(node);
    const int s = net.Add("s");
    int cell = s;
    std::vector<int> chain{s};
    for (int depth = 1; depth <= 7; ++depth) {
      const int next = net.Add("d" + std::to_string(depth));
      net.Link(cell, 1, next);
      chain.push_back(next);
      cell = next;
    }
    const int g = net.Add("goal");
    // The goal hangs below d7, the eighth cell of the chain, at the node under test. Both rounds
    // leave the same path and words, so the pass count and NNE6PMaxedCount are what tell found
    // from not found.
    net.Link(cell, node, g);
    const int passes = Search(s, g);
    EXPECT_EQ(Path(), chain);
    if (node == 1) {
      EXPECT_EQ(passes, 1);
      EXPECT_EQ(ai().replies.NNE6PMaxedCount, 0);
    } else {
      EXPECT_EQ(passes, replies::kSixPSearchPasses) << "not found: every pass runs";
      EXPECT_EQ(ai().replies.NNE6PMaxedCount, replies::kSixPSearchPasses);
    }
    EXPECT_EQ(ai().pipeline.ToPrint, "s d1 d2 d3 d4 d5 d6 d7 ") << "the first eight cells, each word once";
  }
}

TEST_F(PairSearchTest, RecordingStopsWhenTheTraceReaches200Characters) {
  const int s = net.Add("s");
  net.Tree(s, 2, 7);   // 254 cells below s, four-digit numbers
  const int g = net.Add("g");
  // Nothing links to g, so no pass can succeed. The trace grows by 5 + 7 * 6 + 8 = 55 characters
  // up to the dead end; 24 more records of 6 make 199, still under 200, so a 25th goes in. That
  // gives 1 + 7 + 25 = 33 path entries.
  EXPECT_EQ(Search(s, g), replies::kSixPSearchPasses);
  // " NNNN" start, seven " NNNN " records down to the first dead end, " V_END: ", then 25 more.
  EXPECT_EQ(ai().replies.NNE6PPathCount, 33);
  // The path first goes straight down: s, then seven cells all named w1. Those are the eight
  // cells, so w2 does not appear.
  EXPECT_EQ(ai().pipeline.ToPrint, "s w1 ") << "words of the first eight cells, each once";
}

TEST_F(PairSearchTest, StartWithoutLinksGivesItsOwnWord) {
  const int s = net.Add("lonely");
  EXPECT_EQ(Search(s, net.Add("g")), replies::kSixPSearchPasses);
  EXPECT_EQ(ai().pipeline.ToPrint, "lonely ");
}

TEST_F(PairSearchTest, EmptyWeightedLinkSearchesEachLinkInTurn) {
  const int s = net.Add("s");
  const int a = net.Add("a");
  const int b = net.Add("b");
  const int g = net.Add("g");
  net.Link(s, 2, a);
  net.Link(s, 4, b);
  net.Link(b, 1, g);
  // Node 6 of s is empty, so a is tried and then b. The dead end a stays in the path, which lists
  // the cells in the order visited and not the route from s to g.
  EXPECT_EQ(Search(s, g, 6), 1);
  EXPECT_EQ(Path(), (std::vector<int>{s, a, b}));
  EXPECT_EQ(ai().pipeline.ToPrint, "s a b ");
}

// The real main window: its "OK" button and Enter reach the search through the message pumps.
class PairSearchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { StartAi(t, {}); }
  Ai& ai() { return t.ai(); }
  int AddCell(const std::string& word) {
    brain::BrainCell header = t.Cell(1);
    // The header cell holds the number of the last cell, and BDLastEntry is its copy in memory.
    // Both must move together: a last cell of 2004 makes the new one 2005.
    const int n = header.NodeToCell[0] + 1;
    header.NodeToCell[0] = n;
    t.PutCell(1, header);
    ai().brain.BDLastEntry = n;
    brain::BrainCell c;
    c.Translation6 = word;
    t.PutCell(n, c);
    return n;
  }
  // Runs work at the n-th message pump from now.
  void AtPump(int n, std::function<void()> work) {
    // Counts down by posting itself again, one pump at a time; n and work are captured by value
    // because the lambda runs after this call has returned.
    t.platform().loop().Post([this, n, work] {
      if (n > 1)
        AtPump(n - 1, work);
      else
        work();
    });
  }
  void Send(int control, int code) {
    t.platform().ui().SendEvent({platform::EventKind::Control, ai().shell.AiWin, control, code});
  }
  int Search(int start, int target) {
    ai().engine.ProcessCellNumber = start;
    ai().replies.NNE6PTarget = target;
    ai().replies.FoundCount = 1;
    const int before = ai().pipeline.PassCount;
    replies::NNE6PGotBoth(ai());
    return ai().pipeline.PassCount - before;
  }

  // Declared before net, which binds a reference to it: members are built in this order and
  // destroyed in reverse.
  TestAi t;
  Network net{t, [this](const std::string& word) { return AddCell(word); }};
};

TEST_F(PairSearchWindowTest, OkButtonEndsTheSearchWithoutPuttingInTheInput) {
  const int s = net.Add("s");
  // 3 + 9 + 27 + 81 + 243 + 729 = 1092 cells, enough to keep the first pass busy when the click
  // comes at the 50th pump.
  net.Tree(s, 3, 6);
  const int g = net.Add("g");
  t.platform().ui().SetText(ai().shell.AiWin, 2, "hello");
  AtPump(50, [&] { Send(5, platform::kNotifyClick); });
  EXPECT_EQ(Search(s, g), 1) << "stopped inside the first pass";
  EXPECT_EQ(ai().replies.NNE6PDone, 1);
  EXPECT_EQ(t.platform().ui().GetText(ai().shell.AiWin, 2), "hello") << "nothing was put in";
  // This tree is six levels deep, so the first eight cells are s, six named w1 and then a w2.
  EXPECT_EQ(ai().pipeline.ToPrint, "s w1 w2 ");
}

TEST_F(PairSearchWindowTest, EnterDuringTheSearchIsHeldForTheNextTick) {
  const int s = net.Add("s");
  net.Tree(s, 2, 3);
  const int g = net.Add("g");
  AtPump(5, [&] {
    t.platform().ui().SetText(ai().shell.AiWin, 2, "hello there");
    Send(2, platform::kNotifyEnter);
  });
  EXPECT_EQ(Search(s, g), replies::kSixPSearchPasses) << "Enter does not stop the search";
  EXPECT_EQ(ai().pipeline.InputBusy, 0);
  // The key press is remembered as a flag while the text stays in the input control. The input is
  // taken once the timer ticks after the search has returned, so it is not handled inside the
  // search.
  EXPECT_EQ(ai().pipeline.HeldEnter, 1);
  EXPECT_EQ(t.platform().ui().GetText(ai().shell.AiWin, 2), "hello there") << "not taken inside the search";
  t.Advance(ai().shell.TimerLength);
  EXPECT_EQ(t.platform().ui().GetText(ai().shell.AiWin, 2), "") << "taken on the next tick";
}

}  // namespace
