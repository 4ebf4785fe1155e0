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
#include <functional>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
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


// What a file the Ai reads is: each kind has a bound (kReadBounds) that its size, its lines and the
// length of a line it keeps are held to, so that no file at any name can fill the memory or keep
// the Ai from answering while it reads.
enum class FileKind {
  kCellBlocks,     // cell blocks read back into the store ("updatebrain")
  kCellCsv,        // TFToCSV.csv, one cell a line ("importfromcsv")
  kFileList,       // a list of file or folder names, one a line (data/indexfiles.txt, data/DirNames.txt)
  kSearchedText,   // a text file searched or fed in line by line (search, extraction, subject file)
  kTrainingPairs,  // a cell's training file of pair lines (weights/<n>.nnt, <n>.nntx)
  kText,           // any other text file read whole: scripts, templates, play lists, lists of cells
  kPicture,        // a picture file decoded whole (JPG, GIF, BMP, PNG, ICO)
  kWholeFile,      // a file read whole as bytes: a sound, a file copied with text added
};

struct ReadBound {
  FileKind kind;
  std::uintmax_t mostBytes;   // a larger file is refused unread
  std::size_t longestLine;    // the characters of a line kept; the rest of a longer line is skipped
  std::size_t mostLines;      // a file of more lines is refused (0: the size alone bounds it)
};

inline constexpr std::uintmax_t kMiB = std::uintmax_t(1) << 20;
// The one table of bounds. Cell blocks: a block is at most 19 lines of a tag and a 254-character
// field (5 KB); 256 MiB hold the blocks of 50,000 cells at their longest and of millions as the Ai
// logs them, and a file of that many empty lines is skipped through in about a second. CSV: each
// line becomes a cell of 5108 bytes; a million lines make a store of 5.1 GB, the largest the Ai
// is run with, and a line holds 40 columns of at most 254 characters. Lists: a name a line, up to
// the longest path the system opens. Searched text: a line as long as the search's line buffer.
// Training files: 100 pairs of 19 characters are all the trainer takes. Pictures: a photograph of
// a hundred million pixels, compressed.
inline constexpr ReadBound kReadBounds[] = {
    {FileKind::kCellBlocks, 256 * kMiB, 8 + 254, 0},
    {FileKind::kCellCsv, 1024 * kMiB, 40 * 255, std::size_t(1) << 20},
    {FileKind::kFileList, 64 * kMiB, 4096, std::size_t(1) << 20},
    {FileKind::kSearchedText, 256 * kMiB, 1000000, 0},
    {FileKind::kTrainingPairs, 1 * kMiB, 1 << 16, 1 << 16},
    {FileKind::kText, 16 * kMiB, 1 << 16, std::size_t(1) << 20},
    {FileKind::kPicture, 64 * kMiB, 0, 0},
    {FileKind::kWholeFile, 64 * kMiB, 0, 0},
};
const ReadBound& BoundOf(FileKind kind);

enum class ReadResult {
  kRead,        // every line was given (or the taker stopped)
  kNotOpened,   // not a regular file that can be read
  kTooLarge,    // over its kind's bytes or lines: refused
};

// Gives take(line) each line of path (CR LF, LF or CR ends; any bytes, a zero byte too) with at
// most the kind's longest line of characters, reading a buffer at a time: only the line in hand is
// held. A file larger than its kind's bound is refused before a byte is read; a file of more lines
// than its bound stops at the first line over it, with kTooLarge (CheckBound tells that before
// any line is given). take returns false to stop.
using LineTake = std::function<bool(std::string_view)>;
ReadResult ForEachLine(const std::filesystem::path& path, FileKind kind, const LineTake& take);
// Whether path opens and fits its kind's bound, its lines counted: for a reader that changes
// something with each line, before the first.
ReadResult CheckBound(const std::filesystem::path& path, FileKind kind);

// True when path would open as an InFile.
bool OpensForReading(const std::filesystem::path& path);
// The whole file, or nothing when it does not open or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes);
// The whole file, or nothing when it does not open or is larger than its kind allows.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, FileKind kind = FileKind::kWholeFile);

}  // namespace ai_text
