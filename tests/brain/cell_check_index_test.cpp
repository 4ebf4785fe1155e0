#include "brain/cell_check_index.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using brain::BrainCell;
using brain::CellBytes;
using brain::CellCheckIndex;

namespace {

// Values that raise or lower one of the flags, for each kind of field.
const std::array<std::string, 7> kTexts{"", "dog", std::string(251, 'x'), std::string(250, 'y'),
                                        "say <activate cell:12>", "<uw:button>", "010100010"};
const std::array<std::int32_t, 6> kNumbers{0, 1, 7, 10, -3, 2'000'000'000};

void Change(BrainCell& cell, int n, std::mt19937& random) {
  const auto pick = [&](const auto& values) { return values[random() % values.size()]; };
  switch (random() % 8) {
    case 0: cell.NodeToCell[random() % brain::kNodes] = random() % 3 == 0 ? n : pick(kNumbers); break;
    case 1: cell.NodeToNode[random() % brain::kNodes] = pick(kNumbers); break;
    case 2: cell.OwnNumberStamp = random() % 2 ? n : pick(kNumbers); break;
    case 3: cell.IntField(1 + int(random() % 4)) = pick(kNumbers); break;
    case 4: cell.TextFieldF(5 + int(random() % 8)) = pick(kTexts); break;
    case 5: cell.WeightsMiscVar04 = pick(kTexts); break;
    case 6: (random() % 2 ? cell.InputCode : cell.OutputCode) = pick(kTexts); break;
    default: (random() % 2 ? cell.PreviousInputCode : cell.PreviousOutputCode) = pick(kTexts); break;
  }
}

// The first and one past the last byte in which two records differ.
std::pair<std::size_t, std::size_t> Changed(const CellBytes& before, const CellBytes& after) {
  std::size_t from = 0, end = brain::kCellSize;
  while (from < end && before[from] == after[from]) ++from;
  while (end > from && before[end - 1] == after[end - 1]) --end;
  return {from, end};
}

}  // namespace

// A write hands the index only the bytes it changed, and the index looks again only at what lies
// there. Whatever fields change, one after the other, the flags must be those a look at the whole
// record gives.
TEST(CellCheckIndex, AWriteOfChangedBytesLeavesTheFlagsAWholeLookGives) {
  constexpr int kCells = 12;
  std::mt19937 random(7);
  std::vector<BrainCell> cells(kCells + 1);
  std::vector<CellBytes> bytes(kCells + 1);
  CellCheckIndex index;
  index.BeginBuild(kCells);
  for (int n = 1; n <= kCells; ++n) {
    cells[n].OwnNumberStamp = n;
    brain::EncodeCell(cells[n], bytes[n]);
    index.AddRecord(n, bytes[n].data());
  }
  ASSERT_TRUE(index.EndBuild(true));

  for (int step = 0; step < 4000; ++step) {
    const int n = 1 + int(random() % kCells);
    for (int k = 1 + int(random() % 3); k > 0; --k) Change(cells[n], n, random);
    CellBytes next{};
    brain::EncodeCell(cells[n], next);
    const auto [from, end] = Changed(bytes[n], next);
    bytes[n] = next;
    index.Update(n, next.data(), from, end);

    CellCheckIndex whole;
    whole.BeginBuild(kCells);
    for (int c = 1; c <= kCells; ++c) whole.AddRecord(c, bytes[c].data());
    whole.EndBuild(true);
    for (int c = 1; c <= kCells; ++c) {
      ASSERT_EQ(index.Flags(c), whole.Flags(c)) << "cell " << c << " after step " << step;
      ASSERT_EQ(index.HighestLink(c), whole.HighestLink(c)) << "cell " << c << " after step " << step;
    }
    ASSERT_EQ(index.CellsWithChangedCodes(), whole.CellsWithChangedCodes()) << "after step " << step;
  }
}

// A cell written beyond the last one known is looked at whole, and the cells of the gap read as
// blank records.
TEST(CellCheckIndex, ACellBeyondTheLastIsLookedAtWhole) {
  CellCheckIndex index;
  index.BeginBuild(2);
  CellBytes blank{};
  index.AddRecord(1, blank.data());
  index.AddRecord(2, blank.data());
  ASSERT_TRUE(index.EndBuild(true));
  BrainCell cell;
  cell.OwnNumberStamp = 6;
  cell.NodeToCell[0] = 6;
  cell.InputCode = "1";
  CellBytes bytes{};
  brain::EncodeCell(cell, bytes);
  index.Update(6, bytes.data(), 0, 4);   // however little changed
  EXPECT_EQ(index.Flags(6), CellCheckIndex::kSelfLink | CellCheckIndex::kCodesChanged);
  EXPECT_EQ(index.Flags(4), CellCheckIndex::kForeignStamp);
  EXPECT_EQ(index.CellsWithChangedCodes(), std::vector<int>{6});
}
