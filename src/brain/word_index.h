// In-memory index of the Brain Database: for every cell its word (f6), the cells whose
// training-file name is not the one made of their own number, and a copy of the header's node fields. Built from the
// file when the store is opened and kept in step by every cell write (brain::WriteCell), so that a
// Translation File look-up finds the same first cell as a scan of the records, without the scan.
//
// Cells beyond the end of the file read as all-zero records, so the index treats them as cells with
// an empty word and an empty training-file name.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "brain/brain_cell.h"
#include "core/large_array.h"

struct Ai;

namespace brain {

class IndexReader;
class IndexWriter;

class WordIndex {
 public:
  // The header's node fields as the index last saw them (cell 1).
  struct Header {
    std::array<std::int32_t, kNodes> NodeToCell{};   // [0] is the last cell number
    std::int32_t Node1ToNode = 0;                    // last cell number at the last sort
  };

  WordIndex() { Clear(); }

  // Forgets everything; the index is not ready until the next Build.
  void Clear();
  bool ready() const { return ready_; }

  // Reads every record of the store file at path. False (and not ready) when it cannot be read.
  bool Build(const std::filesystem::path& store);
  // A build from a scan that also feeds other indexes: BeginBuild, every record in order, then
  // EndBuild with whether the scan read the whole store.
  void BeginBuild(std::int64_t records);
  void AddRecord(int cell, const unsigned char* record);
  bool EndBuild(bool scanned);
  // The index as the kept file holds it (brain/kept_index.h), and back: Load gives a ready index of
  // `records` cells, or false (the index cleared) when the bytes do not make one. Save refuses
  // (false) an index that holds many words no cell holds any more.
  bool Save(IndexWriter& out) const;
  bool Load(IndexReader& in, std::int64_t records);

  // Records that cell n now holds cell (called after every successful write).
  void Update(int n, const BrainCell& cell);
  // Records a write of the header (cell 1) that changed its links alone, record being the header
  // as written: what Update of the whole header would do. False, with nothing done, when the
  // index does not hold the header yet (Update then adds it).
  bool UpdateHeaderLinks(const unsigned char* record);

  // The first cell in [first, last] whose word is exactly word; 0 when there is none.
  // Cells below 1 never match.
  int First(std::string_view word, std::int64_t first, std::int64_t last) const;

  // True when the training-file name of cell n is its own number followed by ".nnt".
  bool HasOwnTrainingFileName(int n) const;
  // The cells in [first, last] whose training-file name is not their own, ascending.
  std::vector<int> CellsWithoutOwnTrainingFileName(int first, int last) const;

  const Header& header() const { return header_; }
  int CellCount() const { return count_; }        // records in the file
  std::uint64_t Writes() const { return writes_; }   // cell writes seen since the last Build
  // A cell write that left the indexed fields as they were: counted, nothing else to do.
  void CountWrite() { ++writes_; }
  // A write of cell n (one the index holds) that changed its training-file name alone: to its own
  // name (own) or to another.
  void CountNameWrite(int n, bool own) {
    if (!ready_ || n < 1 || n > count_) return;
    ++writes_;
    SetNotOwnName(n, !own);
  }
  // Goes up whenever a cell's word changes or the index is rebuilt: a copy of the words made at
  // one value is still right while the value stays.
  std::uint64_t WordChanges() const { return wordChanges_; }
  // Whether a word of a cell in [first, last] changed since WordChanges() was `since` (a change
  // of the header's last cell numbers alone is none): 1 yes, 0 no, -1 no longer known (the index
  // was rebuilt since, or the change was too many changes ago).
  int WordChangedSince(std::uint64_t since, int first, int last) const;
  // The word (f6) of cell n; empty beyond the file. The view stands until the next write.
  std::string_view WordOf(int n) const {
    return n >= 1 && n <= count_ ? TextOf(words_[wordOf_[std::size_t(n)]]) : std::string_view();
  }

  // The training-file name made of a cell's number: 2345 -> "2345.nnt".
  static std::string OwnTrainingFileName(int n);
  // Whether name is exactly OwnTrainingFileName(n) (compared without making it: asked of every
  // record an index build or a sort takes).
  static bool IsOwnTrainingFileName(std::string_view name, int n);
  // The part of a training-file name after its last slash or backslash (all of it without one).
  static std::string_view TrainingFileBaseName(std::string_view name);

