// Learning of sentence-type cells: PutInBD appends a cell made from the staging registers,
// SCFromText learns the sentence codes of every line of a text file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai.h"

namespace analysis {

// Appends one cell built on the template cell 1501 from StagingInts and StagingFields, without
// looking its word up; sets BrainSize, NNECellNumber and BDLastEntry to the new cell.
void PutInBD(Ai& ai);
// Learns a sentence-type cell for every line of the file whose words are all known word cells;
// shows the counts of added, bad and known lines.
void SCFromText(Ai& ai, std::string_view fileName);
// The same for lines already read; nothing read (lines empty) is said as a file that cannot be read.
void SCFromLines(Ai& ai, const std::optional<std::vector<std::string>>& lines);

}  // namespace analysis
