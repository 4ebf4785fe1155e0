// Reading a file that a cell, a setting or the user names. Only a regular file that can be read
// opens: a folder, a FIFO, a device, a socket, a broken link or a file whose first read fails is a
// file that does not open. Opening never waits (a FIFO with no writer is refused at once) and
// reading never throws; a read that fails later ends the file there.
//
// A name that a cell, a setting or a packet gives goes through `core::OpenNamedInput` or
// `core::ReadNamedLines` (core/named_file.h) instead, which ask the Firewall first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

namespace ai_text {

// A descriptor of path opened for reading (O_CLOEXEC, plus extraFlags such as O_NOFOLLOW) when it is
// a regular file, with its size in *size; else -1 (errno EINVAL when something else is there).
// Every file the Ai reads in its start folder, and every file a cell or a setting names, opens
// here or through the readers below, which use it.
int OpenInput(const std::filesystem::path& path, std::uintmax_t* size = nullptr, int extraFlags = 0);
// fd (opened with O_NONBLOCK, so that a FIFO did not hold the open) when it is a regular file, with
// O_NONBLOCK cleared and its size in *size; else fd is closed and -1 given (errno EINVAL).
int KeepRegularFile(int fd, std::uintmax_t* size = nullptr);

// The bytes of an open file descriptor, read as they are asked for.
class FileReadBuffer : public std::streambuf {
 public:
  FileReadBuffer() = default;
  ~FileReadBuffer() override;
  FileReadBuffer(const FileReadBuffer&) = delete;
  FileReadBuffer& operator=(const FileReadBuffer&) = delete;

  // Opens path when it is a regular file whose first bytes (if any) can be read.
  bool Open(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The file's size when it was opened.
  std::uintmax_t Size() const { return size_; }

 protected:
  int_type underflow() override;

 private:
  bool Fill();   // false at the end of the file or on a read error

  int fd_ = -1;
  std::uintmax_t size_ = 0;
  std::vector<char> buffer_;
};

// A drop-in for std::ifstream(path, std::ios::binary) that opens as told above.
class InFile : public std::istream {
 public:
  InFile() : std::istream(nullptr) { setstate(std::ios::failbit); }
  explicit InFile(const std::filesystem::path& path);
  bool open(const std::filesystem::path& path);
  bool is_open() const { return buffer_.IsOpen(); }
  std::uintmax_t size() const { return buffer_.Size(); }

 private:
  FileReadBuffer buffer_;
};

// The next line of in, without its end (CR LF, CR or LF). False at the end of the file when no
// character is left.
bool ReadTextLine(std::istream& in, std::string& line);

// True when path would open as an InFile.
bool OpensForReading(const std::filesystem::path& path);
// The whole file, or nothing when it does not open or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes = std::uintmax_t(1) << 31);

}  // namespace ai_text
