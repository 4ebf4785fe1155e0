// The sort of the store: cells 2001 up are regrouped by cell type in a fixed group order, cells of
// type -1 (and of a chosen remove type) are dropped, every link and cell-number tag is renumbered,
// training files follow their cells, and header cell 1 records where each group ends.
//
// The sorted store is built in data/SBBrainDatabase.dat and replaces data/BrainDatabase.dat in one
// rename at the end, so a failure at any step leaves the store as it was. Nothing else runs while
// the store is being rebuilt: no window messages are pumped between the start and the replace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "brain/reserved_cells.h"
#include "core/ai.h"

namespace brain {

// callerName "StarUp" skips the sort when no cell was added since the last one and moves the
// start-up window's progress bar.
void SortBrain(Ai& ai, std::string_view callerName);

// The folder of the training files, weights/ under the start folder, ending in '/': the sort names
// a cell's own training file by this folder and the file's name.
std::string TrainingFilesFolder(const Ai& ai);

// The last of the cell-number tags that text contains ("" when none).
std::string FindCellTag(std::string_view text);

// Every cell-number tag of text with its number taken through table (index old number, value new
// number). A number that is not a plain decimal, lies outside the table or maps to 0 stays.
std::string RenumberCellTags(std::string_view text, const std::vector<int>& table);

// Whether a training-file name (with or without a folder) is exactly cell's number + ".nnt".
bool IsOwnTrainingFile(std::string_view name, int cell);

}  // namespace brain
