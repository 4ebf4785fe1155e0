/*
 * Finds the first cell that carries a given word without scanning the store. Each different word
 * is interned once: the hash table slots_ leads to an id, words_[id] tells where its text lies in
 * texts_ and which cells carry it, and wordOf_ leads from a cell back to its id. A build runs
 * BeginBuild, AddRecord for the records, then EndBuild; after that Update keeps the index in step
 * with cell writes. A bitmap of cells whose training-file name is not their own and a log of word
 * changes are kept alongside.
 */
#include "brain/word_index.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "brain/record_scan.h"
#include "core/ai.h"

namespace brain {

namespace {

constexpr std::uint32_t kEmptyWord = 0;   // id of the empty word, interned first

}  // namespace

std::string WordIndex::OwnTrainingFileName(int n) { return std::to_string(n) + ".nnt"; }

bool WordIndex::IsOwnTrainingFileName(std::string_view name, int n) {
  // An int takes at most 11 characters ("-2147483648") and the ending 4, so 16 bytes hold the name
  // without an allocation.
  char own[16];
  char* const end = std::to_chars(own, own + 11, n).ptr;
  std::memcpy(end, ".nnt", 4);
  return name == std::string_view(own, std::size_t(end + 4 - own));
}

std::string_view WordIndex::TrainingFileBaseName(std::string_view name) {
  // A name is mostly a full path: looking for a set of two characters at every place would cost
  // more than the rest of a check.
  for (std::size_t i = name.size(); i > 0; --i)
    if (name[i - 1] == '/' || name[i - 1] == '\\') return name.substr(i);
  return name;
}

void WordIndex::Clear() {
  ready_ = false;
  count_ = 0;
  writes_ = 0;
  // Cell 0 marks a break in the log: WordChangedSince answers -1 for a stamp taken before it. The
  // change counter itself is not reset, so old stamps cannot match new changes.
  NoteWordChange(0);
  header_ = Header{};
  // The slot count has to be a power of two, because the probes use size - 1 as a mask.
  slots_.assign(1024, Slot{});
  words_.clear();
  texts_.clear();
  lists_.clear();
  freeLists_.clear();
  wordOf_.assign(1, kEmptyWord);
  notOwn_.assign(1, 0);
  // Has to be the first word interned after the emptying, so that it gets id 0, which is
  // kEmptyWord.
  Intern("");
}

// A single cell is kept in w.one, where 0 means none. From the second cell on, the numbers go into
// a sorted vector in lists_, and w.list is its place plus 1, so that 0 can mean no list. Adding 7
// and then 4 gives the list {4, 7} and sets w.one back to 0.
void WordIndex::AddCell(Word& w, std::int32_t n) {
  if (w.list == 0) {
    if (w.one == 0 || w.one == n) {
      w.one = n;
      return;
    }
    std::uint32_t list = 0;
    if (freeLists_.empty()) {
      list = std::uint32_t(lists_.size());
      lists_.emplace_back();
    } else {
      list = freeLists_.back();
      freeLists_.pop_back();
    }
    lists_[list] = w.one < n ? std::vector<std::int32_t>{w.one, n} : std::vector<std::int32_t>{n, w.one};
    w.one = 0;
    w.list = list + 1;
    return;
  }
  std::vector<std::int32_t>& many = lists_[w.list - 1];
  if (many.back() < n) {
    many.push_back(n);   // the usual case: cells are added at the end
    return;
  }
  // The last entry is not below n here, so lower_bound finds an element and reading *at is valid.
  // An equal one means the cell is already listed.
  auto at = std::lower_bound(many.begin(), many.end(), n);
  if (*at != n) many.insert(at, n);
}

void WordIndex::RemoveCell(Word& w, std::int32_t n) {
  if (w.list == 0) {
    if (w.one == n) w.one = 0;
    return;
  }
  std::vector<std::int32_t>& many = lists_[w.list - 1];
  auto at = std::lower_bound(many.begin(), many.end(), n);
  if (at == many.end() || *at != n) return;
  many.erase(at);
  // A list left with one cell goes back to w.one, so a list in use has at least two entries and
  // AddCell may call back() on it.
  if (many.size() == 1) {
    w.one = many.front();
    // The swap releases the vector's memory, which clear() would keep; the empty place is then
    // reused by AddCell.
    std::vector<std::int32_t>().swap(many);
    freeLists_.push_back(w.list - 1);
    w.list = 0;
  }
}

std::int32_t WordIndex::FirstCellFrom(const Word& w, std::int64_t first) const {
  // A word that lost its last cell stays interned with w.one at 0. As First passes a bound of at
  // least 1, the result is then 0, for none.
  if (w.list == 0) return w.one >= first ? w.one : 0;
  const std::vector<std::int32_t>& many = lists_[w.list - 1];
  auto at = std::lower_bound(many.begin(), many.end(), first,
                             [](std::int32_t cell, std::int64_t value) { return cell < value; });
  return at == many.end() ? 0 : *at;
}

void WordIndex::SetNotOwnName(int n, bool notOwn) {
  // Cell 70 is bit 6 of word 1. The word of bits must already exist, so Set resizes the bitmap
  // first.
  const std::uint64_t bit = std::uint64_t(1) << (n & 63);
  std::uint64_t& bits = notOwn_[std::size_t(n) >> 6];
  bits = notOwn ? bits | bit : bits & ~bit;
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

// Probes from the slot given by the hash's low bits until the word or an empty slot turns up.
// Words leave the table only through Clear, so an empty slot proves absence, and Intern keeps at
// least half of the slots empty, so the loop ends. The tag is compared first to spare most text
// reads.
std::int64_t WordIndex::Find(std::string_view word) const {
  const std::uint64_t h = Hash(word);
  const auto tag = static_cast<std::uint32_t>(h >> 32);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = std::size_t(h) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.idPlusOne == 0) return -1;
    if (s.tag == tag && TextOf(words_[s.idPlusOne - 1]) == word) return std::int64_t(s.idPlusOne - 1);
  }
}

