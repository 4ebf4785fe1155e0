// The file index data/indexfiles.txt of the text-file search.
#pragma once

#include "core/ai.h"

namespace keywords {

// Builds the file index from the folder pattern in KeywordFileParam (empty: text/*.* under the
// start folder), into KeywordF10 (empty: data/indexfiles.txt) for the extensions in KeywordF11
// (empty: " TXT txt ").
void BuildFileIndex(Ai& ai);

}  // namespace keywords
