/*
 * Exercises two upkeep steps on the nine node links of a stored cell: zeroing repeated links, and
 * filling empty nodes with the cells of the input's words. Each test grows the store, writes the
 * links, sets the number the step works from (MiscInt for cleaning, ProcessCellNumber for filling)
 * and then reads the links back from the store. The status lines are compared too, since they show
 * the order in which nodes were handled.
 */
#include "replies/node_upkeep.h"

#include <gtest/gtest.h>

#include "analysis/analysis_fixture.h"

namespace {

class NodeUpkeepTest : public AnalysisTest {
 protected:
  void Links(int n, std::array<int, 9> links) {
    brain::BrainCell c = Word("LM_dog", 132);
    std::copy(links.begin(), links.end(), c.NodeToCell.begin());
    Put(n, c);
  }
  std::array<int, 9> LinksOf(int n) {
    const auto c = t.Cell(n);
    std::array<int, 9> out{};
    std::copy(c.NodeToCell.begin(), c.NodeToCell.end(), out.begin());
    return out;
  }
  // The list starts at index 1, with its length kept apart in NNE6PMatrixCount; index 0 stays 0.
  void InputCells(std::initializer_list<int> cells) {
    auto& r = ai().replies;
    r.NNE6PMatrix.fill(0);
    int k = 0;
    for (int c : cells) r.NNE6PMatrix[std::size_t(++k)] = c;
    r.NNE6PMatrixCount = k;
  }
};

TEST_F(NodeUpkeepTest, CleanNodesKeepsTheLowestOfRepeatedLinks) {
  GrowTo(2010);
  // Link 5 stands at nodes 1, 3 and 6, link 7 at 2 and 5. The nodes are reported from the highest
  // down, so 6, 5 and 3 are zeroed; the repeated zeros are not reported.
  Links(2010, {5, 7, 5, 0, 7, 5, 0, 0, 0});
  ai().shell.MiscInt = 2010;
  t.ClearStatusLines();
  replies::NNECleanNodes(ai());
  EXPECT_EQ(LinksOf(2010), (std::array<int, 9>{5, 7, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(t.StatusLines(), (std::vector<std::string>{"LM:         repeat found setting to 0 node: 6",
                                                       "LM:         repeat found setting to 0 node: 5",
                                                       "LM:         repeat found setting to 0 node: 3"}));
  EXPECT_EQ(ai().brain.NNExpandedFields.NodeToCell[2], 0) << "the cleaned cell stays in the buffer";

  // No cell: nothing happens.
  ai().shell.MiscInt = 0;
  t.ClearStatusLines();
  replies::NNECleanNodes(ai());
  EXPECT_TRUE(t.StatusLines().empty());
}

TEST_F(NodeUpkeepTest, FillNodesTakesTheInputsWordsLastFirstIntoEmptyNodes) {
  GrowTo(2300);
  Links(2010, {2200, 0, 0, 0, 0, 0, 0, 0, 0});
  InputCells({2100, 2200, 2300});
  ai().engine.ProcessCellNumber = 2010;
  replies::FillNodes(ai());
  // 2200 is already linked at node 1 and is skipped, so 2300 goes to node 2 and 2100 to node 3.
  EXPECT_EQ(LinksOf(2010), (std::array<int, 9>{2200, 2300, 2100, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Shown("LM:  FN:    Fill Nodes 2300 2100 0 0 0 0 0 0 0"));

  // Nothing left to add: the cell stays and the line lists zeros.
  replies::FillNodes(ai());
  EXPECT_EQ(LinksOf(2010), (std::array<int, 9>{2200, 2300, 2100, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Shown("LM:  FN:    Fill Nodes 0 0 0 0 0 0 0"));
}

TEST_F(NodeUpkeepTest, FillNodesTakesAtMostTheLastTwentyWords) {
  GrowTo(2100);
  Links(2010, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::initializer_list<int> words = {2030, 2031, 2032, 2033, 2034, 2035, 2036, 2037, 2038, 2039, 2040, 2041, 2042,
                                      2043, 2044, 2045, 2046, 2047, 2048, 2049, 2050, 2051, 2052, 2053, 2054};
  InputCells(words);
  ai().engine.ProcessCellNumber = 2010;
  replies::FillNodes(ai());
  EXPECT_EQ(LinksOf(2010), (std::array<int, 9>{2054, 2053, 2052, 2051, 2050, 2049, 2048, 2047, 2046}));
}

}  // namespace
