#include "brain/cell_kind_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using brain::BrainCell;
using brain::CellKindIndex;

namespace {

// The cells of a type in [first, last], worked out from every cell's type one by one; cells
// beyond the last one known read as type 0.
std::vector<int> Expected(const std::map<int, int>& typeOf, int count, int type, int first, int last) {
  std::vector<int> cells;
  for (int n = std::max(first, 1); n <= last; ++n) {
    const auto it = typeOf.find(n);
    const int t = n > count || it == typeOf.end() ? 0 : it->second;
    if (t == type) cells.push_back(n);
  }
  return cells;
}

}  // namespace

// Cells change type back and forth, new cells arrive at the end and beyond it (leaving a gap):
// the cells of every type must stay exactly those whose type it is, ascending, whatever the
// order of the changes.
TEST(CellKindIndex, TheCellsOfATypeFollowEveryChangeOfType) {
  CellKindIndex index;
  std::map<int, int> typeOf;
  constexpr int kBuilt = 40;
  index.BeginBuild(kBuilt);
  for (int n = 1; n <= kBuilt; ++n) {
    BrainCell cell;
    cell.Translation4 = n % 4;
    brain::CellBytes bytes{};
    brain::EncodeCell(cell, bytes);
    index.AddRecord(n, bytes.data());
    typeOf[n] = n % 4;
  }
  ASSERT_TRUE(index.EndBuild(true));
  int count = kBuilt;

  std::mt19937 rng(7);
  for (int step = 0; step < 600; ++step) {
    const int roll = int(rng() % 20);
    const int n = roll == 0 ? count + 1 + int(rng() % 3) : 1 + int(rng() % count);   // sometimes past the end
    const int type = int(rng() % 5);
    BrainCell cell;
    cell.Translation4 = type;
    index.Update(n, cell);
    for (int gap = count + 1; gap < n; ++gap) typeOf[gap] = 0;
    typeOf[n] = type;
    count = std::max(count, n);

    const int first = int(rng() % (count + 2));
    const int last = first + int(rng() % (count + 3));
    for (int t = 0; t <= 4; ++t) {
      const std::vector<int> expected = Expected(typeOf, count, t, first, last);
      ASSERT_EQ(index.CellsOfType(t, first, last), expected)
          << "step " << step << " type " << t << " [" << first << ", " << last << "]";
      ASSERT_EQ(index.FirstOfType(t, first, last), expected.empty() ? 0 : expected.front());
    }
    ASSERT_EQ(index.TypeOf(n), type);
  }
}
