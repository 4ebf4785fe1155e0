#include "brain/cell_kind_index.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <random>
#include <vector>

#include "brain/index_stream.h"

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

// Cells get, change and lose their detail texts in any order, in the middle of the cells and
// beyond the last: the highest cell whose detail holds a word stays the one a look at every cell
// finds, and the index written to the kept file and read back answers the same.
TEST(CellKindIndex, TheLastCellWithADetailFollowsEveryChangeOfDetail) {
  const char* const details[] = {"", "", "dog", "a dog barks", "cat", "hot dog", "bird"};
  const char* const words[] = {"dog", "cat", "bird", "barks", "fish"};
  CellKindIndex index;
  std::map<int, std::pair<int, std::string>> cells;   // type and detail
  constexpr int kBuilt = 60;
  std::mt19937 rng(11);
  index.BeginBuild(kBuilt);
  for (int n = 1; n <= kBuilt; ++n) {
    BrainCell cell;
    cell.Translation4 = int(rng() % 3);
    cell.Translation12 = details[rng() % std::size(details)];
    brain::CellBytes bytes{};
    brain::EncodeCell(cell, bytes);
    index.AddRecord(n, bytes.data());
    cells[n] = {cell.Translation4, cell.Translation12.str()};
  }
  ASSERT_TRUE(index.EndBuild(true));
  int count = kBuilt;

  const auto expected = [&](std::string_view word, int first, int last, int excluded) {
    for (int n = std::min(last, count); n >= std::max(first, 1); --n) {
      const auto& [type, detail] = cells[n];
      if (type != excluded && detail.find(word) != std::string::npos && !detail.empty()) return n;
    }
    return 0;
  };
  const auto check = [&](const CellKindIndex& checked, int step) {
    for (const char* word : words)
      for (int excluded = 0; excluded <= 3; ++excluded) {
        const int first = int(rng() % (count + 2));
        const int last = first + int(rng() % (count + 3));
        ASSERT_EQ(checked.LastWithDetail(word, first, last, excluded), expected(word, first, last, excluded))
            << "step " << step << " word " << word << " [" << first << ", " << last << "] excluding " << excluded;
        ASSERT_EQ(checked.LastWithDetail(word, 1, count + 5, excluded), expected(word, 1, count + 5, excluded));
      }
  };
  for (int step = 0; step < 800; ++step) {
    const int n = rng() % 10 == 0 ? count + 1 + int(rng() % 3) : 1 + int(rng() % count);
    BrainCell cell;
    cell.Translation4 = int(rng() % 3);
    cell.Translation12 = details[rng() % std::size(details)];
    index.Update(n, cell);
    for (int gap = count + 1; gap < n; ++gap) cells[gap] = {0, ""};
    cells[n] = {cell.Translation4, cell.Translation12.str()};
    count = std::max(count, n);
    check(index, step);
  }

  // Written as the kept file holds it and read back.
  char name[] = "/tmp/kind_index_XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  brain::IndexWriter out(fd);
  index.Save(out);
  ASSERT_TRUE(out.Flush());
  std::string bytes(std::size_t(::lseek(fd, 0, SEEK_END)), '\0');
  ASSERT_EQ(::pread(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  ::close(fd);
  CellKindIndex taken;
  brain::IndexReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(taken.Load(in, count));
  EXPECT_TRUE(in.AtEnd());
  check(taken, -1);
  for (int n = 1; n <= count; ++n) ASSERT_EQ(taken.TypeOf(n), index.TypeOf(n)) << n;
}
