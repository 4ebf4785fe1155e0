// Default sentence-code tags of a word from its form (first letters, endings, whole word).
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace analysis {

// The tag text with the default sentence-code tags of the word added, when the type of the cell
// in the record buffer is below 80; otherwise the tag text unchanged.
std::string SuffixFindRules(Ai& ai, std::string_view tags, std::string_view word);

}  // namespace analysis
