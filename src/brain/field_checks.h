// Maintenance passes over the whole store: the field check at start-up, the count of cells that
// lost their word (cell 1179), and the bulk repairs of node links, cell types and start-folder paths.
#pragma once

#include <string_view>

#include "brain/reserved_cells.h"
#include "core/ai.h"

namespace brain {

inline constexpr std::string_view kStartPathMarker = "<getstartpath>";

// Counts fields out of range in cells 1 to the header's f1 and the links of cells to themselves;
// mode "keywords" also offers the repair of nodes 5 and 6. Reports through trace lines.
void CheckBrainFields(Ai& ai, std::string_view mode);
// One error point (the cell number is not used).
int CBFCount(int cell);
// How many node links of the record in the buffer point to cell.
int CBFActionTwo(Ai& ai, int cell);
// Counts the cells from 2000 up without a word into cell 1179; activates it when the count changed.
void BrainCellErrors(Ai& ai);
// After a Yes: clears node `node` of cells first..last where it links to cell (every link when -1).
void SetNodeToCells(Ai& ai, int cell, int node, int first, int last);
void ResetNodes5And6(Ai& ai);
void ResetTypes(Ai& ai);
void ResetNode(Ai& ai);
// "<getstartpath>" at the start of f8..f11 becomes the start folder, and back.
void ChangeGetStartPath(Ai& ai);
void ChangeToGetStartPath(Ai& ai);

// The start folder as it stands in cell fields: the folder followed by the path separator.
std::string StartFolderText(const Ai& ai);

}  // namespace brain
