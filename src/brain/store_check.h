// The store as start-up finds it: its header checked against the records in the file before
// anything walks up to the header's last cell, and the copy kept of it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/ai.h"

namespace brain {

struct StoreState {
  std::int64_t records = 0;   // records in the file (a partial last one counts)
  int header = 0;             // the header's last cell
  int lastUsed = 0;           // the last cell beyond the header that holds anything; 0 when none
  bool damaged = false;       // the header does not fit the file
};

// Reads the header and the file's size (and, for a header at or below 2000, the records beyond it).
StoreState CheckStore(Ai& ai);

// At start-up, with the store open: a header beyond the file ("BD: header last cell N beyond the
// file's M records") is held to the file's records, and a header at or below 2000 below cells that
// hold something is raised to the last of them, each reported; the file never grows here. The
// backup data/BrainDatabase.bak is brought up to the store as it is now (brain::StoreBackup: the
// cells written since it was last brought up to date, else a whole copy through a temporary file
// renamed when whole), except when the store looks damaged: then the store is copied to a new
// name and the .bak is left as the good copy. With inBackground the .bak is made by
// ai.brain.StoreCopy while the Ai runs on (a cell written meanwhile is copied first); a copy of a
// damaged store is always made before returning. A failed copy says so on the status line.
// Returns the state found.
StoreState CheckAndCopyStore(Ai& ai, bool inBackground = false);
// Its two halves: the check and the mends of a damaged store (with the copy of it kept aside),
// and the copy to data/BrainDatabase.bak, which start-up makes once the system cells are written.
StoreState RepairStore(Ai& ai);
void CopyStore(Ai& ai, bool inBackground);

// Waits for the background copy of the store and says on the status line when it failed; the
// copy's end calls it on the GUI thread, and shutdown calls it to wait for the copy.
void ReportStoreCopy(Ai& ai);
// At shutdown, with the store closed: a copy not ended within a short time is stopped (the next
// start goes on with it), so that the program never waits at its end for a store of gigabytes;
// the cells written in this run are noted for the next start.
void EndStoreCopy(Ai& ai);
// The start-up's background copy waits until this is called (the first main tick has ended, with
// its answer if it took an input); see StoreBackup::HoldNextCopy.
void ReleaseStoreCopy(Ai& ai);
// Its first half, which may come before the store's last writes: the copy is stopped as above
// (what it has not taken, and what is written after, is then noted for the next start).
void StopStoreCopy(Ai& ai);

// Copies a file through a temporary name in the target's folder, renamed over the target only
// when the copy is whole. False (and no change to target, errno set) when it fails.
bool CopyWhole(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace brain
