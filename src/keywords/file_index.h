// The file index (data/indexfiles.txt by default): every file of a folder tree whose name ends in
// a listed extension, one path per line.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace keywords {

inline constexpr std::string_view kDefaultExtensions = " TXT txt ";
inline constexpr std::string_view kDefaultIndexFile = "data/indexfiles.txt";

// Builds the file index from the folder pattern in KeywordFileParam (empty: text/*.* under the
// start folder), into KeywordF10 (empty: data/indexfiles.txt) for the extensions in KeywordF11
// (empty: " TXT txt "); the defaults are written back into the keyword cell KeywordCellNumber.
// CreateAReply "fileindexappend" adds to the index instead of replacing it. Shows the count.
void BuildFileIndex(Ai& ai);

// Whether a path goes into the file index: not the new-brain import file, and the name ends in a
// dot and three, four or five characters.
bool IndexablePath(std::string_view path);

}  // namespace keywords
