// The Brain Database file data/BrainDatabase.dat and the one record buffer NNExpandedFields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "brain/brain_cell.h"
#include "core/ai.h"

namespace brain {

// Opens (creating when missing) the store for reading and writing; sets BrainFileName. A store that
// cannot be opened for writing is opened for reading only (BrainFileError tells why); false when it
// cannot be opened at all.
bool OpenBrainFile(Ai& ai);
void CloseBrainFile(Ai& ai);

// The in-memory indexes of a store, built from its records in order as the scan of the store
// when it is opened builds them.
struct StoreIndexes {
  WordIndex words;
  CellKindIndex kinds;
  CellCheckIndex checks;
  void BeginBuild(std::int64_t records) {
    words.BeginBuild(records);
    kinds.BeginBuild(records);
    checks.BeginBuild(records);
  }
  void AddRecord(int cell, const unsigned char* record) {
    words.AddRecord(cell, record);
    kinds.AddRecord(cell, record);
    checks.AddRecord(cell, record);
  }
  void EndBuild() {
    words.EndBuild(true);
    kinds.EndBuild(true);
    checks.EndBuild(true);
  }
};
// OpenBrainFile for a store file whose every record went through built, in order, as it was
// written (a sort's work file put in place of the store): the indexes are taken from built
// instead of from a scan of the file.
bool OpenBrainFile(Ai& ai, StoreIndexes&& built);

// Cell n into NNExpandedFields. A record that lies wholly beyond the end of the file reads
// nothing: false, and the buffer keeps the cell read before (a caller that builds such a cell
// starts from a blank record itself). Cell numbers below 1 are never read either.
bool ReadCell(Ai& ai, int n);
// Bytes [at, at + out.size()) of cell n's record, leaving NNExpandedFields alone; true when
// ReadCell would be.
bool ReadCellPart(Ai& ai, int n, std::size_t at, std::span<unsigned char> out);
// True when the tag program of cell n holds text, read without the record buffer: for walks over
// many cells that look for a tag.
bool TagProgramHas(Ai& ai, int n, std::string_view text);
// The nine node links of cell n (Node01ToCell first), leaving NNExpandedFields alone; all 0 when
// the cell cannot be read. For walks over many cells that only follow links.
std::array<std::int32_t, kNodes> ReadCellLinks(Ai& ai, int n);
// A cell's record as ReadCell would find it, for reading a few of its fields without the record
// buffer: NNExpandedFields is left alone. A kept, mapped or recent record is read where it lies,
// another is read once into the reader. Read the fields at once: the next read or write of the
// store may change what they show.
class CellFields {
 public:
  // Reads cell n; false when ReadCell(ai, n) would be.
  bool Read(Ai& ai, int n);
  std::string_view Text(std::size_t field) const { return TextIn(record_ + field); }
  std::int32_t Int(std::size_t field) const { return IntIn(record_ + field); }
  std::array<std::int32_t, kNodes> Links() const;
  const unsigned char* Bytes() const { return record_; }   // the whole record, kCellSize bytes

 private:
  const unsigned char* record_ = nullptr;
  CellBytes copy_;
};

// Reads cells for some of their fields as CellFields does, and loads the record buffer with the
// cell read last when it settles (at the latest when it goes): the buffer then holds what a
// ReadCell of each cell in turn would have left there. Nothing may look at the buffer between a
// read and the settling; the cell read last is loaded as the store then holds it.
class CellScan {
 public:
  explicit CellScan(Ai& ai) : ai_(ai) {}
  ~CellScan() { Settle(); }
  CellScan(const CellScan&) = delete;
  CellScan& operator=(const CellScan&) = delete;

  bool Read(int n);
  // ReadCell(n), for a cell wanted whole in the buffer: the cell read before is loaded only when
  // n cannot be read.
  bool ReadWhole(int n);
  void Settle();
  // Ends the scan without loading the cell read last, for a caller whose next steps read a cell
  // whole before anything looks at the buffer (or that may leave the buffer as a failed whole
  // read of that cell would): the buffer holds what it held before the reads.
  void Drop() { unread_ = 0; }
  const CellFields& Fields() const { return fields_; }
  std::string_view Text(std::size_t field) const { return fields_.Text(field); }
  std::int32_t Int(std::size_t field) const { return fields_.Int(field); }