void WordIndex::Grow() {
  ai_mem::LargeVector<Slot> bigger(slots_.size() * 2);
  const std::size_t mask = bigger.size() - 1;
  for (std::uint32_t id = 0; id < words_.size(); ++id) {
    // A slot keeps only the upper half of the hash, and its place needs the lower bits, so the
    // text is hashed again.
    const std::uint64_t h = Hash(TextOf(words_[id]));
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
  // Packs the text's place in texts_ above its length. This has to come before the append, while
  // texts_.size() is still the place where the word will begin.
  words_.push_back(Word{(std::uint64_t(texts_.size()) << kLengthBits) | std::min<std::size_t>(word.size(), 0xff), 0, 0});
  texts_.append(word.substr(0, 0xff));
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
    // Every gap cell lies beyond the cells listed: adding at the end takes constant time.
    wordOf_.resize(std::size_t(n) + 1, kEmptyWord);
    notOwn_.resize(std::size_t(n) / 64 + 1, 0);
    // With 5 cells known and n = 8, cells 6 and 7 are listed under the empty word; an empty file
    // name is not their own either.
    for (int gap = count_ + 1; gap < n; ++gap) {
      AddCell(words_[kEmptyWord], gap);
      SetNotOwnName(gap, true);
    }
    count_ = n;
    const std::uint32_t id = Intern(word);
    wordOf_[std::size_t(n)] = id;
    AddCell(words_[id], n);
    NoteWordChange(n);
  } else {
    const std::uint32_t old = wordOf_[std::size_t(n)];
    // Intern may move words_, so only ids are held across the call. An unchanged word touches
    // neither the lists nor the change log.
    const std::uint32_t id = Intern(word);
    if (id != old) {
      NoteWordChange(n);
      RemoveCell(words_[old], n);
      AddCell(words_[id], n);
      wordOf_[std::size_t(n)] = id;
    }
  }
  SetNotOwnName(n, !ownTrainingName);
}

void WordIndex::NoteWordChange(std::int32_t cell) {
  ++wordChanges_;
  // The log is a ring, so a change overwrites the one kChangeLog places before it; the stored
  // stamp tells them apart.
  changeLog_[wordChanges_ % kChangeLog] = Change{wordChanges_, cell};
}

// Gives 1 when a logged change falls within first to last, 0 when none does, and -1 when the log
// cannot tell, as for a stamp too far back.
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

