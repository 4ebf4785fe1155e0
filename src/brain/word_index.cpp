#include "brain/word_index.h"

#include <algorithm>
#include <cstring>

#include "brain/record_scan.h"
#include "core/ai.h"

namespace brain {

namespace {

constexpr std::uint32_t kEmptyWord = 0;   // id of the empty word, interned first

}  // namespace

std::string WordIndex::OwnTrainingFileName(int n) { return std::to_string(n) + ".nnt"; }

void WordIndex::Clear() {
  ready_ = false;
  count_ = 0;
  writes_ = 0;
  NoteWordChange(0);
  header_ = Header{};
  slots_.assign(1024, Slot{});
  words_.clear();
  wordOf_.assign(1, kEmptyWord);
  notOwnName_.clear();
  Intern("");
}

void WordIndex::CellList::Add(std::int32_t n) {
  if (many.empty()) {
    if (one == 0 || one == n) {
      one = n;
      return;
    }
    many = one < n ? std::vector<std::int32_t>{one, n} : std::vector<std::int32_t>{n, one};
    one = 0;
    return;
  }
  if (many.back() < n) {
    many.push_back(n);   // the usual case: cells are added at the end
    return;
  }
  auto at = std::lower_bound(many.begin(), many.end(), n);
  if (*at != n) many.insert(at, n);
}

void WordIndex::CellList::Remove(std::int32_t n) {
  if (many.empty()) {
    if (one == n) one = 0;
    return;
  }
  auto at = std::lower_bound(many.begin(), many.end(), n);
  if (at == many.end() || *at != n) return;
  many.erase(at);
  if (many.size() == 1) {
    one = many.front();
    std::vector<std::int32_t>().swap(many);
  }
}

std::int32_t WordIndex::CellList::FirstFrom(std::int64_t first) const {
  if (many.empty()) return one >= first ? one : 0;
  auto at = std::lower_bound(many.begin(), many.end(), first,
                             [](std::int32_t cell, std::int64_t value) { return cell < value; });
  return at == many.end() ? 0 : *at;
}

std::uint64_t WordIndex::Hash(std::string_view word) {
  // FNV-1a, then a final mix so that both the low bits (slot) and the high bits (tag) spread.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : word) h = (h ^ c) * 1099511628211ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

std::int64_t WordIndex::Find(std::string_view word) const {
  const std::uint64_t h = Hash(word);
  const auto tag = static_cast<std::uint32_t>(h >> 32);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = std::size_t(h) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.idPlusOne == 0) return -1;
    if (s.tag == tag && words_[s.idPlusOne - 1].text == word) return std::int64_t(s.idPlusOne - 1);
  }
}

void WordIndex::Grow() {
  std::vector<Slot> bigger(slots_.size() * 2);
  const std::size_t mask = bigger.size() - 1;
  for (std::uint32_t id = 0; id < words_.size(); ++id) {
    const std::uint64_t h = Hash(words_[id].text);
    std::size_t i = std::size_t(h) & mask;
    while (bigger[i].idPlusOne != 0) i = (i + 1) & mask;
    bigger[i] = Slot{static_cast<std::uint32_t>(h >> 32), id + 1};
  }
  slots_.swap(bigger);
}

std::uint32_t WordIndex::Intern(std::string_view word) {
  if (const std::int64_t id = Find(word); id >= 0) return std::uint32_t(id);
  if ((words_.size() + 1) * 2 > slots_.size()) Grow();
  const auto id = static_cast<std::uint32_t>(words_.size());
  words_.push_back(Word{std::string(word), {}});
  const std::uint64_t h = Hash(word);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = std::size_t(h) & mask;
  while (slots_[i].idPlusOne != 0) i = (i + 1) & mask;
  slots_[i] = Slot{static_cast<std::uint32_t>(h >> 32), id + 1};
  return id;
}

void WordIndex::Set(int n, std::string_view word, bool ownTrainingName) {
  if (n > count_) {
    // Records between the old end and n read as zeros: empty word, empty training-file name.
    // Every gap cell lies beyond the cells in the set: inserting at the end takes constant time.
    wordOf_.resize(std::size_t(n) + 1, kEmptyWord);
    for (int gap = count_ + 1; gap < n; ++gap) {
      words_[kEmptyWord].cells.Add(gap);
      notOwnName_.insert(notOwnName_.end(), gap);
    }
    count_ = n;
    const std::uint32_t id = Intern(word);
    wordOf_[std::size_t(n)] = id;
    words_[id].cells.Add(n);
    NoteWordChange(n);
  } else {
    const std::uint32_t old = wordOf_[std::size_t(n)];
    const std::uint32_t id = Intern(word);
    if (id != old) {
      NoteWordChange(n);
      words_[old].cells.Remove(n);
      words_[id].cells.Add(n);
      wordOf_[std::size_t(n)] = id;
    }
  }
  if (ownTrainingName)
    notOwnName_.erase(n);
  else
    notOwnName_.insert(notOwnName_.end(), n);   // constant time for a cell added at the end
}

void WordIndex::NoteWordChange(std::int32_t cell) {
  ++wordChanges_;
  changeLog_[wordChanges_ % kChangeLog] = Change{wordChanges_, cell};
}

