// The side file of the store's backup (data/BrainDatabase.bak.info): what the backup holds and
// what the next start must take from the store to bring it up to date. It is a few lines of text
// ending in a check sum and the boot it was written in; a missing file, one that does not read
// back whole, one of another boot, or one whose files no longer carry the stamps it names means
// the backup is copied whole again.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "brain/byte_ranges.h"

namespace brain {

// What tells a file's version apart: its identity, size and change times (nanoseconds).
struct FileStamp {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0, changed = 0;
  bool SameFile(const FileStamp& o) const { return device == o.device && inode == o.inode; }
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampOf(const std::filesystem::path& path);
std::optional<FileStamp> StampOf(int fd);

struct BackupInfo {
  // The .bak holds the whole store as it was at the start of a run of the program.
  bool whole = false;
  // The pending bytes below are those of the temporary (.bak.new) of a whole copy not finished,
  // not of the .bak itself.
  bool intoTemporary = false;
  // Noted at the end of a run: the file the pending bytes are of as it was left, and the store as
  // it was left. Only while both still carry these stamps do the pending bytes tell all the
  // places where that file differs from the store.
  std::optional<FileStamp> target, store;
  // The boot of the system the stamps were noted in (empty when unknown). Writes of the store are
  // not waited for on the disk, so after a crash of the system a store may carry its stamp and
  // still lack bytes written before it: stamps of another boot tell nothing.
  std::string boot;
  ByteRanges pending;
  // Noted while a run goes on (at its start, and once its copy is whole): the run notes each part
  // of the store it is about to write in the marks file (BrainDatabase.bak.marks, this file's
  // identity), and how far its copy has gone. A run that ends without noting its writes (a killed
  // process) is then still known: the next start takes the pending bytes it had not copied and
  // the parts it wrote, from the same store and into the same file, in the same boot. Only the
  // identities (device, inode) of target, store and marks are noted then.
  bool running = false;
  std::optional<FileStamp> marks;
};

// Nothing when the file is missing or does not read back whole.
std::optional<BackupInfo> ReadBackupInfo(const std::filesystem::path& path);
// Written to a new name and renamed into place; with durable, synced (with its folder) before
// returning. False (errno set) when it cannot be written.
bool WriteBackupInfo(const std::filesystem::path& path, const BackupInfo& info, bool durable);

}  // namespace brain
