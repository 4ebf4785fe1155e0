// The new-file watcher: each run counts the files a pattern finds and compares the count with the
// previous run of the same keyword cell; a changed count puts f8 in as input, an unchanged one f10.
// A timer or a repeating tag program drives it.
#pragma once

#include "core/ai.h"

namespace keywords {

inline constexpr int kNewImageCell = 926;   // f11: the extension of a wanted file (".jpg" when empty)

// Counts the files of the pattern in KeywordFileParam for the keyword cell KeywordCellNumber; sets
// ScanNewJpgFlag when the count differs from that cell's previous count.
void ScanForNewJpg(Ai& ai);

// "filescanfornew" and "filescanfornewjpg".
void FileScanForNew(Ai& ai);

}  // namespace keywords