int WordIndex::WordChangedSince(std::uint64_t since, int first, int last) const {
  if (since > wordChanges_ || wordChanges_ - since >= kChangeLog) return -1;
  int changed = 0;
  for (std::uint64_t stamp = since + 1; stamp <= wordChanges_; ++stamp) {
    const Change& change = changeLog_[stamp % kChangeLog];
    if (change.stamp != stamp || change.cell == 0) return -1;
    if (change.cell >= first && change.cell <= last) changed = 1;
  }
  return changed;
}

void WordIndex::BeginBuild(std::int64_t records) {
  Clear();
  wordOf_.reserve(std::size_t(records) + 1);
  // Room for a word per record from the start: the build then never grows the table or the words.
  words_.reserve(std::size_t(records) + 1);
  while (slots_.size() < 2 * (std::size_t(records) + 1)) Grow();
}

void WordIndex::AddRecord(int cell, const unsigned char* record) {
  Set(cell, RecordText(record, offset::Translation(6)), RecordText(record, offset::WeightsFile) == OwnTrainingFileName(cell));
  if (cell == 1) {
    for (int k = 1; k <= kNodes; ++k) header_.NodeToCell[std::size_t(k - 1)] = RecordInt(record, offset::NodeCell(k));
    header_.Node1ToNode = RecordInt(record, offset::NodeToNode(1));
  }
}

bool WordIndex::EndBuild(bool scanned) {
  if (!scanned) Clear();
  ready_ = scanned;
  return scanned;
}

bool WordIndex::Build(const std::filesystem::path& store) {
  Clear();
  return EndBuild(ScanRecords(
      store, [&](std::int64_t records) { BeginBuild(records); },
      [&](int cell, const unsigned char* record) { AddRecord(cell, record); }));
}

void WordIndex::Update(int n, const BrainCell& cell) {
  if (!ready_ || n < 1) return;
  ++writes_;
  Set(n, cell.Translation6.view(), cell.WeightsFile == OwnTrainingFileName(n));
  if (n == 1) {
    if (header_.NodeToCell[0] != cell.NodeToCell[0] || header_.NodeToCell[1] != cell.NodeToCell[1]) NoteWordChange(-1);
    header_.NodeToCell = cell.NodeToCell;
    header_.Node1ToNode = cell.NodeToNode[0];
  }
}

int WordIndex::First(std::string_view word, std::int64_t first, std::int64_t last) const {
  first = std::max<std::int64_t>(first, 1);
  if (first > last) return 0;
  if (const std::int64_t id = Find(word); id >= 0) {
    const std::int32_t cell = words_[std::size_t(id)].cells.FirstFrom(first);
    if (cell != 0 && cell <= last) return cell;
  }
  // Cells beyond the end of the file read as empty records.
  if (word.empty() && last > count_) return int(std::max<std::int64_t>(first, std::int64_t(count_) + 1));
  return 0;
}

bool WordIndex::HasOwnTrainingFileName(int n) const {
  return n >= 1 && n <= count_ && notOwnName_.count(n) == 0;
}

std::vector<int> WordIndex::CellsWithoutOwnTrainingFileName(int first, int last) const {
  std::vector<int> cells;
  first = std::max(first, 1);
  for (auto it = notOwnName_.lower_bound(first); it != notOwnName_.end() && *it <= last; ++it) cells.push_back(*it);
  for (int n = std::max(first, count_ + 1); n <= last; ++n) cells.push_back(n);   // beyond the file: empty
  return cells;
}

const WordIndex& StoreWordIndex(Ai& ai) {
  if (!ai.brain.TFWordIndex.ready() && ai.brain.BrainFile.IsOpen()) RebuildWordIndex(ai);
  return ai.brain.TFWordIndex;
}

void RebuildWordIndex(Ai& ai) {
  auto& words = ai.brain.TFWordIndex;
  auto& kinds = ai.brain.TFKindIndex;
  auto& checks = ai.brain.TFCheckIndex;
  words.Clear();
  kinds.Clear();
  checks.Clear();
  if (!ai.brain.BrainFile.IsOpen()) return;
  ai.brain.BrainFile.WriteHeld();   // the scan reads the file by its path
  // One scan of the store fills all three indexes, so neither the first input nor the start-up
  // field check reads the store a second time.
  const bool scanned = ScanRecords(
      ai.brain.BrainFileName,
      [&](std::int64_t records) {
        words.BeginBuild(records);
        kinds.BeginBuild(records);
        checks.BeginBuild(records);
      },
      [&](int cell, const unsigned char* record) {
        words.AddRecord(cell, record);
        kinds.AddRecord(cell, record);
        checks.AddRecord(cell, record);
      });
  words.EndBuild(scanned);
  kinds.EndBuild(scanned);
  checks.EndBuild(scanned);
}

void WordIndexAfterWrite(Ai& ai, int n) {
  ai.brain.TFWordIndex.Update(n, ai.brain.NNExpandedFields);
  ai.brain.TFKindIndex.Update(n, ai.brain.NNExpandedFields);
}

}  // namespace brain