 private:
  Ai& ai_;
  CellFields fields_;
  int unread_ = 0;   // the cell read last, while the buffer holds another; 0 = none
};

// NNExpandedFields into cell n. Refuses (and reports) cell numbers below 1 and numbers that would
// leave a gap beyond the end of the file and the last cell of a new store, and every cell of a store
// opened for reading only; reports failed writes.
bool WriteCell(Ai& ai, int n);
// Bytes [at, at + bytes.size()) of cell n's record, the rest as the file holds it: the store and
// its indexes then hold what WriteCell gives for a buffer holding cell n with those bytes changed,
// and NNExpandedFields is left alone. Refuses and reports as WriteCell.
bool WriteCellPart(Ai& ai, int n, std::size_t at, std::span<const unsigned char> bytes);
// Writes cell n's own training-file name (n.nnt), as the start after a sort leaves it, for a cell
// that holds the full path of its own file in weights/: the name and its closing zero where the
// name lies, the rest of the record as it is. A cell the indexes know to hold that path is not
// read; the indexes follow. A cell named otherwise keeps its name. Refuses and reports as WriteCell.
bool WriteOwnTrainingFileName(Ai& ai, int n);
// Writes bytes [from, end) of NNExpandedFields as cell n's, for a buffer read from cell n and
// changed there alone: the store and its indexes then hold what WriteCell would leave, and only
// those bytes are compared and written. WriteBufferText writes the text field at that offset.
bool WriteBufferPart(Ai& ai, int n, std::size_t from, std::size_t end);
inline bool WriteBufferText(Ai& ai, int n, std::size_t field) {
  return WriteBufferPart(ai, n, field, field + kTextSize);
}
// Many cells rewritten one after another (the start-up sort's pass over the store): each cell is
// given as WriteCell would write it, and cells of consecutive numbers go to the file together, up
// to kRunCells with one write, when the next cell does not follow them and at Flush. The indexes
// take each cell as it is given; the backup notes a run before it is written. A program stopped
// before Flush may have written none of the cells given since the last write: a caller writes
// what records that the pass is done (the sort's header) only after Flush.
class CellRunWriter {
 public:
  explicit CellRunWriter(Ai& ai) : ai_(ai) {}
  ~CellRunWriter() = default;   // what was not flushed is not written
  CellRunWriter(const CellRunWriter&) = delete;
  CellRunWriter& operator=(const CellRunWriter&) = delete;

  // Cell n becomes `after`, the encoding of `cell`; `before` is the record the store holds now.
  // False (reported as WriteCell reports) when a run had to be written and could not be.
  bool Put(int n, const BrainCell& cell, const CellBytes& before, const CellBytes& after);
  // Writes the cells given since the last write. On a failure the indexes are built again from
  // the store, which then holds some of the cells given or none.
  bool Flush();

  static constexpr int kRunCells = 64;

 private:
  Ai& ai_;
  int first_ = 0;
  std::vector<unsigned char> run_;
};

// While one lives, writes of cells whose records the store keeps in its own memory are held there
// (every read sees them) and go to the file together when the last one ends: a cell written many
// times while an input is taken goes to the file once. They also go before the event loop waits
// for the user or the world outside (RecordFile says when else).
class HeldCellWrites {
 public:
  explicit HeldCellWrites(Ai& ai);
  ~HeldCellWrites();
  HeldCellWrites(const HeldCellWrites&) = delete;
  HeldCellWrites& operator=(const HeldCellWrites&) = delete;

 private:
  Ai& ai_;
  std::function<void()> before_;   // the loop's work before a wait when this began, put back at the end
};
// Writes the held cells to the file now: before anything outside the program may learn what they
// hold (a reply shown or sent), and before a wait for the user or the world outside. A cell that
// could not be written is reported as WriteCell reports it, and the indexes are built again from
// the store.
void WriteHeldCells(Ai& ai);

// Sets a 255-byte text field of a record as TextField::Set does: at most 254 characters and a
// closing zero, the bytes after it left as they were.
void SetTextIn(unsigned char* field, std::string_view text);

// Reads cell 1, raises a last cell number below 2000 to 2000, writes cell 1 back and sets
// BDLastEntry. Leaves cell 1 in the buffer.
int FindNNELastEntry(Ai& ai);

// The hourly flush, called on every background tick.
void SaveBrain(Ai& ai);

}  // namespace brain
