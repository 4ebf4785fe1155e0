// Writing a file in the start folder or one that a cell, a setting or a packet names. Every file the
// Ai writes opens here: only a regular file (or a new one) opens, so a folder, a FIFO, a device or a
// socket at the name is a file that does not open, and no open waits (a FIFO with no reader would
// hold it for ever). A file the Ai replaces or rewrites from the start is opened without following a
// link at its own name (`FollowLink::kNo`, the default), or written beside it and renamed into
// place (`ReplaceFile`), so a link planted there never makes the Ai write into the file it points
// at. A name a cell gives follows a link (the Firewall has looked where it leads).
//
// A name that a cell, a setting or a packet gives goes through `core::OpenNamedOutput`
// (core/named_file.h) instead, which asks the Firewall first.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

namespace ai_text {

enum class WriteMode {
  kTruncate,   // made empty first
  kAppend,     // every write at the end
  kUpdate,     // read and written where the caller seeks, kept as it is
  kExisting,   // written where the caller seeks, kept as it is; a missing file is not made
};
enum class FollowLink { kYes, kNo };

// A new file at path for writing (O_CLOEXEC), for a work file that is renamed into place: whatever
// lies at the name (a left-over, a link, a FIFO) is removed first, and the file is made anew
// (O_EXCL | O_NOFOLLOW), so nothing planted there is written through. -1 with errno set on failure.
int CreateNewFile(const std::filesystem::path& path, mode_t permissions);

// A descriptor of path opened for writing (O_CLOEXEC) as told above, or -1 with errno set (ELOOP
// for a link refused, EISDIR for a folder, EINVAL for anything else that is not a regular file).
// A new file is made with permissions (less the umask).
int OpenOutput(const std::filesystem::path& path, WriteMode mode, FollowLink follow = FollowLink::kNo,
               mode_t permissions = 0666);

// The bytes written to an open file descriptor, buffered until flushed or closed.
class FileWriteBuffer : public std::streambuf {
 public:
  FileWriteBuffer() = default;
  ~FileWriteBuffer() override;
  FileWriteBuffer(const FileWriteBuffer&) = delete;
  FileWriteBuffer& operator=(const FileWriteBuffer&) = delete;

  bool Open(const std::filesystem::path& path, WriteMode mode, FollowLink follow, mode_t permissions);
  // Takes over fd (-1: stays closed), which it closes.
  bool Adopt(int fd);
  bool Close();   // false when a write failed
  bool IsOpen() const { return fd_ >= 0; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  bool Drain();

  int fd_ = -1;
  bool failed_ = false;
  std::vector<char> buffer_;
};

// A drop-in for std::ofstream(path, std::ios::binary | trunc or app) that opens as told above.
class OutFile : public std::ostream {
 public:
  OutFile() : std::ostream(nullptr) { setstate(std::ios::badbit); }
  explicit OutFile(const std::filesystem::path& path, WriteMode mode = WriteMode::kTruncate,
                   FollowLink follow = FollowLink::kNo, mode_t permissions = 0666)
      : OutFile() {
    open(path, mode, follow, permissions);
  }
  bool open(const std::filesystem::path& path, WriteMode mode = WriteMode::kTruncate,
            FollowLink follow = FollowLink::kNo, mode_t permissions = 0666);
  bool is_open() const { return buffer_.IsOpen(); }
  // Writes out what is buffered and closes; false when a write failed.
  bool close();

 private:
  FileWriteBuffer buffer_;
};

// Replaces path with what write puts into a work file beside it (its name with "~" added), made
// new (a link or anything else left at the work name is removed first, never followed), then
// renamed over path: a reader finds the old file or the new one whole, and a link at path is
// replaced, not followed. False (and path as it was) when write returns false or a write fails.
bool ReplaceFile(const std::filesystem::path& path, const std::function<bool(std::ostream&)>& write,
                 mode_t permissions = 0666);

// Waits until the names in the folder that holds path (made, renamed, removed) are on the disk.
// False when they could not be synced.
bool SyncFolderOf(const std::filesystem::path& path);

}  // namespace ai_text
