// A file of fixed-size records, record n (from 1) at byte (n - 1) x size, opened once for reading
// and writing and created when missing. Used for the Brain Database and its work copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace brain {

class RecordFile {
 public:
  explicit RecordFile(std::size_t recordSize) : size_(recordSize) {}
  ~RecordFile() { Close(); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  bool Open(const std::filesystem::path& path);   // read and write, created when missing
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  bool Flush();

  std::int64_t RecordCount() const;   // whole records in the file (a partial last record counts)

  // Reads record n into out. A record wholly or partly beyond the end reads as zero bytes there.
  // False when the file is not open or n is below 1.
  bool Read(std::int64_t n, std::span<unsigned char> out) const;
  // Writes record n; a gap before it reads as zeros. False when not open, n below 1, or the write failed.
  bool Write(std::int64_t n, std::span<const unsigned char> in);

  std::size_t RecordSize() const { return size_; }

 private:
  std::size_t size_;
  int fd_ = -1;
};

}  // namespace brain
