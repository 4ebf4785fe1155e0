// Folder patterns and the lists built from them: the folder list data/DirNames.txt (every folder
// of a tree, breadth first) and the one-folder list data/searchtemp.txt. Each list is a text file
// of one path per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ai.h"

namespace keywords {

// One entry of a folder listing.
struct FolderEntry {
  std::string name;
  bool isFolder = false;
};

// The entries whose names match the last part of a pattern such as "/docs/*.*" or "/pics/*.jpg"
// ("*.*" matches every name, as "*" does), sorted by name; "." and ".." are not entries. Empty
// when the folder cannot be read.
std::vector<FolderEntry> ListPattern(std::string_view pattern);
// How many of the names "." and ".." the last part of a pattern matches (a folder search gives
// them too): 2 for "*.*" and "*", 0 for "*.jpg".
int DotNamesMatched(std::string_view pattern);
// The folder part of a pattern with its separator: "/docs/old/*.*" gives "/docs/old/".
std::string PatternFolder(std::string_view pattern);

// A pattern from a cell field as a text: absolute kept, relative taken below the start folder.
std::string CellPattern(const Ai& ai, std::string_view pattern);

// Writes the folder list for the root pattern in KeywordFileParam and shows the count.
void FindDIRNames(Ai& ai);
// Writes data/searchtemp.txt: the entries of the pattern in KeywordFileParam whose names end in an
// extension listed in KeywordF11 (every entry when KeywordF11 is empty). Shows nothing.
void ListFolderToSearchTemp(Ai& ai);

// Whether the last three characters of a name (all of a shorter one) occur anywhere in the list,
// letter case counting: " TXT txt " takes a.txt and B.TXT but not c.Txt; " htm " takes page.htm
// and not page.html; " peg " takes a.jpeg; " html " takes both page.html and page.htm.
bool ExtensionListed(std::string_view name, std::string_view extensions);

}  // namespace keywords
