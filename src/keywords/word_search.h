// Word search in one file: the lines of a file holding a word, less the words of an exclusion
// text, with the count recorded in the file-search result cell 1600.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace keywords {

inline constexpr int kFileSearchResultCell = 1600;

// Searches SearchFileName for lines holding word (letter case counts). Returns the matching lines,
// each after a blank, collected while they fit in 200 characters and filtered by SentenceFilter.
// Cell 1600 gets the count (InputCode nine digits, f7 the number); the status text is left set.
std::string FileSearch(Ai& ai, std::string_view word, std::string_view excludeText);

// The blank-separated words of text that do not occur anywhere in excludeText, each followed by
// a blank, trailing blanks removed. An empty word keeps its blank.
std::string SentenceFilter(std::string_view text, std::string_view excludeText);

}  // namespace keywords
