// A file of fixed-size records, record n (from 1) at byte (n - 1) x size, opened once for reading
// and writing and created when missing. Used for the Brain Database and its work copies.
//
// Records 1 to cachedRecords (0 by default) are kept in memory: the store's reserved cells are read
// and rewritten many times for every input. Where the file system overwrites a file in place
// (ext2/3/4, tmpfs) and the file's blocks can be reserved, a file with kept records is mapped
// (MAP_SHARED) with all the whole records it holds when it is opened: the kept records are read and
// written as memory, without a system call, and the kernel writes them back as it would after
// pwrite. The first write of a page of the mapping goes by pwrite all the same: the first write
// through the mapping to a page costs a page fault that does the file system's work of a write and
// more; a page of the kept records written again is written as memory from then on. Elsewhere
// a kept record is kept once it has been read whole or written, and writes go to the file at once.
// Either way the file holds what was written (a process killed after a write loses nothing), and a
// write that would leave a kept or mapped record as it is is left out. Open and Close forget the
// kept records.
//
// Records above the kept ones, mapped or not, are read with pread and written with pwrite: the
// cells of an input lie all over the store and are each read and written a few times, and the
// page fault of touching a page of the mapping first (or of writing to one that writeback made
// read-only again) costs several system calls. A record read on its own comes with the next one in
// one system call (a word's cell is mostly followed by the next word's), the next one into a recent
// copy that is the first given up unless it is read. A run of records read one after another comes a
// window of records at a time: kPassWindow records in a pass (a sort), elsewhere (a word's cell
// and its neighbours, a walk over the newest cells) a few records first, twice as many each time
// the run goes on, up to kPassWindow. A few hundred of the last
// read whole or written are kept as well (a new cell is read and written many times while it is
// taught, and walks over the newest cells read the same ones again and again), so that reading
// them again needs no system call and writing them again writes only what changed.
//
// While a hold is on (BeginHold to the matching EndHold, nested), a write of a record whose copy
// this object keeps in its own memory (a kept record that is not mapped, a recent record) changes
// the copy only, and reads see it at once; the bytes changed since the file last took the record
// go to the file when the outermost hold ends, each record with one system call and records next
// to each other together. A record the file does not yet hold whole, and a mapped kept record,
// are written as ever. Held records also go to the file at WriteHeld, Flush, WriteRecords, Open
// and Close, and when kMostHeld records are held: the file holds every write before the program
// reads it another way or lets it go.
//
// The file is read in single pages, without the kernel's read-ahead (small_pages.h); a pass asks
// for the records ahead of its window itself.
//
// The file's size is read when it is opened and then followed by this object's own writes: the
// file is this object's alone while it is open (the store is locked against other instances).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "brain/small_pages.h"

