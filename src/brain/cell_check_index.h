// In-memory summary of what the field check and the sort look at in every cell, beside the word
// and kind indexes: built in the same scan when the store is opened and kept in step by every cell
// write (brain::WriteCell). With it the start-up field check, a sort that moves no cell and the
// code-change check after every input read only the few cells that may need them, not every
// record of the store again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brain/brain_cell.h"
#include "core/large_array.h"

namespace brain {

class IndexReader;
class IndexWriter;

// The tags that carry a cell number (the number follows, up to ">"), which the sort renumbers.
inline constexpr std::array<std::string_view, 5> kCellNumberTags{
    "<activate cell:", "<activate-cell:", "<i=cell:", "<ifpi=i-ac:", "<o-udp-cell:"};
// The text fields whose cell-number tags are renumbered: f4 of the weights (WeightsMiscVar04), f7,
// f8, f10 and f11.
inline constexpr std::array<std::size_t, 5> kTaggedTexts{offset::WeightsMiscVar04, offset::Translation(7),
                                                         offset::Translation(8), offset::Translation(10),
                                                         offset::Translation(11)};

class CellCheckIndex {
 public:
  // What a cell holds, as bits of Flags.
  enum Flag : std::uint8_t {
    kFieldFault = 1,     // a checked text over 250 characters, a node's to-node over 9 (but the
                         // header's first), a negative stamp or f1..f4
    kSelfLink = 2,       // a node links the cell to itself
    kNegativeLink = 4,   // a node links below 0
    kForeignStamp = 8,   // the own-number stamp is not the cell's number
    kCellTag = 16,       // a tagged text field holds a cell-number tag
    kCodesChanged = 32,  // the input code differs from the previous one, or the output code does
    kUserWindowTag = 64, // the tag program (f4 of the weights) holds "uw": a user window control
    kOwnTrainingFile = 128,   // the training-file name is the cell's own (n.nnt, in any folder)
  };

  // A checked text longer than this is a field fault (kFieldFault).
  static constexpr std::size_t kLongestText = 250;

  void Clear();
  bool ready() const { return ready_; }
  // The training-files folder of the store (ending in '/'): a cell whose name is its own file's full
  // path there is known as such (HoldsFullOwnName). Kept through Clear; set before a build or a Load.
  void SetTrainingFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& TrainingFolder() const { return folder_; }
  // Whether cell n's training-file name is exactly the folder followed by n.nnt.
  bool HoldsFullOwnName(int n) const {
    return ready_ && !folder_.empty() && n >= 1 && n <= count_ && (flags_[std::size_t(n)] & kFullOwnName) != 0;
  }
  // A build from the store scan: BeginBuild, every record in order, then EndBuild.
  void BeginBuild(std::int64_t records);
  void AddRecord(int cell, const unsigned char* record);
  bool EndBuild(bool scanned);
  // The index as the kept file holds it, and back (as WordIndex::Save and Load).
  void Save(IndexWriter& out) const;
  bool Load(IndexReader& in, std::int64_t records);
  // Cell n was written; only bytes [from, end) of its record changed (the whole record by default).
  void Update(int n, const unsigned char* record, std::size_t from = 0, std::size_t end = kCellSize);

  int CellCount() const { return count_; }
  // A cell beyond the file reads as zeros: no links, a stamp of 0.
  std::uint8_t Flags(int n) const {
    if (n < 1) return 0;
    if (n > count_) return kForeignStamp;
    const std::uint16_t f = flags_[std::size_t(n)];
    return std::uint8_t((f & 0xff) | ((f & kAnyFault) != 0 ? kFieldFault : 0));
  }
  // False when cell n's tag program surely holds no "uw" (the user window reads only the others).
  bool MayHoldUserWindowTag(int n) const { return !ready_ || (Flags(n) & kUserWindowTag) != 0; }
  std::int32_t HighestLink(int n) const { return n >= 1 && n <= count_ ? highestLink_[std::size_t(n)] : 0; }
  // The cells flagged kCodesChanged, ascending (the change check after every input visits only these).
  const std::vector<int>& CellsWithChangedCodes() const;

 private:
  // kFieldFault kept by where it comes from, so that a write can recompute the part it touched.
  enum Fault : std::uint16_t {
    kNodeFault = 0x100,    // a to-node over 9
    kStampFault = 0x200,   // a negative stamp
    kNumberFault = 0x400,  // a negative f1..f4
    kTextFault = 0x800,    // a checked text over 250 characters
    kAnyFault = 0xf00,
  };
  static constexpr std::uint16_t kFullOwnName = 0x1000;   // see HoldsFullOwnName
  void Set(int n, const unsigned char* record, std::size_t from, std::size_t end);
  // Set for a write of a cell the index holds whose bytes [from, end) (from < end) lie within the
  // four codes, or within the cell action, the emotion and the third tag field (WeightsMiscVar03):
  // text fields that raise no flag of their own.
  void SetTexts(int n, const unsigned char* record, std::size_t from, std::size_t end);
  // Puts kCodesChanged in flags as the record's codes give it (old: the flags before the write)
  // and keeps the list of such cells in step.
  void SetCodesChanged(int n, const unsigned char* record, std::uint16_t old, std::uint16_t& flags);
  // Puts cell n in the list of cells with changed codes, or takes it out.
  void ListCodesChanged(int n, bool changed);
  // Takes the cells whose flag went out of the list.
  void DropStaleCodes() const;

  bool ready_ = false;
  int count_ = 0;
  std::string folder_;   // the training-files folder ("": no name is known as a full one)
  ai_mem::LargeVector<std::uint16_t> flags_;         // per cell (index 0 unused): Flag bits and Fault bits
  ai_mem::LargeVector<std::int32_t> highestLink_;    // per cell: the highest node link
  // Sorted: every cell flagged kCodesChanged. An input marks a few dozen cells and the change check
  // then clears them one after another: a cell whose flag went stays listed (staleCodes_) until
  // the list is next asked for or a cell is marked, when all such go at once.
  mutable std::vector<int> changedCodes_;
  mutable bool staleCodes_ = false;
};

}  // namespace brain