// Sizes the table for one word per record plus the empty word: 2000 records need 4002 slots, so it
// doubles from 1024 to 4096. Doing this while only the empty word is in keeps the doubling cheap.
void WordIndex::BeginBuild(std::int64_t records) {
  Clear();
  wordOf_.reserve(std::size_t(records) + 1);
  notOwn_.reserve(std::size_t(records) / 64 + 1);
  // Room for a word per record from the start: the build then never grows the table or the words.
  words_.reserve(std::size_t(records) + 1);
  while (slots_.size() < 2 * (std::size_t(records) + 1)) Grow();
}

void WordIndex::AddRecord(int cell, const unsigned char* record) {
  Set(cell, RecordText(record, offset::Translation(6)), IsOwnTrainingFileName(RecordText(record, offset::WeightsFile), cell));
  // Cell 1 is the header; keeping its links here lets a look-up work out its search range without
  // reading that cell.
  if (cell == 1) {
    for (int k = 1; k <= kNodes; ++k) header_.NodeToCell[std::size_t(k - 1)] = RecordInt(record, offset::NodeCell(k));
    header_.Node1ToNode = RecordInt(record, offset::NodeToNode(1));
  }
}

bool WordIndex::EndBuild(bool scanned) {
  // A failed scan may have delivered some of the records, and a partial index would report words
  // as absent, so all of it is dropped.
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
  Set(n, cell.Translation6.view(), IsOwnTrainingFileName(cell.WeightsFile.view(), n));
  if (n == 1) {
    if (header_.NodeToCell[0] != cell.NodeToCell[0] || header_.NodeToCell[1] != cell.NodeToCell[1]) NoteWordChange(-1);
    header_.NodeToCell = cell.NodeToCell;
    header_.Node1ToNode = cell.NodeToNode[0];
  }
}

// Takes over the links alone: the word and file name of cell 1 are not compared, so the record may
// differ from the indexed header only in its links.
bool WordIndex::UpdateHeaderLinks(const unsigned char* record) {
  if (!ready_) return true;
  if (count_ < 1) return false;
  ++writes_;
  Header h;
  for (int k = 1; k <= kNodes; ++k) h.NodeToCell[std::size_t(k - 1)] = RecordInt(record, offset::NodeCell(k));
  h.Node1ToNode = RecordInt(record, offset::NodeToNode(1));
  if (header_.NodeToCell[0] != h.NodeToCell[0] || header_.NodeToCell[1] != h.NodeToCell[1]) NoteWordChange(-1);
  header_ = h;
  return true;
}

int WordIndex::First(std::string_view word, std::int64_t first, std::int64_t last) const {
  first = std::max<std::int64_t>(first, 1);
  if (first > last) return 0;
  // With 10 cells in the file, a search for the empty word from 5 to 20 gives the first empty cell
  // from 5 to 10, or 11 when there is none.
  if (const std::int64_t id = Find(word); id >= 0) {
    const std::int32_t cell = FirstCellFrom(words_[std::size_t(id)], first);
    if (cell != 0 && cell <= last) return cell;
  }
  // Cells beyond the end of the file read as empty records.
  if (word.empty() && last > count_) return int(std::max<std::int64_t>(first, std::int64_t(count_) + 1));
  return 0;
}

bool WordIndex::HasOwnTrainingFileName(int n) const { return n >= 1 && n <= count_ && !NotOwnName(n); }

std::vector<int> WordIndex::CellsWithoutOwnTrainingFileName(int first, int last) const {
  std::vector<int> cells;
  first = std::max(first, 1);
  const int inFile = std::min(last, count_);
  for (int n = first; n <= inFile;) {
    // Whole words of bits without a cell are passed over at once.
    const std::uint64_t bits = notOwn_[std::size_t(n) >> 6] >> (n & 63);
    if (bits == 0) {
      // n | 63 is the last cell of this word of bits: from cell 70 the search goes on at 128.
      n = (n | 63) + 1;
      continue;
    }
    // The shift put cell n at bit 0, so the count of trailing zeros is the distance to the next
    // listed cell, which may lie past inFile.
    n += std::countr_zero(bits);
    if (n > inFile) break;
    cells.push_back(n++);
  }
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
  // Emptied before the open test, so that no answers from an earlier store remain when none is
  // open.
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

// Takes the cell from the record buffer, so it has to run while the buffer still holds cell n as
// written.
void WordIndexAfterWrite(Ai& ai, int n) {
  ai.brain.TFWordIndex.Update(n, ai.brain.NNExpandedFields);
  ai.brain.TFKindIndex.Update(n, ai.brain.NNExpandedFields);
}

}  // namespace brain