namespace brain {

class RecordFile {
 public:
  explicit RecordFile(std::size_t recordSize, std::int64_t cachedRecords = 0)
      : size_(recordSize), cachedRecords_(cachedRecords) {}
  ~RecordFile() { Close(); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  bool Open(const std::filesystem::path& path);   // read and write, created when missing (owner only)
  // Reading only, for a file that cannot be opened for writing; Write then fails.
  bool OpenReadOnly(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  bool ReadOnly() const { return fd_ >= 0 && readOnly_; }
  // Writes the held records, then waits for the file's data to be on the disk.
  bool Flush();

  std::int64_t RecordCount() const;   // whole records in the file (a partial last record counts)

  // Reads record n into out. A record wholly or partly beyond the end reads as zero bytes there.
  // False when the file is not open or n is below 1.
  bool Read(std::int64_t n, std::span<unsigned char> out) const;
  // Reads out.size() bytes of record n from byte `from` of the record, as Read would give them.
  // False as Read, and when the part does not lie inside a record.
  bool ReadPart(std::int64_t n, std::size_t from, std::span<unsigned char> out) const;
  // Writes record n; a gap before it reads as zeros. False when not open, n below 1, or the write failed.
  // A write that fails part way (a full disk) leaves no partial record at the end of the file.
  bool Write(std::int64_t n, std::span<const unsigned char> in);
  // Writes part.size() bytes of record n from byte `at` of the record: the file then holds what
  // Write of the whole record with that part changed would leave. False as Write, and when the
  // part does not lie inside a record.
  bool WritePart(std::int64_t n, std::size_t at, std::span<const unsigned char> part);
  // WritePart for a part that is all the caller changes, written without reading the record: a
  // record this object keeps a copy of (kept, recent, held, in a pass's window) or that the file
  // does not hold whole goes as WritePart; another has only the part written. LastWriteFirst and
  // LastWriteEnd then give the part; LastWriteCopy is nullptr.
  bool WriteBytes(std::int64_t n, std::size_t at, std::span<const unsigned char> part);
  // Writes records first, first + 1, ... given one after another (a whole number of records), as
  // that many Writes would: records that are not kept or mapped (a sort's work file, the records a
  // Pass rewrites) go to the file with one system call. False as Write.
  bool WriteRecords(std::int64_t first, std::span<const unsigned char> records);

  void BeginHold() { ++holds_; }
  // Ends a hold; the outermost writes the held records. False when one could not be written.
  bool EndHold() { return --holds_ > 0 || WriteHeld(); }
  bool Holding() const { return holds_ > 0; }
  // Writes the held records now. A record that cannot be written is forgotten (it reads again as
  // the file holds it) and noted for TakeHeldFailure; false then.
  bool WriteHeld();
  std::size_t HeldRecords() const { return held_.size(); }
  // The first record a write of held records failed for since the last call, else 0.
  std::int64_t TakeHeldFailure() { return std::exchange(heldFailure_, 0); }
  static constexpr std::size_t kMostHeld = 64;

  // Starts writing records first..last to the disk without waiting for them: a file written from
  // start to end and flushed at its end (a sort's work file) is then mostly on the disk already
  // when Flush waits for it.
  void StartWriteBack(std::int64_t first, std::int64_t last) const;

  std::size_t RecordSize() const { return size_; }

  // Told the first and last record a write is about to change in the file, before a byte of it
  // goes there (a held record when it is written out, a mapped one before its memory is written).
  // Kept across Open and Close; none by default.
  using ChangeNote = std::function<void(std::int64_t first, std::int64_t last)>;
  void SetChangeNote(ChangeNote note) { changeNote_ = std::move(note); }

  // The bytes of record n the last successful Write or WritePart changed, [first, last): all of it
  // when the record was not kept, an empty range when the write changed nothing.
  std::size_t LastWriteFirst() const { return lastFirst_; }
  std::size_t LastWriteEnd() const { return lastEnd_; }
  // After a WritePart of a record that was kept or recent (KnownRecord gave it) before the write:
  // that copy as the write left it (a mapped record's bytes in the mapping). nullptr after a
  // WritePart of another record, or one that failed. It stands until the next read, write, open
  // or close: read it at once.
  const unsigned char* LastWriteCopy() const { return lastCopy_; }
  // True when the kept records are mapped (for tests and figures).
  bool Mapped() const { return map_ != nullptr; }
  std::int64_t MappedRecords() const { return mappedRecords_; }
  // After a pass over many records: this process lets go of the memory pages of mapped records
  // first..last (the file and its cache are left as they are), so a pass over a large store does
  // not leave it all counted as this process's memory.
  void LeaveMapped(std::int64_t first, std::int64_t last) const;

  // A pass over many records (a sort, the start-up's naming of training files) while a Pass
  // lives: the window of records read one after another is let go when it ends.
  class Pass {
   public:
    explicit Pass(RecordFile& file) : file_(file), was_(file.passing_) { file_.passing_ = true; }
    ~Pass() {
      file_.passing_ = was_;
      if (!was_) file_.EndPass();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    RecordFile& file_;
    bool was_;
  };
  static constexpr std::int64_t kPassWindow = 32;
  // In a pass that writes parts of records in order (the names of a sort): asks for the pages from
  // record n on, as the pass's reads do (a part of a page the kernel does not hold is read from the
  // disk in the write, a page at a time).
  void WritingOnwardFrom(std::int64_t n) const {
    if (passing_ && n >= 1) passAhead_.Reached(off_t(n - 1) * off_t(size_));
  }

  // The kept (or mapped) copy of record n (RecordSize bytes), or nullptr when it is not kept. It
  // stands until the next write, open or close: read it at once.
  const unsigned char* KeptRecord(std::int64_t n) const { return fd_ >= 0 ? Kept(n) : nullptr; }
  // The kept copy of record n or one of the recent ones, or nullptr. It stands until the next
  // read, write, open or close: read it at once.
  const unsigned char* KnownRecord(std::int64_t n) const {
    if (fd_ < 0) return nullptr;
    const unsigned char* kept = Kept(n);
    return kept ? kept : FindRecent(n);
  }

  // A number that stays the same while kept record n keeps its content and changes with every
  // write that changes it (and with every opening); 0 for a record not kept, which may change
  // at any time. Lets a caller that compared a kept record skip comparing it again.
  // Asked for many records on every tick: kept here, in the header.
  std::uint64_t Version(std::int64_t n) const { return Versions()(n); }
  // Version of many records asked for one after another, in a walk that writes no record: what
  // it reads of this object is read once. It stands until the next write, open or close.
  class VersionWalk {
   public:
    std::uint64_t operator()(std::int64_t n) const {
      const std::size_t at = std::size_t(n - 1);   // n below 1 wraps round to a large number
      if (at >= count_) return 0;                   // none when closed
      // Every record up to count_ that is mapped is kept there; another when it has a copy.
      if (n > mapped_ && (at >= keptCount_ || !kept_[at])) return 0;
      return epoch_ | versions_[at];
    }

   private:
    friend class RecordFile;
    const std::uint32_t* versions_;
    std::size_t count_;
    std::int64_t mapped_;
    const std::unique_ptr<unsigned char[]>* kept_;
    std::size_t keptCount_;
    std::uint64_t epoch_;
  };
  VersionWalk Versions() const {
    VersionWalk walk;
    walk.versions_ = versions_.data();
    walk.count_ = versions_.size();
    walk.mapped_ = mappedRecords_;
    walk.kept_ = kept_.data();
    walk.keptCount_ = kept_.size();
    walk.epoch_ = epoch_ << 32;
    return walk;
  }

 private:
  // The kept or mapped copy of record n, or nullptr when it is neither.
  unsigned char* Kept(std::int64_t n) const {
    if (n >= 1 && n <= mappedRecords_) return PassesMapping(n) ? nullptr : map_ + std::size_t(n - 1) * size_;
    if (n < 1 || n > std::int64_t(kept_.size())) return nullptr;
    return kept_[std::size_t(n - 1)].get();
  }
  // The copy of record n in this object's own memory that a write may change and hold: the kept
  // copy of a record that is not mapped, or a recent one; nullptr when there is none.
  unsigned char* OwnCopy(std::int64_t n) const;
  // Whether a copy of a record lies in the pass's window (not the record's own copy).
  bool InWindow(const unsigned char* copy) const;
  // The recent copy of record n, made one (taking the place of another) when there is none.
  unsigned char* RecentSlot(std::int64_t n) const;
  // The copy a write of record n changes while a hold is on, given the copy found for it (not the
  // mapping), or nullptr when the write goes to the file now. A record found in a pass's window
  // gets a recent copy of its own.
  unsigned char* HeldCopy(std::int64_t n, unsigned char* kept);
  // Holds bytes [from, end) of record n, just changed in its own copy, for WriteHeld.
  void Hold(std::int64_t n, std::size_t from, std::size_t end);
  bool IsHeld(std::int64_t n) const {
    for (const HeldRecord& h : held_)
      if (h.n == n) return true;
    return false;
  }
  void Keep(std::int64_t n, std::span<const unsigned char> bytes) const;
  void Forget(std::int64_t n);
  void MapRecords();
  void Unmap();
  // The copy of record n among the recent ones or in the pass's window, or nullptr; KeepRecent
  // makes room for it.
  unsigned char* FindRecent(std::int64_t n) const;
  // Whether mapped record n is read and written through system calls, not through the mapping.
  bool PassesMapping(std::int64_t n) const { return n > cachedRecords_ && n <= mappedRecords_; }
  // For record n, not kept or recent, read past the mapping: reads the window from n on when n
  // goes on from the record read so before; false when it does not, or there is no window.
  bool ReadOnward(std::int64_t n) const;
  // Reads the window of up to `records` records from n on (whole records the file holds); false
  // when there is none.
  bool ReadWindow(std::int64_t n, std::int64_t records) const;
  // Reads record n into out together with record n + 1 into a recent copy, when that is how it
  // should be read; false otherwise, with `done` the bytes of n it read (the rest is read as ever).
  bool ReadWithNext(std::int64_t n, unsigned char* out, std::size_t& done) const;
  void DropRecent(std::int64_t n) const;   // gives up the recent copy of n, if any
  // The window's copy of record n (when it holds one) takes bytes [from, end) of in (byte 0 of in
  // is the record's).
  void UpdateWindow(std::int64_t n, const unsigned char* in, std::size_t from, std::size_t end) const;
  void EndPass();
  void KeepRecent(std::int64_t n, std::span<const unsigned char> bytes) const;
  // Writes bytes [from, end) of record n, given as `in` (its byte 0 is the record's), to the file;
  // on a failure forgets the record and takes a partial record off the end of the file. A write
  // that makes the file longer makes the file that long first (see there).
  bool PutBytes(std::int64_t n, const unsigned char* in, std::size_t from, std::size_t end);
  // Writes bytes [from, end) of mapped record n, given as `in` (its byte 0 is the record's).
  bool WriteMapped(std::int64_t n, const unsigned char* in, std::size_t from, std::size_t end);

  void NoteChange(std::int64_t n, std::size_t from, std::size_t end) const {
    if (changeNote_ && end > from) changeNote_(n + std::int64_t(from / size_), n + std::int64_t((end - 1) / size_));
  }

  std::size_t size_;
  std::int64_t cachedRecords_;
  ChangeNote changeNote_;
  int fd_ = -1;
  bool readOnly_ = false;
  std::int64_t fileBytes_ = 0;           // the file's size, followed by our own writes
  unsigned char* map_ = nullptr;         // records 1..mappedRecords_, shared with the file
  std::int64_t mappedRecords_ = 0;
  std::vector<std::uint8_t> pageWritten_;   // by page of the mapping: 1 once it has been written
  unsigned pageShift_ = 12;                  // a byte's page of the mapping is its offset >> pageShift_
  std::size_t lastFirst_ = 0, lastEnd_ = 0;
  const unsigned char* lastCopy_ = nullptr;
  struct RecentRecord {
    std::int64_t n = 0;
    bool used = false;   // read or written since the clock's hand last passed it
    std::unique_ptr<unsigned char[]> bytes;
  };
  // Enough for the cells a walk over the newest cells reads again and again.
  static constexpr std::size_t kRecentRecords = 256;
  mutable std::vector<RecentRecord> recent_;
  mutable std::unordered_map<std::int64_t, std::size_t> recentAt_;   // record number -> its place in recent_
  mutable std::size_t hand_ = 0;   // the clock's hand over recent_
  mutable std::vector<std::unique_ptr<unsigned char[]>> kept_;   // by record number - 1
  mutable std::vector<std::uint32_t> versions_;                     // by record number - 1
  std::uint64_t epoch_ = 1;                                         // counts openings and closings
  bool passing_ = false;
  mutable std::vector<unsigned char> window_;   // records windowFirst_.. of a pass, read together
  mutable std::int64_t windowFirst_ = 0, windowRecords_ = 0;
  mutable std::int64_t lastPassRead_ = 0;
  mutable int onwardReads_ = 0;   // windows read one after another: outside a pass, each is larger
  mutable ReadAhead passAhead_{-1};   // what a pass's windows ask for ahead of them
  struct HeldRecord {
    std::int64_t n = 0;
    std::size_t from = 0, end = 0;   // the bytes changed since the file last took the record
  };
  std::vector<HeldRecord> held_;   // a few: looked through one by one
  int holds_ = 0;
  std::int64_t heldFailure_ = 0;
  std::vector<unsigned char> heldRun_;   // records next to each other, written together
};

// The first byte in [from, end) where a and b differ, end when none.
std::size_t SameFrom(const unsigned char* a, const unsigned char* b, std::size_t from, std::size_t end);
// One past the last byte in [from, end) where a and b differ; a[from] must differ from b[from].
std::size_t SameUpTo(const unsigned char* a, const unsigned char* b, std::size_t from, std::size_t end);

}  // namespace brain
