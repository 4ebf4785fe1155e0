// Field and node-word tags: words of a cell's fields, node words, the field texts of other cells,
// the field-jump tests by code value and tag files. Each handler reads the tag being run from
// NNETagStr01. A cell number above the last cell or below 1 read from a tag is refused (notice and
// log entry) and nothing is read or written.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace engine {

// "<words-ifo=CODE text>", "<words-ifi=CODE text>", "<words-ifa:text>": the text appended to
// ToPrint as it stands (no separator).
void NNETagsWords(Ai& ai);
// The words (f6) of the cells linked from the nodes whose output digit (node k = character k from
// the left of the buffer's output code) is 1, each followed by a blank, appended to ToPrint after
// one blank. The current cell is read again at the end.
void NNETagsNodeWords(Ai& ai);
// "<nodewords-cell:N>": the same over the node links of cell N, chosen by the current cell's
// output digits (N = 0: the look-up target cell).
void NNETagsNodeWordsCell(Ai& ai);
// Texts appended to ToPrint by the "fN-cell:" tags: that field of cell N (N = 0: the look-up
// target cell; "" when there is no cell above 1). The current cell is read again.
std::string NNETagsF7Cell(Ai& ai);
std::string NNETagsF8Cell(Ai& ai);
std::string NNETagsF9Cell(Ai& ai);
std::string NNETagsF10Cell(Ai& ai);
std::string NNETagsF11Cell(Ai& ai);
std::string NNETagsF12Cell(Ai& ai);
// "<toprint-...>": ToPrint into the fields its markers name ("f01".."f04", "f7".."f12", "i") of
// the look-up target cell or else the current cell. That record stays in the buffer.
void NNETagsToPrintField(Ai& ai, std::string_view tag);
// 1 when the value of NNOut is above (below) the tag's number: the program jumps to field 7 (8).
int NNETagsF7IfoAbove(Ai& ai);
int NNETagsF8IfoBelow(Ai& ai);
// "<tagfile>": the lines of the file named in f9 of the buffer, joined while they stay below 250
// characters, as a text of tags to run in place of the program ("" for none). Only a file inside
// the start folder is read.
std::string NNETagsTagFile(Ai& ai);

}  // namespace engine
