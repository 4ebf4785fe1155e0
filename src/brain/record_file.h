// A file of fixed-size records, record n (from 1) at byte (n - 1) x size, opened once for reading
// and writing and created when missing. Used for the Brain Database and its work copies.
//
// Records 1 to cachedRecords (0 by default) are kept in memory once they have been read whole or
// written: the store's reserved cells are read and rewritten many times for every input, and such
// reads then need no system call, while a write that would leave a cached record as it is is left
// out (the file already holds those bytes). Writes go to the file at once, so the file always holds
// what was written. Open and Close forget the kept records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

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

  std::size_t RecordSize() const { return size_; }

  // The kept copy of record n (RecordSize bytes), or nullptr when it is not kept. It stands until
  // the next write, open or close: read it at once.
  const unsigned char* KeptRecord(std::int64_t n) const { return fd_ >= 0 ? Kept(n) : nullptr; }

  // A number that stays the same while kept record n keeps its content and changes with every
  // write that changes it (and with every opening); 0 for a record not kept, which may change
  // at any time. Lets a caller that compared a kept record skip comparing it again.
  std::uint64_t Version(std::int64_t n) const;

 private:
  // The kept copy of record n, or nullptr when it is not kept.
  unsigned char* Kept(std::int64_t n) const;
  void Keep(std::int64_t n, std::span<const unsigned char> bytes) const;
  void Forget(std::int64_t n) const;

  std::size_t size_;
  std::int64_t cachedRecords_;
  int fd_ = -1;
  bool readOnly_ = false;
  mutable std::vector<std::unique_ptr<unsigned char[]>> kept_;   // by record number - 1
  mutable std::vector<std::uint32_t> versions_;                     // by record number - 1
  std::uint64_t epoch_ = 1;                                         // counts openings and closings
};

}  // namespace brain
