// Field and node-word tags: words of a cell's fields, node words, the field texts of other cells,
// the field-jump tests by code value and tag files.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace engine {

void NNETagsWords(Ai& ai);
void NNETagsNodeWords(Ai& ai);
void NNETagsNodeWordsCell(Ai& ai);
// Texts appended to ToPrint by the "fN-cell:" tags.
std::string NNETagsF7Cell(Ai& ai);
std::string NNETagsF8Cell(Ai& ai);
std::string NNETagsF9Cell(Ai& ai);
std::string NNETagsF10Cell(Ai& ai);
std::string NNETagsF11Cell(Ai& ai);
std::string NNETagsF12Cell(Ai& ai);
void NNETagsToPrintField(Ai& ai, std::string_view tag);
// 1 when the tag program jumps to field 7 (8).
int NNETagsF7IfoAbove(Ai& ai);
int NNETagsF8IfoBelow(Ai& ai);
// A text of tags to run in place of the program ("" for none).
std::string NNETagsTagFile(Ai& ai);

}  // namespace engine
