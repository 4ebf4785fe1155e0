// The store's in-memory indexes kept beside it between runs (data/BrainDatabase.index), so that
// opening a large store need not read every record to build them again.
//
// The indexes are written when the store is closed, with the stamp of the store as the close left
// it (device, inode, size, change times) and the machine's boot id. An opening that finds the store
// still carrying that stamp, in the same boot, reads the indexes from the file and removes it; any
// other opening scans the store. So a run that ends without closing the store (a killed process)
// leaves no file and the next start scans; a store changed by another program no longer carries
// the stamp; a store whose written pages a system crash lost belongs to another boot. A missing,
// stale or damaged file only costs that scan. Small stores are always scanned: their scan costs
// about as much as reading the file would.
#pragma once

#include <cstdint>
#include <filesystem>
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

}  // namespace brain
