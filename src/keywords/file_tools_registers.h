// Registers of the file tools: the results page of the text-file search, the context words and
// the new-file watcher.
#pragma once

#include <array>
#include <map>
#include <string>

namespace keywords {

inline constexpr int kConWordsRoom = 101;   // positions 0 to 100; 1 to 99 are used

struct FileToolsRegisters {
  int SearchHtmlFlag = 0;              // 1 after the head of the HTML results page was written
  int FileIndexSearch = 0;             // 1 while a search asked for by "fileindexsearch" runs
  std::string SendToSearchTextFile;    // the list of files in use, emptied after each search
  std::string STMText;                 // the last error text of "filewrite"

  std::array<std::string, kConWordsRoom> CONWords{};   // the context words of the current input
  int CONCount = 0;                    // words collected, then the best line score
  std::string CONSummary;              // the words collected, then the best line found

  std::map<int, int> SNFNumberOfFiles;   // the count of the last scan, per watching cell
  int ScanNewJpgFlag = 0;                // 1 when the last scan saw another count
};

}  // namespace keywords
