// In-memory index of the cell type (f4) and detail text (f12) of every cell, beside the word index:
// the language passes find the cells of a type (the sentence-code kinds that match any word) and
// the cells whose detail holds a word without reading every record of the store. Built from the
// file with the word index when the store is opened (or on first use) and kept in step by every
// cell write (brain::WriteCell).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "brain/brain_cell.h"
#include "core/large_array.h"

struct Ai;

namespace brain {

class IndexReader;
class IndexWriter;

class CellKindIndex {
 public:
  void Clear();
  bool ready() const { return ready_; }
  int CellCount() const { return count_; }   // cells listed: the records of the file
  bool Build(const std::filesystem::path& store);
  // A build from a scan that also feeds other indexes: BeginBuild, every record in order, then
  // EndBuild with whether the scan read the whole store.
  void BeginBuild(std::int64_t records);
  void AddRecord(int cell, const unsigned char* record);
  bool EndBuild(bool scanned);
  // The index as the kept file holds it, and back (as WordIndex::Save and Load).
  void Save(IndexWriter& out) const;
  bool Load(IndexReader& in, std::int64_t records);
  void Update(int n, const BrainCell& cell);

  // The cells in [first, last] of the given type, ascending.
  std::vector<int> CellsOfType(int type, std::int64_t first, std::int64_t last) const;
  // The first of them; 0 when none.
  int FirstOfType(int type, std::int64_t first, std::int64_t last) const;
  // The highest cell in [first, last] whose detail text contains word and whose type is not
  // excludedType; 0 when none. An empty word is never contained.
  int LastWithDetail(std::string_view word, std::int64_t first, std::int64_t last, int excludedType) const;
  int TypeOf(int n) const;

 private:
  void Set(int n, std::int32_t type, std::string_view detail);
  // Calls take(cell) for the cells of CellsOfType in order until it returns false.
  template <typename Take>
  void VisitType(int type, std::int64_t first, std::int64_t last, Take take) const;

  bool ready_ = false;
  int count_ = 0;
  ai_mem::LargeVector<std::int32_t> typeOf_;            // per cell (index 0 unused)
  // The cells listed under a type: those added in ascending order (every cell of a build) and the
  // few given the type out of order. A cell whose type changes is not taken off its old type's
  // list: readers keep only the cells whose typeOf_ is the type asked for.
  struct TypeCells {
    ai_mem::LargeVector<int> inOrder;   // ascending
    std::set<int> late;         // not in inOrder
    void Add(int n);
  };
  std::map<std::int32_t, TypeCells> byType_;
  // The cells with a non-empty detail text: those given one in ascending order (every cell of a
  // build, and each new cell after the last), ascending, and the few given one out of order. A
  // cell whose detail is emptied keeps its entry with an empty text.
  // Their texts lie one after another in detailTexts_ (a million cells would otherwise make a
  // million small blocks at every start); a text changed in place where it fits, else anew at the end.
  struct Detail {
    std::int32_t cell = 0;
    std::uint32_t size = 0;
    std::uint64_t at = 0;   // where the text starts in detailTexts_
  };
  ai_mem::LargeVector<Detail> details_;
  ai_mem::LargeString detailTexts_;
  std::string_view TextOf(const Detail& d) const { return std::string_view(detailTexts_).substr(d.at, d.size); }
  void AddDetail(int n, std::string_view detail);
  std::map<int, std::string> lateDetails_;      // not in details_
  void SetDetail(int n, std::string_view detail);
};

// The index of ai's open store, built from the file first when it is not ready.
const CellKindIndex& StoreCellKindIndex(Ai& ai);

}  // namespace brain
