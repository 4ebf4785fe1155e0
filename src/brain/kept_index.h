// The store's in-memory indexes kept beside it between runs (data/BrainDatabase.index), so that
// opening a large store need not read every record to build them again.
//
// The indexes are written when the store is closed, once the store's bytes are on the disk, with the
// stamp of the store as the close left it (device, inode, size, change times). An opening that
// finds the store still carrying that stamp reads the indexes from the file and removes it, the
// removal on the disk before the store is written again; any other opening scans the store. So a
// start after a clean close takes the file whatever happened between, a restart of the system
// included; a run that ends without closing the store (a killed process, a system crash) leaves no
// file and the next start scans; a store changed by another program no longer carries the stamp.
// A missing, stale or damaged file only costs that scan. Small stores are always scanned: their
// scan costs about as much as reading the file would.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "brain/backup_info.h"

struct Ai;

namespace brain {

// Stores with fewer records than this are not given the file.
inline constexpr std::int64_t kKeptIndexRecords = 8192;

std::filesystem::path KeptIndexPath(const Ai& ai);

// Writes the indexes of ai's store, closed just now and last stamped `closed`, into the file (to a
// new name, renamed into place). Nothing is written for indexes not ready or a small store. False
// when nothing was written.
bool KeepStoreIndexes(Ai& ai, const std::optional<FileStamp>& closed);

// Fills the indexes of ai's store, opened just now and stamped `found` just before it was opened,
// from the file when it was written for the store as it is; the file is removed either way. False
// (the indexes cleared) when they must be built by a scan.
bool LoadKeptStoreIndexes(Ai& ai, const std::optional<FileStamp>& found);

// The boot id of the running system, empty when unknown.
std::string BootId();

// The steps of keeping and taking the file, for tests that stop the program at each: the hook
// (none by default) is called after each.
enum class KeptIndexStep { kStoreSynced = 1, kWritten, kInPlace, kRead, kRemoved, kRemovalSynced };
void SetKeptIndexStepHook(std::function<void(int)> hook);

}  // namespace brain
