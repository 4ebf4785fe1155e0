// The spreadsheet form of the store: every cell from 2000 up as one line of 40 comma-separated
// columns in TFToCSV.csv under the start folder, the k-th line being cell 1999 + k.
//
//   1..4   f1..f4                 13..30  node k cell, node k to-node (k = 1..9)
//   5..12  f5..f12                31      OwnNumberStamp
//   32..35 the four code fields   36..40  WeightsFile, CellAction, Emotion, WeightsMiscVar03, WeightsMiscVar04
//
// Numbers are written with a leading blank when not negative. There is no quoting: commas and line
// breaks inside a text are written as blanks (the store keeps them).
#pragma once

#include <filesystem>
#include <string>

#include "brain/brain_cell.h"
#include "core/ai.h"

namespace brain {

inline constexpr int kCsvColumns = 40;

// One cell as its CSV line (without the line end).
std::string CellCSVLine(const BrainCell& cell);
// Fills the exported fields of cell from a line; missing columns are 0 or empty, extra ones ignored.
void CellFromCSVLine(std::string_view line, BrainCell& cell);

// Exports cells 2000 to the last into TFToCSV.csv. Changes nothing in the store.
void TFToCSV(Ai& ai);
// Imports TFToCSV.csv into cells 2000 up, after a dated copy of the store; the store then ends at
// cell 1999 + the number of lines.
void CSVToTF(Ai& ai);

// The file a dated pre-import copy goes to: data/BrainDatabase_dd-MM-yyyy.dat, or, when that copy
// was made already today, the same name with _2, _3 ... before ".dat".
std::filesystem::path DatedBackupPath(const Ai& ai);

}  // namespace brain
