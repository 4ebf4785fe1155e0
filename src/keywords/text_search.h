// Text-file search: the words in ToPrint looked for in text files, snippets written to a results file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/ai.h"

namespace keywords {

// The results page of the search set-up cell 819 (read into the record buffer): readout/ + its f7
// ("searchresults.html" when empty), or its f10 when that names a full path.
std::filesystem::path SearchResultsPagePath(Ai& ai);

// One search for the words in ToPrint over the files listed by the cell SearchInfoFile; the
// results file is opened with SearchFileMode. ToPrint gets its words back from FixWeardFault.
void SearchTextFile(Ai& ai, std::string_view callerName);

// Searches SearchFileName for ToPrint without regard to letter case; writes a snippet of each
// matching line to the open SearchResultFile and leaves the last one in SearchResultText.
void STFile(Ai& ai);

// The words of the sentence, lower case, that are cell words of the Brain Database, each
// followed by a blank; "" (with a message) for a sentence of 251 characters or more.
std::string CheckWordsBigVar(Ai& ai, std::string_view sentence);

}  // namespace keywords
