// The own training-file names the start after a sort gives back, written after the first answer.
// A sort names a cell that moves after the full path of its new number's file (a cell that keeps
// its number and is named n.nnt keeps that name: the full path would only be given back at the
// next start), and the start after it gives each such cell its own name back (n.nnt). After a sort
// that moved most cells of a large store that is a write to nearly every cell; where only the name
// of a cell changes, the name is left to write later, before anything could find it missing:
// - a cell read by number (ReadCell, CellFields, a part of its record) gets its name first;
// - a pass over the whole store (a sort, a copy of it, the naming of every cell by a keyword) and
//   the closing of the store write every name still pending first;
// - while the program waits for input, and the start-up copy of the store is not being made, a
//   slice of them at a time (while the copy runs, each name's bytes would be copied into it first);
// - at the end of the run, once the windows are off the screen and the copy has been stopped (the
//   pages it has not taken are then noted for the next start, which copies them as the store then
//   holds them).
// The cells are known from the indexes; a name is a write of its few bytes where they lie, the
// record is not read. A run killed before its names are written leaves the store as the sort left
// it, and the start after it notes the same names again.
#pragma once

#include <functional>

#include "brain/pending_names.h"
#include "core/ai.h"

namespace brain {

// Notes cell n for its own name later.
void DeferTrainingFileName(Ai& ai, int n);
// Writes cell n's pending name now, when it has one.
void GivePendingName(Ai& ai, int n);
// Writes every pending name.
void GiveAllPendingNames(Ai& ai);
// While the program waits for input: up to kIdleSlice names, unless the start-up copy runs.
void GivePendingNamesWhileIdle(Ai& ai);
inline constexpr int kIdleSlice = 8192;
// At the end of the run, before the store is closed: stops the start-up copy (as the end of a run
// does) when names are pending, then writes them.
void GivePendingNamesAtEnd(Ai& ai);

// Called after each name written (with their count from 1); a test stops the process there.
void SetPendingNamesStepHook(std::function<void(int)> hook);

}  // namespace brain
