// Text-file search: the words in ToPrint looked for in text files, snippets written to a results page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/ai.h"

namespace keywords {

// The results page of the search set-up cell 819 (read into the record buffer): readout/ + its f7
// ("searchresults.html" when empty), or its f10 when that names a full path.
std::filesystem::path SearchResultsPagePath(Ai& ai);

// Opens the results file STFile writes to (emptied, or appended to), making its folder. False when
// it cannot be opened. STFile never searches the file opened here, by whatever name it is listed.
bool OpenSearchResultFile(Ai& ai, const std::filesystem::path& path, bool append);

// One search for the words in ToPrint over the files listed by the cell SearchInfoFile; the
// results file is opened with SearchFileMode. ToPrint gets its words back from FixWeardFault.
void SearchTextFile(Ai& ai, std::string_view callerName);

// Searches SearchFileName for ToPrint without regard to letter case; writes a snippet of each
// matching line to the open SearchResultFile and leaves the last one in SearchResultText.
void STFile(Ai& ai);

// "fileindexsearch": searches the files listed in f9 of the keyword cell for ToPrint; the reply is
// the last snippet written, or the search words when nothing was found.
void FileIndexSearchCommand(Ai& ai);

// The snippet of a matching lower-case line with the match at position p (from 1): a line of up to
// 160 characters whole, a longer one from the blank before the match to the blank after it, at
// most 220 characters; with no blank in either window the snippet is cut at the window's edge.
std::string SearchSnippet(const std::string& lower, std::size_t p);

}  // namespace keywords
