// The tagged text block of one cell, as logged to data/NewBrainData.txt for every new cell:
// nineteen CR LF lines, "entry:" and the cell number, then one line per field, each a tag followed
// directly by the value. Numbers are written with one leading blank when not negative.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "brain/brain_cell.h"
#include "core/ai.h"

namespace brain {

// One field line of the block: its tag and either an int field (f1..f4) or a text field.
struct BlockLine {
  std::string_view tag;
  int intField;                       // 1..4, or 0 for a text field
  TextField BrainCell::*textField;    // the text field when intField is 0
};

inline constexpr std::string_view kBlockEntryTag = "entry:";
// The lines after "entry:", in file order.
inline constexpr std::array<BlockLine, 18> kBlockLines{{
    {"f1:", 1, nullptr},
    {"f2:", 2, nullptr},
    {"f3:", 3, nullptr},
    {"f4:", 4, nullptr},
    {"f5:", 0, &BrainCell::Translation5},
    {"f6:", 0, &BrainCell::Translation6},
    {"f7:", 0, &BrainCell::Translation7},
    {"f8:", 0, &BrainCell::Translation8},
    {"f9:", 0, &BrainCell::Translation9},
    {"f10:", 0, &BrainCell::Translation10},
    {"f11:", 0, &BrainCell::Translation11},
    {"f12:", 0, &BrainCell::Translation12},
    {"ic:", 0, &BrainCell::InputCode},
    {"wf:", 0, &BrainCell::WeightsFile},
    {"wmv01:", 0, &BrainCell::CellAction},
    {"wmv02:", 0, &BrainCell::Emotion},
    {"wmv03:", 0, &BrainCell::WeightsMiscVar03},
    {"wmv04:", 0, &BrainCell::WeightsMiscVar04},
}};

// The nineteen lines of the block of cell (numbered n), without line ends.
std::vector<std::string> CellBlockLines(int n, const BrainCell& cell);
// The same lines as one text, each followed by CR LF.
std::string CellBlockText(int n, const BrainCell& cell);

// Appends (mode "a" or empty) or writes (mode "w") the block of the record buffer, numbered
// NNECellNumber, to path; an empty path is data/NewBrainData.txt under the start folder, a relative
// one lies under the start folder. Shows a status line either way.
void NewTFToText(Ai& ai, std::string_view path, std::string_view mode);

}  // namespace brain
