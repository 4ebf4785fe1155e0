// The working network: forward pass, and the bit-exact copies between it and a cell's weights.
#include <bit>
#include <cstring>

#include "engine/cell_network.h"
#include "engine/engine_fixture.h"

namespace {

using engine::NNForwardPass;

// Gives short access to the working network in the engine state. All indices count from 1, and a
// weight is addressed as weight[layer][neuron][source], with layer 2 hidden and layer 3 output.
class CellNetworkTest : public EngineTest {
 protected:
  engine::NeuralNet& Net() { return ai().engine.NNWorking; }
  // Fills inputs from 1 upward and leaves those past the end of the list as they were, so a
  // shorter second call does not clear the rest.
  void Inputs(std::initializer_list<int> values) {
    int n = 1;
    for (int v : values) Net().input[std::size_t(n++)] = v;
  }
  int Hidden(int n) { return Net().output[2][std::size_t(n)]; }
  int Output(int n) { return Net().output[3][std::size_t(n)]; }
};

TEST_F(CellNetworkTest, AllZeroWeightsGiveAllZeroOutputs) {
  Inputs({1, 1, 1, 1, 1, 1, 1, 1, 1});
  NNForwardPass(ai());
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(Hidden(n), 0);
    EXPECT_EQ(Output(n), 0);
  }
}

TEST_F(CellNetworkTest, ANeuronFiresOnlyOnASumAboveZero) {
  Inputs({1, 1, 0, 0, 0, 0, 0, 0, 0});
  auto& w = Net().weight[2];
  w[1][1] = 0.001f;                    // small positive: fires
  // Both halves are exact in binary, so the sum is truly 0 and tests the strict comparison without
  // rounding.
  w[2][1] = 0.5f, w[2][2] = -0.5f;     // exactly 0: does not
  w[3][1] = -0.25f;                    // negative: does not
  w[4][3] = 5.0f;                      // an input of 0 adds nothing
  NNForwardPass(ai());
  EXPECT_EQ(Hidden(1), 1);
  EXPECT_EQ(Hidden(2), 0);
  EXPECT_EQ(Hidden(3), 0);
  EXPECT_EQ(Hidden(4), 0);
}

// With inputs 1 and 1 the sum is 1.0 - 1.5 = -0.5, so the neuron stays at 0; with 2 and 1 it is
// 2.0 - 1.5 = 0.5, and it fires.
TEST_F(CellNetworkTest, AnInputOfTwoDoublesItsWeights) {
  auto& w = Net().weight[2];
  w[1][1] = 1.0f, w[1][2] = -1.5f;
  Inputs({1, 1});
  NNForwardPass(ai());
  EXPECT_EQ(Hidden(1), 0);
  Inputs({2, 1});
  NNForwardPass(ai());
  EXPECT_EQ(Hidden(1), 1);
}

TEST_F(CellNetworkTest, TheOutputLayerReadsTheHiddenOutputs) {
  Net().weight[2][3][1] = 1.0f;   // hidden 3 follows input 1
  Net().weight[3][7][3] = 1.0f;   // output 7 follows hidden 3
  Inputs({1});
  NNForwardPass(ai());
  EXPECT_EQ(Output(7), 1);
  EXPECT_EQ(Output(1), 0);
}

// Hidden n from input m sits at element (n - 1) * 9 + m, so 2 from 8 is 17. The output layer
// follows after 81 elements: 9 from 9 is 81 + 72 + 9 = 162.
TEST_F(CellNetworkTest, WeightElementsFollowTheRecordLayout) {
  auto& cell = ai().brain.NNExpandedFields;
  cell.CellWeights[1] = 1.0f;     // hidden 1 from input 1
  cell.CellWeights[17] = 2.0f;    // hidden 2 from input 8
  cell.CellWeights[82] = 3.0f;    // output 1 from hidden 1
  cell.CellWeights[162] = 4.0f;   // output 9 from hidden 9
  engine::LoadNNWeights(ai());
  EXPECT_EQ(Net().weight[2][1][1], 1.0f);
  EXPECT_EQ(Net().weight[2][2][8], 2.0f);
  EXPECT_EQ(Net().weight[3][1][1], 3.0f);
  EXPECT_EQ(Net().weight[3][9][9], 4.0f);
}

TEST_F(CellNetworkTest, SaveAndLoadCopyTheWeightsBitForBitAndLeaveTheOtherElements) {
  brain::BrainCell source;
  // Each element gets its own bit pattern, so a copy shifted by even one index is noticed.
  for (int i = 0; i < brain::kWeights; ++i)
    source.CellWeights[std::size_t(i)] = std::bit_cast<float>(std::uint32_t(0x3f800001u + 977u * std::uint32_t(i)));
  source.CellWeights[5] = std::bit_cast<float>(0x7fc00123u);   // a NaN with a payload
  source.CellWeights[6] = -0.0f;
  t.PutCell(2001, source);
  brain::ReadCell(ai(), 2001);
  engine::LoadNNWeights(ai());

  brain::BrainCell target;
  for (float& w : target.CellWeights) w = 7.5f;
  t.PutCell(2002, target);
  // Replaces the source in the record buffer, so its weights now survive only in the network and
  // the elements outside the network hold 7.5.
  brain::ReadCell(ai(), 2002);
  engine::SaveNNWeights(ai());
  brain::WriteCell(ai(), 2002);

  const brain::BrainCell saved = t.Cell(2002);
  // Compared as bits, because a NaN never equals itself and -0.0f equals 0.0f.
  for (int i = 1; i <= engine::kNetWeights; ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(saved.CellWeights[std::size_t(i)]),
              std::bit_cast<std::uint32_t>(source.CellWeights[std::size_t(i)]))
        << i;
  EXPECT_EQ(saved.CellWeights[0], 7.5f);
  for (int i = 163; i < brain::kWeights; ++i) EXPECT_EQ(saved.CellWeights[std::size_t(i)], 7.5f) << i;
}

// The two sides hold different values, so a copy in either direction would show.
TEST_F(CellNetworkTest, WithTheNetworkDisabledNothingIsCopied) {
  ai().engine.NNEnabled = 0;
  Net().weight[2][1][1] = 9.0f;
  ai().brain.NNExpandedFields.CellWeights[1] = 1.0f;
  engine::LoadNNWeights(ai());
  EXPECT_EQ(Net().weight[2][1][1], 9.0f);
  engine::StoreNNWeights(ai());
  EXPECT_EQ(ai().brain.NNExpandedFields.CellWeights[1], 1.0f);
}

// Input 9 is 1, so hidden 1 sums to 1.0 and fires, which fires output 1, the leftmost digit of the
// output code.
TEST_F(CellNetworkTest, ACellWithoutWeightsFileRunsOnTheWeightsInTheNetwork) {
  Net().weight[2][1][9] = 1.0f;
  Net().weight[3][1][1] = 1.0f;
  brain::BrainCell c;
  c.InputCode = "000000001";
  c.CellWeights[1] = -1.0f;   // not loaded: no weights file
  t.PutCell(2001, c);
  engine::NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(t.Cell(2001).OutputCode.str(), "100000000");
}

}  // namespace
