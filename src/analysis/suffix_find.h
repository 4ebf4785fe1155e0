// Default sentence-code tags of a word from its form (first letters, endings, whole word), and the
// keyword tools over the tag fields of the word cells.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace analysis {

// The tag text with the default sentence-code tags of the word added, when the type of the cell
// in the record buffer is below 80; otherwise the tag text unchanged.
std::string SuffixFindRules(Ai& ai, std::string_view tags, std::string_view word);

// Keyword "suffixfind": the rules over every word cell; changed tag fields are written back.
void SuffixFind(Ai& ai);
// Keyword "wipeemotion": empties the tag field of every word cell.
void WipeEmotion(Ai& ai);
// Keyword "suffixcopy": the tagged cells from 2000 up as lines "word   tags" in SFCFile.txt.
// MiscInt 1 lists every tagged cell; any other value leaves out the cells carrying a rule code.
void SuffixCopy(Ai& ai);

}  // namespace analysis
