#include "brain/cell_kind_index.h"

#include <algorithm>

#include "brain/record_scan.h"
#include "core/ai.h"

namespace brain {

void CellKindIndex::Clear() {
  ready_ = false;
  count_ = 0;
  typeOf_.assign(1, 0);
  byType_.clear();
  details_.clear();
  detailTexts_.clear();
  lateDetails_.clear();
}

void CellKindIndex::TypeCells::Add(int n) {
  if (inOrder.empty() || inOrder.back() < n)
    inOrder.push_back(n);   // the usual case, and every cell of a build: constant time
  else if (!std::binary_search(inOrder.begin(), inOrder.end(), n))
    late.insert(n);
}

void CellKindIndex::Set(int n, std::int32_t type, std::string_view detail) {
  if (n > count_) {
    typeOf_.resize(std::size_t(n) + 1, 0);
    // The gap cells lie beyond every cell listed: they go on at the end.
    auto& empty = byType_[0];
    for (int gap = count_ + 1; gap < n; ++gap) empty.Add(gap);
    count_ = n;
    byType_[type].Add(n);
  } else if (typeOf_[std::size_t(n)] != type) {
    // The cell stays listed under its old type too; the lists are read through typeOf_.
    byType_[type].Add(n);
  }
  typeOf_[std::size_t(n)] = type;
  SetDetail(n, detail);
}

void CellKindIndex::SetDetail(int n, std::string_view detail) {
  // The late cells all lie below the last of details_ (details_ never loses an entry).
  if (details_.empty() || details_.back().cell < n) {
    if (!detail.empty()) AddDetail(n, detail);   // the usual case
    return;
  }
  const auto at = std::lower_bound(details_.begin(), details_.end(), n,
                                   [](const Detail& d, int cell) { return d.cell < cell; });
  if (at->cell == n) {
    const auto size = std::uint32_t(detail.size());
    if (size > at->size) {
      at->at = detailTexts_.size();
      detailTexts_.append(detail);
    } else {
      detailTexts_.replace(std::size_t(at->at), size, detail);
    }
    at->size = size;
    return;
  }
  if (detail.empty())
    lateDetails_.erase(n);
  else
    lateDetails_[n] = std::string(detail);
}

void CellKindIndex::AddDetail(int n, std::string_view detail) {
  details_.push_back(Detail{n, std::uint32_t(detail.size()), detailTexts_.size()});
  detailTexts_.append(detail);
}

void CellKindIndex::BeginBuild(std::int64_t records) {
  Clear();
  typeOf_.reserve(std::size_t(records) + 1);
}

void CellKindIndex::AddRecord(int cell, const unsigned char* record) {
  Set(cell, RecordInt(record, offset::Translation(4)), RecordText(record, offset::Translation(12)));
}

bool CellKindIndex::EndBuild(bool scanned) {
  if (!scanned) Clear();
  ready_ = scanned;
  return scanned;
}

bool CellKindIndex::Build(const std::filesystem::path& store) {
  Clear();
  return EndBuild(ScanRecords(
      store, [&](std::int64_t records) { BeginBuild(records); },
      [&](int cell, const unsigned char* record) { AddRecord(cell, record); }));
}

void CellKindIndex::Update(int n, const BrainCell& cell) {
  if (!ready_ || n < 1) return;
  Set(n, cell.Translation4, cell.Translation12.view());
}

template <typename Take>
void CellKindIndex::VisitType(int type, std::int64_t first, std::int64_t last, Take take) const {
  first = std::max<std::int64_t>(first, 1);
  int previous = 0;
  if (auto it = byType_.find(type); it != byType_.end() && first <= last) {
    // The two ascending lists merged, leaving out the cells whose type has changed since.
    const TypeCells& t = it->second;
    const int from = int(std::min<std::int64_t>(first, INT32_MAX));
    auto a = std::lower_bound(t.inOrder.begin(), t.inOrder.end(), from);
    auto b = t.late.lower_bound(from);
    for (;;) {
      const bool haveA = a != t.inOrder.end() && *a <= last;
      const bool haveB = b != t.late.end() && *b <= last;
      if (!haveA && !haveB) break;
      const int c = haveA && (!haveB || *a < *b) ? *a++ : *b++;
      if (typeOf_[std::size_t(c)] != type || c == previous) continue;
      previous = c;
      if (!take(c)) return;
    }
  }
  // Cells beyond the end of the file read as empty records of type 0.
  if (type == 0)
    for (std::int64_t n = std::max<std::int64_t>(first, std::int64_t(count_) + 1); n <= last; ++n)
      if (!take(int(n))) return;
}

std::vector<int> CellKindIndex::CellsOfType(int type, std::int64_t first, std::int64_t last) const {
  std::vector<int> cells;
  VisitType(type, first, last, [&](int c) {
    cells.push_back(c);
    return true;
  });
  return cells;
}

int CellKindIndex::FirstOfType(int type, std::int64_t first, std::int64_t last) const {
  int found = 0;
  VisitType(type, first, last, [&](int c) {
    found = c;
    return false;
  });
  return found;
}

int CellKindIndex::LastWithDetail(std::string_view word, std::int64_t first, std::int64_t last, int excludedType) const {
  if (word.empty() || first > last) return 0;
  const int upTo = int(std::min<std::int64_t>(last, INT32_MAX));
  // The two ascending lists walked down together, from the highest cell up to last.
  auto a = std::upper_bound(details_.begin(), details_.end(), upTo,
                            [](int cell, const Detail& d) { return cell < d.cell; });
  auto b = lateDetails_.upper_bound(upTo);
  for (;;) {
    const bool haveA = a != details_.begin();
    const bool haveB = b != lateDetails_.begin();
    if (!haveA && !haveB) break;
    int cell;
    std::string_view text;
    if (haveA && (!haveB || std::prev(a)->cell > std::prev(b)->first)) {
      --a;
      cell = a->cell;
      text = TextOf(*a);
    } else {
      --b;
      cell = b->first;
      text = b->second;
    }
    if (cell < first) break;
    if (!text.empty() && typeOf_[std::size_t(cell)] != excludedType && text.find(word) != std::string_view::npos) return cell;
  }
  return 0;
}

int CellKindIndex::TypeOf(int n) const { return n >= 1 && n <= count_ ? typeOf_[std::size_t(n)] : 0; }

const CellKindIndex& StoreCellKindIndex(Ai& ai) {
  auto& index = ai.brain.TFKindIndex;
  if (!index.ready() && ai.brain.BrainFile.IsOpen()) {
    ai.brain.BrainFile.WriteHeld();   // the build reads the file by its path
    index.Build(ai.brain.BrainFileName);
  }
  return index;
}

}  // namespace brain