 private:
  // A word: its text, kept with every other word's in one block, and its cells, ascending: one
  // cell inline (most words have one), more in a list of their own.
  struct Word {
    std::uint64_t text = 0;   // where the text starts in texts_ (upper 56 bits) and its length (lower 8)
    std::int32_t one = 0;     // the only cell while list is 0; 0 = none
    std::uint32_t list = 0;   // 1 + the index in lists_ of every cell when there are two or more
  };
  static constexpr unsigned kLengthBits = 8;   // a word is at most 255 characters (a text field)
  std::string_view TextOf(const Word& w) const {
    return std::string_view(texts_.data() + (w.text >> kLengthBits), std::size_t(w.text & 0xff));
  }
  void AddCell(Word& w, std::int32_t n);
  void RemoveCell(Word& w, std::int32_t n);
  std::int32_t FirstCellFrom(const Word& w, std::int64_t first) const;   // 0 when none
  static bool NoCells(const Word& w) { return w.one == 0 && w.list == 0; }
  // Cells whose training-file name is not their own, a bit per cell.
  bool NotOwnName(int n) const { return (notOwn_[std::size_t(n) >> 6] >> (n & 63)) & 1; }
  void SetNotOwnName(int n, bool notOwn);

  // Open-addressing table of word ids: upper hash bits as a tag, id + 1 (0 = free slot).
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t idPlusOne = 0;
  };

  static constexpr std::uint32_t kEmptyWordId = 0;   // the empty word, interned first

  static std::uint64_t Hash(std::string_view word);
  std::int64_t Find(std::string_view word) const;   // the word's id, or -1
  std::uint32_t Intern(std::string_view word);
  void Grow();
  void Set(int n, std::string_view word, bool ownTrainingName);

  bool ready_ = false;
  int count_ = 0;
  std::uint64_t writes_ = 0;
  // The word-change count. It only goes up, also when another index is moved or copied into this
  // one: the new value then has no entry in the change log, so a count noted from the index before
  // reads as no longer known rather than as a state of the other index.
  struct ChangeCount {
    std::uint64_t value = 0;
    ChangeCount() = default;
    ChangeCount(const ChangeCount&) = default;
    ChangeCount& operator=(const ChangeCount& other) {
      value = (value > other.value ? value : other.value) + 1;
      return *this;
    }
    operator std::uint64_t() const { return value; }
    ChangeCount& operator++() {
      ++value;
      return *this;
    }
  };
  ChangeCount wordChanges_;
  Header header_;
  ai_mem::LargeVector<Slot> slots_;                 // size a power of two, at most half full
  ai_mem::LargeVector<Word> words_;                 // by id; id 0 is the empty word
  ai_mem::LargeString texts_;                       // the texts of the words, one after another
  std::vector<std::vector<std::int32_t>> lists_;   // the cells of the words with two or more
  std::vector<std::uint32_t> freeLists_;    // lists_ entries no word uses
  ai_mem::LargeVector<std::uint32_t> wordOf_;       // per cell (index 0 unused)
  ai_mem::LargeVector<std::uint64_t> notOwn_;       // a bit per cell in the file whose training-file name is not its own
  // The last word changes: the WordChanges() value each made and its cell (-1: the header's cell
  // numbers, 0: a rebuild).
  struct Change {
    std::uint64_t stamp = 0;
    std::int32_t cell = 0;
  };
  static constexpr std::size_t kChangeLog = 64;
  std::array<Change, kChangeLog> changeLog_{};
  void NoteWordChange(std::int32_t cell);
};

// The index of ai's open store, built from the file first when it is not ready.
const WordIndex& StoreWordIndex(Ai& ai);
// Rebuilds the index and the cell-kind index from the open store (done when the store is opened).
// Code that changes the store file other than through WriteCell calls this afterwards.
void RebuildWordIndex(Ai& ai);
// Keeps the index in step after cell n was written from the record buffer (WriteCell calls it).
void WordIndexAfterWrite(Ai& ai, int n);

}  // namespace brain
